// The store check at "S" in the exit menu, with another program's hand on the save at the exact
// moments that matter: while the conflict window waits, and when the "Saving character stats" box
// goes up just before the write. Files are the platform's; the other program strikes from inside
// the test's terminal, so nothing depends on timing.
#include "editor/store_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/program_end.h"
#include "forwarding_files.h"
#include "picker/character_io.h"
#include "platform/platform.h"
#include "save_fixture.h"
#include "screen/scripted_terminal.h"
#include "session/session.h"
#include "session_rig.h"
#include "store_route.h"

namespace morvaken {
namespace {

using fixture::At;
using fixture::Bytes;
using fixture::SaveFixture;
namespace rec = fixture::rec;

constexpr const char* kConflictLine = "The save file was changed by";

// Slot 2 is empty but holds leftovers of an old character, as game saves do.
SaveFixture WithEmptySlot() {
  SaveFixture save;
  save.SaveName("Darkmoon").Member(0, "Vaelis").Member(1, "Odo").HitPoints(1, 30, 30);
  save.Byte(2, 60, 58).Byte(2, 100, 9).Byte(2, 220, 7);
  return save;
}

// Creates a character in slot 2, lets "another program" write `other` over the file, then answers
// the exit menu with S and, should it ask, the conflict window with S; gives the file afterwards.
Bytes StoreNewCharacter(const SaveFixture& other) {
  fixture::TempDir dir;
  const std::string path = WithEmptySlot().WriteTo(dir.Path(), 0);
  SessionRig<> rig;
  Session& s = rig.S;
  s.SaveDir = dir.Path();
  s.CurSave = 0;
  s.CurChar = 2;
  s.SaveNames[0] = "Darkmoon";
  LoadSaveImage(s);
  CreateCharacter(s);
  fixture::WriteFileBytes(path, other.Data());
  rig.Keys("S");
  EXPECT_EQ(fixture::StoreThroughCheck(s, true), StoreChoice::kStore);
  return fixture::ReadFileBytes(path);
}

TEST(StoreCheck, ANewCharacterIsAWholeNewRecordWhateverElseChanged) {
  const Bytes untouched = StoreNewCharacter(WithEmptySlot());
  SaveFixture other = WithEmptySlot();
  other.HitPoints(1, 12, 30);  // another member's record
  const Bytes over_change = StoreNewCharacter(other);

  // Record 2 is the same new record either way: zeros but for its fields and the full spell mask.
  for (int r = 0; r < fixture::kRecordSize; ++r) {
    SCOPED_TRACE(testing::Message() << "record offset " << r);
    EXPECT_EQ(over_change[At(2, r)], untouched[At(2, r)]);
  }
  EXPECT_EQ(untouched[At(2, 60)], 0);
  EXPECT_EQ(untouched[At(2, 100)], 0);
  EXPECT_EQ(untouched[At(2, 220)], 255);
  // What the other program wrote elsewhere stays.
  EXPECT_EQ(over_change[At(1, 28)], 12);
}

// The scripted terminal, through which the other program strikes: at a key read, or when the
// screen shown carries the "Saving character stats" box.
class StrikingTerminal : public ScriptedTerminal {
 public:
  void Show(const Console& console) override {
    ScriptedTerminal::Show(console);
    if (console.Text(6, 31, 52) == "Saving character stats") {
      ++BoxesShown;
      if (AtBox) std::exchange(AtBox, nullptr)();
    }
    ConflictShown = console.Text(8, 47, 74) == kConflictLine;
  }
  KeyPress ReadKey() override {
    if (ConflictShown) ++ConflictReads;
    if (AtKey) std::exchange(AtKey, nullptr)();
    return ScriptedTerminal::ReadKey();
  }

