// Save-file faults on the built program, run as a process in a pseudo-terminal: each one ends the
// program with its exact run-time error report, printed after the terminal is given back, its
// error number as exit code, and the save file as it was (never created, extended or half-written).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "case_name.h"
#include "closing_words.h"
#include "pty_steps.h"
#include "save_fixture.h"
#include "saves/save_file.h"

namespace morvaken::e2e {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;

constexpr const char* kSaveName = "Fault Line";
constexpr int kWaitMs = 10000;

// Vaelis's name field as the game may leave it, with bytes after the name that no name shows: a
// store writes them as zeros, the first of the two runs of bytes it changes (the other is record
// 0's offset 38), so a write can stop halfway through one.
const Bytes kNameWithTail = {'V', 'a', 'e', 'l', 'i', 's', 0xFF, 0xFF, 0xFF, 0xFF};
constexpr size_t kTailAt = fixture::At(0, fixture::rec::kName + 6);
constexpr size_t kTailSize = 4;

// "Runtime error NNN at SSSS:OOOO." and the line break, as the terminal shows it.
std::string ReportLine(int number, FileSite site, uint32_t offset) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", number,
                static_cast<unsigned>(site), static_cast<unsigned>(offset));
  return text;
}

// Makes this test process's mounts its own: a file system mounted here is seen by the program it
// starts and vanishes with the process. False where mounting is not allowed.
bool OwnMountNamespace() {
  static const bool ok = geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
                         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ok;
}

// Where in a session the fault strikes.
enum class When {
  kAtStart,      // the file is faulty from the start
  kBeforeLoad,   // after the scan shows the picker, before Enter loads the save
  kBeforeStore,  // while the character is edited, before "S" stores it
};

enum class Fault {
  kNone,
  kDelete,        // the save vanishes
  kReadOnlyFile,  // chmod 0444; the program runs unprivileged, as root ignores modes
  kRootReadOnly,  // chmod 0444, the program run by whoever runs the test (root in CI)
  kReadOnlyFs,    // the file system is remounted read-only
  kTruncate,      // the file shrinks to 2,000 bytes
  kNoSpace,       // writes fail with ENOSPC (preloaded shim)
  kSpaceRunsOut,  // half the head is written, then ENOSPC (preloaded shim)
  kFailsHalfway,  // half the head is written, then EIO (preloaded shim)
  kIoError,       // writes fail with EIO (preloaded shim)
  kFlushFails,    // writes go through, the flush to disk fails with EIO (preloaded shim)
  kWatched,       // nothing fails; the shim logs the save's writes and flushes
  // Another program rewrites the save, "S" in the conflict window stores into it, and half the
  // head is written before ENOSPC: what is put back is the other program's head.
  kRewrittenThenSpaceRunsOut,
  // Half the head is written, then ENOSPC, and putting the old bytes back fails too (shim).
  kStuckHalfway,
};

// The store got past its checks to the head's write, the backup kept before it.
bool ReachesTheWrite(Fault fault) {
  switch (fault) {
    case Fault::kNoSpace:
    case Fault::kSpaceRunsOut:
    case Fault::kFailsHalfway:
    case Fault::kIoError:
    case Fault::kFlushFails:
    case Fault::kWatched:
    case Fault::kRewrittenThenSpaceRunsOut:
    case Fault::kStuckHalfway:
      return true;
    default:
      return false;
  }
}

struct FaultCase {
  const char* Name;
  size_t Length;  // of EOBDATA0.SAV
  e2e::When When;
  e2e::Fault Fault;
  int Number;  // error number and exit code
  FileSite Site;
  uint32_t Offset;
};

// The second line, on standard error: the file, and the system's reason for what the fault made
// fail.
std::string DetailLine(Fault fault) {
  std::string reason;
  switch (fault) {
    case Fault::kDelete:
      reason = std::strerror(ENOENT);
      break;
    case Fault::kReadOnlyFile:
    case Fault::kRootReadOnly:
      reason = std::strerror(EACCES);
      break;
    case Fault::kReadOnlyFs:
      reason = std::strerror(EROFS);
      break;
    case Fault::kNoSpace:
    case Fault::kSpaceRunsOut:
    case Fault::kRewrittenThenSpaceRunsOut:
      reason = std::strerror(ENOSPC);
      break;
    case Fault::kStuckHalfway:
      reason = std::string(std::strerror(ENOSPC)) +
               "; putting the old bytes back failed too: the save's first 2089 bytes are now "
               "partly old and partly new, 2 bytes of the new head reached the file";
      break;
    case Fault::kFailsHalfway:
    case Fault::kIoError:
    case Fault::kFlushFails:
      reason = std::strerror(EIO);
      break;
    case Fault::kNone:  // the short saves
    case Fault::kTruncate:
    case Fault::kWatched:
      reason = "the file is shorter than a saved game";
      break;
  }
  return "morvaken: EOBDATA0.SAV: " + reason + "\r\n";
}

// What a file error leaves on the normal terminal: the report, then which file and why.
std::string ReportWords(const FaultCase& c) {
  return ReportLine(c.Number, c.Site, c.Offset) + DetailLine(c.Fault);
}

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.Name;
}

constexpr size_t kReal = fixture::kFileSize;
constexpr uint32_t kShrunk = 2000;

