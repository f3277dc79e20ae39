// Runs a program in a pseudo-terminal and keeps a libvterm terminal emulator fed with everything it
// writes, so a test can look at the screen the way a user would see it, press keys, resize the
// window and send signals. The emulator answers nothing: bytes go to the program only when a test
// sends keys.
//
// Positions are the program's own: column 1..cols, row 1..rows, (1, 1) top left. Every wait has an
// upper bound; none of them fails a test by itself, each says whether its condition came true.
//
// The benchmark (bench/) measures through it too: when output arrived, how many bytes, and the
// program's peak memory at its end.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvaken::e2e {

struct Launch {
  std::string Path;
  std::vector<std::string> Args;  // after argv[0]
  std::string WorkingDir = ".";
  std::vector<std::string> Env;  // the whole environment, "NAME=value"
  int Cols = 80;
  int Rows = 25;
};

// TERM, LANG and LC_ALL as given, with PATH and HOME, and nothing else from the test's environment.
std::vector<std::string> TerminalEnv(const std::string& term = "xterm-256color",
                                     const std::string& locale = "C.UTF-8");

// `path` started in `dir` with `env` as its whole environment, no arguments, 80x25.
Launch LaunchIn(std::string path, std::string dir, std::vector<std::string> env = TerminalEnv());

// One cell as the emulator holds it. Colours come as the 16-colour text palette the program draws
// in (Fg 0..15, Bg 0..15: 1 blue, 4 red, 14 yellow...), mapped back from the terminal's ANSI order;
// -1 is the terminal's default colour and -2 a colour outside the 16. `AnsiFg`/`AnsiBg` are the
// terminal's own indexes. Bold is not folded into the colour.
struct ScreenCell {
  // A blank for an erased cell: terminals clear with erase sequences, not by writing blanks.
  std::u32string Chars = U" ";
  int Fg = -1;
  int Bg = -1;
  int AnsiFg = -1;
  int AnsiBg = -1;
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
  int Underline = 0;  // libvterm's kind: 1 single, 2 double, 3 curly
  bool Italic = false;
  bool Strike = false;
  // The colours as shown, 0xRRGGBB, the default colours included.
  uint32_t RgbFg = 0;
  uint32_t RgbBg = 0;
};

struct ExitStatus {
  bool Exited = false;  // ended by exit(): `Code` holds the exit code
  int Code = 0;
  bool Signaled = false;  // ended by a signal: `Signal` holds it
  int Signal = 0;
  long MaxRssKb = 0;  // its peak resident memory
};

enum class Key {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kInsert,
  kDelete,
  kEnter,
  kTab,
  kBackTab,
  kBackspace,
  kEsc,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

class PtyProgram {
 public:
  // Starts the program; throws std::runtime_error when the pseudo-terminal cannot be made.
  explicit PtyProgram(const Launch& launch);
  ~PtyProgram();  // kills the program if it still runs
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Raw bytes to the program, in one write.
  void SendKeys(std::string_view bytes);
  // A key as the emulated terminal encodes it in its current modes (e.g. "\x1bOA" for Up once the
  // program has asked for application cursor keys). Esc is followed by a short pause while the
  // output keeps being read, so the next key cannot join it into a sequence.
  void SendKey(Key key);
  // Alt+ch: Esc and the character in one write, as a terminal sends it.
  void SendAlt(char ch);
  // SendKey() or SendKeys(), then WaitSettled(): a keystroke and the screen it leads to.
  bool Press(Key key);
  bool Type(std::string_view bytes);

  // Reads output until none has come for `quiet_ms` (true) or `max_ms` have passed (false). True
  // at once when the program's side of the terminal has closed.
  bool WaitSettled(int quiet_ms = 150, int max_ms = 5000);
  // Reads output until `done` holds (true) or `max_ms` have passed (false).
  bool WaitUntil(const std::function<bool()>& done, int max_ms = 5000);
  // Until some row of the screen contains `text` (UTF-8).
  bool WaitForText(std::string_view text, int max_ms = 5000);
  // Until the program has ended; reads all of its output first. Nothing when `max_ms` passed.
  std::optional<ExitStatus> WaitExit(int max_ms = 5000);