  std::function<void()> AtBox;  // once, when the box is shown
  std::function<void()> AtKey;  // once, at the next key read
  int BoxesShown = 0;
  int ConflictReads = 0;  // key reads with the conflict window on the screen
  bool ConflictShown = false;
};

// Vaelis, in slot 0 with a byte no field covers, is loaded and edited (Strength 16); Odo, unhurt,
// is in slot 1.
SaveFixture VaelisWithALooseByteAndOdo() {
  SaveFixture save;
  save.SaveName("Into the Darkmoon")
      .Member(0, "Vaelis")
      .Strength(0, 17, 17)
      .Byte(0, 100, 9)  // a byte of the record no field covers
      .Member(1, "Odo")
      .HitPoints(1, 30, 30);
  return save;
}

// The file `other` with Vaelis stored into it.
Bytes StoredInto(Bytes other) {
  other[At(0, rec::kStrength)] = other[At(0, rec::kStrength + 1)] = 16;
  other[At(0, rec::kByte38)] = 100;
  return other;
}

Bytes OdoHurt() {
  return VaelisWithALooseByteAndOdo().HitPoints(1, 12, 30).Data();
}

struct StoreRig {
  fixture::TempDir Dir;
  StrikingTerminal Term;
  Session S{Term, PlatformFiles()};
  std::string Path;

  StoreRig() {
    Path = VaelisWithALooseByteAndOdo().WriteTo(Dir.Path(), 0);
    S.SaveDir = Dir.Path();
    S.SaveNames[0] = "Into the Darkmoon";
    S.CharNames[0][0] = "Vaelis";
    LoadSaveImage(S);
    DecodeCharacter(S);
    S.WorkingCharacter.Strength = {16, 16};
  }

  // "S" in the exit menu, then `keys` for whatever asks; the store follows when it says so.
  StoreChoice Store(std::string_view keys) {
    FeedKeys(Term, keys);
    const StoreChoice choice = fixture::StoreThroughCheck(S, true);
    return choice;
  }