const FaultCase kCases[] = {
    {"MissingAtLoad", kReal, When::kBeforeLoad, Fault::kDelete, 2, FileSite::kLoadOpen, 0},
    {"MissingAtStore", kReal, When::kBeforeStore, Fault::kDelete, 2, FileSite::kStoreOpen, 0},
    {"ReadOnlyAtLoad", kReal, When::kBeforeLoad, Fault::kReadOnlyFile, 5, FileSite::kLoadOpen, 0},
    {"ReadOnlyAtStore", kReal, When::kBeforeStore, Fault::kReadOnlyFile, 5, FileSite::kStoreOpen,
     0},
    {"ReadOnlyForRootAtLoad", kReal, When::kBeforeLoad, Fault::kRootReadOnly, 5,
     FileSite::kLoadOpen, 0},
    {"ReadOnlyForRootAtStore", kReal, When::kBeforeStore, Fault::kRootReadOnly, 5,
     FileSite::kStoreOpen, 0},
    // A save shorter than the scan needs is passed over, not reported: tests/e2e/save_bytes_test.
    {"OneByteShortOfAHead", fixture::kHeadSize - 1, When::kBeforeLoad, Fault::kNone, 100,
     FileSite::kLoadRead, fixture::kHeadSize - 1},
    {"NoSpaceLeft", kReal, When::kBeforeStore, Fault::kNoSpace, 101, FileSite::kStoreWrite,
     kTailAt},
    {"SpaceRunsOutHalfway", kReal, When::kBeforeStore, Fault::kSpaceRunsOut, 101,
     FileSite::kStoreWrite, kTailAt + kTailSize / 2},
    // A write that got part of the head through is short, whatever stopped the rest.
    {"DiskFailsHalfway", kReal, When::kBeforeStore, Fault::kFailsHalfway, 101,
     FileSite::kStoreWrite, kTailAt + kTailSize / 2},
    {"SpaceRunsOutAfterAnotherProgramWrote", kReal, When::kBeforeStore,
     Fault::kRewrittenThenSpaceRunsOut, 101, FileSite::kStoreWrite, kTailAt + kTailSize / 2},
    {"ReadOnlyFileSystem", kReal, When::kBeforeStore, Fault::kReadOnlyFs, 150, FileSite::kStoreOpen,
     0},
    {"DiskFailure", kReal, When::kBeforeStore, Fault::kIoError, 162, FileSite::kStoreWrite,
     kTailAt},
    {"ShrankBeforeStore", kReal, When::kBeforeStore, Fault::kTruncate, 100, FileSite::kStoreCheck,
     kShrunk},
};

// The sanitizer options of the test run, for the program too; the environment is otherwise bare.
void PassSanitizerOptions(std::vector<std::string>& env, bool preloading) {
  std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  // The shim comes before the sanitizer runtime in the library list, which is harmless here.
  if (preloading) asan += std::string(asan.empty() ? "" : ":") + "verify_asan_link_order=0";
  if (!asan.empty()) env.push_back("ASAN_OPTIONS=" + asan);
  if (const char* ubsan = std::getenv("UBSAN_OPTIONS"))
    env.push_back(std::string("UBSAN_OPTIONS=") + ubsan);
}

class FileFaultTest : public testing::TestWithParam<FaultCase> {
 protected:
  void TearDown() override {
    if (mounted_) umount2(dir_.Path().c_str(), MNT_DETACH);
  }

  std::string SavePath() const { return fixture::SavePath(dir_.Path(), 0); }

