/*
 * Forks a program onto a pseudo-terminal and plays the terminal for it, keeping its screen in
 * libvterm. Output comes in only through PumpOnce, which reads the master side, stamps last_chunk_
 * and feeds the emulator; Settle, WaitUntil and WaitExit are loops around it with different
 * stopping rules. Row and Snap read the emulator's cells, so they show nothing newer than the last
 * pump. Replies the emulator produces go back through Answer.
 */
#include "pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace morvaken::bench {

namespace {

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The colour is a copy, so converting it in place leaves the cell alone. Indexed and default
// colours become RGB first; 255, 128, 0 packs to 0xFF8000.
uint32_t PackColour(const VTermScreen* screen, VTermColor colour) {
  vterm_screen_convert_color_to_rgb(screen, &colour);
  return static_cast<uint32_t>(colour.rgb.red) << 16 |
         static_cast<uint32_t>(colour.rgb.green) << 8 | colour.rgb.blue;
}

}  // namespace

PtyRun::PtyRun(const RunOptions& options) : cols_(options.Cols), rows_(options.Rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(cols_);
  size.ws_row = static_cast<unsigned short>(rows_);
  started_ = Clock::now();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    if (chdir(options.WorkDir.c_str()) != 0) _exit(126);
    // putenv keeps the pointer, not a copy; the strings in options stay alive in the child until
    // execvp replaces it.
    for (const std::string& entry : options.Environment) putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> argv;
    for (const std::string& arg : options.Argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &PtyRun::Answer, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  last_chunk_ = started_;
}

PtyRun::~PtyRun() {
  // A reaped pid may already belong to another process, so only an uncollected child is killed;
  // waitpid then keeps it from staying a zombie.
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (vt_ != nullptr) vterm_free(vt_);
}

void PtyRun::Answer(const char* bytes, size_t len, void* user) {
  auto* self = static_cast<PtyRun*>(user);
  while (len > 0) {
    const ssize_t put = write(self->master_, bytes, len);
    if (put <= 0) return;
    bytes += put;
    len -= static_cast<size_t>(put);
  }
}

Clock::time_point PtyRun::Send(std::string_view bytes) {
  const Clock::time_point at = Clock::now();
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(master_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EAGAIN) {
      pollfd waiting{master_, POLLOUT, 0};
      poll(&waiting, 1, 100);
      continue;
    }
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  return at;
}

size_t PtyRun::PumpOnce(Millis wait) {
  if (output_closed_) {
    // A hung-up terminal makes poll return at once; the short sleep keeps the waiting loops from
    // spinning.
    std::this_thread::sleep_for(std::min(wait, Millis(5)));
    return 0;
  }
  pollfd ready{master_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return 0;
  char buffer[65536];
  const ssize_t got = read(master_, buffer, sizeof buffer);
  if (got <= 0) {
    // Linux reports EIO on the master once the child's side is closed, so errors other than EAGAIN
    // and EINTR count as end of output.
    if (got == 0 || (errno != EAGAIN && errno != EINTR)) output_closed_ = true;
    return 0;
  }
  last_chunk_ = Clock::now();
  total_bytes_ += static_cast<uint64_t>(got);
  vterm_input_write(vt_, buffer, static_cast<size_t>(got));
  return static_cast<size_t>(got);
}

// Each chunk pushes the quiet end back: with quiet 50 and a chunk 30 ms in, it moves from 50 to 80
// ms. Quiet is tested before the limit, so when both have passed the burst counts as settled.
Burst PtyRun::Settle(Millis quiet, Millis limit) {
  const Clock::time_point from = Clock::now();
  const Clock::time_point deadline = from + limit;
  Burst burst;
  burst.Last = from;
  for (;;) {
    const Clock::time_point now = Clock::now();
    const Clock::time_point quiet_end = burst.Last + quiet;
    if (now >= quiet_end) {
      burst.Settled = true;
      return burst;
    }
    if (now >= deadline) return burst;
    // The cast truncates: 0.4 ms left would become 0 and poll would spin, hence the extra
    // millisecond.
    const auto wait =
        std::chrono::duration_cast<Millis>(std::min(quiet_end, deadline) - now) + Millis(1);
    const size_t got = PumpOnce(wait);
    if (got > 0) {
      burst.Bytes += got;
      burst.Last = last_chunk_;
    }
  }
}

bool PtyRun::WaitUntil(const std::function<bool()>& done, Millis limit, Clock::time_point* when) {
  const Clock::time_point deadline = Clock::now() + limit;
  if (done()) {
    if (when != nullptr) *when = last_chunk_;
    return true;
  }
  while (Clock::now() < deadline) {
    if (PumpOnce(Millis(20)) > 0 && done()) {
      if (when != nullptr) *when = last_chunk_;
      return true;
    }
  }
  return false;
}

Exit PtyRun::WaitExit(Millis limit) {
  Exit result;
  if (reaped_) return result;
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    int status = 0;
    rusage usage{};
    // WNOHANG leaves room to pump between checks; a child blocked on a full terminal buffer would
    // never exit.
    const pid_t got = wait4(pid_, &status, WNOHANG, &usage);
    if (got == pid_) {
      reaped_ = true;
      result.Ended = true;
      result.Status = status;
      result.Usage = usage;
      // Output written just before the exit can still sit in the terminal; this drains it into the
      // screen and the byte count.
      while (PumpOnce(Millis(0)) > 0) {
      }
      return result;
    }
    if (Clock::now() >= deadline) return result;
    PumpOnce(Millis(5));
  }
}

void PtyRun::Resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  vterm_set_size(vt_, rows, cols);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(cols);
  size.ws_row = static_cast<unsigned short>(rows);
  // A changed size makes the kernel send SIGWINCH to the foreground process group; the redraw
  // reaches the emulator, already at the new size, in a later pump.
  ioctl(master_, TIOCSWINSZ, &size);
}

std::string PtyRun::Row(int row) const {
  std::string text;
  for (int col = 0; col < cols_; ++col) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col}, &cell);
    AppendUtf8(text, cell.chars[0] == 0 ? U' ' : cell.chars[0]);
  }
  return text;
}

Snapshot PtyRun::Snap() const {
  Snapshot cells;
  cells.reserve(static_cast<size_t>(cols_ * rows_));
  for (int row = 0; row < rows_; ++row) {
    for (int col = 0; col < cols_; ++col) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell);
      Cell packed;
      packed.Char = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      // Underline is two bits wide, hence italic at bit 3; bold with reverse gives 1 + 32 = 33.
      packed.Attrs = cell.attrs.bold | cell.attrs.underline << 1 | cell.attrs.italic << 3 |
                     cell.attrs.blink << 4 | cell.attrs.reverse << 5 | cell.attrs.strike << 6;
      packed.Fg = PackColour(screen_, cell.fg);
      packed.Bg = PackColour(screen_, cell.bg);
      cells.push_back(packed);
    }
  }
  return cells;
}

}  // namespace morvaken::bench
