/*
 * Checks padded text and frames cell by cell on a simulated screen. Each case takes a new Console,
 * fills the rows around the target with dots, draws, and reads back strips that often reach past
 * the drawing, so a missing cell and a stray one both show up. Dots are laid before the colours
 * are set, so a cell in the new colours can only come from the call under test.
 */
#include "screen/drawing.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace morvaken {
namespace {

// Row `row` of the screen filled with '.', so untouched cells are easy to see.
void Dots(Console& con, int row) {
  // The last row stops at column 79: text reaching its column 80 would carry the cursor off the
  // screen and could scroll away the dots already laid.
  con.GotoXY(1, row);
  con.Write(std::string(row == Console::kRows ? 79 : 80, '.'));
}

void DotRows(Console& con, int from, int to) {
  for (int row = from; row <= to; ++row) Dots(con, row);
}

std::string Repeat(uint8_t ch, int n) {
  return std::string(static_cast<size_t>(n), static_cast<char>(ch));
}

std::string Chars(std::initializer_list<uint8_t> codes) {
  std::string out;
  for (uint8_t c : codes) out.push_back(static_cast<char>(c));
  return out;
}

constexpr uint8_t kTopLeft = 201, kTopRight = 187, kBottomLeft = 200, kBottomRight = 188;
constexpr uint8_t kHorizontal = 205, kVertical = 186;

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
    con.TextColor(14);
    con.TextBackground(4);
    WritePadded(con, 5, 3, c.Width, c.Text);
    // The column just after the text. Width 27 with "AB" asks for 25 blanks and gets 20, so 22
    // characters fill columns 5 to 26 and column 27 must still hold a dot.
    const int end = 5 + static_cast<int>(c.Written.size());
    EXPECT_EQ(con.Text(3, 4, end), "." + c.Written + ".");
    EXPECT_EQ(con.At(end - 1, 3), (Cell{static_cast<uint8_t>(c.Written.back()), 14, 4, false}));
    EXPECT_EQ(con.CursorColumn(), end);
  }
}

TEST(DrawFrame, DrawsCornersEdgesSidesAndBlankInteriorInCurrentColours) {
  Console con;
  DotRows(con, 1, 10);
  con.TextColor(14);
  con.TextBackground(1);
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
  // Row 4 is the last interior row; its blanks fill columns 4 to 7, which leaves the cursor on the
  // right side at column 8.
  EXPECT_EQ(con.CursorRow(), 4);
}

TEST(DrawFrame, TwoColumnsWideHasCornersAndSidesOnly) {
  Console con;
  DotRows(con, 1, 10);
  DrawFrame(con, 3, 2, 4, 5);
  // Two char values joined with + would be added as integers, so corners that touch go through
  // Chars. Columns 3 and 4 leave no room for a horizontal run.
  EXPECT_EQ(con.Text(2, 2, 5), std::string(".").append(Chars({kTopLeft, kTopRight})) + ".");
  for (int row : {3, 4})
    EXPECT_EQ(con.Text(row, 2, 5), std::string(".").append(Chars({kVertical, kVertical})) + ".");
  EXPECT_EQ(con.Text(5, 2, 5), std::string(".").append(Chars({kBottomLeft, kBottomRight})) + ".");
}

TEST(DrawFrame, TwoRowsHighHasCornersAndEdgesOnly) {
  Console con;
  DotRows(con, 1, 10);
  DrawFrame(con, 3, 2, 8, 3);
  EXPECT_EQ(con.Text(1, 2, 9), "........");
  EXPECT_EQ(con.Text(2, 3, 8), char(kTopLeft) + Repeat(kHorizontal, 4) + char(kTopRight));
  EXPECT_EQ(con.Text(3, 3, 8), char(kBottomLeft) + Repeat(kHorizontal, 4) + char(kBottomRight));
  EXPECT_EQ(con.Text(4, 2, 9), "........");
}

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
    EXPECT_EQ(con.Text(c.Y1, 1, 44), std::string(44, '.'));
    // A scroll would lift the rows by one and leave row 25 blank, so its dots prove that writing
    // column 80 did not push the screen up.
    EXPECT_EQ(con.Text(25, 1, 79), std::string(79, '.'));
  }
}

}  // namespace
}  // namespace morvaken