  // A save in slot 0 and one in slot 1, so the picker has a choice and the scan reads both.
  void WriteSaves(size_t length) {
    fixture::SaveFixture(length)
        .SaveName(kSaveName)
        .Member(0, "Vaelis")
        .CharNameBytes(0, kNameWithTail)
        .Member(1, "Odo")
        .Scribble(2)
        .WriteTo(dir_.Path(), 0);
    fixture::SaveFixture().SaveName("Other Save").Member(0, "Torvald").WriteTo(dir_.Path(), 1);
    before_ = fixture::ReadFileBytes(SavePath());
    other_before_ = fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 1));
  }

  std::unique_ptr<PtyProgram> Start(const FaultCase& c) {
    Launch launch = LaunchIn(MORVAKEN_BINARY, dir_.Path());
    bool preloading = false;
    const bool partial = c.Fault == Fault::kSpaceRunsOut || c.Fault == Fault::kFailsHalfway ||
                         c.Fault == Fault::kRewrittenThenSpaceRunsOut;
    const bool stuck = c.Fault == Fault::kStuckHalfway;
    if (c.Fault == Fault::kNoSpace || partial || stuck || c.Fault == Fault::kIoError ||
        c.Fault == Fault::kFlushFails || c.Fault == Fault::kWatched ||
        (c.Fault == Fault::kReadOnlyFs && !mounted_)) {
      preloading = true;
      launch.Env.push_back(std::string("LD_PRELOAD=") + FAULT_SHIM);
      launch.Env.push_back("MORVAKEN_FAULT_FILE=" + fs::path(SavePath()).filename().string());
      const int err = c.Fault == Fault::kNoSpace || c.Fault == Fault::kSpaceRunsOut ||
                              c.Fault == Fault::kRewrittenThenSpaceRunsOut || stuck
                          ? ENOSPC
                      : c.Fault == Fault::kIoError || c.Fault == Fault::kFlushFails ||
                              c.Fault == Fault::kFailsHalfway
                          ? EIO
                          : EROFS;
      launch.Env.push_back("MORVAKEN_FAULT_ERRNO=" + std::to_string(err));
      // Armed only once the scan and the load are over, as a disk filling up while editing.
      launch.Env.push_back("MORVAKEN_FAULT_ARMED_BY=" + ArmFile());
      if (c.Fault == Fault::kReadOnlyFs) launch.Env.push_back("MORVAKEN_FAULT_ON=open");
      if (partial) launch.Env.push_back("MORVAKEN_FAULT_ON=partial");
      if (stuck) launch.Env.push_back("MORVAKEN_FAULT_ON=stuck");
      if (c.Fault == Fault::kFlushFails) launch.Env.push_back("MORVAKEN_FAULT_ON=flush");
      if (c.Fault == Fault::kWatched) launch.Env.push_back("MORVAKEN_FAULT_ON=none");
      launch.Env.push_back("MORVAKEN_FAULT_LOG=" + LogFile());
    }
    PassSanitizerOptions(launch.Env, preloading);
    if (c.Fault == Fault::kReadOnlyFile && geteuid() == 0) {
      // As user 65534, from a copy of the program that user may run.
      const std::string copy = bin_.Path() + "/morvaken";
      fs::copy_file(MORVAKEN_BINARY, copy);
      fs::permissions(bin_.Path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
      fixture::HandToNobody(dir_.Path());
      fixture::HandToNobody(SavePath());
      fixture::HandToNobody(fixture::SavePath(dir_.Path(), 1));
      launch.Path = "/usr/bin/setpriv";
      launch.Args = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", copy};
    }
    return std::make_unique<PtyProgram>(launch);
  }

  // The shim fails nothing until this file exists.
  std::string ArmFile() const { return bin_.Path() + "/armed"; }
  // The shim's lines for the save's writes and flushes once armed.
  std::string LogFile() const { return bin_.Path() + "/calls"; }
  std::vector<std::string> LoggedCalls() const {
    const Bytes raw = fs::exists(LogFile()) ? fixture::ReadFileBytes(LogFile()) : Bytes{};
    std::vector<std::string> calls;
    std::string line;
    for (uint8_t b : raw) {
      if (b != '\n') {
        line += static_cast<char>(b);
        continue;
      }
      calls.push_back(line);
      line.clear();
    }
    return calls;
  }

  // Opens the first member of save 0, strikes, and stores it unedited through the exit menu.
  void StoreAfterStrike(PtyProgram& p, const FaultCase& c) {
    ASSERT_NO_FATAL_FAILURE(WaitForPicker(p, kWaitMs));
    p.SendKey(Key::kEnter);
    ASSERT_TRUE(p.WaitForText("Vaelis", kWaitMs)) << p.ScreenText();
    ASSERT_TRUE(p.WaitSettled());
    ASSERT_NO_FATAL_FAILURE(Strike(c));
    ASSERT_NO_FATAL_FAILURE(OpenExitMenu(p, kWaitMs));
    p.SendKeys("S");
  }

  void Strike(const FaultCase& c) {
    switch (c.Fault) {
      case Fault::kNone:
        break;
      case Fault::kDelete:
        ASSERT_EQ(unlink(SavePath().c_str()), 0) << std::strerror(errno);
        break;
      case Fault::kReadOnlyFile:
      case Fault::kRootReadOnly:
        ASSERT_EQ(chmod(SavePath().c_str(), 0444), 0) << std::strerror(errno);
        break;
      case Fault::kRewrittenThenSpaceRunsOut:
        // Odo, in slot 1, took damage in the game.
        before_[fixture::At(1, fixture::rec::kHitPoints)] ^= 0x0F;
        fixture::WriteFileBytes(SavePath(), before_);
        fixture::WriteFileBytes(ArmFile(), {});
        break;
      case Fault::kReadOnlyFs:
        if (mounted_) {
          ASSERT_EQ(mount("morvaken-faults", dir_.Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                          nullptr),
                    0)
              << "remount read-only: " << std::strerror(errno)
              << " (a save left open between operations makes this EBUSY)";
          break;
        }
        [[fallthrough]];
      case Fault::kNoSpace:
      case Fault::kSpaceRunsOut:
      case Fault::kStuckHalfway:
      case Fault::kFailsHalfway:
      case Fault::kIoError:
      case Fault::kFlushFails:
      case Fault::kWatched:
        fixture::WriteFileBytes(ArmFile(), {});
        break;
      case Fault::kTruncate:
        ASSERT_EQ(truncate(SavePath().c_str(), kShrunk), 0) << std::strerror(errno);
        break;
    }
  }

  fixture::TempDir dir_;
  fixture::TempDir bin_;
  bool mounted_ = false;
  Bytes before_, other_before_;
};

