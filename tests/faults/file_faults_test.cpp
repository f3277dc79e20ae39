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

#include "pty_harness.h"
#include "save_fixture.h"
#include "saves/save_file.h"

namespace morvaken::e2e {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;

constexpr const char* kAltScreenOff = "\x1b[?1049l";
constexpr const char* kSaveName = "Fault Line";
constexpr int kWaitMs = 10000;

// "Runtime error NNN at SSSS:OOOO." and the line break, as the terminal shows it.
std::string ReportLine(int number, FileSite site, uint32_t offset) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", number,
                static_cast<unsigned>(site), static_cast<unsigned>(offset));
  return text;
}

// The text of a stretch of terminal output, without its escape sequences.
std::string WithoutEscapes(const std::string& raw) {
  std::string text;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\x1b') {
      if (raw[i] != '\x0e' && raw[i] != '\x0f') text += raw[i];  // shift-out/in: charset only
      continue;
    }
    if (++i >= raw.size()) break;
    if (raw[i] == '[') {  // CSI: parameters, then one final byte from @ to ~
      while (++i < raw.size() && (raw[i] < '@' || raw[i] > '~')) {
      }
    } else if (raw[i] == ']') {  // OSC: up to BEL or ST
      while (++i < raw.size() && raw[i] != '\a' && raw[i] != '\x1b') {
      }
      if (i < raw.size() && raw[i] == '\x1b') ++i;  // ST is ESC and a backslash
    } else if (raw[i] == '(' || raw[i] == ')' || raw[i] == '#') {
      ++i;  // charset designation: one more byte
    }
  }
  return text;
}

// What the program printed on the normal terminal, after it left its full screen.
std::string WordsAfterFullScreen(const std::string& raw) {
  const size_t at = raw.rfind(kAltScreenOff);
  if (at == std::string::npos) return "(the full screen was never left)";
  std::string words = WithoutEscapes(raw.substr(at + std::strlen(kAltScreenOff)));
  // The terminal's reset may leave the cursor-to-column-1 that precedes the words.
  words.erase(0, words.find_first_not_of('\r'));
  return words;
}

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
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
               "partly old and partly new, 1044 bytes of the new head reached the file";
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
    {"NoSpaceLeft", kReal, When::kBeforeStore, Fault::kNoSpace, 101, FileSite::kStoreWrite, 0},
    {"SpaceRunsOutHalfway", kReal, When::kBeforeStore, Fault::kSpaceRunsOut, 101,
     FileSite::kStoreWrite, fixture::kHeadSize / 2},
    // A write that got part of the head through is short, whatever stopped the rest.
    {"DiskFailsHalfway", kReal, When::kBeforeStore, Fault::kFailsHalfway, 101,
     FileSite::kStoreWrite, fixture::kHeadSize / 2},
    {"SpaceRunsOutAfterAnotherProgramWrote", kReal, When::kBeforeStore,
     Fault::kRewrittenThenSpaceRunsOut, 101, FileSite::kStoreWrite, fixture::kHeadSize / 2},
    {"ReadOnlyFileSystem", kReal, When::kBeforeStore, Fault::kReadOnlyFs, 150, FileSite::kStoreOpen,
     0},
    {"DiskFailure", kReal, When::kBeforeStore, Fault::kIoError, 162, FileSite::kStoreWrite, 0},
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
    ASSERT_TRUE(p.WaitForText(kSaveName, kWaitMs)) << p.ScreenText();
    ASSERT_TRUE(p.WaitSettled());
    p.SendKey(Key::kEnter);
    ASSERT_TRUE(p.WaitForText("Vaelis", kWaitMs)) << p.ScreenText();
    ASSERT_TRUE(p.WaitSettled());
    ASSERT_NO_FATAL_FAILURE(Strike(c));
    p.SendKey(Key::kEsc);
    ASSERT_TRUE(p.WaitForText("ave and exit this character", kWaitMs)) << p.ScreenText();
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
  const std::set<std::string> entries = Entries(dir_.Path());

  auto p = Start(c);
  if (c.When != When::kAtStart) {
    ASSERT_TRUE(p->WaitForText(kSaveName, kWaitMs)) << p->ScreenText();
    ASSERT_TRUE(p->WaitSettled());
    if (c.When == When::kBeforeLoad) {
      ASSERT_NO_FATAL_FAILURE(Strike(c));
    }
    p->SendKey(Key::kEnter);
    if (c.When == When::kBeforeStore) {
      ASSERT_TRUE(p->WaitForText("Vaelis", kWaitMs)) << p->ScreenText();
      ASSERT_TRUE(p->WaitSettled());
      ASSERT_NO_FATAL_FAILURE(Strike(c));
      p->SendKey(Key::kEsc);
      ASSERT_TRUE(p->WaitForText("ave and exit this character", kWaitMs)) << p->ScreenText();
      p->SendKeys("S");
      if (c.Fault == Fault::kRewrittenThenSpaceRunsOut) {
        ASSERT_TRUE(p->WaitForText("The save file was changed by", kWaitMs)) << p->ScreenText();
        ASSERT_TRUE(p->WaitSettled());
        p->SendKeys("S");
      }
    }
  }
  const std::optional<ExitStatus> status = p->WaitExit(kWaitMs);
  ASSERT_TRUE(status.has_value()) << "still running:\n" << p->ScreenText();
  ASSERT_TRUE(status->Exited) << "signal " << status->Signal;

  EXPECT_EQ(status->Code, c.Number);
  EXPECT_EQ(WordsAfterFullScreen(p->RawOutput()), ReportWords(c));
  EXPECT_FALSE(p->AltScreen());

  // The save is as it was before the fault struck: never created, extended or half-written.
  std::set<std::string> want_entries = entries;
  if (c.Fault == Fault::kDelete) want_entries.erase("EOBDATA0.SAV");  // gone, and not made anew
  // A store that got as far as writing kept the backup first: the file as it was just before.
  if (ReachesTheWrite(c.Fault)) want_entries.insert("EOBDATA0.BAK");
  EXPECT_EQ(Entries(dir_.Path()), want_entries);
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

