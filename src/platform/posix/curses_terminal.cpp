#include "platform/posix/curses_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <stdexcept>
#include <string>

#include "base/keys.h"
#include "base/program_end.h"
#include "screen/colours.h"
#include "screen/cp437.h"

// Last, as its macros (erase, move, timeout...) would clash with the standard headers.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>  // setupterm, for looking at the entry before the screen opens

namespace morvaken {
namespace {

constexpr int kEscDelayMs = 25;
constexpr int kContinuationMs = 50;  // for the rest of a character split between writes
constexpr int kExtended = 256;       // Translate's mark for "0, then this code"
constexpr uint32_t kCtrlZ = 26;
// Signals noted by their handlers, handed on as keys beyond ncurses' own codes.
constexpr uint32_t kSuspendEvent = KEY_MAX + 1;
constexpr uint32_t kContinueEvent = KEY_MAX + 2;

bool IsEvent(uint32_t ch) {
  return ch == KEY_RESIZE || ch == kSuspendEvent || ch == kContinueEvent;
}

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

void RestoreAndRaise(int sig) {
  if (g_armed) {
    const int i = g_restore_index;
    const char* p = g_restore[i];
    size_t left = static_cast<size_t>(g_restore_len[i]);
    while (left > 0) {
      const ssize_t n = write(g_tty_fd, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      p += n;
      left -= static_cast<size_t>(n);
    }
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
constexpr int kResized = 1, kSuspendAsked = 2, kContinued = 4;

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

// The signals noted since the last call, as kResized | kSuspendAsked | kContinued.
int TakeEvents() {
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

// A terminfo string without its padding marks ("$<5>"), or "" when the terminal lacks it.
std::string Capability(const char* name) {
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

void PrepareRestoreSequence(int rows) {
  // CAN first: it cancels an escape sequence that ncurses may have been halfway through writing.
  std::string seq = "\x18";
  seq += Capability("sgr0");
  seq += Capability("op");
  seq += Capability("cnorm");
  const std::string cup = Capability("cup");
  if (!cup.empty()) {
    const char* moved = tiparm(cup.c_str(), rows > 0 ? rows - 1 : 0, 0);
    if (moved != nullptr) seq += moved;
  }
  seq += Capability("rmkx");
  seq += Capability("rmcup");
  if (seq.size() > kRestoreMax) seq.resize(kRestoreMax);
  const int next = 1 - g_restore_index;
  std::memcpy(g_restore[next], seq.data(), seq.size());
  g_restore_len[next] = static_cast<sig_atomic_t>(seq.size());
  g_restore_index = next;
}

// --- Keys ---------------------------------------------------------------------------------------

// The extended code of a key ncurses decodes from terminfo, or -1.
int FunctionKeyCode(int key) {
  switch (key) {
    case KEY_HOME:
    case KEY_A1:
      return keys::kHome;
    case KEY_UP:
      return keys::kUp;
    case KEY_PPAGE:
    case KEY_A3:
      return keys::kPgUp;
    case KEY_LEFT:
      return keys::kLeft;
    case KEY_B2:
      return keys::kCentre;
    case KEY_RIGHT:
      return keys::kRight;
    case KEY_END:
    case KEY_C1:
      return keys::kEnd;
    case KEY_DOWN:
      return keys::kDown;
    case KEY_NPAGE:
    case KEY_C3:
      return keys::kPgDn;
    case KEY_IC:
      return keys::kInsert;
    case KEY_DC:
      return keys::kDelete;
    case KEY_BTAB:
      return keys::kShiftTab;
    case KEY_F(11):
      return keys::kF11;
    case KEY_F(12):
      return keys::kF12;
    default:
      break;
  }
  if (key >= KEY_F(1) && key <= KEY_F(10)) return keys::kF1 + (key - KEY_F(1));
  return -1;
}

constexpr short kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// --- Entering and leaving -----------------------------------------------------------------------

CursesTerminal::CursesTerminal() {
  // Before anything else: with either redirected there is no screen to draw on, and a closed one
  // would be taken over by the next descriptor opened.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    throw std::runtime_error("standard input and output must be a terminal");

  std::setlocale(LC_ALL, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<uint8_t>(code);
    const auto wide = static_cast<wchar_t>(cp437::ToUnicode(c));
    glyphs_[c] = utf8 && wcwidth(wide) == 1 ? wide : static_cast<wchar_t>(cp437::ToAscii(c));
  }

  // newterm takes a terminal that cannot move the cursor (dumb), on which the screen cannot be
  // shown, so the entry is looked at first.
  const char* term = std::getenv("TERM");
  const std::string term_name = term != nullptr ? term : "";
  int setup_error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &setup_error) != OK)
    throw std::runtime_error("cannot use the terminal \"" + term_name + "\"");
  const bool addressable = !Capability("cup").empty();
  del_curterm(cur_term);
  if (!addressable)
    throw std::runtime_error("the terminal \"" + term_name + "\" cannot move the cursor");

  g_tty_fd = STDOUT_FILENO;
  g_tty_saved = tcgetattr(g_tty_fd, &g_tty_modes) == 0;
  if (!MakeEventPipe()) {
    const std::string reason = std::strerror(errno);
    CloseEventPipe();
    throw std::runtime_error("cannot make a pipe: " + reason);
  }
  // Before ncurses starts, so that it keeps ours instead of installing its own.
  InstallSignalHandlers();

  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    RemoveSignalHandlers();
    CloseEventPipe();
    throw std::runtime_error("cannot use the terminal \"" + term_name + "\"");
  }
  set_term(screen_);
  active_ = true;
  raw();  // Ctrl+letters arrive as keys; flow control and the signal keys are off
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // newterm has taken ESCDELAY from the environment: a user on a slow link sets it for a reason.
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscDelayMs);
  if (has_colors()) {
    start_color();
    use_default_colors();  // what lies outside the 80x25 screen keeps the terminal's colours
    colours_ = true;
    bold_for_bright_ = COLORS < 16;
  }
  PrepareRestoreSequence(LINES);
  g_armed = 1;
}

CursesTerminal::~CursesTerminal() {
  Leave();
}

void CursesTerminal::Leave() {
  if (!active_) return;
  active_ = false;
  g_armed = 0;
  curs_set(1);
  endwin();
  delscreen(screen_);
  screen_ = nullptr;
  RemoveSignalHandlers();
  CloseEventPipe();
  std::fflush(stdout);
}

// Ctrl+Z or SIGTSTP: the terminal goes back to the shell as at the end, the process stops, and
// when it is continued the whole screen is sent again (the terminal showed other things since).
void CursesTerminal::Suspend() {
  g_armed = 0;
  endwin();
  // SIGSTOP: SIGTSTP is discarded in an orphaned process group (no parent in its session, as
  // under a program that made the terminal with forkpty), and the key would seem to do nothing.
  raise(SIGSTOP);
  // The repaint below answers whatever was noted meanwhile (SIGCONT, a resize while stopped).
  events_ = 0;
  TakeEvents();
  g_armed = 1;
  OnResize();
}

// --- Drawing ------------------------------------------------------------------------------------

bool CursesTerminal::BigEnough() const {
  return COLS >= Console::kCols && LINES >= Console::kRows;
}

short CursesTerminal::PairFor(short fg, short bg) {
  short& pair = pairs_[static_cast<size_t>(fg * 8 + bg)];
  if (pair == 0 && next_pair_ < COLOR_PAIRS) {
    init_pair(next_pair_, fg, bg);
    pair = next_pair_++;
  }
  return pair;  // 0 (the terminal's colours) when the terminal has run out of pairs
}

void CursesTerminal::PaintCells() {
  std::array<cchar_t, Console::kCols> line{};
  for (int row = 1; row <= Console::kRows; ++row) {
    for (int col = 1; col <= Console::kCols; ++col) {
      const Cell& cell = last_.At(col, row);
      attr_t attrs = cell.blink ? A_BLINK : A_NORMAL;
      short pair = 0;
      if (colours_) {
        const bool bright = (cell.fg & 8) != 0;
        auto fg =
            static_cast<short>(kAnsiOfDos[cell.fg & 7] + (bright && !bold_for_bright_ ? 8 : 0));
        if (bright && bold_for_bright_) attrs |= A_BOLD;
        pair = PairFor(fg, kAnsiOfDos[cell.bg & 7]);
      } else {
        // Without colours each role has a look of its own.
        const MonoLook look = MonoFor(cell.fg, cell.bg, cell.blink);
        attrs = (look.Reverse ? A_REVERSE : A_NORMAL) | (look.Bold ? A_BOLD : A_NORMAL) |
                (look.Blink ? A_BLINK : A_NORMAL);
      }
      const wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
      setcchar(&line[static_cast<size_t>(col - 1)], text, attrs, pair, nullptr);
    }
    mvadd_wchnstr(row - 1, 0, line.data(), Console::kCols);
  }
  move(last_.CursorRow() - 1, last_.CursorColumn() - 1);
}

void CursesTerminal::PaintNotice() {
  erase();
  attrset(A_NORMAL);
  const std::string notice = "MORVAKEN needs " + std::to_string(Console::kCols) + "x" +
                             std::to_string(Console::kRows) + "; this terminal is " +
                             std::to_string(COLS) + "x" + std::to_string(LINES) +
                             ". Make it larger, or press Esc to leave.";
  // Wrapped at blanks; a word wider than the terminal is cut.
  const size_t width = COLS > 0 ? static_cast<size_t>(COLS) : 1;
  size_t at = 0;
  for (int row = 0; at < notice.size() && row < LINES; ++row) {
    size_t take = std::min(width, notice.size() - at);
    if (at + take < notice.size()) {
      const size_t blank = notice.rfind(' ', at + take);
      if (blank != std::string::npos && blank > at) take = blank - at;
    }
    mvaddnstr(row, 0, notice.c_str() + at, static_cast<int>(take));
    at += take;
    while (at < notice.size() && notice[at] == ' ') ++at;
  }
}

void CursesTerminal::Paint() {
  if (BigEnough())
    PaintCells();
  else
    PaintNotice();
  refresh();
}

void CursesTerminal::Show(const Console& console) {
  if (!active_) return;
  last_ = console;
  Paint();
}

void CursesTerminal::OnResize() {
  // resizeterm queues a KEY_RESIZE of its own, which comes back here: only a change calls it.
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS))
    resizeterm(size.ws_row, size.ws_col);
  PrepareRestoreSequence(LINES);
  // The terminal may have lost what it showed (shrunk and grown back to the same size, which
  // ncurses cannot tell from no change at all), so everything is sent afresh.
  clearok(curscr, TRUE);
  erase();  // a larger terminal shows the screen at its top left, the rest blank
  Paint();
}

void CursesTerminal::SetCursorType(uint16_t shape) {
  if (!active_) return;
  // Both normal shapes (colour 6-7, monochrome 12-13) are the underline cursor of their mode.
  curs_set((shape & 0x2000) != 0 ? 0 : 1);
}

bool CursesTerminal::Monochrome() const {
  return !colours_;
}

// --- Keys ---------------------------------------------------------------------------------------

int CursesTerminal::NextInput(int wait_ms) {
  if (!unread_.empty()) {
    const int got = unread_.front();
    unread_.pop_front();
    return got;
  }
  timeout(wait_ms < 0 ? 0 : wait_ms);
  return wgetch(stdscr);
}

bool CursesTerminal::Decode(int first, RawKey& key) {
  if (first >= KEY_MIN || first < 0x80) {
    key = RawKey{static_cast<uint32_t>(first), first >= KEY_MIN};
    return true;
  }
  // The bytes are decoded here rather than by get_wch, which takes a byte that starts no
  // character together with the ones after it and loses them all.
  char bytes[MB_LEN_MAX];
  size_t count = 0;
  bytes[count++] = static_cast<char>(first);
  for (;;) {
    std::mbstate_t state{};
    wchar_t wide = 0;
    const size_t used = std::mbrtowc(&wide, bytes, count, &state);
    if (used == static_cast<size_t>(-1)) {
      // The first byte is no character; the next ones may each start one.
      for (size_t i = count - 1; i >= 1; --i)
        unread_.push_front(static_cast<unsigned char>(bytes[i]));
      return false;
    }
    if (used != static_cast<size_t>(-2)) {
      key = RawKey{static_cast<uint32_t>(wide), false};
      return true;
    }
    if (count == sizeof bytes) return false;
    // The rest of a character comes in the same write; a short wait covers a split one.
    const int next = NextInput(kContinuationMs);
    if (next == ERR) return false;
    if (next >= KEY_MIN) {
      unread_.push_front(next);
      return false;
    }
    bytes[count++] = static_cast<char>(next);
  }
}

bool CursesTerminal::NextRawKey(RawKey& key, bool wait) {
  if (!pushed_back_.empty()) {
    key = pushed_back_.front();
    pushed_back_.pop_front();
    return true;
  }
  for (;;) {
    events_ |= TakeEvents();
    if (events_ != 0) {
      // Each ends in a full repaint at the terminal's size, so one answers them all; suspending
      // goes first, as it is the one the user asked for.
      int event = KEY_RESIZE;
      if ((events_ & kSuspendAsked) != 0) {
        event = kSuspendEvent;
      } else if ((events_ & kContinued) != 0) {
        event = kContinueEvent;
      }
      events_ = 0;
      key = RawKey{static_cast<uint32_t>(event), true};
      return true;
    }
    // What ncurses already holds (the rest of a sequence it read ahead) comes first; only when it
    // has nothing does the wait block, on the keyboard and the event pipe together.
    errno = 0;
    int got = NextInput(-1);
    if (got == ERR) {
      if (!wait) return false;
      struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_event_pipe[0], POLLIN, 0}};
      const int ready = poll(fds, g_event_pipe[0] >= 0 ? 2 : 1, -1);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return false;
      if (fds[0].revents == 0) continue;
      // The keyboard is readable (or gone): one read decides, so a hang-up cannot spin here.
      errno = 0;
      got = NextInput(-1);
      if (got == ERR) {
        if (errno == 0) errno = EIO;
        return false;
      }
    }
    if (Decode(got, key)) return true;
  }
}

