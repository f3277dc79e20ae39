#include "platform/posix/curses_device.h"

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
#include "platform/posix/esc_delay.h"
#include "platform/posix/signals.h"
#include "screen/colours.h"
#include "screen/cp437.h"

// Last, as its macros (erase, move, timeout...) would clash with the standard headers.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>  // setupterm, for looking at the entry before the screen opens

namespace morvaken {

using namespace posix;

namespace {

constexpr int kCtrlZ = 26;

constexpr short kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Switches mouse reporting on where terminfo tells how (ncurses speaks the entry's protocol, SGR
// or X10): the left button's presses and the wheel, each as it comes, not held back to tell a
// click from a double click. Gives the bytes that switch it off, as ncurses' endwin writes them;
// "" for a terminal without a mouse, where nothing was sent.
std::string StartMouse() {
  // Every press and release is asked for, though only the left button's presses and the wheel
  // make pointer events: ncurses takes a report outside the mask as no event and then waits,
  // inside wgetch, for whatever input comes next.
  mmask_t wanted = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED |
                   BUTTON3_PRESSED | BUTTON3_RELEASED | BUTTON4_PRESSED | BUTTON4_RELEASED;
#ifdef BUTTON5_PRESSED
  wanted |= BUTTON5_PRESSED | BUTTON5_RELEASED;
#endif
  mouseinterval(0);
  // Not through libgpm, which ncurses would load for TERM=linux (a library of its own, which
  // writes to the terminal where there is no console, as over ssh): the console reports the
  // mouse itself, in X10 reports that gpm feeds it. A user's own setting stays.
  setenv("NCURSES_GPM_TERMS", "", 0);
  if (mousemask(wanted, nullptr) == 0) return "";
  // The reports come to the key decoder as bytes: ncurses' own parser waits for the end of one
  // cut short, taking the keys after it, and makes a drag it saw no press for a press.
  keyok(KEY_MOUSE, FALSE);
  const std::string xm = TerminfoString("XM");
  if (!xm.empty()) {
    const char* off = tiparm(xm.c_str(), 0);
    if (off != nullptr) return off;
  }
  return "\x1b[?1000l";
}

}  // namespace

// --- Entering and leaving -----------------------------------------------------------------------

void CursesDevice::CloseScreen::operator()(screen* open) const {
  ArmRestore(false);
  curs_set(1);
  endwin();
  delscreen(open);
}

// Whatever fails on the way in, the members made so far (the signal route, the screen) unwind
// in the reverse order, the same way Leave takes them down.
CursesDevice::CursesDevice(const TerminalOptions& options)
    : decoder_([this](int wait_ms) { return NextInput(wait_ms); },
               [] {
                 std::vector<posix::MouseReport> reports;
                 MEVENT event{};
                 while (getmouse(&event) == OK) reports.push_back({event.bstate, event.x, event.y});
                 return reports;
               }) {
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
  const bool addressable = !TerminfoString("cup").empty();
  del_curterm(cur_term);
  if (!addressable)
    throw std::runtime_error("the terminal \"" + term_name + "\" cannot move the cursor");

  // Before ncurses starts, so that it keeps our handlers instead of installing its own.
  signals_.emplace(STDOUT_FILENO);
  screen_.reset(newterm(nullptr, stdout, stdin));
  if (screen_ == nullptr) throw std::runtime_error("cannot use the terminal \"" + term_name + "\"");
  set_term(screen_.get());
  active_ = true;
  raw();  // Ctrl+letters arrive as keys; flow control and the signal keys are off
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // A user on a slow link sets ESCDELAY for a reason; a value that is no number of milliseconds
  // is ignored rather than taken as ncurses' full second.
  set_escdelay(EscDelayMs(std::getenv("ESCDELAY")));
  if (has_colors()) {
    start_color();
    use_default_colors();  // what lies outside the 80x25 screen keeps the terminal's colours
    colours_ = true;
    bold_for_bright_ = COLORS < 16;
  }
  SetMouseOffSequence(options.Mouse ? StartMouse() : "");
  PrepareRestoreSequence(LINES);
  ArmRestore(true);
}

CursesDevice::~CursesDevice() {
  Leave();
}

void CursesDevice::Leave() {
  if (!active_) return;
  active_ = false;
  screen_.reset();
  signals_.reset();
  std::fflush(stdout);
}

// Ctrl+Z or SIGTSTP: the terminal goes back to the shell as at the end, the process stops, and
// when it is continued the whole screen is sent again (the terminal showed other things since).
void CursesDevice::Suspend() {
  if (!active_) return;
  ArmRestore(false);
  endwin();
  // SIGSTOP: SIGTSTP is discarded in an orphaned process group (no parent in its session, as
  // under a program that made the terminal with forkpty), and the key would seem to do nothing.
  raise(SIGSTOP);
  // The repaint that follows answers whatever was noted meanwhile (SIGCONT, a resize while
  // stopped).
  events_ = 0;
  TakeSignalEvents();
  ArmRestore(true);
  TakeSize();
  // The repaint after endwin has ncurses resume the mouse, and with it its own parser.
  mouse_parser_back_ = true;
}

// Stopped and continued from outside: the shell may have set its own tty modes meanwhile.
void CursesDevice::Resume() {
  if (!active_) return;
  reset_prog_mode();
  TakeSize();
}

// --- Drawing ------------------------------------------------------------------------------------

DeviceSize CursesDevice::Size() {
  return {COLS, LINES};
}

short CursesDevice::PairFor(short fg, short bg) {
  short& pair = pairs_[static_cast<size_t>(fg * 8 + bg)];
  if (pair == 0 && next_pair_ < COLOR_PAIRS) {
    init_pair(next_pair_, fg, bg);
    pair = next_pair_++;
  }
  return pair;  // 0 (the terminal's colours) when the terminal has run out of pairs
}

void CursesDevice::PaintCells(const Console& console, int rows, int cursor_column, int cursor_row) {
  if (!active_) return;
  std::array<cchar_t, Console::kCols> line{};
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= Console::kCols; ++col) {
      const Cell& cell = console.At(col, row);
      attr_t attrs = cell.Blink ? A_BLINK : A_NORMAL;
      short pair = 0;
      if (colours_) {
        const bool bright = (cell.Fg & 8) != 0;
        auto fg =
            static_cast<short>(kAnsiOfDos[cell.Fg & 7] + (bright && !bold_for_bright_ ? 8 : 0));
        if (bright && bold_for_bright_) attrs |= A_BOLD;
        pair = PairFor(fg, kAnsiOfDos[cell.Bg & 7]);
      } else {
        // Without colours each role has a look of its own.
        const MonoLook look = MonoFor(cell.Fg, cell.Bg, cell.Blink);
        attrs = (look.Reverse ? A_REVERSE : A_NORMAL) | (look.Bold ? A_BOLD : A_NORMAL) |
                (look.Blink ? A_BLINK : A_NORMAL);
      }
      const wchar_t text[2] = {glyphs_[cell.Ch], L'\0'};
      setcchar(&line[static_cast<size_t>(col - 1)], text, attrs, pair, nullptr);
    }
    mvadd_wchnstr(row - 1, 0, line.data(), Console::kCols);
  }
  move(cursor_row - 1, cursor_column - 1);
  Refresh();
}

