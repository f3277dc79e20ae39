// The MORVAKEN benchmark: drives the built program in a pseudo-terminal through a fixed session on
// fixture saves and prints each figure beside the one it is measured against and its goal.
//
//   morvaken_bench [--reps N] [--wait-seconds S] [--keep] [--only-paste]
//
// Every run makes its saves afresh in a temporary directory (removed at the end unless --keep).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_character.h"
#include "editor/sheet.h"
#include "platform/platform.h"
#include "pty_harness.h"
#include "screen/scripted_terminal.h"
#include "session/session.h"
#include "strace_log.h"
#include "terminfo_keys.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace morvaken::bench;
using morvaken::e2e::Launch;
using morvaken::e2e::PtyProgram;
using morvaken::e2e::ScreenCell;

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

constexpr const char* kTerm = "xterm-256color";
constexpr uint64_t kRealSaveBytes = 46897;
constexpr uint64_t kHeadBytes = 2089;
constexpr uint64_t kSparseBytes = uint64_t{1} << 30;
const Millis kQuiet(60);  // no output for this long: the screen has settled
const Millis kKeyLimit(
    5000);  // the longest a key may take to settle before the run is called broken

struct Options {
  int Reps = 10;
  int WaitSeconds = 10;
  bool Keep = false;
  bool OnlyPaste = false;
};

// The benchmark's own environment with the terminal type and the locale set over it.
std::vector<std::string> Environment() {
  std::vector<std::string> env = {std::string("TERM=") + kTerm, "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    if (name != "TERM" && name != "LANG" && name != "LC_ALL") env.emplace_back(text);
  }
  return env;
}

// The driver starts a program by its path; strace is found as a shell would.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    const std::string candidate = std::string(dirs.substr(0, colon)) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    dirs.remove_prefix(colon == std::string_view::npos ? dirs.size() : colon + 1);
  }
  throw std::runtime_error(name + " is not on PATH");
}

// What arrived after a key, up to the moment the output settled.
struct Burst {
  uint64_t Bytes = 0;
  Clock::time_point Last{};  // arrival of the last byte; the send time when nothing came
  bool Settled = false;      // false when the output was still flowing at the limit
};

// Writes the bytes to the terminal in one write; returns the moment they were handed over.
Clock::time_point Send(PtyProgram& run, std::string_view bytes) {
  const Clock::time_point at = Clock::now();
  run.SendKeys(bytes);
  return at;
}

// Reads output until nothing has come for `quiet`, for at most `limit`.
Burst Settle(PtyProgram& run, Millis quiet, Millis limit) {
  const Clock::time_point from = Clock::now();
  const size_t before = run.RawOutput().size();
  Burst burst;
  burst.Settled = run.WaitSettled(static_cast<int>(quiet.count()), static_cast<int>(limit.count()));
  burst.Bytes = run.RawOutput().size() - before;
  burst.Last = burst.Bytes > 0 ? run.LastOutputAt() : from;
  return burst;
}

// Reads output until `done` holds, for at most `limit`; `when` gets the arrival of the output that
// made it hold.
bool WaitUntil(PtyProgram& run, const std::function<bool()>& done, Millis limit,
               Clock::time_point* when = nullptr) {
  if (!run.WaitUntil(done, static_cast<int>(limit.count()))) return false;
  if (when != nullptr) *when = run.LastOutputAt();
  return true;
}

std::optional<morvaken::e2e::ExitStatus> WaitExit(PtyProgram& run, Millis limit) {
  return run.WaitExit(static_cast<int>(limit.count()));
}

// A screen snapshot, enough to tell which cells changed.
using Snapshot = std::vector<ScreenCell>;

Snapshot Snap(const PtyProgram& run) {
  Snapshot cells;
  cells.reserve(static_cast<size_t>(run.Cols() * run.Rows()));
  for (int row = 1; row <= run.Rows(); ++row)
    for (int col = 1; col <= run.Cols(); ++col) cells.push_back(run.Cell(col, row));
  return cells;
}

