// The backup when the file system stands in its way, and when a signal ends the program while it
// is being made: the window says why and S stores without one; no temporary file is ever left, and
// the save is always whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "closing_words.h"
#include "pty_steps.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;

constexpr const char* kBackupLine = "The backup EOBDATA0.BAK could";
constexpr int kWaitMs = 10000;

void PassSanitizerOptions(std::vector<std::string>& env) {
  std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  asan += std::string(asan.empty() ? "" : ":") + "verify_asan_link_order=0";
  env.push_back("ASAN_OPTIONS=" + asan);
  if (const char* ubsan = std::getenv("UBSAN_OPTIONS"))
    env.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
}

class BackupFaultTest : public testing::Test {
 protected:
  void SetUp() override {
    fixture::SaveFixture().SaveName("First Party").Member(0, "Vaelis").WriteTo(dir_.Path(), 0);
    fixture::SaveFixture().SaveName("Second Party").Member(0, "Odo").WriteTo(dir_.Path(), 1);
    before_ = Read("EOBDATA0.SAV");
  }

  // The program with the shim preloaded: writes to files named like `pattern` fail with `err`,
  // or, for "hold", the first of them waits.
  Launch WithShim(const std::string& pattern, int err, const char* on = "write") const {
    Launch launch = LaunchIn(MORVAKEN_BINARY, dir_.Path());
    launch.Env.push_back(std::string("LD_PRELOAD=") + FAULT_SHIM);
    launch.Env.push_back("MORVAKEN_FAULT_FILE=" + pattern);
    launch.Env.push_back("MORVAKEN_FAULT_ERRNO=" + std::to_string(err));
    launch.Env.push_back(std::string("MORVAKEN_FAULT_ON=") + on);
    launch.Env.push_back("MORVAKEN_FAULT_HELD=" + Held());
    PassSanitizerOptions(launch.Env);
    return launch;
  }

