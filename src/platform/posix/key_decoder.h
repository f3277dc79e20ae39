// The keys in what the terminal sends: bytes, and the KEY_* codes ncurses makes of the sequences
// terminfo knows, in; the program's keys out. Pure: it reads through a function it is given, so
// tests and the fuzzer feed it made-up input, and it keeps everything it read ahead itself.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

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

// A pointer event, handed in as one input beyond ncurses' codes (as the signal events are), which
// the decoder gives back as that pointer.
int PointerInput(const Pointer& point);
bool IsPointerInput(int input);
// The pointer event in a mouse report from ncurses (getmouse's button state, and its cell counted
// from 0): a press of the left button (or its click or double click, had ncurses made one of its
// presses), the wheel (buttons 4 and 5). Nothing for a release, any other button, or a cell
// outside the 80x25 grid.
std::optional<Pointer> PointerOfMouse(unsigned long buttons, int x, int y);

// Terminals report each press of the left button alone (the program asks ncurses for no click
// timing, so that a click is not delayed): a second press on the same cell soon after the first
// is made the double click that the Windows console and the page report themselves, and a third
// is a plain click again. `now_ms` is any steady clock in milliseconds.
class ClickPairing {
 public:
  static constexpr int64_t kDoubleClickMs = 400;
  Pointer Pair(Pointer point, int64_t now_ms);

 private:
  Pointer last_{};
  int64_t last_ms_ = 0;
};

// What one step of decoding gives.
struct Decoded {
  enum DecodedKind {
    kNothing,  // nothing is waiting: the caller waits for the keyboard
    kKey,      // `Key` is a key for the program
    kDropped,  // the input made no key the program gets (read on)
    kEvent,    // `Event` is an event for the terminal
  };
  DecodedKind Kind = kNothing;
  KeyPress Key;
  int Event = 0;
};

class KeyDecoder {
 public:
  // `input(wait_ms)`: the next input within wait_ms milliseconds (0: only what is there already),
  // or kNoInput.
  using Input = std::function<int(int wait_ms)>;
  // For the rest of a character split between two writes.
  static constexpr int kContinuationMs = 50;

  explicit KeyDecoder(Input input) : input_(std::move(input)) {}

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
  // One character, or when `FunctionKey` is set a KEY_* code or an event.
  struct RawKey {
    uint32_t Ch = 0;
    bool FunctionKey = false;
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
  std::deque<int> unread_;  // inputs read ahead of a character they turned out not to belong to
  std::deque<RawKey> pushed_back_;
};

// The escape delay in milliseconds from the value of ESCDELAY: a whole number of milliseconds up
// to a minute; anything else (unset, empty, "abc", "-5", "1e3") gives the program's own 25.
int EscDelayMs(const char* value);

}  // namespace morvaken::posix