void CursesDevice::PaintNotice(const std::vector<std::string>& notice) {
  if (!active_) return;
  erase();
  attrset(A_NORMAL);
  for (size_t row = 0; row < notice.size(); ++row)
    mvaddnstr(static_cast<int>(row), 0, notice[row].c_str(), static_cast<int>(notice[row].size()));
  Refresh();
}

void CursesDevice::Refresh() {
  refresh();
  if (!mouse_parser_back_) return;
  // The reports come to the key decoder as bytes (StartMouse).
  mouse_parser_back_ = false;
  keyok(KEY_MOUSE, FALSE);
}

void CursesDevice::TakeSize() {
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
}

void CursesDevice::ShowCursor(bool visible) {
  if (!active_) return;
  // Both normal shapes (colour 6-7, monochrome 12-13) are the underline cursor of their mode.
  curs_set(visible ? 1 : 0);
}

// --- Keys ---------------------------------------------------------------------------------------

int CursesDevice::NextInput(int wait_ms) {
  // The signals first: each ends in a full repaint at the terminal's size, so one answers them
  // all; suspending goes first, as it is the one the user asked for.
  events_ |= TakeSignalEvents();
  if (events_ != 0) {
    int event = KEY_RESIZE;
    if ((events_ & kSuspendAsked) != 0) {
      event = kSuspendEvent;
    } else if ((events_ & kContinued) != 0) {
      event = kContinueEvent;
    }
    events_ = 0;
    return event;
  }
  timeout(wait_ms);
  return wgetch(stdscr);
}

