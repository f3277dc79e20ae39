#include "platform/posix/curses_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <stdexcept>
#include <string>

#include "base/keys.h"
#include "screen/cp437.h"

// Last, as its macros (erase, move, timeout...) would clash with the standard headers.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace morvaken {
namespace {

constexpr int kEscDelayMs = 25;
constexpr int kExtended = 256;  // Translate's mark for "0, then this code"

// --- Giving the terminal back from a signal handler -------------------------------------------
//
// ncurses' own clean-up is not safe inside a handler, so the bytes that leave the full screen are
// prepared beforehand and the handler only writes them, restores the saved tty modes and re-raises
// the signal with its default action, so the exit status still tells which signal ended us. The
// sequence is rebuilt after a resize (it moves to the bottom row); two buffers let the handler
// always see a complete one.

constexpr int kRestoreSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT};
constexpr size_t kRestoreMax = 512;

char g_restore[2][kRestoreMax];
volatile sig_atomic_t g_restore_len[2] = {0, 0};
volatile sig_atomic_t g_restore_index = 0;
volatile sig_atomic_t g_armed = 0;
int g_tty_fd = -1;
struct termios g_tty_modes;
bool g_tty_saved = false;
struct sigaction g_previous[std::size(kRestoreSignals)];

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
  raise(sig);  // delivered when the handler returns
}

// --- Resizing
// -------------------------------------------------------------------------------------
//
// SIGWINCH only writes a byte into a pipe that the key wait polls beside the keyboard, so a resize
// that arrives just before the wait blocks is still seen at once. ncurses' own handler would only
// set a flag, which a read already blocked cannot notice until the next key.

int g_winch_pipe[2] = {-1, -1};

void NoteResize(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(g_winch_pipe[1], &byte, 1);
  errno = saved;
}

