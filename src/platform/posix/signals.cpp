#include "platform/posix/signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/posix/posix_backup.h"

// Last, as its macros would clash with the standard headers.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>

namespace morvaken::posix {
namespace {

// --- Giving the terminal back from a signal handler -------------------------------------------
//
// ncurses' own clean-up is not safe inside a handler, so the bytes that leave the full screen are
// prepared beforehand and the handler only writes them, restores the saved tty modes and re-raises
// the signal with its default action, so the exit status still tells which signal ended us. The
// sequence is rebuilt after a resize (it moves to the bottom row); two buffers let the handler
// always see a complete one.

// Every signal whose default action ends the process (the real-time ones are added at run time).
constexpr int kEndingSignals[] = {
    SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM,
    SIGPROF,   SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};
// Raised by a fault in the program itself: caught even when ignored on entry, as the kernel ends
// the process for them anyway.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalSlots = 128;
constexpr size_t kRestoreMax = 512;

char g_restore[2][kRestoreMax];
volatile sig_atomic_t g_restore_len[2] = {0, 0};
volatile sig_atomic_t g_restore_index = 0;
volatile sig_atomic_t g_armed = 0;
int g_tty_fd = -1;
struct termios g_tty_modes;
bool g_tty_saved = false;
struct sigaction g_previous[kSignalSlots];
bool g_caught[kSignalSlots];
bool g_can_suspend = false;  // SIGTSTP was not ignored on entry (a shell with job control)
// For a crash on a stack that has run out; only when no one else has set an alternate stack.
alignas(16) char g_alt_stack[64 * 1024];
bool g_alt_stack_ours = false;

// How long a handler tries to write the sequence to a terminal that takes nothing (output stopped,
// a reader that has stalled) before it gives up, so that the signal still ends the process.
constexpr int kRestoreTryMs = 100;

int MsSince(const struct timespec& start) {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int>((now.tv_sec - start.tv_sec) * 1000 +
                          (now.tv_nsec - start.tv_nsec) / 1000000);
}

// Writes what the terminal takes of `p` within kRestoreTryMs, never blocking: the descriptor is
// non-blocking meanwhile, and its flags, which others sharing the terminal see too, are put back.
void WriteWithoutBlocking(int fd, const char* p, size_t left) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return;
  const bool switched = (flags & O_NONBLOCK) == 0;
  if (switched && fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return;
  struct timespec start {};
  clock_gettime(CLOCK_MONOTONIC, &start);
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n > 0) {
      p += n;
      left -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
    const int wait = kRestoreTryMs - MsSince(start);
    struct pollfd out {
      fd, POLLOUT, 0
    };
    if (wait <= 0 || poll(&out, 1, wait) <= 0) break;
  }
  if (switched) fcntl(fd, F_SETFL, flags);
}

void RestoreAndRaise(int sig) {
  RemovePendingTemp();  // a backup being written when the signal came
  if (g_armed) {
    const int i = g_restore_index;
    // What is still queued for a terminal that is not read would keep the restore bytes out of
    // it; the screen they leave needs none of it.
    tcflush(g_tty_fd, TCOFLUSH);
    WriteWithoutBlocking(g_tty_fd, g_restore[i], static_cast<size_t>(g_restore_len[i]));
    if (g_tty_saved) tcsetattr(g_tty_fd, TCSANOW, &g_tty_modes);
    g_armed = 0;
  }
  signal(sig, SIG_DFL);
  raise(sig);  // delivered when the handler returns (a fault would recur there anyway)
}

// --- Resizing, suspending, continuing ----------------------------------------------------------
//
// SIGWINCH, SIGTSTP and SIGCONT only write a byte into a pipe that the key wait polls beside the
// keyboard, so a signal that arrives just before the wait blocks is still seen at once, and the
// work (ncurses calls) happens outside the handler. ncurses' own SIGWINCH handler would only set a
// flag, which a read already blocked cannot notice until the next key.

constexpr char kResizeByte = 'W';
constexpr char kSuspendByte = 'Z';
constexpr char kContinueByte = 'C';

int g_event_pipe[2] = {-1, -1};

void NoteSignal(int sig) {
  const int saved = errno;
  const char byte = sig == SIGWINCH ? kResizeByte : sig == SIGTSTP ? kSuspendByte : kContinueByte;
  [[maybe_unused]] const ssize_t n = write(g_event_pipe[1], &byte, 1);
  errno = saved;
}

// A descriptor above the standard three: with one of them closed, pipe() would take its number and
// the program would read or write its own pipe as the terminal.
int AboveStandardFds(int fd) {
  if (fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

// False when it cannot be made; CloseEventPipe then closes whatever was.
bool MakeEventPipe() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  for (int i = 0; i < 2; ++i) g_event_pipe[i] = AboveStandardFds(fds[i]);
  for (int fd : g_event_pipe) {
    if (fd < 0 || fcntl(fd, F_SETFD, FD_CLOEXEC) != 0 ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0)
      return false;
  }
  return true;
}

void CloseEventPipe() {
  for (int& fd : g_event_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

// Catches `sig` with `handler`, remembering what was there. A signal ignored on entry (nohup, a
// shell without job control) stays ignored unless `even_if_ignored`.
void Catch(int sig, void (*handler)(int), const sigset_t& mask, int flags, bool even_if_ignored) {
  if (sig <= 0 || sig >= kSignalSlots || g_caught[sig]) return;
  struct sigaction previous {};
  if (sigaction(sig, nullptr, &previous) != 0) return;
  if (previous.sa_handler == SIG_IGN && !even_if_ignored) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = mask;
  action.sa_flags = flags;
  if (sigaction(sig, &action, &g_previous[sig]) == 0) g_caught[sig] = true;
}

bool IsCrash(int sig) {
  for (int crash : kCrashSignals)
    if (sig == crash) return true;
  return false;
}

void InstallSignalHandlers() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t ours{};
    ours.ss_sp = g_alt_stack;
    ours.ss_size = sizeof g_alt_stack;
    g_alt_stack_ours = sigaltstack(&ours, nullptr) == 0;
  }
  // Nothing interrupts the restoring handler halfway.
  sigset_t all;
  sigfillset(&all);
  for (int sig : kEndingSignals) Catch(sig, RestoreAndRaise, all, SA_ONSTACK, IsCrash(sig));
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    Catch(sig, RestoreAndRaise, all, SA_ONSTACK, false);

  sigset_t none;
  sigemptyset(&none);
  Catch(SIGWINCH, NoteSignal, none, SA_RESTART, true);
  Catch(SIGCONT, NoteSignal, none, SA_RESTART, true);
  Catch(SIGTSTP, NoteSignal, none, SA_RESTART, false);
  g_can_suspend = g_caught[SIGTSTP];
}

void RemoveSignalHandlers() {
  for (int sig = 1; sig < kSignalSlots; ++sig) {
    if (g_caught[sig]) sigaction(sig, &g_previous[sig], nullptr);
    g_caught[sig] = false;
  }
  g_can_suspend = false;
  if (g_alt_stack_ours) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    g_alt_stack_ours = false;
  }
}

}  // namespace

