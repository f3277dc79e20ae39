/*
 * Runs a program on a pseudo-terminal and mirrors its output in a libvterm terminal, so a test can
 * press keys and look at the screen. Output comes in through Pump, which reads the master side,
 * keeps the bytes in raw_ and feeds them to the emulator; the wait functions drive it. The screen
 * getters read what has been pumped so far, so a test sends input, waits, and then looks. Keys
 * travel the other way: the emulator encodes them and they are written to the master side. Once
 * Reap has stored the exit status, the process id is no longer used. Columns and rows count from 1
 * here and from 0 in libvterm.
 */
#include "pty_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <stdexcept>
#include <utility>

namespace morvaken::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Long enough for the program's escape delay to pass, so a lone Esc stays lone.
constexpr int kLoneEscPauseMs = 150;

// The result is never negative, because poll takes a negative timeout as "wait for ever". Less
// than a full millisecond is cut to 0 and so counts as expired.
int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// The master side is non-blocking, so a write may take only part of the bytes; the loop goes on
// with the rest.
void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The terminal's input is full until the program reads; a program that never does is gone.
      struct pollfd pfd {
        fd, POLLOUT, 0
      };
      // After a second without room the code falls through to the return below, and the unsent
      // rest is dropped.
      if (poll(&pfd, 1, 1000) > 0) continue;
    }
    if (n <= 0) return;  // the program is gone; its end shows in WaitExit
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// The text palette is in the PC's order (blue 1, red 4), the terminal's in ANSI order (red 1, blue
// 4); the mapping between them swaps 1 and 4, 3 and 6, and is its own inverse.
int DosFromAnsi(int ansi) {
  static constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // -1, the terminal's default colour, passes through unchanged; -2 marks a colour outside the
  // sixteen, so the two stay distinct.
  if (ansi < 0) return ansi;
  if (ansi > 15) return -2;
  // The low three bits are swapped and the bright bit is kept: ANSI 9 (bright red) gives kSwap[1]
  // + 8 = 12.
  return kSwap[ansi & 7] + (ansi & 8);
}

}  // namespace

// libvterm is given the address of this object and of its Callbacks member, so the object must not
// move while Vt lives; PtyProgram holds it by unique_ptr.
struct PtyProgram::Emulator {
  VTerm* Vt = nullptr;
  VTermScreen* Screen = nullptr;
  VTermState* State = nullptr;
  VTermScreenCallbacks Callbacks{};
  bool CursorVisible = true;
  bool AltScreen = false;
  // Key codes and query replies leave libvterm through the same callback. SendKey sets this just
  // around its encoding call to tell them apart.
  bool CaptureKeys = false;  // whether libvterm's output is a key for the program
  std::string Keys;

  static int SetTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<Emulator*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->CursorVisible = val->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) self->AltScreen = val->boolean != 0;
    return 1;
  }

  static void Output(const char* bytes, size_t len, void* user) {
    auto* self = static_cast<Emulator*>(user);
    // Answers to the program's queries are dropped: the harness answers nothing.
    if (self->CaptureKeys) self->Keys.append(bytes, len);
  }

  Emulator(int rows, int cols) {
    Vt = vterm_new(rows, cols);
    if (Vt == nullptr) throw std::runtime_error("vterm_new failed");
    vterm_set_utf8(Vt, 1);
    vterm_output_set_callback(Vt, &Emulator::Output, this);
    State = vterm_obtain_state(Vt);
    Screen = vterm_obtain_screen(Vt);
    Callbacks.settermprop = &Emulator::SetTermProp;
    vterm_screen_set_callbacks(Screen, &Callbacks, this);
    // Without an alternate buffer libvterm refuses the switch, and AltScreen would stay false. The
    // reset comes after the callbacks are set, so the starting properties reach SetTermProp too.
    vterm_screen_enable_altscreen(Screen, 1);
    vterm_screen_reset(Screen, 1);
  }
  ~Emulator() { vterm_free(Vt); }

  // The colour is taken by value because the conversion overwrites it in place. Red 0xAA, green
  // 0x55, blue 0 gives 0xAA5500.
  uint32_t Rgb(VTermColor colour) const {
    vterm_screen_convert_color_to_rgb(Screen, &colour);
    return static_cast<uint32_t>(colour.rgb.red) << 16 |
           static_cast<uint32_t>(colour.rgb.green) << 8 | colour.rgb.blue;
  }

  // The palette index of a colour; RGB values are matched against the default palette.
  int Index(const VTermColor& colour, bool foreground) const {
    // Tested first, since a default colour also carries RGB values that could match a palette
    // entry.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
      return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    for (int i = 0; i < 16; ++i) {
      VTermColor entry;
      vterm_state_get_palette_color(State, i, &entry);
      if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green &&
          entry.rgb.blue == colour.rgb.blue)
        return i;
    }
    // No match. Being above 15, it becomes -2 in DosFromAnsi, as do indexed colours from 16 up.
    return 16;
  }
};

