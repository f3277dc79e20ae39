// A terminal of 80x24, the size most terminals open with: it shows rows 1 to 24 of the same
// screen as 80x25, with every screen's cursor and window on them, and row 25 gives way; but where
// row 25 is the way out (the sheet's move prompt with its <ESC>) it takes row 24, in place of the
// bottom border there. The picker's row 25, only its bottom border, gives way.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "pty_steps.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

constexpr int kLightGrey = 7, kRed = 4;
constexpr int kHardwareCursor = -1;
constexpr const char* kMovePrompt = "Use cursor keys to move, <ESC> when finished";

struct ShortCase {
  const char* Name;
  std::vector<Key> Keys;  // from the picker
  const char* Shows;      // on the screen once the keys are in
  // The cursor: the highlighted cell and its background, or kHardwareCursor where the terminal's
  // own cursor shows.
  int Col, Row, Bg;
  bool SideWindow;    // the side window is up, its frame down to row 24
  const char* Row25;  // what row 25 shows at 25 lines
  bool Row25OnRow24;  // at 24 lines row 24 shows row 25 (the way out)
};

void PrintTo(const ShortCase& c, std::ostream* os) {
  *os << c.Name;
}

const ShortCase kCases[] = {
    {"Picker", {}, kPickerHelpLine.data(), 2, 14, kRed, false, "\u255A\u2550", false},
    {"SheetWithTheHelpWindow", {Key::kEnter}, "Help Window", 20, 2, kRed, true, kMovePrompt, true},
    {"RaceSexList",
     {Key::kEnter, Key::kPgDn, Key::kPgDn},
     "Current-=>",
     15,
     13,
     kRed,
     true,
     kMovePrompt,
     true},
    {"ClassList",
     {Key::kEnter, Key::kPgDn, Key::kPgDn, Key::kDown},
     "Current-=>",
     15,
     14,
     kRed,
     true,
     kMovePrompt,
     true},
    {"AlignmentList",
     {Key::kEnter, Key::kPgDn, Key::kPgDn, Key::kDown, Key::kDown},
     "Current-=>",
     15,
     15,
     kRed,
     true,
     kMovePrompt,
     true},
    {"Spellbook",
     {Key::kEnter, Key::kEnd, Key::kLeft, Key::kLeft},
     "spells in your spellbook?",
     3,
     23,
     kLightGrey,
     true,
     kMovePrompt,
     true},
    {"Backpack",
     {Key::kEnter, Key::kEnd, Key::kLeft, Key::kEnter},
     "BACKPACK",
     57,
     16,
     kHardwareCursor,
     true,
     kMovePrompt,
     true},
    {"ExitMenu",
     {Key::kEnter, Key::kEsc},
     kExitMenuSaveLine.data(),
     0,
     0,
     0,
     true,
     kMovePrompt,
     true},
};

class ShortTerminalTest : public testing::TestWithParam<ShortCase> {
 protected:
  // Vaelis, a mage (the spellbook asks), and Odo in "Into the Darkmoon".
  void SetUp() override {
    fixture::SaveFixture()
        .SaveName("Into the Darkmoon")
        .Member(0, "Vaelis")
        .Strength(0, 17, 17)
        .HitPoints(0, 40, 52)
        .Class(0, 3)
        .Level(0, 1, 7)
        .Member(1, "Odo")
        .WriteTo(dir_.Path(), 0);
  }

  // The program at `rows` lines, past the case's keys.
  std::unique_ptr<PtyProgram> Reach(const ShortCase& c, int rows) {
    Launch launch = LaunchIn(MORVAKEN_BINARY, dir_.Path());
    launch.Rows = rows;
    auto p = std::make_unique<PtyProgram>(launch);
    EXPECT_TRUE(p->WaitForPicker()) << p->ScreenText();
    for (Key key : c.Keys) p->Press(key);
    EXPECT_TRUE(p->WaitForText(c.Shows)) << p->ScreenText();
    p->WaitSettled();
    return p;
  }

  fixture::TempDir dir_;
};