int TakeSignalEvents() {
  if (g_event_pipe[0] < 0) return 0;
  char drain[64];
  int events = 0;
  ssize_t n;
  while ((n = read(g_event_pipe[0], drain, sizeof drain)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (drain[i] == kResizeByte) events |= kResized;
      if (drain[i] == kSuspendByte) events |= kSuspendAsked;
      if (drain[i] == kContinueByte) events |= kContinued;
    }
  }
  return events;
}

SignalRoute::SignalRoute(int tty_fd) {
  g_tty_fd = tty_fd;
  g_tty_saved = tcgetattr(g_tty_fd, &g_tty_modes) == 0;
  if (!MakeEventPipe()) {
    const std::string reason = std::strerror(errno);
    CloseEventPipe();
    throw std::runtime_error("cannot make a pipe: " + reason);
  }
  InstallSignalHandlers();
}

SignalRoute::~SignalRoute() {
  g_armed = 0;
  RemoveSignalHandlers();
  CloseEventPipe();
}

int SignalRoute::EventFd() const {
  return g_event_pipe[0];
}

bool SignalRoute::CanSuspend() const {
  return g_can_suspend;
}

void ArmRestore(bool armed) {
  g_armed = armed ? 1 : 0;
}

std::string TerminfoString(const char* name) {
  const char* cap = tigetstr(name);
  if (cap == nullptr || cap == reinterpret_cast<const char*>(-1)) return {};
  std::string out;
  for (const char* p = cap; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

namespace {
std::string g_mouse_off;  // read only here, never in a handler
}  // namespace

void SetMouseOffSequence(const std::string& bytes) {
  g_mouse_off = bytes;
}

void PrepareRestoreSequence(int rows) {
  // CAN first: it cancels an escape sequence that ncurses may have been halfway through writing.
  std::string seq = "\x18";
  seq += TerminfoString("sgr0");
  seq += TerminfoString("op");
  seq += TerminfoString("cnorm");
  const std::string cup = TerminfoString("cup");
  if (!cup.empty()) {
    const char* moved = tiparm(cup.c_str(), rows > 0 ? rows - 1 : 0, 0);
    if (moved != nullptr) seq += moved;
  }
  seq += g_mouse_off;
  seq += TerminfoString("rmkx");
  seq += TerminfoString("rmcup");
  if (seq.size() > kRestoreMax) seq.resize(kRestoreMax);
  const int next = 1 - g_restore_index;
  std::memcpy(g_restore[next], seq.data(), seq.size());
  g_restore_len[next] = static_cast<sig_atomic_t>(seq.size());
  g_restore_index = next;
}

}  // namespace morvaken::posix