// As Launch::Env this is the child's whole environment: execve passes on nothing from the test
// runner. LC_ALL overrides the other locale variables.
std::vector<std::string> TerminalEnv(const std::string& term, const std::string& locale) {
  return {"TERM=" + term, "LANG=" + locale, "LC_ALL=" + locale, "PATH=/usr/bin:/bin", "HOME=/tmp"};
}

Launch LaunchIn(std::string path, std::string dir, std::vector<std::string> env) {
  Launch launch;
  launch.Path = std::move(path);
  launch.WorkingDir = std::move(dir);
  launch.Env = std::move(env);
  return launch;
}

// Lets a test find a phrase that the program wrapped over several rows. Trailing blanks and blank
// rows go, leading blanks stay.
std::string ScreenAsOneLine(const PtyProgram& p) {
  std::string text;
  for (int row = 1; row <= p.Rows(); ++row) {
    std::string line = p.RowText(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) continue;
    if (!text.empty()) text += ' ';
    text += line;
  }
  return text;
}

// Underline, italic, strike and the RGB values are not compared. Two different colours outside the
// sixteen are both -2 and count as equal.
bool SameLook(const ScreenCell& a, const ScreenCell& b) {
  return a.Chars == b.Chars && a.Fg == b.Fg && a.Bg == b.Bg && a.Bold == b.Bold &&
         a.Blink == b.Blink && a.Reverse == b.Reverse;
}

std::u32string CellChars(const PtyProgram& p, int col, int row, int len) {
  std::u32string text;
  for (int c = col; c < col + len; ++c) text += p.Cell(c, row).Chars;
  return text;
}

std::string SaveNameField(const PtyProgram& p) {
  return Utf8(CellChars(p, kSaveNameCol, kSaveNameRow, kSaveNameWidth));
}

// Pads to the field's width for comparison with SaveNameField. The text must not be longer than
// kSaveNameWidth, or the unsigned subtraction wraps; its length is in bytes, which equals columns
// only for ASCII.
std::string AsSaveNameField(std::string_view text) {
  return std::string(text) + std::string(static_cast<size_t>(kSaveNameWidth) - text.size(), ' ');
}

char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The command name stands in parentheses and may itself hold blanks or ')', so the last ')' is
  // the one to trust. In "42 (a b) S 1" it is at 7 and the state at 9. An unreadable file, as for
  // a process that is gone, gives '?'.
  const size_t paren = line.rfind(')');
  return paren == std::string::npos || paren + 2 >= line.size() ? '?' : line[paren + 2];
}

std::string Utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // Three-byte example: U+2550 gives E2 95 90.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

PtyProgram::PtyProgram(const Launch& launch)
    : cols_(launch.Cols),
      rows_(launch.Rows),
      emu_(std::make_unique<Emulator>(launch.Rows, launch.Cols)) {
  // Everything the child needs is built before fork: after it, only async-signal-safe calls.
  std::vector<std::string> argv_text = {launch.Path};
  argv_text.insert(argv_text.end(), launch.Args.begin(), launch.Args.end());
  std::vector<char*> argv, envp;
  // The pointers refer into argv_text, so they are taken only once it is complete; growing it
  // later could move the strings. The same holds for env_text.
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text = launch.Env;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string dir = launch.WorkingDir;

  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(launch.Cols);
  size.ws_row = static_cast<unsigned short>(launch.Rows);
  started_ = last_output_ = Clock::now();
  // The child gets the terminal as its standard streams and controlling terminal, already at the
  // size the emulator was built with.
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) {
    // No core files from the signal tests in the scratch directories.
    struct rlimit no_core {};
    setrlimit(RLIMIT_CORE, &no_core);
    // The test runner may have signals ignored or blocked; the program must start as from a shell.
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    // Ignored signals and the blocked mask both survive execve, so both have to be reset here.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // A failure here shows as exit code 126 for the directory or 127 for the program, not as an
    // exception in the parent. _exit skips the exit handlers and stdio buffers copied from the
    // test.
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // Pump reads until EAGAIN, and WriteAll relies on EAGAIN to notice a full terminal; a blocking
  // descriptor would hang both.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
  // A reaped process id may already belong to another process, so the kill depends on status_
  // being empty. The blocking Reap then leaves no zombie.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  if (master_ >= 0) close(master_);
}

