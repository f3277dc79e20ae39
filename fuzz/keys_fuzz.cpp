// Fuzz target: the POSIX terminal's key decoder on any input. It must always make progress and
// end: every key it gives used up at least one input, it says "nothing" only when it has read all
// that was waiting and holds nothing back, and every key it gives is one the program knows how to
// take (a character, or 0 and an extended code, or a pointer event on the 80x25 grid).
//
// Input: the bytes the terminal sends, with 0xFE as an escape for what is not a byte: FE FE is the
// byte FE, FE FF a pause (nothing waiting for a moment), FE FD and FE FC the suspend and continue
// events, FE FB n a KEY_MOUSE whose mouse report is made of n, FE n any other ncurses KEY_* code
// (KEY_MIN + n, KEY_RESIZE among them).
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/posix/key_decoder.h"

// Last: its macros clash with the standard headers.
#include <curses.h>

namespace {

using morvaken::posix::Decoded;
using morvaken::posix::KeyDecoder;

constexpr int kPause = -2;

void Fail(const char* what) {
  std::fprintf(stderr, "keys fuzz: %s\n", what);
  std::abort();
}

// A mouse report as ncurses gives it: presses, releases and the wheel, on cells all over the grid
// and just off it.
morvaken::posix::MouseReport ReportOf(uint8_t n) {
  const unsigned long buttons[] = {BUTTON1_PRESSED, BUTTON1_RELEASED, BUTTON4_PRESSED,
                                   BUTTON5_PRESSED};
  return {buttons[n % 4], n * 7 % 82 - 1, n % 27 - 1};
}

std::vector<int> Inputs(const uint8_t* data, size_t size,
                        std::vector<morvaken::posix::MouseReport>& reports) {
  std::vector<int> out;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != 0xFE || i + 1 == size) {
      out.push_back(data[i]);
      continue;
    }
    const int n = data[++i];
    if (n == 0xFE)
      out.push_back(0xFE);
    else if (n == 0xFF)
      out.push_back(kPause);
    else if (n == 0xFD)
      out.push_back(morvaken::posix::kSuspendEvent);
    else if (n == 0xFC)
      out.push_back(morvaken::posix::kContinueEvent);
    else if (n == 0xFB && i + 1 < size) {
      out.push_back(KEY_MOUSE);
      reports.push_back(ReportOf(data[++i]));
    } else {
      out.push_back(KEY_MIN + n);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The terminal decodes in the user's locale; UTF-8 is the one with multi-byte characters.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) Fail("no C.UTF-8 locale");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<morvaken::posix::MouseReport> reports;
  const std::vector<int> inputs = Inputs(data, size, reports);
  size_t next = 0;
  size_t next_report = 0;
  bool saw_end = false;  // the last call of the input function found nothing
  KeyDecoder decoder(
      [&](int wait_ms) {
        if (wait_ms < 0 || wait_ms > KeyDecoder::kContinuationMs) Fail("an unbounded wait");
        saw_end = next == inputs.size() || inputs[next] == kPause;
        if (next == inputs.size()) return morvaken::posix::kNoInput;
        const int got = inputs[next++];
        return got == kPause ? morvaken::posix::kNoInput : got;
      },
      [&] {
        // Each KEY_MOUSE its own report, in turn (any other KEY_* code near it may be KEY_MOUSE
        // too).
        std::vector<morvaken::posix::MouseReport> one;
        if (next_report < reports.size()) one.push_back(reports[next_report++]);
        return one;
      });

  size_t outputs = 0;
  for (size_t calls = 0;; ++calls) {
    if (calls > 2 * inputs.size() + 2) Fail("the decoder is stuck");
    saw_end = false;
    const Decoded got = decoder.Next();
    if (got.Kind == Decoded::kNothing) {
      if (!saw_end) Fail("nothing, without having looked for input");
      if (decoder.HoldsKeyInput()) Fail("nothing, while holding input back");
      if (next == inputs.size()) break;
      continue;
    }
    if (++outputs > next) Fail("more keys than inputs read");
    if (got.Kind == Decoded::kEvent && !morvaken::posix::IsEvent(got.Event))
      Fail("an event that is none");
    if (got.Kind == Decoded::kPointer) {
      const morvaken::Pointer& p = got.Point;
      if (p.What == morvaken::Pointer::Action::kNone) Fail("a pointer event of no action");
      if (p.Column < 1 || p.Column > 80 || p.Row < 1 || p.Row > 25) Fail("a pointer off the grid");
    } else if (got.Kind == Decoded::kKey && got.Key.IsPointer()) {
      Fail("a pointer event as a key");
    } else if (got.Kind == Decoded::kKey && (got.Key.LastKey == 0) == (got.Key.LastScan == 0)) {
      Fail("a key that is neither a character nor an extended key");
    }
  }
  return 0;
}