DeviceInput CursesDevice::FromDecoded(const Decoded& got) {
  switch (got.Kind) {
    case Decoded::kEvent:
      if (got.Event == kContinueEvent) return device_input::Continued{};
      if (got.Event == kSuspendEvent) return device_input::SuspendAsked{};
      TakeSize();
      return device_input::Resized{};
    case Decoded::kPointer:
      return got.Point;
    case Decoded::kKey:
      // Raw mode makes Ctrl+Z a key; it suspends unless SIGTSTP was ignored on entry (no job
      // control), where it stays a key the program ignores.
      if (got.Key.LastKey == kCtrlZ && got.Key.LastScan == 0 && signals_->CanSuspend())
        return device_input::SuspendAsked{};
      return got.Key;
    default:
      return device_input::Nothing{};
  }
}

DeviceInput CursesDevice::Next(int wait_ms) {
  if (!active_) return device_input::Ended{"the terminal has been left"};
  if (wait_ms == 0) {
    // Input that makes no key (the release of a mouse button, a sequence of no key) is read past.
    for (;;) {
      // What ncurses has (in its own buffer or the keyboard's) is taken, not waited for, and
      // handed to the decoder, which then needs no call of its own for a plain key.
      if (!decoder_.HoldsKeyInput()) {
        timeout(0);
        const int input = wgetch(stdscr);
        if (input == ERR) return device_input::Nothing{};
        decoder_.Unread(input);
      }
      const Decoded got = decoder_.Next();
      if (got.Kind == Decoded::kNothing) return device_input::Nothing{};
      if (got.Kind != Decoded::kDropped) return FromDecoded(got);
    }
  }
  int failures = 0;
  bool keyboard_ready = false;  // the poll said so: a decoder with nothing means the input ended
  for (;;) {
    errno = 0;
    const Decoded got = decoder_.Next();
    if (got.Kind == Decoded::kNothing) {
      if (keyboard_ready) {
        // An interrupted read is retried; a read that fails at once, again and again, means the
        // input is gone (end of file, the terminal hung up).
        keyboard_ready = false;
        if (errno == EINTR) continue;
        if (++failures >= 100) return device_input::Ended{"the keyboard input has ended"};
        continue;
      }
      // Only when neither the decoder nor ncurses holds anything does the wait block, on the
      // keyboard and the event pipe together.
      const int event_fd = signals_->EventFd();
      struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {event_fd, POLLIN, 0}};
      const int ready = poll(fds, event_fd >= 0 ? 2 : 1, wait_ms < 0 ? -1 : wait_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0 && ++failures >= 100)
        return device_input::Ended{"the keyboard input has ended"};
      if (ready == 0) return device_input::Nothing{};
      // The keyboard is readable (or gone): one read decides, so a hang-up cannot spin here.
      keyboard_ready = ready > 0 && fds[0].revents != 0;
      continue;
    }
    failures = 0;
    keyboard_ready = false;
    if (got.Kind != Decoded::kDropped) return FromDecoded(got);
  }
}

}  // namespace morvaken
