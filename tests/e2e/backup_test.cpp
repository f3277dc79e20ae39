// The backup and the closing lines, on the built program in a pseudo-terminal: EOBDATAn.BAK holds
// the file as it was just before the run's first store into it, whatever stands at its name; the
// program ends with a line per save stored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "closing_words.h"
#include "pty_steps.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;
using fixture::SaveFixture;

constexpr const char* kBackupLine = "The backup EOBDATA0.BAK could";

// The line ends in "\r\n" because the program writes to a pseudo-terminal, which turns a line feed
// into both.
std::string StoredLine(const std::string& save, const std::string& backup) {
  return "morvaken: stored " + save + "; the file as it was before is in " + backup + "\r\n";
}

class BackupEndToEnd : public testing::Test {
 protected:
  // Both saves have a member in slot 0 and are written before the program starts, so a test can
  // store into either and check that the other stays without a backup.
  void SetUp() override {
    SaveFixture().SaveName("First Party").Member(0, "Vaelis").WriteTo(dir_.Path(), 0);
    SaveFixture().SaveName("Second Party").Member(0, "Odo").WriteTo(dir_.Path(), 1);
  }

  std::unique_ptr<PtyProgram> Start(std::vector<std::string> args = {}) {
    Launch launch = LaunchIn(MORVAKEN_BINARY, dir_.Path());
    launch.Args = std::move(args);
    return StartShowing(launch, kPickerHelpLine);
  }

  // From the picker: Enter on the highlighted member, Esc, S; back in the picker.
  static void StoreHighlighted(PtyProgram& p, const char* after_s = nullptr) {
    // A failed ASSERT returns from the helper alone; ASSERT_NO_FATAL_FAILURE around the call stops
    // the caller too, here and in the tests that call this function.
    ASSERT_NO_FATAL_FAILURE(OpenHighlightedCharacter(p));
    p.SendKey(Key::kEsc);
    ASSERT_TRUE(p.WaitForText("ave and exit this character")) << p.ScreenText();
    p.SendKeys("S");
    if (after_s != nullptr) {
      ASSERT_TRUE(p.WaitForText(after_s)) << p.ScreenText();
      p.WaitSettled();
      p.SendKeys("S");
    }
    ASSERT_TRUE(p.WaitForText(kPickerHelpLine)) << p.ScreenText();
    p.WaitSettled();
  }

  // Esc in the picker: the words it leaves on the normal screen.
  static std::string Leave(PtyProgram& p) {
    p.SendKey(Key::kEsc);
    const auto status = p.WaitExit();
    // EXPECT, since ASSERT cannot stand in a function that returns a value. An empty status fails,
    // as does an end other than a normal exit with code 0.
    EXPECT_TRUE(status.has_value() && status->Exited && status->Code == 0) << p.ScreenText();
    return ClosingWords(p.RawOutput());
  }

  std::string Path(const char* name) const { return dir_.Path() + "/" + name; }
  Bytes Read(const char* name) const { return fixture::ReadFileBytes(Path(name)); }

  fixture::TempDir dir_;
};