TEST_P(FileFaultTest, EndsWithTheReportAndLeavesTheFileAsItWas) {
  const FaultCase& c = GetParam();
  if (c.Fault == Fault::kReadOnlyFs && OwnMountNamespace()) {
    // A small tmpfs of its own, to be remounted read-only under the running program.
    ASSERT_EQ(mount("morvaken-faults", dir_.Path().c_str(), "tmpfs", 0, "size=1m,mode=0700"), 0)
        << std::strerror(errno);
    mounted_ = true;
  }
  if (c.Fault == Fault::kReadOnlyFs && !mounted_)
    std::fprintf(stderr, "no mount namespace here: EROFS comes from the preloaded shim\n");
  WriteSaves(c.Length);
  const std::set<std::string> entries = dir_.Entries();

  auto p = Start(c);
  if (c.When != When::kAtStart) {
    ASSERT_NO_FATAL_FAILURE(WaitForPicker(*p, kWaitMs));
    if (c.When == When::kBeforeLoad) {
      ASSERT_NO_FATAL_FAILURE(Strike(c));
    }
    p->SendKey(Key::kEnter);
    if (c.When == When::kBeforeStore) {
      ASSERT_TRUE(p->WaitForText("Vaelis", kWaitMs)) << p->ScreenText();
      ASSERT_TRUE(p->WaitSettled());
      ASSERT_NO_FATAL_FAILURE(Strike(c));
      ASSERT_NO_FATAL_FAILURE(OpenExitMenu(*p, kWaitMs));
      p->SendKeys("S");
      if (c.Fault == Fault::kRewrittenThenSpaceRunsOut) {
        ASSERT_TRUE(p->WaitForText("The save file was changed by", kWaitMs)) << p->ScreenText();
        ASSERT_TRUE(p->WaitSettled());
        p->SendKeys("S");
      }
    }
  }
  ExpectExitCode(*p, c.Number, kWaitMs);

  EXPECT_EQ(ClosingWords(p->RawOutput()), ReportWords(c));
  EXPECT_FALSE(p->AltScreen());

  // The save is as it was before the fault struck: never created, extended or half-written.
  std::set<std::string> want_entries = entries;
  if (c.Fault == Fault::kDelete) want_entries.erase("EOBDATA0.SAV");  // gone, and not made anew
  // A store that got as far as writing kept the backup first: the file as it was just before.
  if (ReachesTheWrite(c.Fault)) want_entries.insert("EOBDATA0.BAK");
  EXPECT_EQ(dir_.Entries(), want_entries);
  if (ReachesTheWrite(c.Fault)) {
    EXPECT_TRUE(fixture::ReadFileBytes(dir_.Path() + "/EOBDATA0.BAK") == before_);
  }
  if (c.Fault != Fault::kDelete) {
    Bytes want = before_;
    if (c.Fault == Fault::kTruncate) want.resize(kShrunk);
    const Bytes now = fixture::ReadFileBytes(SavePath());
    EXPECT_EQ(now.size(), want.size());
    EXPECT_TRUE(now == want) << "the save's bytes changed";
  }
  EXPECT_TRUE(fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 1)) == other_before_);
}

INSTANTIATE_TEST_SUITE_P(Faults, FileFaultTest, testing::ValuesIn(kCases), CaseName<FaultCase>);

// The flush after a store. Its failure comes after the whole head was handed to the system, so
// unlike the write faults the file's bytes may already be new; only its length is certain.
class StoreFlushTest : public FileFaultTest {};

TEST_P(StoreFlushTest, FailingFlushEndsWithItsReport) {
  const FaultCase& c = GetParam();
  WriteSaves(c.Length);
  const std::set<std::string> entries = dir_.Entries();
  auto p = Start(c);
  ASSERT_NO_FATAL_FAILURE(StoreAfterStrike(*p, c));
  ExpectExitCode(*p, 162, kWaitMs);
  // The words say what the file holds: the whole new head, perhaps not yet on the disk.
  EXPECT_EQ(ClosingWords(p->RawOutput()),
            "Runtime error 162 at 0C13:0829.\r\nmorvaken: EOBDATA0.SAV: " +
                std::string(std::strerror(EIO)) +
                "; the save holds the new head in its first 2089 bytes, but it may not have "
                "reached the disk\r\n");
  EXPECT_FALSE(p->AltScreen());
  std::set<std::string> want_entries = entries;
  want_entries.insert("EOBDATA0.BAK");
  EXPECT_EQ(dir_.Entries(), want_entries);
  EXPECT_TRUE(fixture::ReadFileBytes(dir_.Path() + "/EOBDATA0.BAK") == before_);
  EXPECT_EQ(fixture::ReadFileBytes(SavePath()).size(), c.Length);
  EXPECT_EQ(fixture::ReadFileBytes(SavePath())[fixture::At(0, fixture::rec::kByte38)], 100);
  EXPECT_TRUE(fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 1)) == other_before_);
}

INSTANTIATE_TEST_SUITE_P(Flush, StoreFlushTest,
                         testing::Values(FaultCase{"FlushFails", kReal, When::kBeforeStore,
                                                   Fault::kFlushFails, 162, FileSite::kStoreFlush,
                                                   static_cast<uint32_t>(fixture::kHeadSize)}),
                         CaseName<FaultCase>);

// A write that stops partway, and putting the old bytes back fails too: still 101, but the words
// say that the head is now mixed, and how much of the new one is in the file.
class DoubleFaultTest : public FileFaultTest {};

TEST_P(DoubleFaultTest, SaysTheHeadIsPartlyOldAndPartlyNew) {
  const FaultCase& c = GetParam();
  WriteSaves(c.Length);
  auto p = Start(c);
  ASSERT_NO_FATAL_FAILURE(StoreAfterStrike(*p, c));
  ExpectExitCode(*p, 101, kWaitMs);
  EXPECT_EQ(ClosingWords(p->RawOutput()), ReportWords(c));
  // The first half of the name's tail is the new head's (zeros), the rest as it was.
  const Bytes now = fixture::ReadFileBytes(SavePath());
  ASSERT_EQ(now.size(), c.Length);
  EXPECT_EQ(now[kTailAt], 0);
  EXPECT_EQ(now[kTailAt + 1], 0);
  EXPECT_TRUE(std::equal(now.begin(), now.begin() + kTailAt, before_.begin()));
  EXPECT_TRUE(std::equal(now.begin() + kTailAt + 2, now.end(), before_.begin() + kTailAt + 2));
  EXPECT_TRUE(fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 1)) == other_before_);
}

INSTANTIATE_TEST_SUITE_P(Mixed, DoubleFaultTest,
                         testing::Values(FaultCase{"StuckHalfway", kReal, When::kBeforeStore,
                                                   Fault::kStuckHalfway, 101, FileSite::kStoreWrite,
                                                   kTailAt + kTailSize / 2}),
                         CaseName<FaultCase>);

