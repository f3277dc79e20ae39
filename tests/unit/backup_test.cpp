// The backup before the run's first store into a save: what it holds (the file just before the
// store, whoever wrote it), when it is made anew, and the window when it cannot be made. Files are
// the platform's, in scratch directories; the other program strikes from inside the test's
// terminal, at the moments that matter.
#include "saves/backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "editor/backup_window.h"
#include "editor/store_check.h"
#include "key_script.h"
#include "picker/character_io.h"
#include "platform/platform.h"
#include "save_fixture.h"
#include "screen/scripted_terminal.h"
#include "session/session.h"
#include "store_route.h"

namespace morvaken {
namespace {

namespace fs = std::filesystem;
using fixture::At;
using fixture::Bytes;
using fixture::SaveFixture;
namespace rec = fixture::rec;

constexpr const char* kBackupLine = "The backup EOBDATA0.BAK could";

TEST(Backup, IsNamedInTheSavesOwnCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"EOBDATA0.SAV", "EOBDATA0.BAK"},
      {"eobdata3.sav", "eobdata3.bak"},
      {"EobData1.Sav", "EobData1.Bak"},
      {"EOBDATA2.sAv", "EOBDATA2.bAk"},
      {"dir/with.dots/EOBDATA5.SAV", "dir/with.dots/EOBDATA5.BAK"},
      {"C:\\games\\eob2\\eobdata4.SAV", "C:\\games\\eob2\\eobdata4.BAK"},
  };
  for (const auto& [save, backup] : cases) EXPECT_EQ(BackupPath(save), backup) << save;
}

TEST(Backup, ClosingLinesTellEachSaveStored) {
  StoreNotes notes{};
  EXPECT_EQ(StoredLines(notes), "") << "nothing stored, nothing said";
  notes[1].Backup = "EOBDATA1.BAK";  // made, but the store was not (Q in the conflict window)
  EXPECT_EQ(StoredLines(notes), "");

  notes[3] = {true, "eobdata3.sav", "eobdata3.bak", "", ""};
  EXPECT_EQ(StoredLines(notes),
            "morvaken: stored eobdata3.sav; the file as it was before is in eobdata3.bak\n");

  notes[0] = {true, "EOBDATA0.SAV", "", "EOBDATA0.BAK could not be made: No space left on device",
              ""};
  EXPECT_EQ(StoredLines(notes),
            "morvaken: stored EOBDATA0.SAV; no backup, EOBDATA0.BAK could not be made: No space "
            "left on device\n"
            "morvaken: stored eobdata3.sav; the file as it was before is in eobdata3.bak\n");

  // Renamed into place, but the directory could not be flushed.
  notes[0] = {true, "EOBDATA0.SAV", "EOBDATA0.BAK", "",
              "the directory could not be flushed: Input/output error"};
  EXPECT_EQ(StoredLines(notes).substr(0, StoredLines(notes).find('\n') + 1),
            "morvaken: stored EOBDATA0.SAV; the file as it was before is in EOBDATA0.BAK, which "
            "may not survive a crash: the directory could not be flushed: Input/output error\n");
}

TEST(Backup, WindowWrapsTheReasonAtBlanks) {
  EXPECT_EQ(WrapWords("No space left on device.", 32, 3),
            std::vector<std::string>{"No space left on device."});
  EXPECT_EQ(
      WrapWords("the directory could not be flushed: Input/output error.", 32, 3),
      (std::vector<std::string>{"the directory could not be", "flushed: Input/output error."}));
  EXPECT_EQ(WrapWords("a b c d e f", 3, 2), (std::vector<std::string>{"a b", "..."}));
  // A line of exactly the width, and one word more than it.
  EXPECT_EQ(WrapWords("abc de", 6, 3), (std::vector<std::string>{"abc de"}));
  EXPECT_EQ(WrapWords("abc def", 6, 3), (std::vector<std::string>{"abc", "def"}));
  EXPECT_EQ(WrapWords("abcdefg", 6, 3), (std::vector<std::string>{"abcdef"}));
}

