// A store that the platform finds overtaken at close, as the web page's folder store can: it writes
// into a copy, and another program wrote the file since the store's last look. Nothing is written,
// the conflict window asks as after the exit menu's S, and each answer ends as it does there.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_cycle.h"
#include "forwarding_files.h"
#include "platform/platform.h"
#include "save_fixture.h"
#include "session_rig.h"

namespace morvaken {
namespace {

using fixture::At;
using fixture::Bytes;
using fixture::SaveFixture;

constexpr const char* kConflictLine = "The save file was changed by";

// The platform's files, but the first store's writes are held until its close, which finds that
// "the game" wrote `Other` meanwhile: the file gets that, the store nothing.
class OvertakenFiles : public fixture::ForwardingFiles {
 public:
  OvertakenFiles(std::string path, Bytes other)
      : path_(std::move(path)), other_(std::move(other)) {}

  std::unique_ptr<OpenFile> OpenExisting(const std::string& path, FileError& error) override {
    std::unique_ptr<OpenFile> file = ForwardingFiles::OpenExisting(path, error);
    if (!file) return nullptr;
    return std::make_unique<HeldFile>(std::move(file), *this);
  }

  int Overtaken = 0;

 private:
  class HeldFile : public fixture::ForwardingFile {
   public:
    HeldFile(std::unique_ptr<OpenFile> file, OvertakenFiles& owner)
        : ForwardingFile(std::move(file)), owner_(owner) {}
    int64_t WriteAt(int64_t offset, std::span<const uint8_t> data, FileError&) override {
      held_.push_back({offset, Bytes(data.begin(), data.end())});
      return static_cast<int64_t>(data.size());
    }
    bool Flush(FileError&) override { return true; }
    bool Close(FileError& error) override {
      if (!held_.empty() && owner_.Overtaken++ == 0) {
        Inner().Close(error);
        fixture::WriteFileBytes(owner_.path_, owner_.other_);
        throw ChangedDuringStore{};
      }
      for (const auto& [offset, bytes] : held_)
        if (Inner().WriteAt(offset, bytes, error) != static_cast<int64_t>(bytes.size()))
          return false;
      return Inner().Flush(error) && Inner().Close(error);
    }

   private:
    OvertakenFiles& owner_;
    std::vector<std::pair<int64_t, Bytes>> held_;
  };

  std::string path_;
  Bytes other_;
};

// Counts the times the conflict window came up.
class WatchingTerminal : public ScriptedTerminal {
 public:
  void Show(const Console& console) override {
    ScriptedTerminal::Show(console);
    const bool up = console.Text(8, 47, 74) == kConflictLine;
    if (up && !up_) ++ConflictsShown;
    up_ = up;
  }
  int ConflictsShown = 0;

 private:
  bool up_ = false;
};

// "Into the Darkmoon": Vaelis (Strength 17) in slot 0, Odo at 30 of 30 hit points in slot 1.
SaveFixture VaelisAndOdoUnhurt() {
  SaveFixture save;
  save.SaveName("Into the Darkmoon").Member(0, "Vaelis").Strength(0, 17, 17).Member(1, "Odo");
  save.HitPoints(1, 30, 30);
  return save;
}

// "The game" hurts Odo (another record) and writes a byte of the tail.
Bytes GameWrote() {
  Bytes other = VaelisAndOdoUnhurt().HitPoints(1, 12, 30).Data();
  other.back() ^= 0xFF;
  return other;
}

// Strength 16 for Vaelis, S, then `answer` in the conflict window, then Esc in the picker.
struct StoreRun {
  Bytes File;
  int ConflictsShown = 0;
  int Overtaken = 0;
};
StoreRun StoreOvertaken(const std::string& answer, bool overtake) {
  fixture::TempDir dir;
  const std::string path = VaelisAndOdoUnhurt().WriteTo(dir.Path(), 0);
  if (!overtake) fixture::WriteFileBytes(path, GameWrote());  // as loaded: no conflict at all
  OvertakenFiles files(path, GameWrote());
  WatchingTerminal term;
  Session s{term, overtake ? static_cast<FileAccess&>(files) : PlatformFiles()};
  s.SaveDir = dir.Path();
  FeedKeys(term, "<Enter><Down><Down>16<Enter><Esc>S" + answer + "<Esc>");
  RunMainCycle(s);
  return {fixture::ReadFileBytes(path), term.ConflictsShown, files.Overtaken};
}

TEST(ChangedDuringStore, TheConflictWindowAsksAndEachAnswerEndsAsAfterTheExitMenu) {
  const StoreRun plain = StoreOvertaken("", false);
  ASSERT_EQ(plain.ConflictsShown, 0);
  const Bytes stored_into_game_file = plain.File;
  ASSERT_EQ(stored_into_game_file[At(0, fixture::rec::kStrength + 1)], 16);
  struct Case {
    const char* Answer;
    Bytes Want;
    int Conflicts;
  };
  const Case cases[] = {
      {"S", stored_into_game_file, 1},
      {"Q", GameWrote(), 1},
      // Editing goes on at the same field; the next S asks again, the file being still changed.
      {"C<Esc>SS", stored_into_game_file, 2},
      {"C<Esc>Q", GameWrote(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer);
    const StoreRun run = StoreOvertaken(c.Answer, true);
    EXPECT_EQ(run.File, c.Want);
    EXPECT_EQ(run.ConflictsShown, c.Conflicts);
    EXPECT_GE(run.Overtaken, 1);
  }
}

}  // namespace
}  // namespace morvaken