// The cell is drawn the same: its character, every attribute and the colours as shown (the
// harness's SameLook compares the palette indexes only).
bool SameRendering(const ScreenCell& a, const ScreenCell& b) {
  return a.Chars == b.Chars && a.Bold == b.Bold && a.Underline == b.Underline &&
         a.Italic == b.Italic && a.Blink == b.Blink && a.Reverse == b.Reverse &&
         a.Strike == b.Strike && a.RgbFg == b.RgbFg && a.RgbBg == b.RgbBg;
}

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Grouped(uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

// The picker is complete once its last rows and its help box are on the screen.
bool PickerShown(const PtyProgram& run) {
  return run.RowText(25).starts_with("╚") &&
         run.RowText(5).find("<ESC> to exit MORVAKEN") != std::string::npos &&
         run.RowText(1).find("Eye of the Beholder II") != std::string::npos;
}

bool SheetShown(const PtyProgram& run) {
  return run.RowText(1).find("Character Stats Window") != std::string::npos &&
         run.RowText(25).find("Use cursor keys to move") != std::string::npos;
}

int ChangedCells(const Snapshot& before, const Snapshot& after) {
  int changed = 0;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i)
    if (!SameRendering(before[i], after[i])) ++changed;
  return changed;
}

Launch ProgramIn(const fs::path& dir) {
  return morvaken::e2e::LaunchIn(MORVAKEN_PROGRAM, dir.string(), Environment());
}

void Expect(bool holds, const std::string& what) {
  if (!holds) throw std::runtime_error("benchmark session broke: " + what);
}

// ---- fixtures -----------------------------------------------------------------------------------