// The scripted terminal, through which the other program strikes: at a key read, or when the
// screen shown carries the "Saving character stats" box.
class StrikingTerminal : public ScriptedTerminal {
 public:
  void Show(const Console& console) override {
    ScriptedTerminal::Show(console);
    if (console.Text(6, 31, 52) == "Saving character stats" && AtBox)
      std::exchange(AtBox, nullptr)();
    if (console.Text(8, 47, 75) == kBackupLine) ++BackupWindows;
  }
  KeyPress ReadKey() override {
    if (AtKey) std::exchange(AtKey, nullptr)();
    return ScriptedTerminal::ReadKey();
  }

  std::function<void()> AtBox;  // once, when the box is shown
  std::function<void()> AtKey;  // once, at the next key read
  int BackupWindows = 0;
};

// "Into the Darkmoon": Vaelis (Strength 17) in slot 0, Odo in slot 1.
SaveFixture VaelisAndOdo() {
  SaveFixture save;
  save.SaveName("Into the Darkmoon").Member(0, "Vaelis").Strength(0, 17, 17).Member(1, "Odo");
  return save;
}

Bytes OdoHurt() {
  return VaelisAndOdo().HitPoints(1, 12, 30).Data();
}

// One run of the program on a scratch directory: the character of slot 0 opened, edited and
// stored as many times as a test likes.
struct BackupRig {
  explicit BackupRig(const std::string& dir) {
    S.SaveDir = dir;
    S.SaveNames[0] = "Into the Darkmoon";
    S.CharNames[0][0] = "Vaelis";
  }
  // Opens Vaelis, sets Strength, then "S" in the exit menu and `keys` for whatever asks.
  StoreChoice Store(uint8_t strength, std::string_view keys = "") {
    LoadSaveImage(S);
    DecodeCharacter(S);
    S.WorkingCharacter.Strength = {strength, strength};
    FeedKeys(Term, keys);
    const StoreChoice choice = fixture::StoreThroughCheck(S, true);
    return choice;
  }

  StrikingTerminal Term;
  Session S{Term, PlatformFiles()};
};

struct BackupTest : testing::Test {
  std::string SavePath() const { return fixture::SavePath(Dir.Path(), 0); }
  std::string BakPath() const { return Dir.Path() + "/EOBDATA0.BAK"; }
  Bytes Save() const { return fixture::ReadFileBytes(SavePath()); }
  Bytes Bak() const { return fixture::ReadFileBytes(BakPath()); }
  const std::set<std::string> kBoth{"EOBDATA0.BAK", "EOBDATA0.SAV"};

  fixture::TempDir Dir;
};

TEST_F(BackupTest, HoldsTheFileAsItWasBeforeTheRunsFirstStore) {
  VaelisAndOdo().WriteTo(Dir.Path(), 0);
  const Bytes original = Save();
  {
    BackupRig run(Dir.Path());
    ASSERT_EQ(run.Store(16), StoreChoice::kStore);
    EXPECT_EQ(Dir.Entries(), kBoth) << "no temporary file left";
    EXPECT_TRUE(Bak() == original) << fixture::Differences(original, Bak());
    EXPECT_EQ(Save()[At(0, rec::kStrength)], 16);

    // A second store in the run keeps the first one's backup.
    ASSERT_EQ(run.Store(15), StoreChoice::kStore);
    EXPECT_TRUE(Bak() == original) << "made again by the second store";
    EXPECT_EQ(Save()[At(0, rec::kStrength)], 15);
    EXPECT_EQ(run.S.Stored[0].Backup, "EOBDATA0.BAK");
    EXPECT_EQ(StoredLines(run.S.Stored),
              "morvaken: stored EOBDATA0.SAV; the file as it was before is in EOBDATA0.BAK\n");
  }
  // The next run's first store replaces it with the file as that run found it.
  const Bytes after_first_run = Save();
  BackupRig next(Dir.Path());
  ASSERT_EQ(next.Store(14), StoreChoice::kStore);
  EXPECT_TRUE(Bak() == after_first_run) << fixture::Differences(after_first_run, Bak());
  EXPECT_EQ(Dir.Entries(), kBoth);
}