void InstallResizeHandler() {
  if (g_winch_pipe[0] < 0 && pipe2(g_winch_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  struct sigaction action {};
  action.sa_handler = NoteResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
}

void RemoveResizeHandler() {
  signal(SIGWINCH, SIG_DFL);
  for (int& fd : g_winch_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

// True when a resize has been noted since the last call.
bool TakeResize() {
  if (g_winch_pipe[0] < 0) return false;
  char drain[64];
  bool any = false;
  while (read(g_winch_pipe[0], drain, sizeof drain) > 0) any = true;
  return any;
}

void InstallSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = RestoreAndRaise;
  sigemptyset(&action.sa_mask);
  for (int sig : kRestoreSignals) sigaddset(&action.sa_mask, sig);
  for (size_t i = 0; i < std::size(kRestoreSignals); ++i)
    sigaction(kRestoreSignals[i], &action, &g_previous[i]);
}

void RemoveSignalHandlers() {
  for (size_t i = 0; i < std::size(kRestoreSignals); ++i)
    sigaction(kRestoreSignals[i], &g_previous[i], nullptr);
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

// The PC keyboard's scan code for Alt with this character, or 0.
int AltScanCode(uint32_t ch) {
  static constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr int kFirst[] = {keys::kAltQ, keys::kAltA, keys::kAltZ};
  if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
  for (int r = 0; r < 3; ++r) {
    const char* at = std::strchr(kRows[r], static_cast<int>(ch));
    if (ch != 0 && at != nullptr) return kFirst[r] + static_cast<int>(at - kRows[r]);
  }
  if (ch >= '1' && ch <= '9') return keys::kAlt1 + static_cast<int>(ch - '1');
  if (ch == '0') return keys::kAlt0;
  if (ch == '-') return keys::kAltMinus;
  if (ch == '=') return keys::kAltEquals;
  return 0;
}

constexpr short kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

// --- Entering and leaving -----------------------------------------------------------------------

CursesTerminal::CursesTerminal() {
  std::setlocale(LC_ALL, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<uint8_t>(code);
    const auto wide = static_cast<wchar_t>(cp437::ToUnicode(c));
    glyphs_[c] = utf8 && wcwidth(wide) == 1 ? wide : static_cast<wchar_t>(cp437::ToAscii(c));
  }

  g_tty_fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
  g_tty_saved = tcgetattr(g_tty_fd, &g_tty_modes) == 0;
  // Before ncurses starts, so that it keeps ours instead of installing its own.
  InstallSignalHandlers();
  InstallResizeHandler();

  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    RemoveSignalHandlers();
    RemoveResizeHandler();
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("cannot use the terminal \"") + (term ? term : "") + "\"");
  }
  set_term(screen_);
  active_ = true;
  raw();  // Ctrl+letters arrive as keys; flow control and the signal keys are off
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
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
  RemoveResizeHandler();
  std::fflush(stdout);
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
        // Without colours: fields at rest (on blue) and plain text (on black) stay normal, every
        // other background (the current field, the boxes) is shown reversed.
        if (cell.bg >= 2) attrs |= A_REVERSE;
        if ((cell.fg & 8) != 0) attrs |= A_BOLD;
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
                             std::to_string(COLS) + "x" + std::to_string(LINES) + ".";
  const int width = COLS > 0 ? COLS : 1;
  int row = 0;
  for (size_t at = 0; at < notice.size() && row < LINES; at += static_cast<size_t>(width), ++row)
    mvaddnstr(row, 0, notice.c_str() + at, width);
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

bool CursesTerminal::NextRawKey(RawKey& key, bool wait) {
  if (!pushed_back_.empty()) {
    key = pushed_back_.front();
    pushed_back_.pop_front();
    return true;
  }
  for (;;) {
    if (TakeResize()) {
      struct winsize size {};
      if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resizeterm(size.ws_row, size.ws_col);
      key = RawKey{static_cast<uint32_t>(KEY_RESIZE), true};
      return true;
    }
    // What ncurses already holds (the rest of a sequence it read ahead) comes first; only when it
    // has nothing does the wait block, on the keyboard and the resize pipe together.
    timeout(0);
    wint_t ch = 0;
    errno = 0;
    const int got = get_wch(&ch);
    if (got != ERR) {
      key = RawKey{static_cast<uint32_t>(ch), got == KEY_CODE_YES};
      return true;
    }
    if (!wait) return false;
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_winch_pipe[0], POLLIN, 0}};
    const int ready = poll(fds, g_winch_pipe[0] >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    if (fds[0].revents != 0) {
      // The keyboard is readable (or gone): one read decides, so a hang-up cannot spin here.
      errno = 0;
      const int read_now = get_wch(&ch);
      if (read_now == ERR) {
        if (errno == 0) errno = EIO;
        return false;
      }
      key = RawKey{static_cast<uint32_t>(ch), read_now == KEY_CODE_YES};
      return true;
    }
  }
}

int CursesTerminal::AfterEscape() {
  // Alt+key arrives as Esc and the key in one go, so whatever is already waiting belongs to this
  // Esc; a lone Esc has nothing behind it once ncurses' escape delay has passed.
  RawKey next;
  if (!NextRawKey(next, false)) return keys::kEsc;
  if (next.function_key && next.ch == KEY_RESIZE) {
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
  const int scan = AltScanCode(next.ch);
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
  if (ch == 127 || ch == '\b') return keys::kBackspace;
  if (ch == 0) return -1;  // Ctrl+Space would read as the start of an extended key
  if (ch < 127) return static_cast<int>(ch);
  const int code = cp437::FromUnicode(static_cast<char32_t>(ch));
  return code >= 128 ? code : -1;
}

int CursesTerminal::ReadKey() {
  if (pending_scan_ >= 0) {
    const int code = pending_scan_;
    pending_scan_ = -1;
    return code;
  }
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
    if (!BigEnough()) continue;  // only the notice is up: act on no key
    const int code = Translate(key);
    if (code < 0) continue;
    if (code >= kExtended) {
      pending_scan_ = code - kExtended;
      return 0;
    }
    return code;
  }
}

}  // namespace morvaken
