// The notice a terminal too small for the screen shows, on every platform: its words, wrapped at
// blanks to the terminal's width, and the keys it takes.
#include "screen/size_notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvaken {
namespace {

TEST(SizeNotice, WordsWrappedAtBlanksWithinTheTerminal) {
  const struct {
    int Cols, Rows;
    bool Editing;
    std::vector<std::string> Lines;
  } cases[] = {
      {80,
       23,
       false,
       {"MORVAKEN needs 80x24; this terminal is 80x23. Make it larger, or press Esc to", "leave."}},
      {80,
       23,
       true,
       {"MORVAKEN needs 80x24; this terminal is 80x23. Make it larger to go on editing."}},
      {100,
       20,
       false,
       {"MORVAKEN needs 80x24; this terminal is 100x20. Make it larger, or press Esc to leave."}},
      {60,
       20,
       false,
       {"MORVAKEN needs 80x24; this terminal is 60x20. Make it", "larger, or press Esc to leave."}},
      {30,
       3,
       true,
       {"MORVAKEN needs 80x24; this", "terminal is 30x3. Make it", "larger to go on editing."}},
      // No more lines than the terminal has rows.
      {10, 2, false, {"MORVAKEN", "needs"}},
      // A word wider than the terminal is cut.
      {5, 4, false, {"MORVA", "KEN", "needs", "80x24"}},
      {0, 0, false, {"M"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Cols) + "x" + std::to_string(c.Rows) +
                 (c.Editing ? " editing" : " picker"));
    const std::vector<std::string> lines = SizeNoticeLines(c.Cols, c.Rows, c.Editing);
    EXPECT_EQ(lines, c.Lines);
    for (const std::string& line : lines)
      EXPECT_LE(static_cast<int>(line.size()), std::max(c.Cols, 1)) << line;
  }
}

TEST(SizeNotice, OnlyEscOrQLeaveAndOnlyInThePicker) {
  const struct {
    const char* Name;
    KeyPress Key;
    bool LeavesPicker;
  } cases[] = {
      {"Esc", {27, 0}, true},
      {"q", {'q', 0}, true},
      {"Q", {'Q', 0}, true},
      {"x", {'x', 0}, false},
      {"Enter", {13, 0}, false},
      {"Ctrl+C", {3, 0}, false},
      {"Alt+Q", {0, keys::kAltQ}, false},
      {"Up", {0, keys::kUp}, false},
      // Extended code 27 or 113 is no Esc and no q.
      {"0 then 27", {0, 27}, false},
      {"0 then q", {0, 'q'}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(SizeNoticeLeaves(c.Key, false), c.LeavesPicker);
    EXPECT_FALSE(SizeNoticeLeaves(c.Key, true)) << "a key left while a character was open";
  }
}

// A line as long as the width, with a blank right after it, is full: its last word stays on it.
TEST(SizeNotice, ALineThatFillsTheWidthKeepsItsLastWord) {
  const struct {
    int Cols, Rows;
    bool Editing;
    std::vector<std::string> Lines;
  } cases[] = {
      {77,
       24,
       false,
       {"MORVAKEN needs 80x24; this terminal is 77x24. Make it larger, or press Esc to", "leave."}},
      {77,
       23,
       false,
       {"MORVAKEN needs 80x24; this terminal is 77x23. Make it larger, or press Esc to", "leave."}},
      {69,
       23,
       true,
       {"MORVAKEN needs 80x24; this terminal is 69x23. Make it larger to go on", "editing."}},
      {45,
       23,
       false,
       {"MORVAKEN needs 80x24; this terminal is 45x23.", "Make it larger, or press Esc to leave."}},
      // The third line fills the width.
      {13,
       5,
       false,
       {"MORVAKEN", "needs 80x24;", "this terminal", "is 13x5. Make", "it larger, or"}},
      // A word cut at the width, then a line that fills it.
      {7, 3, false, {"MORVAKE", "N needs", "80x24;"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Cols) + "x" + std::to_string(c.Rows));
    const std::vector<std::string> lines = SizeNoticeLines(c.Cols, c.Rows, c.Editing);
    EXPECT_EQ(lines, c.Lines);
  }
}

// 24 lines are enough (row 25 gives way); one column or line fewer is not.
TEST(SizeNotice, ScreenFromEightyByTwentyFourUp) {
  const struct {
    int Cols, Rows;
    bool Screen;
  } cases[] = {
      {80, 25, true},  {80, 24, true},  {200, 60, true}, {80, 23, false},
      {79, 24, false}, {79, 25, false}, {0, 0, false},   {-1, 30, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShowsScreen(c.Cols, c.Rows), c.Screen) << c.Cols << "x" << c.Rows;
}

}  // namespace
}  // namespace morvaken