int CursesTerminal::AfterEscape() {
  // Alt+key arrives as Esc and the key in one go, so whatever is already waiting belongs to this
  // Esc; a lone Esc has nothing behind it once ncurses' escape delay has passed.
  RawKey next;
  if (!NextRawKey(next, false)) return keys::kEsc;
  if (next.function_key && IsEvent(next.ch)) {
    pushed_back_.push_front(next);
    return keys::kEsc;
  }
  if (next.function_key) return -1;  // Alt with a cursor or function key
  if (next.ch == keys::kEsc) {
    pushed_back_.push_front(next);
    return keys::kEsc;
  }
  if (next.ch == '[' || next.ch == 'O') {
    // A key sequence terminfo does not know: drop it whole rather than act on its Esc.
    RawKey part;
    if (next.ch == 'O') {
      NextRawKey(part, false);
      return -1;
    }
    while (NextRawKey(part, false) && !part.function_key && !(part.ch >= 0x40 && part.ch <= 0x7E)) {
    }
    return -1;
  }
  const int scan = keys::AltScanCode(next.ch);
  return scan != 0 ? kExtended + scan : -1;
}

int CursesTerminal::Translate(const RawKey& key) {
  if (key.function_key) {
    if (key.ch == KEY_ENTER) return keys::kEnter;
    if (key.ch == KEY_BACKSPACE) return keys::kBackspace;
    const int code = FunctionKeyCode(static_cast<int>(key.ch));
    return code < 0 ? -1 : kExtended + code;
  }
  const uint32_t ch = key.ch;
  if (ch == keys::kEsc) return AfterEscape();
  if (ch == '\n' || ch == '\r') return keys::kEnter;
  if (ch == 127 || ch == '\b') return keys::kBackspace;  // the DEL byte, not the typed ⌂
  if (ch == 0) return -1;  // Ctrl+Space would read as the start of an extended key
  if (ch < 127) return static_cast<int>(ch);
  // ⌂ is 127; the look-alikes of the control codes (♪ for 13...) must not act as those keys.
  const int code = cp437::FromUnicode(static_cast<char32_t>(ch));
  return code >= 127 ? code : -1;
}