  // As user 65534, from a copy of the program that user may run, in a directory only readable.
  Launch Unprivileged() {
    Launch launch = LaunchIn(MORVAKEN_BINARY, dir_.Path());
    PassSanitizerOptions(launch.Env);
    if (geteuid() != 0) return launch;
    const std::string copy = bin_.Path() + "/morvaken";
    if (!fs::exists(copy)) fs::copy_file(MORVAKEN_BINARY, copy);
    fs::permissions(bin_.Path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    for (const char* name : {"EOBDATA0.SAV", "EOBDATA1.SAV"}) fixture::HandToNobody(Path(name));
    fixture::HandToNobody(dir_.Path());
    launch.Path = "/usr/bin/setpriv";
    launch.Args = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", copy};
    return launch;
  }

  // Opens the first member of save 0 and answers the exit menu with S.
  static void OpenAndStore(PtyProgram& p) {
    ASSERT_TRUE(p.WaitForText(kPickerHelpLine, kWaitMs)) << p.ScreenText();
    p.WaitSettled();
    ASSERT_NO_FATAL_FAILURE(OpenHighlightedCharacter(p, kWaitMs));
    p.SendKey(Key::kEsc);
    ASSERT_TRUE(p.WaitForText("ave and exit this character", kWaitMs)) << p.ScreenText();
    p.SendKeys("S");
  }

  // The window asks; `answer` answers it; the program is left from the picker.
  void AnswerTheWindow(PtyProgram& p, const char* reason, char answer) {
    ASSERT_TRUE(p.WaitForText(kBackupLine, kWaitMs)) << p.ScreenText();
    p.WaitSettled();
    EXPECT_NE(p.FindRow(reason), 0) << p.ScreenText();
    EXPECT_TRUE(Read("EOBDATA0.SAV") == before_) << "written while it asks";
    p.SendKeys(std::string(1, answer));
    ASSERT_TRUE(p.WaitForText(kPickerHelpLine, kWaitMs)) << p.ScreenText();
    p.WaitSettled();
    p.SendKey(Key::kEsc);
    const auto status = p.WaitExit(kWaitMs);
    ASSERT_TRUE(status.has_value() && status->Exited) << p.ScreenText();
    EXPECT_EQ(status->Code, 0);
    const bool stored = answer == 'S';
    EXPECT_EQ(ClosingWords(p.RawOutput()),
              stored ? std::string("morvaken: stored EOBDATA0.SAV; no backup, EOBDATA0.BAK could "
                                   "not be made: ") +
                           reason + "\r\n"
                     : std::string());
    EXPECT_EQ(Read("EOBDATA0.SAV") == before_, !stored);
    EXPECT_EQ(Read("EOBDATA0.SAV").size(), before_.size());
    EXPECT_EQ(dir_.Entries(), (std::set<std::string>{"EOBDATA0.SAV", "EOBDATA1.SAV"}))
        << "a temporary file or a backup was left";
  }

  std::string Path(const char* name) const { return dir_.Path() + "/" + name; }
  std::string Held() const { return bin_.Path() + "/held"; }
  Bytes Read(const char* name) const { return fixture::ReadFileBytes(Path(name)); }

  fixture::TempDir dir_;
  fixture::TempDir bin_;
  Bytes before_;
};

TEST_F(BackupFaultTest, AFullFileSystemAsksAndSStoresWithoutOne) {
  for (const char answer : {'S', 'Q'}) {
    SCOPED_TRACE(answer);
    PtyProgram p(WithShim("EOBDATA0.BAK.*", ENOSPC));
    ASSERT_NO_FATAL_FAILURE(OpenAndStore(p));
    ASSERT_NO_FATAL_FAILURE(AnswerTheWindow(p, std::strerror(ENOSPC), answer));
    fixture::WriteFileBytes(Path("EOBDATA0.SAV"), before_);
  }
}

TEST_F(BackupFaultTest, AReadOnlyDirectoryAsksAndSStoresWithoutOne) {
  ASSERT_EQ(chmod(dir_.Path().c_str(), 0555), 0);
  for (const char answer : {'Q', 'S'}) {
    SCOPED_TRACE(answer);
    PtyProgram p(Unprivileged());
    ASSERT_NO_FATAL_FAILURE(OpenAndStore(p));
    ASSERT_NO_FATAL_FAILURE(AnswerTheWindow(p, std::strerror(EACCES), answer));
  }
  chmod(dir_.Path().c_str(), 0700);
}

// A signal that ends the program while the backup's temporary file is written, or after the
// backup and before the head is written: no temporary file, the save whole and as it was, and the
// backup's name holding either the old backup or the new one, whole.
TEST_F(BackupFaultTest, ASignalMeanwhileLeavesNoTemporaryFileAndAWholeSave) {
  struct Case {
    const char* When;
    const char* Held;  // the file whose first write waits for the signal
    int Signal;
  };
  const Case cases[] = {
      {"while the temporary file is written", "EOBDATA0.BAK.*", SIGTERM},
      {"while the temporary file is written", "EOBDATA0.BAK.*", SIGHUP},
      {"between the backup and the head", "EOBDATA0.SAV", SIGTERM},
      {"between the backup and the head", "EOBDATA0.SAV", SIGINT},
  };
  const Bytes old_backup = {'o', 'l', 'd'};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.When << ", signal " << c.Signal);
    fixture::WriteFileBytes(Path("EOBDATA0.BAK"), old_backup);
    fs::remove(Held());
    PtyProgram p(WithShim(c.Held, 0, "hold"));
    ASSERT_NO_FATAL_FAILURE(OpenAndStore(p));
    ASSERT_TRUE(p.WaitUntil([&] { return fs::exists(Held()); }, kWaitMs)) << p.ScreenText();
    const bool backup_done = std::strcmp(c.Held, "EOBDATA0.SAV") == 0;
    if (!backup_done) {
      // The temporary file is there while it waits.
      EXPECT_EQ(dir_.Entries().size(), 4u);
    }
    p.Signal(c.Signal);
    const auto status = p.WaitExit(kWaitMs);
    ASSERT_TRUE(status.has_value()) << p.ScreenText();
    EXPECT_TRUE(status->Signaled);
    EXPECT_EQ(status->Signal, c.Signal);
    EXPECT_EQ(dir_.Entries(),
              (std::set<std::string>{"EOBDATA0.BAK", "EOBDATA0.SAV", "EOBDATA1.SAV"}));
    EXPECT_TRUE(Read("EOBDATA0.SAV") == before_) << "the save is not as it was";
    EXPECT_TRUE(Read("EOBDATA0.BAK") == (backup_done ? before_ : old_backup));
  }
}