struct Fixtures {
  fs::path Root, Demo, Small, Large;
  std::string SaveName;  // the file name used in Small and Large
};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Fixtures MakeFixtures() {
  Fixtures f;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/morvaken-bench-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a work directory");
  f.Root = pattern;
  f.Demo = f.Root / "demo";
  f.Small = f.Root / "small";
  f.Large = f.Root / "large";
  const std::string command =
      std::string(MAKE_DEMO_SAVES) + " '" + f.Demo.string() + "' >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("make_demo_saves failed");
  std::optional<fs::path> first;
  for (int n = 0; n < 6 && !first; ++n) {
    const fs::path candidate = f.Demo / ("EOBDATA" + std::to_string(n) + ".SAV");
    if (fs::exists(candidate)) first = candidate;
  }
  if (!first) throw std::runtime_error("make_demo_saves made no save file");
  f.SaveName = first->filename().string();
  fs::create_directories(f.Small);
  fs::create_directories(f.Large);
  // Both start from the same real-sized file; the large one then gets a 1 GiB hole for a tail.
  std::string bytes = ReadAll(*first);
  bytes.resize(kRealSaveBytes, '\0');
  for (const fs::path& dir : {f.Small, f.Large}) {
    std::ofstream out(dir / f.SaveName, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  fs::resize_file(f.Large / f.SaveName, kSparseBytes);
  // Flushed now, so that the first store does not also pay for writing the fixtures out.
  ::sync();
  return f;
}

// ---- measurements -------------------------------------------------------------------------------

struct Startup {
  std::vector<double> ProgramMs, BaselineMs;
  long BaselineMaxRssKb = 0;
  uint64_t BaselineBytes = 0;
};

Startup MeasureStartup(const Fixtures& f, int reps) {
  Startup s;
  for (int i = 0; i < reps; ++i) {
    Launch minimal;
    minimal.Path = BENCH_NCURSES_MINIMAL;
    minimal.Env = Environment();
    PtyProgram base(minimal);
    const auto end = WaitExit(base, kKeyLimit);
    Expect(end.has_value(), "the minimal ncurses program did not end");
    s.BaselineMs.push_back(Ms(Clock::now() - base.Started()));
    s.BaselineMaxRssKb = std::max(s.BaselineMaxRssKb, end->MaxRssKb);
    s.BaselineBytes = base.RawOutput().size();

    PtyProgram run(ProgramIn(f.Demo));
    Clock::time_point shown{};
    Expect(WaitUntil(
               run, [&] { return PickerShown(run); }, kKeyLimit, &shown),
           "no picker after start-up");
    s.ProgramMs.push_back(Ms(shown - run.Started()));
    Send(run, KeyBytes::Esc);
    Expect(WaitExit(run, kKeyLimit).has_value(), "Esc in the picker did not end the program");
  }
  return s;
}

struct KeyClass {
  std::string Label;
  bool WholeScreen = false;  // the key puts up a new screen
  int Keys = 0;
  uint64_t Bytes = 0;
  uint64_t Cells = 0;
  std::vector<double> LatencyMs;
};

struct CpuSample {
  double CpuMs = 0;
  long Wakeups = 0;
};

CpuSample ReadCpu(pid_t pid) {
  CpuSample sample;
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  if (sched >> ns) {
    sample.CpuMs = ns / 1e6;
  } else {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> values((std::istream_iterator<std::string>(fields)),
                                    std::istream_iterator<std::string>());
    if (values.size() > 13)
      sample.CpuMs = (std::stod(values[11]) + std::stod(values[12])) * 1000.0 /
                     static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("voluntary_ctxt_switches:") ||
        line.starts_with("nonvoluntary_ctxt_switches:"))
      sample.Wakeups += std::stol(line.substr(line.find(':') + 1));
  }
  return sample;
}

struct Session {
  uint64_t FullPaintBytes = 0;  // the first picker, every cell drawn
  std::vector<KeyClass> Classes;
  CpuSample Idle;
  uint64_t IdleBytes = 0;
  double IdleSeconds = 0;
  long MaxRssKb = 0;
  int ExitStatus = -1;
};

Session RunSession(const Fixtures& f, const KeyBytes& keys, int wait_seconds) {
  Session s;
  PtyProgram run(ProgramIn(f.Demo));
  Expect(WaitUntil(
             run, [&] { return PickerShown(run); }, kKeyLimit),
         "no picker");
  Settle(run, Millis(200), kKeyLimit);
  s.FullPaintBytes = run.RawOutput().size();

  // Waiting for a key must cost nothing: no CPU, no wake-ups, no output.
  const CpuSample before = ReadCpu(run.Pid());
  const uint64_t bytes_before = run.RawOutput().size();
  const Clock::time_point idle_from = Clock::now();
  Settle(run, Millis(wait_seconds * 1000), Millis(wait_seconds * 1000));
  s.IdleSeconds = std::chrono::duration<double>(Clock::now() - idle_from).count();
  const CpuSample after = ReadCpu(run.Pid());
  s.Idle = {after.CpuMs - before.CpuMs, after.Wakeups - before.Wakeups};
  s.IdleBytes = run.RawOutput().size() - bytes_before;

  std::map<std::string, size_t> index;
  auto press = [&](const std::string& label, const std::string& bytes, bool whole_screen = false) {
    if (!index.contains(label)) {
      index[label] = s.Classes.size();
      s.Classes.push_back({label, whole_screen, 0, 0, 0, {}});
    }
    KeyClass& kc = s.Classes[index[label]];
    const Snapshot was = Snap(run);
    const Clock::time_point sent = Send(run, bytes);
    const Burst burst = Settle(run, kQuiet, kKeyLimit);
    Expect(burst.Settled, "output did not settle after " + label);
    ++kc.Keys;
    kc.Bytes += burst.Bytes;
    kc.Cells += static_cast<uint64_t>(ChangedCells(was, Snap(run)));
    if (burst.Bytes > 0) kc.LatencyMs.push_back(Ms(burst.Last - sent));
  };

  for (int round = 0; round < 3; ++round) {
    press("picker: cursor key", keys.Right);
    press("picker: cursor key", keys.Down);
    press("picker: cursor key", keys.Left);
    press("picker: cursor key", keys.Up);
  }
  // A click as the terminal reports it (xterm's SGR encoding, the press and the release in one
  // write), to the next party slot and back, against the cursor key that moves as far.
  for (int round = 0; round < 3; ++round) {
    press("picker: a click on a cell", "\x1b[<0;5;16M\x1b[<0;5;16m");
    press("picker: a click on a cell", "\x1b[<0;5;14M\x1b[<0;5;14m");
  }
  press("picker: Enter, the sheet opens", KeyBytes::Enter, true);
  Expect(SheetShown(run), "Enter did not open the character sheet");
  press("sheet: next field, its help", keys.Down);  // character name
  press("sheet: next field, its help", keys.Down);  // Strength
  for (int i = 0; i < 20; ++i)
    press("sheet: type a digit", std::string(1, static_cast<char>('1' + i % 9)));
  press("sheet: Backspace", keys.Backspace);
  press("sheet: Backspace", keys.Backspace);
  press("sheet: type a digit", "1");
  press("sheet: type a digit", "5");
  press("sheet: next field, its help", KeyBytes::Enter);  // Intelligence
  for (int i = 0; i < 5; ++i) press("sheet: next field, its help", keys.Down);
  press("sheet: Esc, the exit menu", KeyBytes::Esc);
  press("menu: S, saved, the picker", "s", true);
  Expect(PickerShown(run), "S in the exit menu did not bring the picker back");
  Send(run, KeyBytes::Esc);
  const auto end = WaitExit(run, kKeyLimit);
  Expect(end.has_value(), "Esc in the picker did not end the program");
  s.MaxRssKb = end->MaxRssKb;
  s.ExitStatus = end->Exited ? end->Code : -1;
  return s;
}

std::vector<double> EchoLatency(int keys) {
  Launch echo;
  echo.Path = BENCH_RAW_ECHO;
  echo.Env = Environment();
  PtyProgram run(echo);
  Settle(run, Millis(100), kKeyLimit);
  std::vector<double> latency;
  for (int i = 0; i < keys; ++i) {
    const Clock::time_point sent = Send(run, std::string(1, static_cast<char>('1' + i % 9)));
    const Burst burst = Settle(run, kQuiet, kKeyLimit);
    Expect(burst.Bytes > 0, "the echo program did not answer");
    latency.push_back(Ms(burst.Last - sent));
  }
  Send(run, "\x04");
  WaitExit(run, kKeyLimit);
  return latency;
}

// A large paste, in keys per second: sent in pieces the terminal's input can hold, each once the
// program waits for a key again, timed from the first byte sent to the last byte of the screen
// that shows the paste's end.
constexpr size_t kPasteBytes = 64 * 1024;
constexpr size_t kPastePiece = 4096;

// Asleep in a read or a poll of the keyboard: everything sent so far has been taken.
bool WaitingForKeys(pid_t pid) {
  std::ifstream state("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, fd;
  if (!(state >> number >> fd)) return false;
  // x86-64 and arm64 numbers of read, poll and ppoll.
  return number == "0" || number == "7" || number == "271" || number == "63" || number == "73";
}

double PasteKeysPerSecond(PtyProgram& run, const std::string& paste,
                          const std::function<bool()>& shown) {
  const Clock::time_point from = Clock::now();
  for (size_t at = 0; at < paste.size(); at += kPastePiece) {
    Send(run, std::string_view(paste).substr(at, kPastePiece));
    Expect(WaitUntil(
               run, [&] { return WaitingForKeys(run.Pid()); }, Millis(600000)),
           "the paste was not taken");
    run.WaitSettled(0, 1);
  }
  Clock::time_point last{};
  Expect(WaitUntil(run, shown, kKeyLimit, &last), "the paste's end was not shown");
  return static_cast<double>(paste.size()) / std::max(Ms(last - from) / 1000.0, 1e-9);
}

struct Paste {
  double ProgramKeysPerSecond = 0, EchoKeysPerSecond = 0;
};

// Into the saved-game name field: pairs of a letter and Backspace, so that every key changes the
// field, then "Done".
Paste MeasurePaste(const Fixtures& f) {
  Paste out;
  std::string paste;
  while (paste.size() + 2 + 4 <= kPasteBytes) paste += "x\x7f";
  paste += "Done";
  {
    PtyProgram run(ProgramIn(f.Small));
    Expect(WaitUntil(
               run, [&] { return PickerShown(run); }, kKeyLimit),
           "no picker");
    Send(run, KeyBytes::Enter);
    Expect(WaitUntil(
               run, [&] { return SheetShown(run); }, kKeyLimit),
           "Enter did not open the sheet");
    Settle(run, kQuiet, kKeyLimit);
    out.ProgramKeysPerSecond = PasteKeysPerSecond(run, paste, [&] {
      return run.RowText(2).find("Done               ") != std::string::npos;
    });
    Send(run, KeyBytes::Esc);
    Settle(run, kQuiet, kKeyLimit);
    Send(run, "q");
    Settle(run, kQuiet, kKeyLimit);
    Send(run, KeyBytes::Esc);
    Expect(WaitExit(run, kKeyLimit).has_value(), "the program did not end after the paste");
  }
  Launch echo;
  echo.Path = BENCH_RAW_ECHO;
  echo.Env = Environment();
  PtyProgram run(echo);
  Settle(run, Millis(100), kKeyLimit);
  const std::string text(paste.size(), 'x');
  out.EchoKeysPerSecond =
      PasteKeysPerSecond(run, text, [&] { return run.RawOutput().size() >= text.size(); });
  Send(run, "\x04");
  WaitExit(run, kKeyLimit);
  return out;
}

// Load (Enter on a party member) and store (S in the exit menu) timed from the key to the settled
// screen, untraced, on one save directory.
struct LoadStore {
  std::vector<double> LoadMs, StoreMs;
  bool TailKept = false;
  uint64_t LengthAfter = 0;
};

LoadStore TimeLoadStore(const fs::path& dir, const std::string& save, int reps,
                        const std::vector<std::string>& args = {}) {
  LoadStore t;
  const fs::path file = dir / save;
  std::string tail_before;
  const bool small = fs::file_size(file) < (uint64_t{1} << 20);
  if (small) tail_before = ReadAll(file).substr(kHeadBytes);
  const uint64_t length_before = fs::file_size(file);
  Launch launch = ProgramIn(dir);
  launch.Args = args;
  PtyProgram run(launch);
  Expect(WaitUntil(
             run, [&] { return PickerShown(run); }, kKeyLimit),
         "no picker");
  Settle(run, kQuiet, kKeyLimit);
  for (int i = 0; i < reps; ++i) {
    Clock::time_point sent = Send(run, KeyBytes::Enter);
    Burst burst = Settle(run, kQuiet, kKeyLimit);
    Expect(burst.Settled && SheetShown(run), "Enter did not open the sheet");
    t.LoadMs.push_back(Ms(burst.Last - sent));
    Send(run, KeyBytes::Esc);
    Settle(run, kQuiet, kKeyLimit);
    sent = Send(run, "s");
    burst = Settle(run, kQuiet, kKeyLimit);
    Expect(burst.Settled && PickerShown(run), "S did not bring the picker back");
    t.StoreMs.push_back(Ms(burst.Last - sent));
  }
  Send(run, KeyBytes::Esc);
  Expect(WaitExit(run, kKeyLimit).has_value(), "Esc in the picker did not end the program");
  t.LengthAfter = fs::file_size(file);
  t.TailKept =
      t.LengthAfter == length_before && (!small || ReadAll(file).substr(kHeadBytes) == tail_before);
  return t;
}

// One load and one store under strace, the calls on the save files sorted into the start-up scan,
// the load, the store and the rescan that follows it.
struct Traced {
  Tally Scan, Load, Store;
  std::string LoadOrder, StoreOrder;
  int ScanFiles = 0;
};

// The save files that were opened.
int FilesIn(const std::vector<FileVisit>& visits) {
  std::vector<std::string> names;
  for (const FileVisit& v : visits)
    if (!v.Calls.empty() && v.Calls.front().Name.starts_with("open") && !v.Calls.front().Failed)
      names.push_back(v.File);
  std::sort(names.begin(), names.end());
  return static_cast<int>(std::unique(names.begin(), names.end()) - names.begin());
}

// With `backup`, the store keeps EOBDATAn.BAK first; without, it runs with --no-backup.
Traced TraceLoadStore(const fs::path& dir, const fs::path& log, bool backup) {
  Launch launch = ProgramIn(dir);
  launch.Path = OnPath("strace");
  launch.Args = {"-f",         "-y", "-ttt",          "-T", "-e", "trace=%file,%desc", "-o",
                 log.string(), "--", MORVAKEN_PROGRAM};
  if (!backup) launch.Args.push_back("--no-backup");
  PtyProgram run(launch);
  const Millis slow(20000);  // tracing makes every call slower
  Expect(WaitUntil(
             run, [&] { return PickerShown(run); }, slow),
         "no picker under strace");
  Settle(run, Millis(300), slow);
  const double enter_at = WallSeconds();
  Send(run, KeyBytes::Enter);
  Settle(run, Millis(300), slow);
  Expect(SheetShown(run), "Enter did not open the sheet under strace");
  const double sheet_at = WallSeconds();
  // A letter typed into the saved-game name, so that the store has a byte to write: one that
  // changes nothing writes nothing. Another letter with a backup, as that run follows the other
  // on the same save.
  Send(run, backup ? "y" : "x");
  Settle(run, Millis(300), slow);
  Send(run, KeyBytes::Esc);
  Settle(run, Millis(300), slow);
  const double save_at = WallSeconds();
  Send(run, "s");
  Settle(run, Millis(300), slow);
  Expect(PickerShown(run), "S did not bring the picker back under strace");
  const double picker_at = WallSeconds();
  Send(run, KeyBytes::Esc);
  Expect(WaitExit(run, slow).has_value(), "the traced program did not end");

  const std::vector<TracedCall> calls = ReadSaveCalls(log.string());
  Traced t;
  const std::vector<FileVisit> scan = VisitsBetween(calls, 0, enter_at);
  t.Scan = Count(scan);
  t.ScanFiles = FilesIn(scan);
  const std::vector<FileVisit> load = VisitsBetween(calls, enter_at, sheet_at);
  t.Load = Count(load);
  t.LoadOrder = Sequence(load);
  // The store's calls on the directory count too: its listing that finds the save's name, and,
  // with a backup, its flush after the rename.
  const std::vector<TracedCall> store_calls =
      ReadSaveCalls(log.string(), fs::canonical(dir).string());
  std::vector<FileVisit> after = VisitsBetween(store_calls, save_at, picker_at);
  // The store ends with the visit that writes the save itself (the backup's writes come before).
  const auto store = std::find_if(after.begin(), after.end(), [](const FileVisit& v) {
    return v.Writes() && v.File.ends_with(".SAV");
  });
  // The store is every visit up to the one that writes; the picker's rescan follows it.
  const auto rescan_from = store == after.end() ? after.begin() : store + 1;
  const std::vector<FileVisit> stored(after.begin(), rescan_from);
  t.Store = Count(stored);
  t.StoreOrder = Sequence(stored);
  return t;
}

// ---- a click against the keys it stands for, in-process ---------------------------------------

// The sheet's editing loop on the scripted terminal, reaching Class and going back to the first
// field `rounds` times: by keys (PgDn PgDn Down, then Home) or by two clicks. Gives microseconds
// per field reached. In-process, because a pointer event reaches the program only once the terminal
// decodes the mouse; what the screens do with it is the same on every platform.
double ReachUs(bool by_click, int rounds) {
  morvaken::ScriptedTerminal term;
  for (int i = 0; i < rounds; ++i) {
    if (by_click) {
      term.Click(30, 14);  // the Class value
      term.Click(25, 2);   // the saved-game name
    } else {
      term.Extended({morvaken::keys::kPgDn, morvaken::keys::kPgDn, morvaken::keys::kDown,
                     morvaken::keys::kHome});
    }
  }
  morvaken::Session s(term, morvaken::PlatformFiles());
  s.SaveNames[0] = "Bench";
  s.CharNames[0][0] = "Reach";
  morvaken::ShowCharacterSheet(s);
  const Clock::time_point start = Clock::now();
  try {
    morvaken::EditCharacter(s);
  } catch (const morvaken::ScriptExhausted&) {
  }
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / (2.0 * rounds);
}

struct ClickCost {
  std::vector<double> KeysUs, ClicksUs;
};

ClickCost MeasureClickCost(int reps) {
  ClickCost cost;
  for (int i = 0; i < reps; ++i) {
    cost.KeysUs.push_back(ReachUs(false, 2000));
    cost.ClicksUs.push_back(ReachUs(true, 2000));
  }
  return cost;
}

// ---- the table ----------------------------------------------------------------------------------

void Line(const std::string& measure, const std::string& value, const std::string& against,
          const std::string& goal) {
  std::printf("%-36s %-48s %-28s %s\n", measure.c_str(), value.c_str(), against.c_str(),
              goal.c_str());
}

void Heading(const std::string& title) {
  std::printf("\n%s\n", title.c_str());
}

std::string Calls(const Tally& t, const std::string& order) {
  return std::to_string(t.Total) + ": " + order;
}

void PrintPaste(const Paste& paste) {
  Heading("A 64 KiB paste into a name field (letter, Backspace pairs)");
  Line("paste: keys per second", Grouped(static_cast<uint64_t>(paste.ProgramKeysPerSecond)),
       Grouped(static_cast<uint64_t>(paste.EchoKeysPerSecond)) + " raw echo program",
       "no screen shown per key");
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--reps" && i + 1 < argc) {
      options.Reps = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--wait-seconds" && i + 1 < argc) {
      options.WaitSeconds = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--keep") {
      options.Keep = true;
    } else if (arg == "--only-paste") {
      options.OnlyPaste = true;
    } else {
      throw std::runtime_error(
          "usage: morvaken_bench [--reps N] [--wait-seconds S] [--keep] [--only-paste]");
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = ParseOptions(argc, argv);
    const KeyBytes keys = LoadKeys(kTerm);
    const Fixtures f = MakeFixtures();
    if (options.OnlyPaste) {
      PrintPaste(MeasurePaste(f));
      if (!options.Keep) fs::remove_all(f.Root);
      return 0;
    }
    std::fprintf(stderr, "bench: saves in %s; running (about %d s)...\n", f.Root.c_str(),
                 options.WaitSeconds + 20);

    const Startup startup = MeasureStartup(f, options.Reps);
    const Session session = RunSession(f, keys, options.WaitSeconds);
    const std::vector<double> echo = EchoLatency(20);
    const Paste paste = MeasurePaste(f);
    // The 1 GiB save is too large to keep a backup of (a window would ask): it and the figures
    // without a backup run with --no-backup.
    const LoadStore small = TimeLoadStore(f.Small, f.SaveName, options.Reps, {"--no-backup"});
    const LoadStore small_backup = TimeLoadStore(f.Small, f.SaveName, options.Reps);
    const LoadStore large = TimeLoadStore(f.Large, f.SaveName, options.Reps, {"--no-backup"});
    const bool have_strace = std::system("command -v strace >/dev/null 2>&1") == 0;
    std::optional<Traced> traced_small, traced_backup, traced_large;
    if (have_strace) {
      traced_small = TraceLoadStore(f.Small, f.Root / "small.strace", false);
      traced_backup = TraceLoadStore(f.Small, f.Root / "backup.strace", true);
      traced_large = TraceLoadStore(f.Large, f.Root / "large.strace", false);
    }

    std::printf("MORVAKEN benchmark: TERM=%s, 80x25; medians of %d runs where a step repeats\n",
                kTerm, options.Reps);
    Line("Measure", "MORVAKEN", "Against", "Goal");
    Line(std::string(36, '-'), std::string(48, '-'), std::string(28, '-'), std::string(20, '-'));

    Heading("System calls on the save file (strace -f, calls naming the file or its descriptor)");
    if (traced_small) {
      Line("load a head", Calls(traced_small->Load, traced_small->LoadOrder), "2,091 byte by byte",
           "open read close");
      Line("store a head, --no-backup", Calls(traced_small->Store, traced_small->StoreOrder),
           "2,091 byte by byte", "list, open read close, then open read write flush close");
      Line("store a head, backup first", Calls(traced_backup->Store, traced_backup->StoreOrder),
           "the same, --no-backup",
           "list, open read close, create write flush close rename, flush directory, ...");
      Line("scan, " + std::to_string(traced_small->ScanFiles) + " save present of 6",
           std::to_string(traced_small->Scan.Total) + ": " + traced_small->Scan.Text(),
           "95 byte by byte, per save", "open read close");
      Line("load a head, 1 GiB sparse save", Calls(traced_large->Load, traced_large->LoadOrder),
           "the 46,897-byte save", "the same");
      Line("store a head, 1 GiB sparse save", Calls(traced_large->Store, traced_large->StoreOrder),
           "the 46,897-byte save", "the same");
    } else {
      Line("load, store a head", "not measured: strace is missing", "", "");
    }

    Heading("Load and store time: 46,897-byte save against 1 GiB sparse save");
    Line("load: Enter -> sheet settled", Fixed(Median(small.LoadMs), 2) + " ms",
         Fixed(Median(large.LoadMs), 2) + " ms (1 GiB)", "the same");
    Line("store: S -> picker settled", Fixed(Median(small.StoreMs), 2) + " ms",
         Fixed(Median(large.StoreMs), 2) + " ms (1 GiB)", "the same");
    Line("store, first one keeping a backup", Fixed(Median(small_backup.StoreMs), 2) + " ms",
         Fixed(Median(small.StoreMs), 2) + " ms --no-backup", "one flush more, one run's first");
    if (!small_backup.StoreMs.empty())
      Line("  the first store alone", Fixed(small_backup.StoreMs.front(), 2) + " ms",
           Fixed(small.StoreMs.front(), 2) + " ms --no-backup", "");
    if (traced_small) {
      Line("  in the file calls, load", Fixed(traced_small->Load.Seconds * 1e6, 0) + " us",
           Fixed(traced_large->Load.Seconds * 1e6, 0) + " us (1 GiB)", "the same");
      Line("  in the file calls, store", Fixed(traced_small->Store.Seconds * 1e6, 0) + " us",
           Fixed(traced_large->Store.Seconds * 1e6, 0) + " us (1 GiB)", "the same");
      Line("  in the file calls, store + backup",
           Fixed(traced_backup->Store.Seconds * 1e6, 0) + " us",
           Fixed(traced_small->Store.Seconds * 1e6, 0) + " us --no-backup", "");
    }
    Line("length and tail after the stores", small.TailKept ? "kept" : "CHANGED",
         large.TailKept ? "kept (1 GiB)" : "CHANGED (1 GiB)", "kept");

    Heading("Terminal output per key (bytes to the terminal, cells that changed on the screen)");
    Line("full-screen repaint (first picker)", Grouped(session.FullPaintBytes) + " B", "", "");
    for (const KeyClass& kc : session.Classes) {
      const double per_key = static_cast<double>(kc.Bytes) / kc.Keys;
      const double cells = static_cast<double>(kc.Cells) / kc.Keys;
      const std::string per_cell =
          kc.Cells > 0 ? Fixed(static_cast<double>(kc.Bytes) / static_cast<double>(kc.Cells), 1)
                       : "-";
      Line(kc.Label + " x" + std::to_string(kc.Keys),
           Fixed(per_key, 0) + " B, " + Fixed(cells, 0) + " cells, " + per_cell + " B/cell",
           Fixed(100.0 * per_key / static_cast<double>(session.FullPaintBytes), 1) +
               "% of a repaint",
           kc.WholeScreen ? "up to a repaint" : "a small fraction");
    }

    Heading("Latency: key sent -> last byte of the settled screen");
    Line("raw echo program, same pty", Fixed(Median(echo), 3) + " ms", "", "");
    for (const KeyClass& kc : session.Classes) {
      if (kc.LatencyMs.empty()) continue;
      Line(kc.Label, Fixed(Median(kc.LatencyMs), 3) + " ms",
           Fixed(Median(kc.LatencyMs) / std::max(Median(echo), 1e-6), 1) + " x the echo",
           kc.Label.find("Esc") != std::string::npos ? "the escape delay" : "near the echo");
    }

    PrintPaste(paste);

    const ClickCost click_cost = MeasureClickCost(options.Reps);
    Heading(
        "A click against the keys it stands for (in-process, the sheet's loop, scripted terminal)");
    Line("sheet: reach a field by keys", Fixed(Median(click_cost.KeysUs), 2) + " us per field",
         "PgDn PgDn Down, Home", "");
    Line("sheet: reach it by a click", Fixed(Median(click_cost.ClicksUs), 2) + " us per field",
         Fixed(Median(click_cost.ClicksUs) / std::max(Median(click_cost.KeysUs), 1e-9), 2) +
             " x the keys",
         "no more than the keys");

    Heading("Start-up, waiting, memory");
    Line("start-up to the first whole picker", Fixed(Median(startup.ProgramMs), 2) + " ms",
         Fixed(Median(startup.BaselineMs), 2) + " ms minimal ncurses", "near the minimal");
    Line("CPU while waiting " + Fixed(session.IdleSeconds, 0) + " s for a key",
         Fixed(session.Idle.CpuMs, 3) + " ms, " + std::to_string(session.Idle.Wakeups) +
             " wake-ups, " + std::to_string(session.IdleBytes) + " B out",
         "", "none: the read blocks");
    Line("peak memory (max RSS)", Grouped(static_cast<uint64_t>(session.MaxRssKb)) + " KiB",
         Grouped(static_cast<uint64_t>(startup.BaselineMaxRssKb)) + " KiB minimal ncurses",
         "near the minimal");
    Line("exit status after the session", std::to_string(session.ExitStatus), "", "0");

    if (!options.Keep) fs::remove_all(f.Root);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "morvaken_bench: %s\n", error.what());
    return 1;
  }
}