// A store that succeeds has flushed the save after its last write, so the game finds it on disk.
class StoreFlushWatchTest : public FileFaultTest {};

TEST_P(StoreFlushWatchTest, StoreFlushesTheSaveAfterWritingIt) {
  const FaultCase& c = GetParam();
  WriteSaves(c.Length);
  auto p = Start(c);
  ASSERT_NO_FATAL_FAILURE(StoreAfterStrike(*p, c));
  ASSERT_NO_FATAL_FAILURE(WaitForPicker(*p, kWaitMs));  // the picker again
  EXPECT_NE(p->FindRow("Other Save"), 0) << p->ScreenText();
  p->SendKey(Key::kEsc);
  ExpectExitCode(*p, 0, kWaitMs);

  const std::vector<std::string> calls = LoggedCalls();
  ASSERT_FALSE(calls.empty()) << "the store neither wrote nor flushed the save";
  EXPECT_EQ(calls.front(), "write");
  EXPECT_EQ(calls.back(), "flush") << "no flush after the last write";
  // Offset 38 of the stored member is 0 in the fixture and every store writes 100 there.
  EXPECT_NE(fixture::ReadFileBytes(SavePath()), before_) << "the store wrote nothing new";
}

INSTANTIATE_TEST_SUITE_P(Flush, StoreFlushWatchTest,
                         testing::Values(FaultCase{"Watched", kReal, When::kBeforeStore,
                                                   Fault::kWatched, 0, FileSite::kStoreFlush, 0}),
                         CaseName<FaultCase>);

// A directory by a save's name is no save: no report, and the picker goes without it. Nor is a
// file nobody may write.
class DirectoryAsSaveTest : public testing::Test {
 protected:
  std::unique_ptr<PtyProgram> Start() {
    Launch launch = LaunchIn(MORVAKEN_BINARY, dir_.Path());
    PassSanitizerOptions(launch.Env, false);
    return std::make_unique<PtyProgram>(launch);
  }
  fixture::TempDir dir_;
};

TEST_F(DirectoryAsSaveTest, IsPassedOverBesideARealSave) {
  ASSERT_TRUE(fs::create_directory(fixture::SavePath(dir_.Path(), 0)));
  fixture::SaveFixture().SaveName("Real Save").Member(0, "Vaelis").WriteTo(dir_.Path(), 1);
  auto p = Start();
  ASSERT_NO_FATAL_FAILURE(WaitForPicker(*p, kWaitMs));
  EXPECT_NE(p->FindRow("Real Save"), 0) << p->ScreenText();
  // Save 0's title box is blank, and the cursor rests on save 1's first member.
  for (int col = 2; col <= 20; ++col)
    EXPECT_TRUE(p->Cell(col, 2).Chars == U" ") << "column " << col << ":\n" << p->ScreenText();
  EXPECT_EQ(p->Cell(13, 14).Bg, 4) << p->ScreenText();
  p->SendKey(Key::kEsc);
  ExpectExitCode(*p, 0, kWaitMs);
  EXPECT_EQ(ClosingWords(p->RawOutput()), "");
  EXPECT_TRUE(fs::is_directory(fixture::SavePath(dir_.Path(), 0)));
}

// Run as root in CI, which file modes alone do not stop.
TEST_F(DirectoryAsSaveTest, ReadOnlyFileIsPassedOverForEveryUser) {
  const std::string read_only =
      fixture::SaveFixture().SaveName("Kept As It Is").Member(0, "Vaelis").WriteTo(dir_.Path(), 0);
  ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
  const Bytes before = fixture::ReadFileBytes(read_only);
  fixture::SaveFixture().SaveName("Real Save").Member(0, "Odo").WriteTo(dir_.Path(), 1);
  auto p = Start();
  ASSERT_NO_FATAL_FAILURE(WaitForPicker(*p, kWaitMs));
  EXPECT_NE(p->FindRow("Real Save"), 0) << p->ScreenText();
  EXPECT_EQ(p->FindRow("Kept As It Is"), 0) << p->ScreenText();
  EXPECT_EQ(p->Cell(13, 14).Bg, 4) << "the cursor is on save 1\n" << p->ScreenText();
  p->SendKey(Key::kEsc);
  ExpectExitCode(*p, 0, kWaitMs);
  EXPECT_TRUE(fixture::ReadFileBytes(read_only) == before);
}

TEST_F(DirectoryAsSaveTest, AloneMeansNoSavedGames) {
  ASSERT_TRUE(fs::create_directory(fixture::SavePath(dir_.Path(), 0)));
  auto p = Start();
  ExpectExitCode(*p, 0, kWaitMs);
  EXPECT_EQ(ClosingWords(p->RawOutput()),
            "No saved games found.\r\n"
            "This program must be run from your VID2 directory\r\n"
            "and saved games must be present.\r\n");
  EXPECT_EQ(dir_.Entries(), std::set<std::string>{"EOBDATA0.SAV"});
}

// --- Changes in the gap between the last look and the write ----------------------------------
//
// The shim holds the program once in that gap (before the length check on the descriptor, or in
// the write itself) while the test changes the file as another program would. Whatever was done,
// the store must not return as if all went well, must say what the file holds now, and must never
// grow a file that was shortened before that check.

enum class GapHold { kCheck, kWrite };

enum class GapChange {
  kTruncate,    // cut to 2,000 bytes
  kRenameOver,  // another program's file renamed over the save
  kRenameAway,  // the save renamed to EOBDATA0.OLD, another program's file made in its place
  kDelete,      // the save unlinked
  kHardLink,    // a second name for the save, EOBDATA0.LNK
};

