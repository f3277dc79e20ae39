// The MORVAKEN benchmark: drives the built program in a pseudo-terminal through a fixed session on
// fixture saves and prints each figure beside the one it is measured against and its goal.
//
//   morvaken_bench [--reps N] [--wait-seconds S] [--keep]
//
// Every run makes its saves afresh in a temporary directory (removed at the end unless --keep).
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pty_run.h"
#include "strace_log.h"
#include "terminfo_keys.h"

namespace fs = std::filesystem;
using namespace morvaken::bench;

namespace {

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
};

std::vector<std::string> Environment() {
  return {std::string("TERM=") + kTerm, "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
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
bool PickerShown(const PtyRun& run) {
  return run.Row(25).starts_with("╚") &&
         run.Row(5).find("<ESC> to exit MORVAKEN") != std::string::npos &&
         run.Row(1).find("Eye of the Beholder II") != std::string::npos;
}

bool SheetShown(const PtyRun& run) {
  return run.Row(1).find("Character Stats Window") != std::string::npos &&
         run.Row(25).find("Use cursor keys to move") != std::string::npos;
}

int ChangedCells(const Snapshot& before, const Snapshot& after) {
  int changed = 0;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i)
    if (!(before[i] == after[i])) ++changed;
  return changed;
}

RunOptions ProgramIn(const fs::path& dir) {
  RunOptions options;
  options.Argv = {MORVAKEN_PROGRAM};
  options.Environment = Environment();
  options.WorkDir = dir.string();
  return options;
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
    RunOptions minimal;
    minimal.Argv = {BENCH_NCURSES_MINIMAL};
    minimal.Environment = Environment();
    PtyRun base(minimal);
    const Exit end = base.WaitExit(kKeyLimit);
    Expect(end.Ended, "the minimal ncurses program did not end");
    s.BaselineMs.push_back(Ms(Clock::now() - base.Started()));
    s.BaselineMaxRssKb = std::max(s.BaselineMaxRssKb, end.Usage.ru_maxrss);
    s.BaselineBytes = base.TotalBytes();

    PtyRun run(ProgramIn(f.Demo));
    Clock::time_point shown{};
    Expect(run.WaitUntil([&] { return PickerShown(run); }, kKeyLimit, &shown),
           "no picker after start-up");
    s.ProgramMs.push_back(Ms(shown - run.Started()));
    run.Send(KeyBytes::Esc);
    Expect(run.WaitExit(kKeyLimit).Ended, "Esc in the picker did not end the program");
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
  PtyRun run(ProgramIn(f.Demo));
  Expect(run.WaitUntil([&] { return PickerShown(run); }, kKeyLimit), "no picker");
  run.Settle(Millis(200), kKeyLimit);
  s.FullPaintBytes = run.TotalBytes();

  // Waiting for a key must cost nothing: no CPU, no wake-ups, no output.
  const CpuSample before = ReadCpu(run.Pid());
  const uint64_t bytes_before = run.TotalBytes();
  const Clock::time_point idle_from = Clock::now();
  run.Settle(Millis(wait_seconds * 1000), Millis(wait_seconds * 1000));
  s.IdleSeconds = std::chrono::duration<double>(Clock::now() - idle_from).count();
  const CpuSample after = ReadCpu(run.Pid());
  s.Idle = {after.CpuMs - before.CpuMs, after.Wakeups - before.Wakeups};
  s.IdleBytes = run.TotalBytes() - bytes_before;

  std::map<std::string, size_t> index;
  auto press = [&](const std::string& label, const std::string& bytes, bool whole_screen = false) {
    if (!index.contains(label)) {
      index[label] = s.Classes.size();
      s.Classes.push_back({label, whole_screen, 0, 0, 0, {}});
    }
    KeyClass& kc = s.Classes[index[label]];
    const Snapshot was = run.Snap();
    const Clock::time_point sent = run.Send(bytes);
    const Burst burst = run.Settle(kQuiet, kKeyLimit);
    Expect(burst.Settled, "output did not settle after " + label);
    ++kc.Keys;
    kc.Bytes += burst.Bytes;
    kc.Cells += static_cast<uint64_t>(ChangedCells(was, run.Snap()));
    if (burst.Bytes > 0) kc.LatencyMs.push_back(Ms(burst.Last - sent));
  };

  for (int round = 0; round < 3; ++round) {
    press("picker: cursor key", keys.Right);
    press("picker: cursor key", keys.Down);
    press("picker: cursor key", keys.Left);
    press("picker: cursor key", keys.Up);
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
  run.Send(KeyBytes::Esc);
  const Exit end = run.WaitExit(kKeyLimit);
  Expect(end.Ended, "Esc in the picker did not end the program");
  s.MaxRssKb = end.Usage.ru_maxrss;
  s.ExitStatus = end.Status;
  return s;
}

std::vector<double> EchoLatency(int keys) {
  RunOptions echo;
  echo.Argv = {BENCH_RAW_ECHO};
  echo.Environment = Environment();
  PtyRun run(echo);
  run.Settle(Millis(100), kKeyLimit);
  std::vector<double> latency;
  for (int i = 0; i < keys; ++i) {
    const Clock::time_point sent = run.Send(std::string(1, static_cast<char>('1' + i % 9)));
    const Burst burst = run.Settle(kQuiet, kKeyLimit);
    Expect(burst.Bytes > 0, "the echo program did not answer");
    latency.push_back(Ms(burst.Last - sent));
  }
  run.Send("\x04");
  run.WaitExit(kKeyLimit);
  return latency;
}

// Load (Enter on a party member) and store (S in the exit menu) timed from the key to the settled
// screen, untraced, on one save directory.
struct LoadStore {
  std::vector<double> LoadMs, StoreMs;
  bool TailKept = false;
  uint64_t LengthAfter = 0;
};

LoadStore TimeLoadStore(const fs::path& dir, const std::string& save, int reps) {
  LoadStore t;
  const fs::path file = dir / save;
  std::string tail_before;
  const bool small = fs::file_size(file) < (uint64_t{1} << 20);
  if (small) tail_before = ReadAll(file).substr(kHeadBytes);
  const uint64_t length_before = fs::file_size(file);
  PtyRun run(ProgramIn(dir));
  Expect(run.WaitUntil([&] { return PickerShown(run); }, kKeyLimit), "no picker");
  run.Settle(kQuiet, kKeyLimit);
  for (int i = 0; i < reps; ++i) {
    Clock::time_point sent = run.Send(KeyBytes::Enter);
    Burst burst = run.Settle(kQuiet, kKeyLimit);
    Expect(burst.Settled && SheetShown(run), "Enter did not open the sheet");
    t.LoadMs.push_back(Ms(burst.Last - sent));
    run.Send(KeyBytes::Esc);
    run.Settle(kQuiet, kKeyLimit);
    sent = run.Send("s");
    burst = run.Settle(kQuiet, kKeyLimit);
    Expect(burst.Settled && PickerShown(run), "S did not bring the picker back");
    t.StoreMs.push_back(Ms(burst.Last - sent));
  }
  run.Send(KeyBytes::Esc);
  Expect(run.WaitExit(kKeyLimit).Ended, "Esc in the picker did not end the program");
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

Traced TraceLoadStore(const fs::path& dir, const fs::path& log) {
  RunOptions options = ProgramIn(dir);
  options.Argv = {"strace", "-f",         "-y", "-ttt",          "-T", "-e", "trace=%file,%desc",
                  "-o",     log.string(), "--", MORVAKEN_PROGRAM};
  PtyRun run(options);
  const Millis slow(20000);  // tracing makes every call slower
  Expect(run.WaitUntil([&] { return PickerShown(run); }, slow), "no picker under strace");
  run.Settle(Millis(300), slow);
  const double enter_at = WallSeconds();
  run.Send(KeyBytes::Enter);
  run.Settle(Millis(300), slow);
  Expect(SheetShown(run), "Enter did not open the sheet under strace");
  const double sheet_at = WallSeconds();
  run.Send(KeyBytes::Esc);
  run.Settle(Millis(300), slow);
  const double save_at = WallSeconds();
  run.Send("s");
  run.Settle(Millis(300), slow);
  Expect(PickerShown(run), "S did not bring the picker back under strace");
  const double picker_at = WallSeconds();
  run.Send(KeyBytes::Esc);
  Expect(run.WaitExit(slow).Ended, "the traced program did not end");

  const std::vector<TracedCall> calls = ReadSaveCalls(log.string());
  Traced t;
  const std::vector<FileVisit> scan = VisitsBetween(calls, 0, enter_at);
  t.Scan = Count(scan);
  t.ScanFiles = FilesIn(scan);
  const std::vector<FileVisit> load = VisitsBetween(calls, enter_at, sheet_at);
  t.Load = Count(load);
  t.LoadOrder = Sequence(load);
  std::vector<FileVisit> after = VisitsBetween(calls, save_at, picker_at);
  const auto store =
      std::find_if(after.begin(), after.end(), [](const FileVisit& v) { return v.Writes(); });
  // The store is every visit up to the one that writes; the picker's rescan follows it.
  const auto rescan_from = store == after.end() ? after.begin() : store + 1;
  const std::vector<FileVisit> stored(after.begin(), rescan_from);
  t.Store = Count(stored);
  t.StoreOrder = Sequence(stored);
  return t;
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
    } else {
      throw std::runtime_error("usage: morvaken_bench [--reps N] [--wait-seconds S] [--keep]");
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
    std::fprintf(stderr, "bench: saves in %s; running (about %d s)...\n", f.Root.c_str(),
                 options.WaitSeconds + 20);

    const Startup startup = MeasureStartup(f, options.Reps);
    const Session session = RunSession(f, keys, options.WaitSeconds);
    const std::vector<double> echo = EchoLatency(20);
    const LoadStore small = TimeLoadStore(f.Small, f.SaveName, options.Reps);
    const LoadStore large = TimeLoadStore(f.Large, f.SaveName, options.Reps);
    const bool have_strace = std::system("command -v strace >/dev/null 2>&1") == 0;
    std::optional<Traced> traced_small, traced_large;
    if (have_strace) {
      traced_small = TraceLoadStore(f.Small, f.Root / "small.strace");
      traced_large = TraceLoadStore(f.Large, f.Root / "large.strace");
    }

    std::printf("MORVAKEN benchmark: TERM=%s, 80x25; medians of %d runs where a step repeats\n",
                kTerm, options.Reps);
    Line("Measure", "MORVAKEN", "Against", "Goal");
    Line(std::string(36, '-'), std::string(48, '-'), std::string(28, '-'), std::string(20, '-'));

    Heading("System calls on the save file (strace -f, calls naming the file or its descriptor)");
    if (traced_small) {
      Line("load a head", Calls(traced_small->Load, traced_small->LoadOrder), "2,091 byte by byte",
           "open read close");
      Line("store a head", Calls(traced_small->Store, traced_small->StoreOrder),
           "2,091 byte by byte", "open read write flush close");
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
    if (traced_small) {
      Line("  in the file calls, load", Fixed(traced_small->Load.Seconds * 1e6, 0) + " us",
           Fixed(traced_large->Load.Seconds * 1e6, 0) + " us (1 GiB)", "the same");
      Line("  in the file calls, store", Fixed(traced_small->Store.Seconds * 1e6, 0) + " us",
           Fixed(traced_large->Store.Seconds * 1e6, 0) + " us (1 GiB)", "the same");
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
    Line("exit status after the session", std::to_string(WEXITSTATUS(session.ExitStatus)), "", "0");

    if (!options.Keep) fs::remove_all(f.Root);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "morvaken_bench: %s\n", error.what());
    return 1;
  }
}