TEST_F(BackupEndToEnd, ClosingLinesForNoneOneAndTwoSavesStored) {
  {
    SCOPED_TRACE("none");
    auto p = Start();
    // Nothing was stored, so there are no closing words and no .BAK file: opening the picker alone
    // leaves the directory as it was.
    EXPECT_EQ(Leave(*p), "");
    EXPECT_EQ(dir_.Entries(), (std::set<std::string>{"EOBDATA0.SAV", "EOBDATA1.SAV"}));
  }
  const Bytes first = Read("EOBDATA0.SAV"), second = Read("EOBDATA1.SAV");
  {
    SCOPED_TRACE("one, twice");
    auto p = Start();
    ASSERT_NO_FATAL_FAILURE(StoreHighlighted(*p));
    // The first store already changes the file, so a backup made again at the second would differ
    // from `first`. Two stores into one save also give one closing line.
    ASSERT_NO_FATAL_FAILURE(StoreHighlighted(*p));
    EXPECT_EQ(Leave(*p), StoredLine("EOBDATA0.SAV", "EOBDATA0.BAK"));
    EXPECT_TRUE(Read("EOBDATA0.BAK") == first);
  }
  {
    SCOPED_TRACE("two");
    // The file as the second run finds it, already changed by the run above; it tells this run's
    // backup from the one left there.
    const Bytes first_now = Read("EOBDATA0.SAV");
    auto p = Start();
    p->SendKey(Key::kRight);  // to the second save
    p->WaitSettled();
    ASSERT_NO_FATAL_FAILURE(StoreHighlighted(*p));
    p->SendKey(Key::kLeft);
    p->WaitSettled();
    ASSERT_NO_FATAL_FAILURE(StoreHighlighted(*p));
    // The second save was stored first, yet the lines come in slot order.
    EXPECT_EQ(Leave(*p), StoredLine("EOBDATA0.SAV", "EOBDATA0.BAK") +
                             StoredLine("EOBDATA1.SAV", "EOBDATA1.BAK"));
    // A new run's first store replaced the backup with the file as that run found it.
    EXPECT_TRUE(Read("EOBDATA0.BAK") == first_now);
    // Without this, the check above would also pass if the earlier run had changed nothing and its
    // backup were still standing.
    EXPECT_FALSE(Read("EOBDATA0.BAK") == first);
    EXPECT_TRUE(Read("EOBDATA1.BAK") == second);
  }
  EXPECT_EQ(dir_.Entries(), (std::set<std::string>{"EOBDATA0.BAK", "EOBDATA0.SAV", "EOBDATA1.BAK",
                                                   "EOBDATA1.SAV"}));
}

TEST_F(BackupEndToEnd, NoBackupMakesNoneAndSaysSo) {
  auto p = Start({"--no-backup"});
  ASSERT_NO_FATAL_FAILURE(StoreHighlighted(*p));
  EXPECT_EQ(Leave(*p), "morvaken: stored EOBDATA0.SAV; no backup, as --no-backup asked\r\n");
  EXPECT_EQ(dir_.Entries(), (std::set<std::string>{"EOBDATA0.SAV", "EOBDATA1.SAV"}));
}

TEST_F(BackupEndToEnd, AfterTheConflictWindowsSHoldsTheOtherProgramsFile) {
  auto p = Start();
  ASSERT_NO_FATAL_FAILURE(OpenHighlightedCharacter(*p));
  const Bytes other = SaveFixture().SaveName("Saved by the game").Member(0, "Vaelis").Data();
  // Written after the character was opened, so the program holds an older head than the file now
  // has, and S finds the change. The member keeps the same name; the save name differs.
  fixture::WriteFileBytes(Path("EOBDATA0.SAV"), other);
  p->SendKey(Key::kEsc);
  ASSERT_TRUE(p->WaitForText("ave and exit this character")) << p->ScreenText();
  p->SendKeys("S");
  ASSERT_TRUE(p->WaitForText("The save file was changed by")) << p->ScreenText();
  p->WaitSettled();
  EXPECT_FALSE(fs::exists(Path("EOBDATA0.BAK"))) << "made before the window was answered";
  p->SendKeys("S");
  ASSERT_TRUE(p->WaitForText(kPickerHelpLine)) << p->ScreenText();
  p->WaitSettled();
  EXPECT_EQ(Leave(*p), StoredLine("EOBDATA0.SAV", "EOBDATA0.BAK"));
  // The backup is the file as found at the store, not as read when the character was opened, so
  // the other program's work is what it keeps.
  EXPECT_TRUE(Read("EOBDATA0.BAK") == other);
}