  // --- Steps many tests take (tests/pty/pty_steps.h turns them into test failures) -------------
  // Until the picker is whole: its help box is up, then the output has settled. The help box
  // stands in the same place on every terminal type, in every locale and at 24 lines as at 25.
  bool WaitForPicker(int max_ms = 5000, int quiet_ms = 150);
  // Esc on the sheet, until the exit menu is up and the output has settled.
  bool OpenExitMenu(int max_ms = 5000, int quiet_ms = 150);
  // From the sheet: the exit menu, "S", and until the picker is back (the character stored).
  bool SaveAndReturn(int max_ms = 5000, int quiet_ms = 150);
  // Until the program has ended, as WaitExit: "exit N", "signal N", or "running" when `max_ms`
  // passed first.
  std::string Ending(int max_ms = 5000);

  ScreenCell Cell(int col, int row) const;
  std::string RowText(int row) const;  // UTF-8
  // The first row (1-based) containing `text`, or 0.
  int FindRow(std::string_view text) const;
  std::string ScreenText() const;  // all rows, one '\n' after each

  bool CursorVisible() const;
  bool AltScreen() const;  // the program's full screen is up
  // The program has the terminal report the mouse's buttons (modes 9, 1000, 1002 or 1003 set).
  bool MouseReporting() const;
  int CursorCol() const;
  int CursorRow() const;
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }

  // Changes the window size; the program receives SIGWINCH.
  void Resize(int cols, int rows);
  void Signal(int sig);
  pid_t Pid() const { return pid_; }
  bool Running() const { return !status_.has_value(); }

  // Just before the program was started.
  std::chrono::steady_clock::time_point Started() const { return started_; }
  // When the last output was read; Started() before any.
  std::chrono::steady_clock::time_point LastOutputAt() const { return last_output_; }

  // The terminal's modes as the program left them (the pseudo-terminal keeps them after it ends).
  struct termios TtyModes() const;

  // Every byte the program wrote to the terminal, in order.
  const std::string& RawOutput() const { return raw_; }

 private:
  struct Emulator;
  // Reads what is there within `timeout_ms`; the number of bytes read.
  size_t Pump(int timeout_ms);
  void Reap(bool wait);

  int master_ = -1;
  pid_t pid_ = -1;
  bool eof_ = false;
  int cols_, rows_;
  std::optional<ExitStatus> status_;
  std::chrono::steady_clock::time_point started_, last_output_;
  std::string raw_;
  std::unique_ptr<Emulator> emu_;
};

// The words the steps wait for: the picker's help box's last line, the exit menu's first, the
// sheet's title.
inline constexpr std::string_view kPickerHelpLine = "<ESC> to exit MORVAKEN";
inline constexpr std::string_view kExitMenuSaveLine = "ave and exit this character";
inline constexpr std::string_view kSheetTitle = "Character Stats Window";

// Where the sheet shows the saved-game name, the field a character opens on.
inline constexpr int kSaveNameCol = 20;
inline constexpr int kSaveNameRow = 2;
inline constexpr int kSaveNameWidth = 19;

// The two cells look the same: their characters, colours, bold, blink and reverse.
bool SameLook(const ScreenCell& a, const ScreenCell& b);

// The characters of `len` cells from (col, row).
std::u32string CellChars(const PtyProgram& p, int col, int row, int len);

// The saved-game name field as it stands on the sheet, trailing blanks included.
std::string SaveNameField(const PtyProgram& p);
// `text` as that field shows it: padded with blanks to the field's width.
std::string AsSaveNameField(std::string_view text);

// The process's state letter from /proc ('T' stopped by a signal, 'Z' ended and not yet reaped),
// or '?' when there is none to read.
char ProcessState(pid_t pid);

// "exit N" or "signal N".
std::string Describe(const ExitStatus& status);

// The screen's text as one line: its rows without their trailing blanks, the empty ones left out,
// joined by a blank (for a notice that wraps at the terminal's width).
std::string ScreenAsOneLine(const PtyProgram& p);

// UTF-8 of one code point string.
std::string Utf8(std::u32string_view text);

}  // namespace morvaken::e2e