struct GapCase {
  const char* Name;
  GapHold Hold;
  GapChange Change;
  int Number;
  FileSite Site;
  uint32_t Offset;
  const char* Reason;  // after "morvaken: EOBDATA0.SAV: the save changed during the store: "
};

void PrintTo(const GapCase& c, std::ostream* os) {
  *os << c.Name;
}

constexpr const char* kTakenOut =
    "the new head went into the file that was the save, and was taken out of it again";

const GapCase kGapCases[] = {
    {"TruncatedBeforeTheLengthCheck", GapHold::kCheck, GapChange::kTruncate, 100,
     FileSite::kStoreWrite, 0,
     "it is 2,000 bytes long now, not 46,897 as read just before; nothing was written into it"},
    {"RenamedOverBeforeTheLengthCheck", GapHold::kCheck, GapChange::kRenameOver, 162,
     FileSite::kStoreLookAfter, fixture::kHeadSize, "another file was put in its place"},
    {"RenamedOverInTheWrite", GapHold::kWrite, GapChange::kRenameOver, 162,
     FileSite::kStoreLookAfter, fixture::kHeadSize, "another file was put in its place"},
    {"RenamedAwayInTheWrite", GapHold::kWrite, GapChange::kRenameAway, 162,
     FileSite::kStoreLookAfter, fixture::kHeadSize, "another file was put in its place"},
    {"DeletedInTheWrite", GapHold::kWrite, GapChange::kDelete, 2, FileSite::kStoreLookAfter,
     fixture::kHeadSize, "no file by its name is left (deleted or moved away)"},
    // Past the length check only the look after the write can tell: the write has made the file
    // a head long again, and the words say so.
    // The write changes one byte (record 0's offset 38), well inside what is left, so the file
    // stays that short.
    {"TruncatedInTheWrite", GapHold::kWrite, GapChange::kTruncate, 100, FileSite::kStoreLookAfter,
     fixture::kHeadSize,
     "its length went from 46,897 to 2,000 bytes; it holds the first 2,000 bytes of the new head"},
    {"LinkedInTheWrite", GapHold::kWrite, GapChange::kHardLink, 162, FileSite::kStoreLookAfter,
     fixture::kHeadSize, "its number of links went from 1 to 2; it holds the new head"},
};

// The saves of FileFaultTest, and the program started with the shim.
class ShimmedStoreTest : public testing::Test {
 protected:
  std::string SavePath() const { return fixture::SavePath(dir_.Path(), 0); }
  void WriteSaves() {
    fixture::SaveFixture()
        .SaveName(kSaveName)
        .Member(0, "Vaelis")
        .CharNameBytes(0, kNameWithTail)
        .Member(1, "Odo")
        .Scribble(2)
        .WriteTo(dir_.Path(), 0);
    fixture::SaveFixture().SaveName("Other Save").Member(0, "Torvald").WriteTo(dir_.Path(), 1);
    before_ = fixture::ReadFileBytes(SavePath());
    other_before_ = fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 1));
  }
  // `settings`: the shim's, after MORVAKEN_FAULT_; armed by ArmFile().
  std::unique_ptr<PtyProgram> StartWith(const std::vector<std::string>& settings) {
    Launch launch = LaunchIn(MORVAKEN_BINARY, dir_.Path());
    launch.Env.push_back(std::string("LD_PRELOAD=") + FAULT_SHIM);
    launch.Env.push_back("MORVAKEN_FAULT_FILE=EOBDATA0.SAV");
    launch.Env.push_back("MORVAKEN_FAULT_ARMED_BY=" + ArmFile());
    for (const std::string& setting : settings) launch.Env.push_back("MORVAKEN_FAULT_" + setting);
    PassSanitizerOptions(launch.Env, true);
    return std::make_unique<PtyProgram>(launch);
  }
  std::string ArmFile() const { return bin_.Path() + "/armed"; }

  // Opens Vaelis, arms the shim, and chooses "S" in the exit menu.
  static void OpenArmAndStore(PtyProgram& p, const std::string& arm) {
    ASSERT_TRUE(p.WaitForText(kSaveName, kWaitMs)) << p.ScreenText();
    ASSERT_TRUE(p.WaitSettled());
    p.SendKey(Key::kEnter);
    ASSERT_TRUE(p.WaitForText("Vaelis", kWaitMs)) << p.ScreenText();
    ASSERT_TRUE(p.WaitSettled());
    fixture::WriteFileBytes(arm, {});
    p.SendKey(Key::kEsc);
    ASSERT_TRUE(p.WaitForText("ave and exit this character", kWaitMs)) << p.ScreenText();
    p.SendKeys("S");
  }

  fixture::TempDir dir_;
  fixture::TempDir bin_;
  Bytes before_, other_before_;
};

class StoreGapTest : public ShimmedStoreTest, public testing::WithParamInterface<GapCase> {
 protected:
  std::unique_ptr<PtyProgram> StartHolding(GapHold hold) {
    return StartWith({"ON=none",
                      std::string("HOLD=") + (hold == GapHold::kCheck ? "check" : "write"),
                      "HELD=" + Held(), "RELEASE=" + Release()});
  }
  std::string Held() const { return bin_.Path() + "/held"; }
  std::string Release() const { return bin_.Path() + "/release"; }
  std::string Beside(const char* name) const { return dir_.Path() + "/" + name; }

