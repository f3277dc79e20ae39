// Reading back a log of `strace -f -y -ttt -T`: which system calls touched a save file, when, and
// how long each spent in the kernel.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace morvaken::bench {

struct TracedCall {
  double At = 0;        // seconds since the epoch, as strace stamps it
  double Seconds = 0;   // time spent in the call
  std::string Name;     // openat, read, close, ...
  std::string File;     // the save file it touched (EOBDATAn.SAV), its backup (EOBDATAn.BAK, and
                        // its temporary file), or "(directory)"
  bool Failed = false;  // returned -1
};

// The calls of a log that touched a save file or a backup, in order; with `dir`, those on the
// descriptor of that directory too (as strace -y names it).
std::vector<TracedCall> ReadSaveCalls(const std::string& log_path, const std::string& dir = "");

// One stretch of calls on one save file: from an open to its close, or a lone call by name (a
// stat).
struct FileVisit {
  std::string File;
  std::vector<TracedCall> Calls;
  bool Writes() const;
  double Seconds() const;
};

// Groups the calls stamped within [from, to] into visits.
std::vector<FileVisit> VisitsBetween(const std::vector<TracedCall>& calls, double from, double to);

// "openat 1, read 1, close 1" for the calls of the visits, and their number.
struct Tally {
  std::map<std::string, int> ByName;
  int Total = 0;
  double Seconds = 0;
  std::string Text() const;
};
Tally Count(const std::vector<FileVisit>& visits);

// The calls in the order they were made, repeats folded: "openat newfstatat pread64 close",
// "openat read x2089 close".
std::string Sequence(const std::vector<FileVisit>& visits);

}  // namespace morvaken::bench
