// One program run in a pseudo-terminal behind libvterm, for measuring: every chunk of output is
// time-stamped as it arrives, and the child's end is collected with its resource usage.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <vterm.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvaken::bench {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

struct RunOptions {
  std::vector<std::string> Argv;         // Argv[0] is looked up on PATH when it has no slash
  std::vector<std::string> Environment;  // NAME=VALUE, set over the benchmark's own environment
  std::string WorkDir = ".";
  int Cols = 80;
  int Rows = 25;
};

// What arrived after a key, up to the moment the output settled.
struct Burst {
  uint64_t Bytes = 0;
  Clock::time_point Last{};  // arrival of the last byte; the send time when nothing came
  bool Settled = false;      // false when the output was still flowing at the limit
};

struct Exit {
  bool Ended = false;
  int Status = 0;
  rusage Usage{};
};

// A screen snapshot: one entry per cell, enough to tell which cells changed.
struct Cell {
  uint32_t Char = 0;
  uint32_t Attrs = 0;
  uint32_t Fg = 0;
  uint32_t Bg = 0;
  bool operator==(const Cell&) const = default;
};
using Snapshot = std::vector<Cell>;

class PtyRun {
 public:
  explicit PtyRun(const RunOptions& options);
  ~PtyRun();  // ends a child still running (SIGKILL) and reaps it
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  pid_t Pid() const { return pid_; }
  Clock::time_point Started() const { return started_; }
  uint64_t TotalBytes() const { return total_bytes_; }

  // Writes the bytes to the terminal in one write; returns the moment they were handed over.
  Clock::time_point Send(std::string_view bytes);

  // Reads output until nothing has come for `quiet`, for at most `limit`.
  Burst Settle(Millis quiet, Millis limit);
  // Reads output until `done` holds (checked after every chunk), for at most `limit`; returns the
  // arrival of the chunk that made it hold, or nothing when it never did.
  bool WaitUntil(const std::function<bool()>& done, Millis limit,
                 Clock::time_point* when = nullptr);
  // Reads output while the child runs; collects its end and resource usage, for at most `limit`.
  Exit WaitExit(Millis limit);

  void Resize(int cols, int rows);

  // The text of one screen row (1-based), UTF-8, trailing blanks kept.
  std::string Row(int row) const;
  Snapshot Snap() const;

 private:
  // Reads what arrives within `wait`; returns the bytes read (0 on timeout or end of output).
  size_t PumpOnce(Millis wait);
  static void Answer(const char* bytes, size_t len, void* user);

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  bool output_closed_ = false;
  Clock::time_point started_{};
  Clock::time_point last_chunk_{};
  uint64_t total_bytes_ = 0;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int cols_ = 80;
  int rows_ = 25;
};

}  // namespace morvaken::bench