  // cp EOBDATA0.SAV n && mv n EOBDATA0.SAV, with `bytes` in the new file; the old file stays
  // reachable as "old".
  void ReplaceByRename(const Bytes& bytes) const {
    const std::string old_name = Dir.Path() + "/old", fresh = Dir.Path() + "/n";
    std::filesystem::create_hard_link(Path, old_name);
    fixture::WriteFileBytes(fresh, bytes);
    std::filesystem::rename(fresh, Path);
  }
  Bytes Old() const { return fixture::ReadFileBytes(Dir.Path() + "/old"); }
  Bytes Now() const { return fixture::ReadFileBytes(Path); }
};

TEST(HardLinkStoreCheck, ReplacedByRenameIsStoredIntoTheNewFile) {
  {
    SCOPED_TRACE("while the conflict window waits");
    StoreRig rig;
    fixture::WriteFileBytes(rig.Path, OdoHurt());
    rig.Term.AtKey = [&] { rig.ReplaceByRename(OdoHurt()); };
    EXPECT_EQ(rig.Store("S"), StoreChoice::kStore);
    EXPECT_EQ(rig.Term.ConflictReads, 1);
    EXPECT_TRUE(rig.Now() == StoredInto(OdoHurt()))
        << fixture::Differences(StoredInto(OdoHurt()), rig.Now());
    EXPECT_TRUE(rig.Old() == OdoHurt()) << "the old file was written";
  }
  {
    SCOPED_TRACE("between S and the write");
    StoreRig rig;
    rig.Term.AtBox = [&] { rig.ReplaceByRename(VaelisWithALooseByteAndOdo().Data()); };
    EXPECT_EQ(rig.Store(""), StoreChoice::kStore);
    EXPECT_TRUE(rig.Now() == StoredInto(VaelisWithALooseByteAndOdo().Data()))
        << fixture::Differences(StoredInto(VaelisWithALooseByteAndOdo().Data()), rig.Now());
    EXPECT_TRUE(rig.Old() == VaelisWithALooseByteAndOdo().Data()) << "the old file was written";
  }
}

// Another program writes while the box goes up: that is asked about like any change, and "S"
// stores into what it wrote.
TEST(StoreCheck, ChangedWhenTheBoxGoesUpAsksAgain) {
  for (const char* answer : {"Q", "S"}) {
    SCOPED_TRACE(answer);
    StoreRig rig;
    rig.Term.AtBox = [&] { fixture::WriteFileBytes(rig.Path, OdoHurt()); };
    const bool store = answer[0] == 'S';
    EXPECT_EQ(rig.Store(answer), store ? StoreChoice::kStore : StoreChoice::kQuit);
    EXPECT_EQ(rig.Term.ConflictReads, 1) << "the conflict window did not ask";
    EXPECT_EQ(rig.Term.BoxesShown, store ? 2 : 1);
    const Bytes want = store ? StoredInto(OdoHurt()) : OdoHurt();
    EXPECT_TRUE(rig.Now() == want) << fixture::Differences(want, rig.Now());
  }
}

// Truncated when the box goes up: the length checked is the one the last read found, so the file
// is left short, never made longer again.
TEST(StoreCheck, TruncatedWhenTheBoxGoesUpIsNotExtended) {
  StoreRig rig;
  rig.Term.AtBox = [&] { std::filesystem::resize_file(rig.Path, 2000); };
  std::optional<ProgramEnd> end;
  try {
    rig.Store("");
  } catch (const ProgramEnd& e) {
    end = e;
  }
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->ExitCode, 100);
  EXPECT_EQ(end->Words, "Runtime error 100 at 0C11:07D0.\n");
  const Bytes loaded = VaelisWithALooseByteAndOdo().Data();
  const Bytes want(loaded.begin(), loaded.begin() + 2000);
  EXPECT_TRUE(rig.Now() == want) << "length " << rig.Now().size();
}

// Whatever another program wrote in the head counts, up to its last byte: beyond the names the
// picker reads (1,757 bytes) too.
TEST(StoreCheck, AnyChangedHeadByteAsks) {
  const size_t offsets[] = {
      0,  // the saved-game name
      At(1, rec::kHitPoints),
      At(5, rec::kName + 10),  // slot 5's record, just after its name
      At(5, rec::kBackpack),
      fixture::kHeadSize - 1,  // the head's last byte
  };
  for (size_t offset : offsets) {
    SCOPED_TRACE(testing::Message() << "offset " << offset);
    StoreRig rig;
    Bytes other = VaelisWithALooseByteAndOdo().Data();
    other[offset] ^= 0x5A;
    fixture::WriteFileBytes(rig.Path, other);
    EXPECT_EQ(rig.Store("Q"), StoreChoice::kQuit);
    EXPECT_EQ(rig.Term.ConflictReads, 1);
    EXPECT_TRUE(rig.Now() == other);
  }
}

// A change made while the conflict window waits is asked about in turn before anything is written;
// a change past the head is none.
TEST(StoreCheck, ChangedWhileTheWindowWaitsAsksAgain) {
  StoreRig rig;
  fixture::WriteFileBytes(rig.Path, OdoHurt());
  Bytes again = OdoHurt();
  again[fixture::kHeadSize - 1] ^= 0x11;
  rig.Term.AtKey = [&] { fixture::WriteFileBytes(rig.Path, again); };
  EXPECT_EQ(rig.Store("SQ"), StoreChoice::kQuit);
  EXPECT_EQ(rig.Term.ConflictReads, 2);
  EXPECT_TRUE(rig.Now() == again);

  StoreRig tail;
  fixture::WriteFileBytes(tail.Path, OdoHurt());
  Bytes longer = OdoHurt();
  longer[fixture::kHeadSize] ^= 0x11;
  tail.Term.AtKey = [&] { fixture::WriteFileBytes(tail.Path, longer); };
  EXPECT_EQ(tail.Store("S"), StoreChoice::kStore);
  EXPECT_EQ(tail.Term.ConflictReads, 1);
  EXPECT_TRUE(tail.Now() == StoredInto(longer))
      << fixture::Differences(StoredInto(longer), tail.Now());
}

// A loaded character stored into a save whose other record changed keeps the bytes of its own
// record that no field covers, as the file holds them.
TEST(StoreCheck, ALoadedCharacterKeepsItsUncoveredBytes) {
  StoreRig rig;
  fixture::WriteFileBytes(rig.Path, OdoHurt());
  EXPECT_EQ(rig.Store("S"), StoreChoice::kStore);
  const Bytes now = rig.Now();
  EXPECT_EQ(now[At(0, 100)], 9);
  EXPECT_EQ(now[At(1, rec::kHitPoints)], 12);
  EXPECT_TRUE(now == StoredInto(OdoHurt())) << fixture::Differences(StoredInto(OdoHurt()), now);
}

// The platform's files, but at a store's first write, before it goes through, "another program"
// writes one byte into the same file: between the store's last look and its write.
class RacingFiles : public fixture::ForwardingFiles {
 public:
  std::unique_ptr<OpenFile> OpenExisting(const std::string& path, FileError& error) override {
    std::unique_ptr<OpenFile> file = ForwardingFiles::OpenExisting(path, error);
    if (!file) return nullptr;
    return std::make_unique<RacedFile>(std::move(file), *this);
  }

