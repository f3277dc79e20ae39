/*
 * Turns a strace log into per-file visits and short summaries of them. ReadSaveCalls filters and
 * parses the lines, VisitsBetween cuts the calls of a time window into visits, and Count and
 * Sequence reduce visits to totals and to a readable order. Grouping relies on the calls being in
 * log order, since an open visit runs to the next close.
 */
#include "strace_log.h"

#include <fstream>
#include <regex>

namespace morvaken::bench {

namespace {

bool Opens(const std::string& name) {
  return name == "open" || name == "openat" || name == "openat2" || name == "creat";
}

bool IsWrite(const std::string& name) {
  return name == "write" || name == "pwrite64" || name == "writev" || name == "pwritev" ||
         name == "pwritev2";
}

}  // namespace

std::vector<TracedCall> ReadSaveCalls(const std::string& log_path, const std::string& dir) {
  // "PID SECONDS.MICROS name(args) = result <duration>"
  static const std::regex kLine(
      R"(^\s*\d+\s+(\d+\.\d+)\s+([a-z_0-9]+)\((.*)\)\s+=\s+(-?\d+|\?)(.*)$)");
  // A save, its backup, or the backup's temporary file (EOBDATA0.BAK.1A2B3C).
  static const std::regex kSave(R"(EOBDATA[0-9]\.(SAV|BAK(\.[0-9A-F]+)?))");
  static const std::regex kDuration(R"(<(\d+\.\d+)>\s*$)");
  std::vector<TracedCall> calls;
  std::ifstream log(log_path);
  std::string line;
  std::smatch match;
  while (std::getline(log, line)) {
    // Signal and exit lines do not have the form of a call and are dropped here.
    if (!std::regex_match(line, match, kLine)) continue;
    std::smatch file;
    // With -y the path of a returned descriptor follows the result, as in = 3</dir>, so the tail
    // is searched along with the arguments.
    const std::string args = match[3].str() + match[5].str();
    // Calls on a save name the directory too (AT_FDCWD</dir>): the save's name decides.
    const bool on_save = std::regex_search(args, file, kSave);
    const bool on_dir = !on_save && !dir.empty() && args.find("<" + dir + ">") != std::string::npos;
    if (!on_save && !on_dir) continue;
    TracedCall call;
    call.At = std::stod(match[1].str());
    call.Name = match[2].str();
    // When a call names two save files, as a rename can, the first one in the line is taken.
    call.File = on_dir ? "(directory)" : file[0].str();
    call.Failed = match[4].str() == "-1";
    std::smatch duration;
    const std::string tail = match[5].str();
    if (std::regex_search(tail, duration, kDuration)) call.Seconds = std::stod(duration[1].str());
    calls.push_back(call);
  }
  return calls;
}

bool FileVisit::Writes() const {
  for (const TracedCall& call : Calls)
    if (IsWrite(call.Name)) return true;
  return false;
}

double FileVisit::Seconds() const {
  double sum = 0;
  for (const TracedCall& call : Calls) sum += call.Seconds;
  return sum;
}

// newfstatat, openat, read, close gives two visits: the lone newfstatat, then the other three. A
// failed open leaves nothing to close, so it stays a visit of its own.
std::vector<FileVisit> VisitsBetween(const std::vector<TracedCall>& calls, double from, double to) {
  std::vector<FileVisit> visits;
  bool open = false;
  for (const TracedCall& call : calls) {
    if (call.At < from || call.At > to) continue;
    if (!open) {
      visits.push_back(FileVisit{call.File, {}});
      open = Opens(call.Name) && !call.Failed;
    }
    visits.back().Calls.push_back(call);
    if (call.Name == "close") open = false;
  }
  return visits;
}

Tally Count(const std::vector<FileVisit>& visits) {
  Tally tally;
  for (const FileVisit& visit : visits) {
    for (const TracedCall& call : visit.Calls) {
      ++tally.ByName[call.Name];
      ++tally.Total;
      tally.Seconds += call.Seconds;
    }
  }
  return tally;
}

// Runs fold across visit borders too. A run is written when a different name arrives, so the last
// one needs the flush after the loops.
std::string Sequence(const std::vector<FileVisit>& visits) {
  std::string text;
  std::string last;
  int repeats = 0;
  auto flush = [&] {
    if (repeats == 0) return;
    if (!text.empty()) text += ' ';
    text += last;
    if (repeats > 1) text += " x" + std::to_string(repeats);
  };
  for (const FileVisit& visit : visits) {
    for (const TracedCall& call : visit.Calls) {
      if (call.Name == last) {
        ++repeats;
        continue;
      }
      flush();
      last = call.Name;
      repeats = 1;
    }
  }
  flush();
  return text.empty() ? "none" : text;
}

// ByName is a sorted map, so names come out alphabetically whatever the call order.
std::string Tally::Text() const {
  std::string text;
  for (const auto& [name, count] : ByName) {
    if (!text.empty()) text += ", ";
    text += name + " " + std::to_string(count);
  }
  return text.empty() ? "none" : text;
}

}  // namespace morvaken::bench