// Collects the end of the program once; later calls keep the stored status. With wait false, a
// program still running leaves status_ empty. wait4 is used because it also reports the peak
// memory.
void PtyProgram::Reap(bool wait) {
  if (status_ || pid_ <= 0) return;
  int raw = 0;
  struct rusage usage {};
  pid_t got;
  do got = wait4(pid_, &raw, wait ? 0 : WNOHANG, &usage);
  while (got < 0 && errno == EINTR);
  if (got != pid_) return;
  ExitStatus st;
  st.MaxRssKb = usage.ru_maxrss;
  if (WIFEXITED(raw)) {
    st.Exited = true;
    st.Code = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    st.Signaled = true;
    st.Signal = WTERMSIG(raw);
  }
  status_ = st;
}

// Waits up to timeout_ms for the first output, then takes all there is without waiting further. A
// result of 0 means no output in time, an interrupted poll, or the end of output; eof_ tells the
// last one apart.
size_t PtyProgram::Pump(int timeout_ms) {
  if (eof_) return 0;
  struct pollfd pfd {
    master_, POLLIN, 0
  };
  const int ready = poll(&pfd, 1, timeout_ms);
  // A hang-up also counts as ready, so the read below gets to see the end and set eof_.
  if (ready <= 0) return 0;
  size_t total = 0;
  char buf[8192];
  for (;;) {
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n > 0) {
      last_output_ = Clock::now();
      raw_.append(buf, static_cast<size_t>(n));
      vterm_input_write(emu_->Vt, buf, static_cast<size_t>(n));
      total += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    eof_ = true;  // EIO (Linux) or 0: the program's side has closed
    break;
  }
  vterm_screen_flush_damage(emu_->Screen);
  return total;
}

void PtyProgram::SendKeys(std::string_view bytes) {
  WriteAll(master_, bytes);
}

// libvterm encodes the key, so the bytes follow the modes the program has set: Up is ESC [ A
// normally and ESC O A with application cursor keys.
void PtyProgram::SendKey(Key key) {
  VTermKey vkey = VTERM_KEY_NONE;
  VTermModifier mod = VTERM_MOD_NONE;
  switch (key) {
    case Key::kUp:
      vkey = VTERM_KEY_UP;
      break;
    case Key::kDown:
      vkey = VTERM_KEY_DOWN;
      break;
    case Key::kLeft:
      vkey = VTERM_KEY_LEFT;
      break;
    case Key::kRight:
      vkey = VTERM_KEY_RIGHT;
      break;
    case Key::kHome:
      vkey = VTERM_KEY_HOME;
      break;
    case Key::kEnd:
      vkey = VTERM_KEY_END;
      break;
    case Key::kPgUp:
      vkey = VTERM_KEY_PAGEUP;
      break;
    case Key::kPgDn:
      vkey = VTERM_KEY_PAGEDOWN;
      break;
    case Key::kInsert:
      vkey = VTERM_KEY_INS;
      break;
    case Key::kDelete:
      vkey = VTERM_KEY_DEL;
      break;
    case Key::kEnter:
      vkey = VTERM_KEY_ENTER;
      break;
    case Key::kTab:
      vkey = VTERM_KEY_TAB;
      break;
    case Key::kBackTab:
      vkey = VTERM_KEY_TAB;
      mod = VTERM_MOD_SHIFT;
      break;
    case Key::kBackspace:
      vkey = VTERM_KEY_BACKSPACE;
      break;
    case Key::kEsc:
      vkey = VTERM_KEY_ESCAPE;
      break;
    default:
      // Function keys must be consecutive in Key from kF1 on: two places after kF1 gives 1 + 2 =
      // F3. A new key of another kind needs its own case above.
      vkey = static_cast<VTermKey>(
          VTERM_KEY_FUNCTION(1 + static_cast<int>(key) - static_cast<int>(Key::kF1)));
      break;
  }
  emu_->Keys.clear();
  emu_->CaptureKeys = true;
  vterm_keyboard_key(emu_->Vt, vkey, mod);
  emu_->CaptureKeys = false;
  SendKeys(emu_->Keys);
  if (key == Key::kEsc) {
    // Output is pumped during the pause, so a following key cannot reach the program close enough
    // to be read as Alt plus that key.
    const auto until = Clock::now() + std::chrono::milliseconds(kLoneEscPauseMs);
    while (MsLeft(until) > 0) Pump(MsLeft(until));
  }
}