  size_t Offset = 0;
  uint8_t Value = 0;
  bool Struck = false;

 private:
  class RacedFile : public fixture::ForwardingFile {
   public:
    RacedFile(std::unique_ptr<OpenFile> file, RacingFiles& owner)
        : ForwardingFile(std::move(file)), owner_(owner) {}
    int64_t WriteAt(int64_t offset, std::span<const uint8_t> data, FileError& error) override {
      if (!owner_.Struck) {
        owner_.Struck = true;
        const uint8_t theirs[] = {owner_.Value};
        EXPECT_EQ(Inner().WriteAt(static_cast<int64_t>(owner_.Offset), theirs, error), 1);
      }
      return ForwardingFile::WriteAt(offset, data, error);
    }

   private:
    RacingFiles& owner_;
  };
};

// The store writes only the bytes its edit changed, so what another program wrote in the meantime
// anywhere else in the head stays: another member's record, a byte of the edited character's own
// record that the edit left alone, the saved-game name.
TEST(StoreCheck, AWriteBetweenTheLastLookAndTheStoreSurvives) {
  struct Case {
    const char* What;
    size_t Offset;
    uint8_t Value;
  } cases[] = {
      {"party slot 5", At(5, rec::kHitPoints), 77},
      {"the next member's record", At(1, rec::kHitPoints), 12},
      {"the edited record's hit points", At(0, rec::kHitPoints), 5},
      {"the byte just before the edited Strength", At(0, rec::kStrength - 1), 0x5A},
      {"the saved-game name's last byte", 18, '!'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    fixture::TempDir dir;
    const std::string path = VaelisWithALooseByteAndOdo().WriteTo(dir.Path(), 0);
    RacingFiles files;
    files.Offset = c.Offset;
    files.Value = c.Value;
    ScriptedTerminal term;
    Session s{term, files};
    s.SaveDir = dir.Path();
    s.SaveNames[0] = "Into the Darkmoon";
    s.CharNames[0][0] = "Vaelis";
    LoadSaveImage(s);
    DecodeCharacter(s);
    s.WorkingCharacter.Strength = {16, 16};
    EXPECT_EQ(fixture::StoreThroughCheck(s, true), StoreChoice::kStore);
    ASSERT_TRUE(files.Struck) << "the store wrote nothing";
    Bytes theirs = VaelisWithALooseByteAndOdo().Data();
    theirs[c.Offset] = c.Value;
    const Bytes now = fixture::ReadFileBytes(path);
    EXPECT_TRUE(now == StoredInto(theirs)) << fixture::Differences(StoredInto(theirs), now);
  }
}

}  // namespace
}  // namespace morvaken