// The backup's temporary file reaches the disk before its rename, and the rename with its
// directory, before the head is written: the shim logs the flushes of the one file it watches.
TEST_F(BackupFaultTest, TheBackupAndItsDirectoryAreFlushedBeforeTheHead) {
  struct Case {
    const char* What;
    std::string Watched;  // MORVAKEN_FAULT_FILE
    std::vector<std::string> Want;
  } cases[] = {
      {"the temporary file", "EOBDATA0.BAK.*", {"write", "flush"}},
      {"the directory", fs::path(dir_.Path()).filename().string(), {"flush"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string log = bin_.Path() + "/calls";
    fs::remove(log);
    Launch launch = WithShim(c.Watched, 0, "none");
    launch.Env.push_back("MORVAKEN_FAULT_LOG=" + log);
    PtyProgram p(launch);
    ASSERT_NO_FATAL_FAILURE(OpenAndStore(p));
    ASSERT_TRUE(p.WaitForText(kPickerHelpLine, kWaitMs)) << p.ScreenText();
    p.WaitSettled();
    p.SendKey(Key::kEsc);
    const auto status = p.WaitExit(kWaitMs);
    ASSERT_TRUE(status.has_value() && status->Exited) << p.ScreenText();
    std::vector<std::string> calls;
    std::string line;
    for (const uint8_t b : fs::exists(log) ? fixture::ReadFileBytes(log) : Bytes{}) {
      if (b != '\n') {
        line += static_cast<char>(b);
        continue;
      }
      calls.push_back(line);
      line.clear();
    }
    EXPECT_EQ(calls, c.Want);
    EXPECT_TRUE(Read("EOBDATA0.BAK") == before_);
    fixture::WriteFileBytes(Path("EOBDATA0.SAV"), before_);
  }
}

// The directory's flush fails after the rename: the backup is there, and the closing words say so
// and that it may not survive a crash; the store goes on.
TEST_F(BackupFaultTest, ADirectoryThatCannotBeFlushedKeepsTheBackupAndSaysItIsAtRisk) {
  PtyProgram p(WithShim(fs::path(dir_.Path()).filename().string(), EIO, "flush"));
  ASSERT_NO_FATAL_FAILURE(OpenAndStore(p));
  ASSERT_TRUE(p.WaitForText(kPickerHelpLine, kWaitMs)) << p.ScreenText();
  p.WaitSettled();
  p.SendKey(Key::kEsc);
  const auto status = p.WaitExit(kWaitMs);
  ASSERT_TRUE(status.has_value() && status->Exited) << p.ScreenText();
  EXPECT_EQ(status->Code, 0);
  EXPECT_EQ(ClosingWords(p.RawOutput()),
            "morvaken: stored EOBDATA0.SAV; the file as it was before is in EOBDATA0.BAK, which "
            "may not survive a crash: the directory could not be flushed: " +
                std::string(std::strerror(EIO)) + "\r\n");
  EXPECT_TRUE(Read("EOBDATA0.BAK") == before_);
  EXPECT_FALSE(Read("EOBDATA0.SAV") == before_) << "not stored";
  EXPECT_EQ(dir_.Entries(),
            (std::set<std::string>{"EOBDATA0.BAK", "EOBDATA0.SAV", "EOBDATA1.SAV"}));
}

}  // namespace
}  // namespace morvaken::e2e