  // Another program's save: Odo took damage.
  Bytes Theirs() const {
    Bytes theirs = before_;
    theirs[fixture::At(1, fixture::rec::kHitPoints)] ^= 0x0F;
    return theirs;
  }

  void Change(GapChange change) {
    const std::string save = SavePath();
    switch (change) {
      case GapChange::kTruncate:
        ASSERT_EQ(truncate(save.c_str(), kShrunk), 0) << std::strerror(errno);
        break;
      case GapChange::kRenameOver:
        fixture::WriteFileBytes(Beside("EOBDATA0.TMP"), Theirs());
        ASSERT_EQ(rename(Beside("EOBDATA0.TMP").c_str(), save.c_str()), 0) << std::strerror(errno);
        break;
      case GapChange::kRenameAway:
        ASSERT_EQ(rename(save.c_str(), Beside("EOBDATA0.OLD").c_str()), 0) << std::strerror(errno);
        fixture::WriteFileBytes(save, Theirs());
        break;
      case GapChange::kDelete:
        ASSERT_EQ(unlink(save.c_str()), 0) << std::strerror(errno);
        break;
      case GapChange::kHardLink:
        ASSERT_EQ(link(save.c_str(), Beside("EOBDATA0.LNK").c_str()), 0) << std::strerror(errno);
        break;
    }
  }

  // The file the store wrote holds the new head: record 0's offset 38 became 100, the rest of it
  // is as it was.
  void ExpectNewHead(const Bytes& now, size_t length) const {
    ASSERT_EQ(now.size(), length);
    EXPECT_EQ(now[fixture::At(0, fixture::rec::kByte38)], 100);
    EXPECT_TRUE(std::equal(now.begin() + fixture::kHeadSize, now.end(),
                           before_.begin() + fixture::kHeadSize));
  }
};

TEST_P(StoreGapTest, SaysTheSaveChangedAndWhatItHolds) {
  const GapCase& c = GetParam();
  WriteSaves();
  auto p = StartHolding(c.Hold);
  ASSERT_NO_FATAL_FAILURE(OpenArmAndStore(*p, ArmFile()));
  ASSERT_TRUE(p->WaitUntil([&] { return fs::exists(Held()); }, kWaitMs)) << "never held:\n"
                                                                         << p->ScreenText();
  ASSERT_NO_FATAL_FAILURE(Change(c.Change));
  fixture::WriteFileBytes(Release(), {});

  const std::optional<ExitStatus> status = p->WaitExit(kWaitMs);
  ASSERT_TRUE(status.has_value()) << "still running:\n" << p->ScreenText();
  ASSERT_TRUE(status->Exited) << "signal " << status->Signal;
  EXPECT_EQ(status->Code, c.Number);
  std::string reason = c.Reason;
  if (c.Change == GapChange::kRenameOver || c.Change == GapChange::kRenameAway)
    reason += std::string(", which this store did not touch; ") + kTakenOut;
  if (c.Change == GapChange::kDelete) reason += std::string("; ") + kTakenOut;
  EXPECT_EQ(ClosingWords(p->RawOutput()),
            ReportLine(c.Number, c.Site, c.Offset) +
                "morvaken: EOBDATA0.SAV: the save changed during the store: " + reason + "\r\n");
  EXPECT_FALSE(p->AltScreen());

  const Bytes now = fs::exists(SavePath()) ? fixture::ReadFileBytes(SavePath()) : Bytes{};
  switch (c.Change) {
    case GapChange::kTruncate:
      if (c.Hold == GapHold::kCheck) {
        EXPECT_TRUE(now == Bytes(before_.begin(), before_.begin() + kShrunk))
            << "a shortened save was written";
      } else {
        Bytes want(before_.begin(), before_.begin() + kShrunk);
        std::fill_n(want.begin() + kTailAt, kTailSize, 0);
        want[fixture::At(0, fixture::rec::kByte38)] = 100;
        EXPECT_TRUE(now == want) << fixture::Differences(want, now);
      }
      break;
    case GapChange::kRenameOver:
      EXPECT_TRUE(now == Theirs()) << fixture::Differences(Theirs(), now);
      break;
    case GapChange::kRenameAway:
      EXPECT_TRUE(now == Theirs()) << fixture::Differences(Theirs(), now);
      EXPECT_TRUE(fixture::ReadFileBytes(Beside("EOBDATA0.OLD")) == before_)
          << "the store's head is still in the file that was the save";
      break;
    case GapChange::kDelete:
      EXPECT_FALSE(fs::exists(SavePath()));
      break;
    case GapChange::kHardLink:
      ExpectNewHead(now, kReal);
      break;
  }
  EXPECT_TRUE(fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 1)) == other_before_);
}

INSTANTIATE_TEST_SUITE_P(Gap, StoreGapTest, testing::ValuesIn(kGapCases), CaseName<GapCase>);