INSTANTIATE_TEST_SUITE_P(Faults, FileFaultTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FaultCase>& param) {
                           return std::string(param.param.Name);
                         });

// The flush after a store. Its failure comes after the whole head was handed to the system, so
// unlike the write faults the file's bytes may already be new; only its length is certain.
class StoreFlushTest : public FileFaultTest {};

TEST_P(StoreFlushTest, FailingFlushEndsWithItsReport) {
  const FaultCase& c = GetParam();
  WriteSaves(c.Length);
  const std::set<std::string> entries = Entries(dir_.Path());
  auto p = Start(c);
  ASSERT_NO_FATAL_FAILURE(StoreAfterStrike(*p, c));
  const std::optional<ExitStatus> status = p->WaitExit(kWaitMs);
  ASSERT_TRUE(status.has_value()) << "still running:\n" << p->ScreenText();
  ASSERT_TRUE(status->Exited) << "signal " << status->Signal;
  EXPECT_EQ(status->Code, 162);
  EXPECT_EQ(WordsAfterFullScreen(p->RawOutput()),
            "Runtime error 162 at 0C13:0829.\r\n" + DetailLine(Fault::kFlushFails));
  EXPECT_FALSE(p->AltScreen());
  std::set<std::string> want_entries = entries;
  want_entries.insert("EOBDATA0.BAK");
  EXPECT_EQ(Entries(dir_.Path()), want_entries);
  EXPECT_TRUE(fixture::ReadFileBytes(dir_.Path() + "/EOBDATA0.BAK") == before_);
  EXPECT_EQ(fixture::ReadFileBytes(SavePath()).size(), c.Length);
  EXPECT_TRUE(fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 1)) == other_before_);
}

INSTANTIATE_TEST_SUITE_P(
    Flush, StoreFlushTest,
    testing::Values(FaultCase{"FlushFails", kReal, When::kBeforeStore, Fault::kFlushFails, 162,
                              FileSite::kStoreFlush, static_cast<uint32_t>(fixture::kHeadSize)}),
    [](const testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.Name); });

// A write that stops partway, and putting the old bytes back fails too: still 101, but the words
// say that the head is now mixed, and how much of the new one is in the file.
class DoubleFaultTest : public FileFaultTest {};