TEST_F(BackupTest, AfterTheConflictWindowsSHoldsTheOtherProgramsFile) {
  struct Case {
    const char* When;
    bool AtBox;  // the other program writes as the box goes up, after a backup was made
  };
  for (const Case& c : {Case{"before S", false}, Case{"between the backup and the write", true}}) {
    SCOPED_TRACE(c.When);
    VaelisAndOdo().WriteTo(Dir.Path(), 0);
    BackupRig run(Dir.Path());
    LoadSaveImage(run.S);
    if (c.AtBox)
      run.Term.AtBox = [&] { fixture::WriteFileBytes(SavePath(), OdoHurt()); };
    else
      fixture::WriteFileBytes(SavePath(), OdoHurt());
    DecodeCharacter(run.S);
    run.S.WorkingCharacter.Strength = {16, 16};
    FeedKeys(run.Term, "S");
    ASSERT_EQ(fixture::StoreThroughCheck(run.S, true), StoreChoice::kStore);
    EXPECT_TRUE(Bak() == OdoHurt()) << fixture::Differences(OdoHurt(), Bak());
    EXPECT_EQ(Save()[At(1, rec::kHitPoints)], 12) << "the other program's write was undone";
    EXPECT_EQ(Save()[At(0, rec::kStrength)], 16);
    EXPECT_EQ(Dir.Entries(), kBoth);
    fs::remove(BakPath());
  }
}

// A tail that grows between the backup and the write: the head is as agreed, but the backup is no
// longer the file, so it is made again.
TEST_F(BackupTest, IsMadeAgainWhenTheFileGrewMeanwhile) {
  VaelisAndOdo().WriteTo(Dir.Path(), 0);
  Bytes longer = VaelisAndOdo().Data();
  longer.push_back(0x5A);
  BackupRig run(Dir.Path());
  run.Term.AtBox = [&] { fixture::WriteFileBytes(SavePath(), longer); };
  ASSERT_EQ(run.Store(16), StoreChoice::kStore);
  EXPECT_TRUE(Bak() == longer) << fixture::Differences(longer, Bak());
  EXPECT_EQ(Save().size(), longer.size());
}

TEST_F(BackupTest, NoBackupMakesNone) {
  VaelisAndOdo().WriteTo(Dir.Path(), 0);
  BackupRig run(Dir.Path());
  run.S.KeepBackups = false;
  ASSERT_EQ(run.Store(16), StoreChoice::kStore);
  EXPECT_EQ(Dir.Entries(), std::set<std::string>{"EOBDATA0.SAV"});
  EXPECT_EQ(Save()[At(0, rec::kStrength)], 16);
  EXPECT_EQ(StoredLines(run.S.Stored),
            "morvaken: stored EOBDATA0.SAV; no backup, as --no-backup asked\n");
}

// A directory in the backup's place: the window asks, and each answer does what it says.
TEST_F(BackupTest, ThatCannotBeMadeAsks) {
  struct Case {
    const char* Keys;
    StoreChoice Want;
  };
  for (const Case& c : {Case{"S", StoreChoice::kStore}, Case{"q", StoreChoice::kQuit},
                        Case{"C", StoreChoice::kContinue}, Case{"<Esc>", StoreChoice::kContinue},
                        Case{"x<Down>", StoreChoice::kContinue}}) {
    SCOPED_TRACE(c.Keys);
    VaelisAndOdo().WriteTo(Dir.Path(), 0);
    const Bytes original = Save();
    fs::create_directory(BakPath());
    BackupRig run(Dir.Path());
    EXPECT_EQ(run.Store(16, c.Keys), c.Want);
    const int asked = run.Term.BackupWindows;
    EXPECT_GT(asked, 0);
    EXPECT_EQ(Dir.Entries(), kBoth) << "no temporary file left";
    EXPECT_TRUE(fs::is_directory(BakPath()));
    if (c.Want == StoreChoice::kStore) {
      EXPECT_EQ(Save()[At(0, rec::kStrength)], 16);
      const std::string line = StoredLines(run.S.Stored);
      EXPECT_EQ(line.rfind("morvaken: stored EOBDATA0.SAV; no backup, EOBDATA0.BAK could not be "
                           "made: ",
                           0),
                0u)
          << line;
      // A later store in the run asks no more: the file is no longer what a backup should hold.
      EXPECT_EQ(run.Store(15), StoreChoice::kStore);
      EXPECT_EQ(run.Term.BackupWindows, asked);
    } else {
      EXPECT_TRUE(Save() == original);
      EXPECT_EQ(StoredLines(run.S.Stored), "");
    }
    fs::remove(BakPath());
  }
}