TEST_P(ShortTerminalTest, ShowsRowsOneTo24OfTheSameScreenWithItsCursorAndWindow) {
  const ShortCase& c = GetParam();
  auto p24 = Reach(c, 24);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(p24->FindRow("MORVAKEN needs"), 0) << "the size notice at 80x24";
  if (c.Bg == kHardwareCursor) {
    EXPECT_TRUE(p24->CursorVisible());
    EXPECT_EQ(p24->CursorCol(), c.Col);
    EXPECT_EQ(p24->CursorRow(), c.Row);
  } else if (c.Row != 0) {
    EXPECT_EQ(p24->Cell(c.Col, c.Row).Bg, c.Bg) << "the highlight\n" << p24->ScreenText();
    EXPECT_FALSE(p24->CursorVisible());
  }
  if (c.SideWindow && !c.Row25OnRow24) {
    EXPECT_EQ(p24->Cell(45, 24).Chars, U"\u255A") << p24->ScreenText();
    EXPECT_EQ(p24->Cell(80, 24).Chars, U"\u255D") << p24->ScreenText();
  }

  // The same keys at 80x25: rows 1 to 23 and the cursor as at 24 lines, row 24 as there or as
  // row 25 there, and row 25 besides.
  auto p25 = Reach(c, 25);
  ASSERT_FALSE(HasFailure());
  if (c.SideWindow) {
    EXPECT_EQ(p25->Cell(45, 24).Chars, U"\u255A") << p25->ScreenText();
    EXPECT_EQ(p25->Cell(80, 24).Chars, U"\u255D") << p25->ScreenText();
  }
  int differing = 0;
  for (int row = 1; row <= 24; ++row) {
    const int row_at_25 = row == 24 && c.Row25OnRow24 ? 25 : row;
    for (int col = 1; col <= 80; ++col)
      if (!SameLook(p24->Cell(col, row), p25->Cell(col, row_at_25)) && ++differing <= 5)
        ADD_FAILURE() << "(" << col << ", " << row << ") differs from (" << col << ", " << row_at_25
                      << ") at 80x25";
  }
  EXPECT_EQ(differing, 0) << "at 24 lines:\n"
                          << p24->ScreenText() << "at 25:\n"
                          << p25->ScreenText();
  EXPECT_EQ(p24->CursorVisible(), p25->CursorVisible());
  if (p25->CursorVisible()) {
    EXPECT_EQ(p24->CursorCol(), p25->CursorCol());
    EXPECT_EQ(p24->CursorRow(), p25->CursorRow());
  }
  EXPECT_NE(p25->RowText(25).find(c.Row25), std::string::npos) << p25->ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Screens, ShortTerminalTest, testing::ValuesIn(kCases),
                         CaseName<ShortCase>);

// Grown from 24 lines to 25, the terminal gets row 25 too and the sheet's border on row 24;
// shrunk back, the prompt takes row 24 again, and below 24 lines the notice comes.
TEST_F(ShortTerminalTest, GrowingToTwentyFiveLinesBringsRowTwentyFiveAndShrinkingTakesItAway) {
  auto p = Reach(kCases[1], 24);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(p->Cell(20, 2).Bg, kRed);
  p->Resize(80, 25);
  EXPECT_TRUE(p->WaitUntil([&] { return p->RowText(25).find(kMovePrompt) != std::string::npos; }))
      << p->ScreenText();
  EXPECT_EQ(p->Cell(45, 24).Chars, U"\u255A") << p->ScreenText();
  p->Resize(80, 24);
  EXPECT_TRUE(p->WaitUntil([&] { return p->RowText(24).find(kMovePrompt) != std::string::npos; }))
      << p->ScreenText();
  EXPECT_EQ(p->FindRow("MORVAKEN needs"), 0);
  p->Resize(80, 23);
  EXPECT_TRUE(p->WaitForText("MORVAKEN needs 80x24; this terminal is 80x23.")) << p->ScreenText();
  p->Resize(80, 24);
  EXPECT_TRUE(p->WaitForText("Help Window")) << p->ScreenText();
  p->WaitSettled();
  EXPECT_EQ(p->Cell(20, 2).Bg, kRed) << "the field being typed into";
  ASSERT_NO_FATAL_FAILURE(OpenExitMenu(*p));
  p->SendKeys("Q");
  ASSERT_NO_FATAL_FAILURE(WaitForPicker(*p));
  p->SendKey(Key::kEsc);
  ExpectEndsWithZero(*p);
}

// Below 24 lines the notice comes, its lines as wide as the terminal: a line that fills all 77
// columns keeps its last word and stands alone on its row.
TEST_F(ShortTerminalTest, BelowTwentyFourLinesTheNoticeFillsTheWidth) {
  Launch launch = LaunchIn(MORVAKEN_BINARY, dir_.Path());
  launch.Cols = 77;
  launch.Rows = 23;
  PtyProgram p(launch);
  ASSERT_TRUE(p.WaitForText("leave.")) << p.ScreenText();
  p.WaitSettled();
  EXPECT_EQ(p.RowText(1),
            "MORVAKEN needs 80x24; this terminal is 77x23. Make it larger, or press Esc to");
  EXPECT_EQ(p.RowText(2).substr(0, 7), "leave. ");
  p.SendKey(Key::kEsc);
  ExpectEndsWithZero(p);
}

}  // namespace
}  // namespace morvaken::e2e