TEST_P(DoubleFaultTest, SaysTheHeadIsPartlyOldAndPartlyNew) {
  const FaultCase& c = GetParam();
  WriteSaves(c.Length);
  auto p = Start(c);
  ASSERT_NO_FATAL_FAILURE(StoreAfterStrike(*p, c));
  const std::optional<ExitStatus> status = p->WaitExit(kWaitMs);
  ASSERT_TRUE(status.has_value()) << "still running:\n" << p->ScreenText();
  ASSERT_TRUE(status->Exited) << "signal " << status->Signal;
  EXPECT_EQ(status->Code, 101);
  EXPECT_EQ(WordsAfterFullScreen(p->RawOutput()), ReportWords(c));
  // The first half is the new head's (record 0's offset 38 became 100), the rest as it was.
  const Bytes now = fixture::ReadFileBytes(SavePath());
  ASSERT_EQ(now.size(), c.Length);
  EXPECT_EQ(now[fixture::At(0, fixture::rec::kByte38)], 100);
  EXPECT_TRUE(std::equal(now.begin() + fixture::kHeadSize / 2, now.end(),
                         before_.begin() + fixture::kHeadSize / 2));
  EXPECT_TRUE(fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 1)) == other_before_);
}

INSTANTIATE_TEST_SUITE_P(
    Mixed, DoubleFaultTest,
    testing::Values(FaultCase{"StuckHalfway", kReal, When::kBeforeStore, Fault::kStuckHalfway, 101,
                              FileSite::kStoreWrite, fixture::kHeadSize / 2}),
    [](const testing::TestParamInfo<FaultCase>& param) { return std::string(param.param.Name); });

// A store that succeeds has flushed the save after its last write, so the game finds it on disk.
class StoreFlushWatchTest : public FileFaultTest {};

TEST_P(StoreFlushWatchTest, StoreFlushesTheSaveAfterWritingIt) {
  const FaultCase& c = GetParam();
  WriteSaves(c.Length);
  auto p = Start(c);
  ASSERT_NO_FATAL_FAILURE(StoreAfterStrike(*p, c));
  ASSERT_TRUE(p->WaitForText("Other Save", kWaitMs)) << p->ScreenText();  // the picker again
  ASSERT_TRUE(p->WaitSettled());
  p->SendKey(Key::kEsc);
  const std::optional<ExitStatus> status = p->WaitExit(kWaitMs);
  ASSERT_TRUE(status.has_value()) << "still running:\n" << p->ScreenText();
  ASSERT_TRUE(status->Exited) << "signal " << status->Signal;
  EXPECT_EQ(status->Code, 0);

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
                         [](const testing::TestParamInfo<FaultCase>& param) {
                           return std::string(param.param.Name);
                         });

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
  ASSERT_TRUE(p->WaitForText("Real Save", kWaitMs)) << p->ScreenText();
  ASSERT_TRUE(p->WaitSettled());
  // Save 0's title box is blank, and the cursor rests on save 1's first member.
  for (int col = 2; col <= 20; ++col)
    EXPECT_TRUE(p->Cell(col, 2).Chars == U" ") << "column " << col << ":\n" << p->ScreenText();
  EXPECT_EQ(p->Cell(13, 14).Bg, 4) << p->ScreenText();
  p->SendKey(Key::kEsc);
  const std::optional<ExitStatus> status = p->WaitExit(kWaitMs);
  ASSERT_TRUE(status.has_value() && status->Exited);
  EXPECT_EQ(status->Code, 0);
  EXPECT_EQ(WordsAfterFullScreen(p->RawOutput()), "");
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
  ASSERT_TRUE(p->WaitForText("Real Save", kWaitMs)) << p->ScreenText();
  ASSERT_TRUE(p->WaitSettled());
  EXPECT_EQ(p->FindRow("Kept As It Is"), 0) << p->ScreenText();
  EXPECT_EQ(p->Cell(13, 14).Bg, 4) << "the cursor is on save 1\n" << p->ScreenText();
  p->SendKey(Key::kEsc);
  const std::optional<ExitStatus> status = p->WaitExit(kWaitMs);
  ASSERT_TRUE(status.has_value() && status->Exited);
  EXPECT_EQ(status->Code, 0);
  EXPECT_TRUE(fixture::ReadFileBytes(read_only) == before);
}

TEST_F(DirectoryAsSaveTest, AloneMeansNoSavedGames) {
  ASSERT_TRUE(fs::create_directory(fixture::SavePath(dir_.Path(), 0)));
  auto p = Start();
  const std::optional<ExitStatus> status = p->WaitExit(kWaitMs);
  ASSERT_TRUE(status.has_value() && status->Exited);
  EXPECT_EQ(status->Code, 0);
  EXPECT_EQ(WordsAfterFullScreen(p->RawOutput()),
            "No saved games found.\r\n"
            "This program must be run from your VID2 directory\r\n"
            "and saved games must be present.\r\n");
  EXPECT_EQ(Entries(dir_.Path()), std::set<std::string>{"EOBDATA0.SAV"});
}

}  // namespace
}  // namespace morvaken::e2e