// --- Putting the old bytes back gets some of them through, then fails -------------------------
//
// The words count the new head's bytes still in the file: those the write got through less those
// put back.
TEST_F(ShimmedStoreTest, DoubleFaultCountsWhatPuttingBackGotThrough) {
  WriteSaves();
  auto started = StartWith({"ERRNO=" + std::to_string(ENOSPC), "ON=stuck-later"});
  PtyProgram& p = *started;
  ASSERT_NO_FATAL_FAILURE(OpenArmAndStore(p, ArmFile()));
  const std::optional<ExitStatus> status = p.WaitExit(kWaitMs);
  ASSERT_TRUE(status.has_value()) << "still running:\n" << p.ScreenText();
  ASSERT_TRUE(status->Exited) << "signal " << status->Signal;
  EXPECT_EQ(status->Code, 101);
  // Half of the name's tail (2 of its 4 bytes) went through; putting back got one of them back.
  constexpr size_t kWritten = kTailSize / 2, kPutBack = 1;
  EXPECT_EQ(ClosingWords(p.RawOutput()),
            ReportLine(101, FileSite::kStoreWrite, kTailAt + kWritten) +
                "morvaken: EOBDATA0.SAV: " + std::strerror(ENOSPC) +
                "; putting the old bytes back failed too: the save's first 2089 bytes are now "
                "partly old and partly new, " +
                std::to_string(kWritten - kPutBack) +
                " bytes of the new head reached the file\r\n");
  const Bytes now = fixture::ReadFileBytes(SavePath());
  ASSERT_EQ(now.size(), kReal);
  EXPECT_TRUE(std::equal(now.begin(), now.begin() + kTailAt + kPutBack, before_.begin()))
      << "put back";
  EXPECT_EQ(now[kTailAt + kPutBack], 0) << "the new head's byte that stayed";
  EXPECT_TRUE(std::equal(now.begin() + kTailAt + kWritten, now.end(),
                         before_.begin() + kTailAt + kWritten));
}

// --- Saves that are there but cannot be opened for writing at the start -----------------------
//
// The picker passes them over as absent; once the run is over, standard error names each one and
// says why, so "No saved games found." on a read-only file system is not left unexplained.
enum class Unwritable {
  kShimReadOnlyFs,   // opening EOBDATA0.SAV for writing fails with EROFS (preloaded shim)
  kMountedReadOnly,  // both saves on a tmpfs remounted read-only (root, own mount namespace)
  kReadOnlyFile,     // EOBDATA0.SAV chmod 0444, EOBDATA1.SAV writable
};

struct UnwritableCase {
  const char* Name;
  Unwritable How;
};

void PrintTo(const UnwritableCase& c, std::ostream* os) {
  *os << c.Name;
}

class UnwritableAtStartTest : public ShimmedStoreTest,
                              public testing::WithParamInterface<UnwritableCase> {
 protected:
  void TearDown() override {
    if (mounted_) umount2(dir_.Path().c_str(), MNT_DETACH);
  }
  bool mounted_ = false;
};

TEST_P(UnwritableAtStartTest, NamesEachSaveAndWhyOnceTheRunIsOver) {
  const UnwritableCase& c = GetParam();
  if (c.How == Unwritable::kMountedReadOnly) {
    if (!OwnMountNamespace()) GTEST_SKIP() << "no mount namespace here (the shim case stands in)";
    ASSERT_EQ(mount("morvaken-faults", dir_.Path().c_str(), "tmpfs", 0, "size=1m,mode=0700"), 0)
        << std::strerror(errno);
    mounted_ = true;
  }
  WriteSaves();
  if (c.How == Unwritable::kShimReadOnlyFs) {
    ASSERT_EQ(unlink(fixture::SavePath(dir_.Path(), 1).c_str()), 0);
  }
  if (c.How == Unwritable::kMountedReadOnly) {
    ASSERT_EQ(
        mount("morvaken-faults", dir_.Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
  }
  if (c.How == Unwritable::kReadOnlyFile) {
    ASSERT_EQ(chmod(SavePath().c_str(), 0444), 0);
  }
  fixture::WriteFileBytes(ArmFile(), {});
  // The shim fails opens only in the first case; in the others it is there but does nothing.
  auto p = StartWith({c.How == Unwritable::kShimReadOnlyFs ? "ON=open" : "ON=none",
                      "ERRNO=" + std::to_string(EROFS)});

  const std::string none =
      "No saved games found.\r\n"
      "This program must be run from your VID2 directory\r\n"
      "and saved games must be present.\r\n";
  const std::string why = std::strerror(c.How == Unwritable::kReadOnlyFile ? EACCES : EROFS);
  std::string want =
      "morvaken: EOBDATA0.SAV: cannot be opened for writing (" + why + "); passed over\r\n";
  if (c.How == Unwritable::kReadOnlyFile) {
    // The picker as before, with the other save: Esc there.
    ASSERT_TRUE(p->WaitForText("Other Save", kWaitMs)) << p->ScreenText();
    ASSERT_TRUE(p->WaitSettled());
    EXPECT_EQ(p->FindRow(kSaveName), 0) << p->ScreenText();
    p->SendKey(Key::kEsc);
  } else if (c.How == Unwritable::kMountedReadOnly) {
    want = none + want + "morvaken: EOBDATA1.SAV: cannot be opened for writing (" + why +
           "); passed over\r\n";
  } else {
    want = none + want;
  }
  const std::optional<ExitStatus> status = p->WaitExit(kWaitMs);
  ASSERT_TRUE(status.has_value()) << "still running:\n" << p->ScreenText();
  ASSERT_TRUE(status->Exited) << "signal " << status->Signal;
  EXPECT_EQ(status->Code, 0);
  EXPECT_EQ(ClosingWords(p->RawOutput()), want);
  EXPECT_TRUE(fixture::ReadFileBytes(SavePath()) == before_);
}

INSTANTIATE_TEST_SUITE_P(
    Start, UnwritableAtStartTest,
    testing::Values(UnwritableCase{"ReadOnlyFileSystem", Unwritable::kShimReadOnlyFs},
                    UnwritableCase{"MountedReadOnly", Unwritable::kMountedReadOnly},
                    UnwritableCase{"ReadOnlyFile", Unwritable::kReadOnlyFile}),
    CaseName<UnwritableCase>);

}  // namespace
}  // namespace morvaken::e2e