TEST_F(BackupEndToEnd, ALinkInItsPlaceIsReplacedNotFollowed) {
  // A directory of its own, so the target lies outside the saves and its bytes show whether the
  // store wrote through the link.
  fixture::TempDir elsewhere;
  const std::string target = elsewhere.Path() + "/precious";
  const Bytes precious = {'k', 'e', 'e', 'p'};
  fixture::WriteFileBytes(target, precious);
  fs::create_symlink(target, Path("EOBDATA0.BAK"));
  const Bytes first = Read("EOBDATA0.SAV");
  auto p = Start();
  ASSERT_NO_FATAL_FAILURE(StoreHighlighted(*p));
  EXPECT_EQ(Leave(*p), StoredLine("EOBDATA0.SAV", "EOBDATA0.BAK"));
  // Three things together: the name is no longer a link, it holds the old save, and the link's
  // target still has its four bytes.
  EXPECT_FALSE(fs::is_symlink(Path("EOBDATA0.BAK")));
  EXPECT_TRUE(Read("EOBDATA0.BAK") == first);
  EXPECT_TRUE(fixture::ReadFileBytes(target) == precious);
}

TEST_F(BackupEndToEnd, ADirectoryInItsPlaceAsksAndSStoresWithoutOne) {
  // A file cannot take the place of a directory, so making the backup fails with EISDIR whoever
  // runs the test.
  fs::create_directory(Path("EOBDATA0.BAK"));
  const Bytes first = Read("EOBDATA0.SAV");
  auto p = Start();
  ASSERT_NO_FATAL_FAILURE(OpenHighlightedCharacter(*p));
  p->SendKey(Key::kEsc);
  ASSERT_TRUE(p->WaitForText("ave and exit this character")) << p->ScreenText();
  p->SendKeys("S");
  ASSERT_TRUE(p->WaitForText(kBackupLine)) << p->ScreenText();
  p->WaitSettled();
  EXPECT_EQ(p->FindRow(kBackupLine), 8);
  // FindRow gives 0 for text that is not on the screen. The reason is taken from strerror, so the
  // test does not depend on the C library's wording.
  EXPECT_NE(p->FindRow(std::strerror(EISDIR)), 0) << p->ScreenText();
  EXPECT_EQ(p->FindRow("Store without a backup"), 20) << p->ScreenText();
  EXPECT_EQ(p->FindRow("Quit without saving"), 21) << p->ScreenText();
  EXPECT_EQ(p->FindRow("Continue editing, nothing saved"), 22) << p->ScreenText();
  EXPECT_EQ(p->Cell(47, 20).Fg, 15);
  EXPECT_EQ(p->Cell(48, 20).Fg, 9);
  EXPECT_TRUE(Read("EOBDATA0.SAV") == first) << "written while it asks";

  // C goes on editing; the next S asks again, and S there stores.
  p->SendKeys("c");
  // Waits for the window to go; otherwise the next Esc could arrive while the question still
  // stands.
  ASSERT_TRUE(p->WaitUntil([&] { return p->FindRow(kBackupLine) == 0; })) << p->ScreenText();
  p->WaitSettled();
  EXPECT_TRUE(Read("EOBDATA0.SAV") == first);
  p->SendKey(Key::kEsc);
  ASSERT_TRUE(p->WaitForText("ave and exit this character")) << p->ScreenText();
  p->SendKeys("S");
  ASSERT_TRUE(p->WaitForText(kBackupLine)) << p->ScreenText();
  p->WaitSettled();
  p->SendKeys("S");
  ASSERT_TRUE(p->WaitForText(kPickerHelpLine)) << p->ScreenText();
  p->WaitSettled();
  EXPECT_EQ(Leave(*p), std::string("morvaken: stored EOBDATA0.SAV; no backup, EOBDATA0.BAK could "
                                   "not be made: ") +
                           std::strerror(EISDIR) + "\r\n");
  EXPECT_FALSE(Read("EOBDATA0.SAV") == first);
  EXPECT_TRUE(fs::is_directory(Path("EOBDATA0.BAK")));
  EXPECT_EQ(dir_.Entries(),
            (std::set<std::string>{"EOBDATA0.BAK", "EOBDATA0.SAV", "EOBDATA1.SAV"}));
}

}  // namespace
}  // namespace morvaken::e2e