void PtyProgram::SendAlt(char ch) {
  // Both bytes go out together, so the program reads them as one Alt key and not as a lone Esc.
  SendKeys(std::string("\x1b") + ch);
}

bool PtyProgram::Press(Key key) {
  SendKey(key);
  return WaitSettled();
}

bool PtyProgram::Type(std::string_view bytes) {
  SendKeys(bytes);
  return WaitSettled();
}

// Every piece of output restarts the quiet period: with quiet_ms 50 and a last output at 30 ms, it
// returns true at about 80 ms. False means that max_ms ran out first. A closed terminal counts as
// settled, and so does a program that has not reacted yet.
bool PtyProgram::WaitSettled(int quiet_ms, int max_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(max_ms);
  auto quiet_until = Clock::now() + std::chrono::milliseconds(quiet_ms);
  for (;;) {
    if (eof_) return true;
    const int wait = std::min(MsLeft(quiet_until), MsLeft(deadline));
    if (Pump(wait) > 0) {
      quiet_until = Clock::now() + std::chrono::milliseconds(quiet_ms);
    } else if (MsLeft(quiet_until) == 0) {
      return true;
    }
    if (MsLeft(deadline) == 0) return false;
  }
}

bool PtyProgram::WaitUntil(const std::function<bool()>& done, int max_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(max_ms);
  for (;;) {
    // Tested before the deadline, so even max_ms 0 checks the condition once.
    if (done()) return true;
    if (MsLeft(deadline) == 0) return false;
    if (eof_) {
      return done();
    }
    // Waits in slices of at most 50 ms, so a condition that does not depend on output is looked at
    // again as well.
    Pump(std::min(MsLeft(deadline), 50));
  }
}

// The text must lie within one row. Text still on the screen from earlier satisfies the wait at
// once.
bool PtyProgram::WaitForText(std::string_view text, int max_ms) {
  return WaitUntil([&] { return FindRow(text) != 0; }, max_ms);
}

// Keeps reading while it waits, since a program blocked on a full terminal could never end.
// Returns nullopt if it still runs after max_ms.
std::optional<ExitStatus> PtyProgram::WaitExit(int max_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(max_ms);
  for (;;) {
    Reap(false);
    if (status_) {
      // Whatever it wrote before it ended is still in the pseudo-terminal.
      while (Pump(20) > 0) {
      }
      return status_;
    }
    if (MsLeft(deadline) == 0) return std::nullopt;
    // After the end of output Pump returns at once, so without the sleep this loop would spin.
    if (eof_) {
      // Its side is closed; it ends any moment now.
      usleep(5000);
    } else {
      Pump(std::min(MsLeft(deadline), 20));
    }
  }
}

// max_ms applies to each of the two waits, so the call can take about twice as long.
bool PtyProgram::WaitForPicker(int max_ms, int quiet_ms) {
  return WaitForText(kPickerHelpLine, max_ms) && WaitSettled(quiet_ms, max_ms);
}

bool PtyProgram::OpenExitMenu(int max_ms, int quiet_ms) {
  SendKey(Key::kEsc);
  return WaitForText(kExitMenuSaveLine, max_ms) && WaitSettled(quiet_ms, max_ms);
}

// Runs four waits in a row, each with its own max_ms, besides the pause after Esc.
bool PtyProgram::SaveAndReturn(int max_ms, int quiet_ms) {
  if (!OpenExitMenu(max_ms, quiet_ms)) return false;
  SendKeys("S");
  return WaitForPicker(max_ms, quiet_ms);
}

std::string PtyProgram::Ending(int max_ms) {
  const std::optional<ExitStatus> status = WaitExit(max_ms);
  return status ? Describe(*status) : "running";
}

std::string Describe(const ExitStatus& status) {
  if (status.Signaled) return "signal " + std::to_string(status.Signal);
  return "exit " + std::to_string(status.Code);
}

