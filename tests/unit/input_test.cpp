/*
 * Checks cursor shapes and key reading against a ScriptedTerminal, which is loaded with keys and
 * then asked what it was shown and set to. ReadKeyPress takes one key per call into the screen's
 * Key and shows the screen first, unless the terminal reports that keys are already waiting.
 */
#include "screen/input.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "screen/scripted_terminal.h"

namespace morvaken {
namespace {

TEST(SetCursorShape, GivesTheWordForTheModeReadOnEveryCall) {
  struct Case {
    bool Mono;
    int Shape;
    uint16_t Word;
  };
  // The mode flips between calls, so a word worked out once and kept would fail.
  const Case cases[] = {{false, kCursorNormal, 0x0607},
                        {true, kCursorNormal, 0x0C0D},
                        {false, kCursorHidden, 0x2000},
                        {true, kCursorHidden, 0x2000},
                        {false, kCursorNormal, 0x0607}};
  ScriptedTerminal term;
  Screen screen(term);
  for (const Case& c : cases) {
    term.SetMonochrome(c.Mono);
    SetCursorShape(screen, c.Shape);
    EXPECT_EQ(term.CursorType(), c.Word) << "mono " << c.Mono << " shape " << c.Shape;
  }
  EXPECT_EQ(term.CursorTypes().size(), std::size(cases));
}

TEST(ReadKeyPress, ShowsTheScreenThenReadsOneKeyOrAnExtendedPair) {
  ScriptedTerminal term;
  term.Extended(keys::kUp).Key(keys::kEnter).Extended(keys::kF10).Type("a");
  Screen screen(term);
  // Neither 99 occurs in the expected values, so a read that leaves a stale key or scan is
  // noticed.
  screen.Key = KeyPress{99, 99};
  struct Expect {
    uint8_t Key, Scan;
  };
  const Expect expected[] = {{0, 72}, {13, 0}, {0, 68}, {'a', 0}};
  int shows = 0;
  for (const Expect& e : expected) {
    ReadKeyPress(screen);
    EXPECT_EQ(screen.Key.LastKey, e.Key);
    EXPECT_EQ(screen.Key.LastScan, e.Scan);
    EXPECT_EQ(term.ShowCount(), ++shows);
  }
  EXPECT_EQ(term.KeysLeft(), 0u);
}

// A paste: while more keys wait, none of them is shown; the screen is shown once, when the reads
// have caught up with the keys.
TEST(ReadKeyPress, KeysAlreadyWaitingAreReadWithoutShowingTheScreen) {
  ScriptedTerminal term;
  term.ReportKeysWaiting(true);
  const std::string paste(1000, 'x');
  term.Type(paste);
  Screen screen(term);
  for (size_t i = 0; i < paste.size(); ++i) {
    ReadKeyPress(screen);
    EXPECT_EQ(screen.Key, (KeyPress{'x', 0}));
  }
  EXPECT_EQ(term.ShowCount(), 0);
  // The script is used up here, so the read shows the screen once and then throws.
  EXPECT_THROW(ReadKeyPress(screen), ScriptExhausted);
  EXPECT_EQ(term.ShowCount(), 1) << "not shown before waiting for the next key";
}

}  // namespace
}  // namespace morvaken