KeyPress CursesTerminal::ReadKey() {
  if (!active_) throw std::runtime_error("the terminal has been left");
  int failures = 0;
  for (;;) {
    RawKey key;
    if (!NextRawKey(key, true)) {
      // An interrupted read is retried; a read that fails at once, again and again, means the
      // input is gone (end of file, the terminal hung up).
      if (errno == EINTR) continue;
      if (++failures >= 100) throw std::runtime_error("the keyboard input has ended");
      continue;
    }
    failures = 0;
    if (key.function_key && key.ch == KEY_RESIZE) {
      OnResize();
      continue;
    }
    if (key.function_key && key.ch == kContinueEvent) {
      // Stopped and continued from outside: the shell may have set its own tty modes meanwhile.
      reset_prog_mode();
      OnResize();
      continue;
    }
    // Raw mode makes Ctrl+Z a key; it suspends unless SIGTSTP was ignored on entry (no job
    // control), where it stays a key the program ignores.
    if ((key.function_key && key.ch == kSuspendEvent) ||
        (!key.function_key && key.ch == kCtrlZ && g_can_suspend)) {
      Suspend();
      continue;
    }
    const int code = Translate(key);
    if (!BigEnough()) {
      // Only the notice is up: it acts on no key but the two it names.
      if (code == keys::kEsc || code == 'q' || code == 'Q') throw ProgramEnd{0, "", ""};
      continue;
    }
    if (code < 0) continue;
    if (code >= kExtended) return KeyPress{0, static_cast<uint8_t>(code - kExtended)};
    return KeyPress{static_cast<uint8_t>(code), 0};
  }
}

}  // namespace morvaken