ScreenCell PtyProgram::Cell(int col, int row) const {
  ScreenCell out;
  // A position off the screen gives a default ScreenCell, not an error.
  if (col < 1 || row < 1 || col > cols_ || row > rows_) return out;
  VTermScreenCell cell;
  if (vterm_screen_get_cell(emu_->Screen, VTermPos{row - 1, col - 1}, &cell) == 0) return out;
  // A cell with no character keeps the default Chars. Otherwise the loop collects the base
  // character and any combining ones.
  if (cell.chars[0] != 0) out.Chars.clear();
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
    out.Chars.push_back(static_cast<char32_t>(cell.chars[i]));
  out.AnsiFg = emu_->Index(cell.fg, true);
  out.AnsiBg = emu_->Index(cell.bg, false);
  out.Fg = DosFromAnsi(out.AnsiFg);
  out.Bg = DosFromAnsi(out.AnsiBg);
  out.Bold = cell.attrs.bold != 0;
  out.Blink = cell.attrs.blink != 0;
  out.Reverse = cell.attrs.reverse != 0;
  out.Underline = static_cast<int>(cell.attrs.underline);
  out.Italic = cell.attrs.italic != 0;
  out.Strike = cell.attrs.strike != 0;
  out.RgbFg = emu_->Rgb(cell.fg);
  out.RgbBg = emu_->Rgb(cell.bg);
  return out;
}

std::string PtyProgram::RowText(int row) const {
  std::u32string text;
  for (int col = 1; col <= cols_; ++col) {
    const ScreenCell cell = Cell(col, row);
    // The marker is not a character, and Utf8 would turn it into four meaningless bytes.
    if (cell.Chars[0] != static_cast<char32_t>(-1))
      text += cell.Chars;  // -1: a wide glyph's right half
  }
  return Utf8(text);
}

// Returns the topmost matching row; rows start at 1, so 0 is free to mean "not found".
int PtyProgram::FindRow(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row)
    if (RowText(row).find(text) != std::string::npos) return row;
  return 0;
}

std::string PtyProgram::ScreenText() const {
  std::string out;
  for (int row = 1; row <= rows_; ++row) out += RowText(row) + "\n";
  return out;
}

bool PtyProgram::CursorVisible() const {
  return emu_->CursorVisible;
}
bool PtyProgram::AltScreen() const {
  return emu_->AltScreen;
}
// Replays the mode changes in raw_ from the start of the run, so the last set or reset of a mode
// wins.
bool PtyProgram::MouseReporting() const {
  // Read from the bytes: libvterm 0.1 takes only the first mode of a DEC private mode set or
  // reset that names several, as "ESC [ ? 1006 ; 1000 h" does.
  std::set<int> on;
  for (size_t at = raw_.find("\x1b[?"); at != std::string::npos; at = raw_.find("\x1b[?", at)) {
    at += 3;
    // Starts with one 0 for the digits to build on, and each ';' adds another: "1006;1000" becomes
    // 1006 and 1000.
    std::vector<int> modes{0};
    size_t end = at;
    for (; end < raw_.size(); ++end) {
      const char c = raw_[end];
      if (c >= '0' && c <= '9') {
        modes.back() = modes.back() * 10 + (c - '0');
      } else if (c == ';') {
        modes.push_back(0);
      } else {
        break;
      }
    }
    // Skips a sequence cut off at the end of the output or ending in another letter. The search
    // goes on from at, already past this prefix.
    if (end == raw_.size() || (raw_[end] != 'h' && raw_[end] != 'l')) continue;
    for (int mode : modes) {
      if (raw_[end] == 'h')
        on.insert(mode);
      else
        on.erase(mode);
    }
  }
  // One of these modes is enough; 1006 on its own does not count.
  for (int mode : {9, 1000, 1002, 1003})
    if (on.count(mode) != 0) return true;
  return false;
}

int PtyProgram::CursorCol() const {
  VTermPos pos;
  vterm_state_get_cursorpos(emu_->State, &pos);
  return pos.col + 1;
}

int PtyProgram::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(emu_->State, &pos);
  return pos.row + 1;
}

void PtyProgram::Resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  // The emulator changes size before the program is told, so the redraw that follows is laid out
  // at the new size.
  vterm_set_size(emu_->Vt, rows, cols);
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(cols);
  size.ws_row = static_cast<unsigned short>(rows);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH to the program
}

// On Linux the master side reports the modes the program has set on its terminal. If the call
// fails, the result stays all zero.
struct termios PtyProgram::TtyModes() const {
  struct termios modes {};
  tcgetattr(master_, &modes);
  return modes;
}

void PtyProgram::Signal(int sig) {
  // Does nothing once the program has been reaped, as its id may have been given to another
  // process.
  if (pid_ > 0 && !status_) kill(pid_, sig);
}

}  // namespace morvaken::e2e
