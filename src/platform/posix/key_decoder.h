// The keys in what the terminal sends: bytes, and the KEY_* codes ncurses makes of the sequences
// terminfo knows, in; the program's keys and pointer events out. Pure: it reads through the
// functions it is given (the inputs, and the mouse reports of a KEY_MOUSE among them), so
// tests and the fuzzer feed it made-up input, and it keeps everything it read ahead itself.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "base/keys.h"

namespace morvaken::posix {

// An input as wgetch gives it: a byte (0..255), a KEY_* code of ncurses (KEY_MIN and up), or one of
// the signal events below; kNoInput when nothing came in time (ncurses' ERR).
inline constexpr int kNoInput = -1;
// Signals the terminal noted, handed in as inputs beyond ncurses' own codes (which end at
// KEY_MAX, 0777).
inline constexpr int kSuspendEvent = 0x1000;
inline constexpr int kContinueEvent = 0x1001;

// Inputs the decoder hands back untouched for the terminal to act on: ncurses' KEY_RESIZE and
// the two events.
bool IsEvent(int input);

// One mouse report as ncurses' getmouse gives it: the button state, and the cell counted from 0.
struct MouseReport {
  unsigned long Buttons = 0;
  int X = 0, Y = 0;
};
// The pointer event in a mouse report: a press of the left button (also its click or double
// click, had ncurses made one of its presses: which press is a double click the terminal above
// tells), the wheel (buttons 4 and 5). Nothing for a release, any other button, or a cell outside
// the 80x25 grid.
std::optional<Pointer> PointerFromMouseReport(const MouseReport& report);

// What one step of decoding gives.
struct Decoded {
  enum DecodedKind {
    kNothing,  // nothing is waiting: the caller waits for the keyboard
    kKey,      // `Key` is a key for the program
    kPointer,  // `Point` is a pointer event for the program
    kDropped,  // the input made no key the program gets (read on)
    kEvent,    // `Event` is an event for the terminal
  };
  DecodedKind Kind = kNothing;
  KeyPress Key;
  Pointer Point;
  int Event = 0;
};

class KeyDecoder {
 public:
  // `input(wait_ms)`: the next input within wait_ms milliseconds (0: only what is there already),
  // or kNoInput.
  using Input = std::function<int(int wait_ms)>;
  // `mouse()`: the reports that the KEY_MOUSE just read stands for (several may come together: a
  // press and its release, two clicks), as getmouse gives them, newest first.
  using MouseReports = std::function<std::vector<MouseReport>()>;
  // For the rest of a character split between two writes.
  static constexpr int kContinuationMs = 50;

  KeyDecoder(Input input, MouseReports mouse)
      : input_(std::move(input)), mouse_(std::move(mouse)) {}

  // Decodes the next key from what it holds and what is waiting, without waiting for the
  // keyboard (beyond kContinuationMs inside one character). Reads at least one input unless it
  // gives kNothing.
  Decoded Next();

  // Keeps `input`, which the caller read after everything the decoder holds, to be decoded in
  // its turn.
  void Unread(int input) { unread_.push_back(input); }
  // True when what it holds, read ahead, includes a keyboard input (not only events).
  bool HoldsKeyInput() const;

 private:
  // One character, or when `FunctionKey` is set a KEY_* code, an event or (KEY_MOUSE) the
  // pointer event `Point`.
  struct RawKey {
    uint32_t Ch = 0;
    bool FunctionKey = false;
    Pointer Point{};
  };

  int NextInput(int wait_ms);
  // The character that starts with `first`; false when its bytes make none (they are dropped and
  // what follows them is kept).
  bool Decode(int first, RawKey& key);
  // The next character or code from what is held or waiting; false when nothing is.
  bool NextRawKey(RawKey& key);
  // The key `key` stands for, reading what belongs to it; nothing for a key the program does not
  // get.
  std::optional<KeyPress> Translate(const RawKey& key);
  std::optional<KeyPress> AfterEscape();
  // After ESC [ and ESC O: the cursor and function keys terminfo did not make into codes, and a
  // mouse report ncurses did not take; nothing for any other sequence, which is dropped whole.
  std::optional<KeyPress> AfterCsi();
  std::optional<KeyPress> AfterSs3();
  std::optional<KeyPress> X10Report();

  Input input_;
  MouseReports mouse_;
  std::deque<Pointer> pointers_;  // of the last KEY_MOUSE, oldest first, not yet handed on
  std::deque<int> unread_;  // inputs read ahead of a character they turned out not to belong to
  std::deque<RawKey> pushed_back_;
};

}  // namespace morvaken::posix