// Another program writes while the backup is made, and the conflict window comes up: a run that
// then stores nothing leaves the backup an earlier run made as it was, and no temporary file.
TEST_F(BackupTest, ARunThatStoresNothingLeavesTheOldBackup) {
  const Bytes old_backup = {'o', 'l', 'd', ' ', 'r', 'u', 'n'};
  for (const char* keys : {"Q", "C", "<Esc>"}) {
    SCOPED_TRACE(keys);
    VaelisAndOdo().WriteTo(Dir.Path(), 0);
    fixture::WriteFileBytes(BakPath(), old_backup);
    BackupRig run(Dir.Path());
    run.Term.AtBox = [&] { fixture::WriteFileBytes(SavePath(), OdoHurt()); };
    EXPECT_NE(run.Store(16, keys), StoreChoice::kStore);
    EXPECT_TRUE(Bak() == old_backup) << "the backup was replaced";
    EXPECT_EQ(Dir.Entries(), kBoth) << "a temporary file was left";
    EXPECT_TRUE(Save() == OdoHurt());
    EXPECT_EQ(StoredLines(run.S.Stored), "");
  }
}

// The window, in the exit menu's place and colours.
TEST_F(BackupTest, WindowSaysWhyInTheExitMenusPlace) {
  VaelisAndOdo().WriteTo(Dir.Path(), 0);
  fs::create_directory(BakPath());
  BackupRig run(Dir.Path());
  const Console* shown = nullptr;
  Console seen;
  run.Term.AtKey = [&] {
    seen = run.S.Con;
    shown = &seen;
  };
  ASSERT_EQ(run.Store(16, "Q"), StoreChoice::kQuit);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(seen.Text(8, 47, 75), kBackupLine);
  EXPECT_EQ(seen.Text(9, 47, 58), "not be made:");
  EXPECT_EQ(seen.Text(20, 47, 68), "Store without a backup");
  EXPECT_EQ(seen.Text(21, 47, 65), "Quit without saving");
  EXPECT_EQ(seen.Text(22, 47, 77), "Continue editing, nothing saved");
  EXPECT_EQ(seen.Text(6, 45, 45), "\xC9");  // the double frame's corner
  // The exit menu's colours: light blue on black, the key's letter white.
  EXPECT_EQ(seen.At(45, 6).Fg, 9);
  EXPECT_EQ(seen.At(45, 6).Bg, 0);
  EXPECT_EQ(seen.At(47, 20).Fg, 15);
  EXPECT_EQ(seen.At(48, 20).Fg, 9);
}

// The system's words in the user's language: each byte that is not ASCII shows as '?', and the
// lines keep within the window.
TEST_F(BackupTest, WindowShowsAReasonThatIsNotAsciiAsAscii) {
  StrikingTerminal term;
  Session s(term, PlatformFiles());
  FeedKeys(term, "Q");
  ASSERT_EQ(AskAboutBackup(s, "EOBDATA0.BAK",
                           "Aucun espace disponible sur le p\xC3\xA9riph\xC3\xA9rique"),
            StoreChoice::kQuit);
  EXPECT_EQ(s.Con.Text(10, 47, 78), "Aucun espace disponible sur le  ");
  EXPECT_EQ(s.Con.Text(11, 47, 78), "p??riph??rique.                 ");
  for (int row = 10; row <= 12; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(s.Con.At(79, row).Ch, ' ') << "the blank before the frame";
    EXPECT_EQ(s.Con.At(80, row).Ch, 0xBA) << "the frame's right side";
  }
}

}  // namespace
}  // namespace morvaken
