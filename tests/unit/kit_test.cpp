/*
 * Runs the screen helpers against an in-memory console or a scripted terminal and compares the
 * resulting cells, cursor and key state. The drawing tests mostly fill rows with dots first, so
 * that a cell written by mistake, or one that was missed, stands out. The cursor and key tests
 * wrap a scripted terminal in a Screen: the script supplies the keys, and the terminal records how
 * often the screen was shown and which cursor words it was sent. Several tests also pin down where
 * the cursor ends or which colours stay current, since later writes continue from there.
 */
#include "screen/kit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>

#include "screen/scripted_terminal.h"

namespace morvaken {
namespace {

// Row `row` of the screen filled with '.', so untouched cells are easy to see.
void Dots(Console& con, int row) {
  // Writing the last cell of the bottom row would scroll the screen, so that row gets 79 dots and
  // its column 80 stays as it was.
  con.GotoXY(1, row);
  con.Write(std::string(row == Console::kRows ? 79 : 80, '.'));
}

void DotRows(Console& con, int from, int to) {
  for (int row = from; row <= to; ++row) Dots(con, row);
}

// n must not be negative: the cast to size_t would turn it into a huge length.
std::string Repeat(uint8_t ch, int n) {
  return std::string(static_cast<size_t>(n), static_cast<char>(ch));
}

// Builds the string byte by byte because the codes lie above 127 and need a cast to char.
std::string Chars(std::initializer_list<uint8_t> codes) {
  std::string out;
  for (uint8_t c : codes) out.push_back(static_cast<char>(c));
  return out;
}

constexpr uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;
constexpr uint8_t kHorizontal = 205, kVertical = 186, kLightShade = 176;

// The padding is the width minus the text length, at least 0 and at most 20. With width 27 and
// "AB" the gap is 25, so 20 blanks follow and 22 characters are written, in columns 5 to 26.
TEST(WritePadded, WritesTheWholeTextThenBlanksUpToTheWidthButNeverMoreThanTwenty) {
  struct Case {
    const char* Name;
    int Width;
    std::string Text;
    std::string Written;  // what lands from column 5 on; the next cell must still be '.'
  };
  const Case cases[] = {
      {"longer than the width: not cut, no blanks", 5, "ABCDEFGH", "ABCDEFGH"},
      {"as long as the width: no blanks", 5, "ABCDE", "ABCDE"},
      {"shorter: blanks up to the width", 7, "AB", "AB     "},
      {"empty text", 7, "", "       "},
      {"25 short: only 20 blanks", 27, "AB", "AB" + std::string(20, ' ')},
      {"width 0", 0, "AB", "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Console con;
    Dots(con, 3);
    // Set after the dots are drawn, so the cells written by WritePadded differ from them in colour
    // as well.
    con.TextColor(14);
    con.TextBackground(4);
    WritePadded(con, 5, 3, c.Width, c.Text);
    // The column just past the last character written: "AB" padded to 7 ends in column 11, so end
    // is 12. The slice from 4 to end takes in one untouched dot on each side.
    const int end = 5 + static_cast<int>(c.Written.size());
    EXPECT_EQ(con.Text(3, 4, end), "." + c.Written + ".");
    // Checks the last cell, which is a blank in the padded cases: padding takes the current
    // colours too. Written must not be empty, or back() would be undefined.
    EXPECT_EQ(con.At(end - 1, 3), (Cell{static_cast<uint8_t>(c.Written.back()), 14, 4, false}));
    EXPECT_EQ(con.CursorColumn(), end);
  }
}

TEST(DrawFrame, DrawsCornersEdgesSidesAndBlankInteriorInCurrentColours) {
  Console con;
  DotRows(con, 1, 10);
  con.TextColor(14);
  con.TextBackground(1);
  // The arguments are left, top, right and bottom, all inclusive: columns 3 to 8 leave 8 - 3 - 1 =
  // 4 interior cells, and rows 2 to 5 leave interior rows 3 and 4.
  DrawFrame(con, 3, 2, 8, 5);
  EXPECT_EQ(con.Text(1, 2, 9), "........");
  EXPECT_EQ(con.Text(2, 2, 9),
            std::string(".") + char(kTopLeft) + Repeat(kHorizontal, 4) + char(kTopRight) + ".");
  for (int row : {3, 4})
    EXPECT_EQ(con.Text(row, 2, 9),
              std::string(".") + char(kVertical) + "    " + char(kVertical) + ".");
  EXPECT_EQ(con.Text(5, 2, 9), std::string(".") + char(kBottomLeft) + Repeat(kHorizontal, 4) +
                                   char(kBottomRight) + ".");
  EXPECT_EQ(con.Text(6, 2, 9), "........");
  EXPECT_EQ(con.At(5, 4), (Cell{' ', 14, 1, false}));
  EXPECT_EQ(con.At(8, 2), (Cell{kTopRight, 14, 1, false}));
  // The cursor ends after the last interior run.
  EXPECT_EQ(con.CursorColumn(), 8);
  // The last run fills columns 4 to 7 of row 4, which leaves the cursor on the right side, at
  // column 8. The interior is therefore written after the border.
  EXPECT_EQ(con.CursorRow(), 4);
}

TEST(DrawFrame, TwoColumnsWideHasCornersAndSidesOnly) {
  Console con;
  DotRows(con, 1, 10);
  // Columns 3 and 4 are both border, so the interior width is 0 and the dots at columns 2 and 5
  // must survive.
  DrawFrame(con, 3, 2, 4, 5);
  EXPECT_EQ(con.Text(2, 2, 5), std::string(".").append(Chars({kTopLeft, kTopRight})) + ".");
  for (int row : {3, 4})
    EXPECT_EQ(con.Text(row, 2, 5), std::string(".").append(Chars({kVertical, kVertical})) + ".");
  EXPECT_EQ(con.Text(5, 2, 5), std::string(".").append(Chars({kBottomLeft, kBottomRight})) + ".");
}

TEST(DrawFrame, TwoRowsHighHasCornersAndEdgesOnly) {
  Console con;
  DotRows(con, 1, 10);
  // Rows 2 and 3 are both border, so there is no row for sides or interior.
  DrawFrame(con, 3, 2, 8, 3);
  EXPECT_EQ(con.Text(1, 2, 9), "........");
  EXPECT_EQ(con.Text(2, 3, 8), char(kTopLeft) + Repeat(kHorizontal, 4) + char(kTopRight));
  EXPECT_EQ(con.Text(3, 3, 8), char(kBottomLeft) + Repeat(kHorizontal, 4) + char(kBottomRight));
  EXPECT_EQ(con.Text(4, 2, 9), "........");
}

// A write in column 80 moves the cursor on to the next row, which scrolls only from the bottom
// row. The second frame ends on row 24, one row short of that.
TEST(DrawFrame, FramesReachingColumnEightyDoNotScroll) {
  struct Case {
    int Y1, Y2;
  };
  for (const Case c : {Case{1, 5}, Case{6, 24}}) {
    SCOPED_TRACE(testing::Message() << "DrawFrame(45, " << c.Y1 << ", 80, " << c.Y2 << ")");
    Console con;
    DotRows(con, 1, 25);
    DrawFrame(con, 45, c.Y1, 80, c.Y2);
    EXPECT_EQ(con.At(45, c.Y1).Ch, kTopLeft);
    EXPECT_EQ(con.At(80, c.Y1).Ch, kTopRight);
    EXPECT_EQ(con.At(80, c.Y2).Ch, kBottomRight);
    // A scroll would shift the corners up a row and lose the dots on row 25, so these checks catch
    // it together.
    EXPECT_EQ(con.Text(c.Y1, 1, 44), std::string(44, '.'));
    EXPECT_EQ(con.Text(25, 1, 79), std::string(79, '.'));
  }
}

// The box covers columns 47 to 77 and rows 2 to 5, and its shadow lies one cell right and one cell
// down.
TEST(DrawPickerHelp, ShadowIsLightShadeBlueOnBlackAndTheFrameDoesNotShow) {
  Console con;
  DrawPickerHelp(con);
  for (int col = 48; col <= 78; ++col)
    EXPECT_EQ(con.At(col, 6), (Cell{kLightShade, 1, 0, false})) << "column " << col;
  for (int row = 3; row <= 6; ++row)
    EXPECT_EQ(con.At(78, row), (Cell{kLightShade, 1, 0, false})) << "row " << row;
  // The shadow's two open ends: the cell above its right strip and the cell left of its bottom
  // strip keep the console's initial colours.
  EXPECT_EQ(con.At(78, 2), (Cell{' ', 7, 0, false}));
  EXPECT_EQ(con.At(47, 6), (Cell{' ', 7, 0, false}));
  // Whatever of the frame is left is light grey on light grey.
  for (int row = 2; row <= 5; ++row)
    for (int col : {47, 76, 77}) {
      const Cell& cell = con.At(col, row);
      EXPECT_EQ(cell.Bg, 7) << col << "," << row;
      // A blank has no visible foreground, so only cells with a character must match the
      // background to stay unseen.
      if (cell.Ch != ' ') {
        EXPECT_EQ(cell.Fg, 7) << col << "," << row;
      }
    }
  EXPECT_EQ(con.Text(2, 48, 75), " Use the cursor keys to move");
  EXPECT_EQ(con.Text(5, 48, 69), "<ESC> to exit MORVAKEN");
  EXPECT_EQ(con.At(49, 2), (Cell{'U', 9, 7, false}));
  // The text on row 5 ends in column 69, so column 70 still holds the bottom edge, drawn in its
  // own background colour.
  EXPECT_EQ(con.At(70, 5), (Cell{kHorizontal, 7, 7, false}));
  // It leaves light grey on black.
  con.Write("x");
  // The x lands right after the row 5 text, so that text was written last and the colours were
  // changed without moving the cursor.
  EXPECT_EQ(con.At(70, 5), (Cell{'x', 7, 0, false}));
}

TEST(SetCursorShape, GivesTheWordForTheModeReadOnEveryCall) {
  struct Case {
    bool Mono;
    int Shape;
    uint16_t Word;
  };
  const Case cases[] = {{false, kCursorNormal, 0x0607},
                        {true, kCursorNormal, 0x0C0D},
                        {false, kCursorHidden, 0x2000},
                        {true, kCursorHidden, 0x2000},
                        {false, kCursorNormal, 0x0607}};
  // One terminal serves all cases while its mode switches, so a mode remembered from the first
  // call would fail the second.
  ScriptedTerminal term;
  Screen screen(term);
  for (const Case& c : cases) {
    term.SetMonochrome(c.Mono);
    SetCursorShape(screen, c.Shape);
    EXPECT_EQ(term.CursorType(), c.Word) << "mono " << c.Mono << " shape " << c.Shape;
  }
  // One word is sent per call, even when it repeats the previous one, as in the third and fourth
  // cases.
  EXPECT_EQ(term.CursorTypes().size(), std::size(cases));
}

TEST(ReadKeyPress, ShowsTheScreenThenReadsOneKeyOrAnExtendedPair) {
  ScriptedTerminal term;
  term.Extended(keys::kUp).Key(keys::kEnter).Extended(keys::kF10).Type("a");
  Screen screen(term);
  // Values that no scripted key produces, so a field that is not written shows up.
  screen.Key = KeyPress{99, 99};
  struct Expect {
    uint8_t Key, Scan;
  };
  // An extended key gives 0 and its scan code from a single call. A plain key must reset the scan
  // to 0: after Up, Enter reads as 13 and 0, not 13 and 72.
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
  // Still 0 after the last of the 1000 keys, because the screen is shown before a read that has to
  // wait, not after a read.
  EXPECT_EQ(term.ShowCount(), 0);
  // The script is empty now, so the read throws, but only after the screen has been shown once.
  EXPECT_THROW(ReadKeyPress(screen), ScriptExhausted);
  EXPECT_EQ(term.ShowCount(), 1) << "not shown before waiting for the next key";
}

TEST(ShowMovePrompt, WritesTheBottomRowPromptAndLeavesYellowOnBlack) {
  Console con;
  // A background other than black, so the prompt must set its own colours to pass.
  con.TextBackground(1);
  ShowMovePrompt(con);
  EXPECT_EQ(con.Text(25, 18, 61), "Use cursor keys to move, <ESC> when finished");
  EXPECT_EQ(con.At(18, 25), (Cell{'U', 14, 0, false}));
  EXPECT_EQ(con.Text(25, 17, 17), " ");
  EXPECT_EQ(con.Text(25, 62, 62), " ");
}

}  // namespace
}  // namespace morvaken
