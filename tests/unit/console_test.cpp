/*
 * Pins down how the 80 by 25 text console behaves: cursor moves, wrapping, scrolling, clearing,
 * colours and number output, all inside a current window. Most tests fill the screen with one
 * letter per row, set a window, write, and then read the cells back. GotoXY, WhereX and WhereY
 * count from the window's corner, while At, Text, CursorColumn and CursorRow use screen
 * coordinates, so expected values often need the window's offset added. Each test or table row
 * starts with a new Console, so no colours, window or cursor carry over.
 */
#include "screen/console.h"

#include <gtest/gtest.h>

#include <string>

namespace morvaken {
namespace {

// Fills rows from..to of the whole screen with one marker character per row ('a' + row - 1), so a
// scroll or a stray write shows as a wrong letter.
void MarkRows(Console& con, int from = 1, int to = Console::kRows) {
  for (int row = from; row <= to; ++row)
    for (int col = 1; col <= Console::kCols; ++col) {
      // Leaving this one cell blank keeps the rows where they are; filling it would move each
      // letter up a row and spoil the later comparisons.
      if (col == Console::kCols && row == Console::kRows) continue;  // would scroll
      con.GotoXY(col, row);
      con.WriteChar(static_cast<uint8_t>('a' + (row - 1) % 26));
    }
}

// Must use the same formula as MarkRows. With 25 rows the remainder never wraps, so each row has a
// letter of its own, from 'a' for row 1 to 'y' for row 25.
char Mark(int row) {
  return static_cast<char>('a' + (row - 1) % 26);
}

TEST(Console, WritesAtCursorInCurrentColours) {
  Console con;
  con.TextColor(14);
  con.TextBackground(1);
  con.GotoXY(3, 2);
  con.Write("Hi");
  EXPECT_EQ(con.Text(2, 3, 4), "Hi");
  // At takes column then row, whereas Text takes the row first and then the columns from and to,
  // both included.
  EXPECT_EQ(con.At(3, 2), (Cell{'H', 14, 1, false}));
  EXPECT_EQ(con.CursorColumn(), 5);
}

TEST(Console, WrapsAtTheWindowsRightEdgeOntoItsLeftEdge) {
  Console con;
  MarkRows(con);
  con.Window(10, 5, 14, 8);
  // Window column 4 is screen column 13, so "ab" fills columns 13 and 14 and "cd" goes on at
  // column 10 of row 6.
  con.GotoXY(4, 1);
  con.Write("abcd");
  // Reading from column 9 to 15 takes in one cell on each side of the window, so a write past its
  // edges would show.
  EXPECT_EQ(con.Text(5, 9, 15), std::string{Mark(5)} + "eeeab" + Mark(5));
  EXPECT_EQ(con.Text(6, 9, 15), std::string{Mark(6)} + "cdfff" + Mark(6));
  EXPECT_EQ(con.CursorColumn(), 12);
  EXPECT_EQ(con.CursorRow(), 6);
  EXPECT_EQ(con.WhereX(), 3);
  EXPECT_EQ(con.WhereY(), 2);
}

TEST(Console, ScrollsOnlyTheWindowAndBlanksItsNewBottomRowInCurrentColours) {
  Console con;
  MarkRows(con);
  con.Window(10, 5, 14, 8);
  con.TextBackground(4);
  // This is screen cell (14, 8), the window's last one. Writing Z there scrolls at once, which is
  // why Z ends up on row 7 and ! starts row 8.
  con.GotoXY(5, 4);
  con.Write("Z!");  // Z fills the window's last cell, ! lands on the fresh bottom row
  EXPECT_EQ(con.Text(5, 10, 14), std::string(5, Mark(6)));
  EXPECT_EQ(con.Text(6, 10, 14), std::string(5, Mark(7)));
  EXPECT_EQ(con.Text(7, 10, 14), std::string(4, Mark(8)) + "Z");
  EXPECT_EQ(con.Text(8, 10, 14), "!    ");
  // The new row takes background 4 and the foreground 7 that a new console starts with.
  EXPECT_EQ(con.At(12, 8), (Cell{' ', 7, 4, false}));
  // Outside the window nothing moved.
  EXPECT_EQ(con.Text(4, 10, 14), std::string(5, Mark(4)));
  // Rows 4 and 9 and columns 9 and 15 border the window on its four sides, so a scroll that takes
  // too much shows in one of them.
  EXPECT_EQ(con.Text(9, 10, 14), std::string(5, Mark(9)));
  EXPECT_EQ(con.Text(6, 9, 9), std::string{Mark(6)});
  EXPECT_EQ(con.Text(6, 15, 15), std::string{Mark(6)});
}

TEST(Console, BottomRightCellOfTheScreenScrollsTheWholeScreen) {
  Console con;
  MarkRows(con);
  con.GotoXY(79, 25);
  con.Write("y");
  EXPECT_EQ(con.Text(1, 1, 1), std::string{Mark(1)}) << "the cell left of it does not scroll";
  // The scroll comes with the write itself and not with the next character: "yz" is already on row
  // 24 and the cursor waits at the start of a blank row 25.
  con.Write("z");
  EXPECT_EQ(con.Text(1, 1, 1), std::string{Mark(2)});
  EXPECT_EQ(con.Text(24, 79, 80), "yz");
  EXPECT_EQ(con.Text(25), std::string(80, ' '));
  EXPECT_EQ(con.CursorColumn(), 1);
  EXPECT_EQ(con.CursorRow(), 25);
}

TEST(Console, WriteLnOnTheBottomRowScrollsTheWindow) {
  Console con;
  MarkRows(con);
  con.Window(1, 20, 80, 25);
  // Window row 6 is screen row 25, the last, so the line end has no row to go to and rows 21 to 25
  // move up by one.
  con.GotoXY(1, 6);
  con.WriteLn("x");
  EXPECT_EQ(con.Text(19, 1, 1), std::string{Mark(19)});
  EXPECT_EQ(con.Text(20, 1, 1), std::string{Mark(21)});
  // The x was written before the scroll, so it moves up together with the rest of old row 25.
  EXPECT_EQ(con.Text(24, 1, 2), std::string("x") + Mark(25));
  EXPECT_EQ(con.CursorColumn(), 1);
  EXPECT_EQ(con.CursorRow(), 25);
}

TEST(Console, ControlCodesMoveTheCursorAndLeaveCellsAlone) {
  struct Case {
    const char* Name;
    int StartX;
    std::string Text;
    int Col, Row;  // where the cursor ends, screen coordinates
    int Bells;
  };
  // The window is columns 10..19, rows 5..8; writing starts on its second row.
  const Case cases[] = {
      {"bell", 4, "\x07", 13, 6, 1},
      {"backspace", 4, "\x08", 12, 6, 0},
      {"backspace stops at the window's left edge", 2, "\x08\x08\x08", 10, 6, 0},
      {"line feed keeps the column", 4, "\x0A", 13, 7, 0},
      {"carriage return goes to the window's left edge", 4, "\x0D", 10, 6, 0},
      {"CR LF", 4, "\x0D\x0A", 10, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Console con;
    MarkRows(con);
    con.Window(10, 5, 19, 8);
    // Window column 4 is screen column 13 and window row 2 is screen row 6; the expected positions
    // are counted from there.
    con.GotoXY(c.StartX, 2);
    con.Write(c.Text);
    EXPECT_EQ(con.CursorColumn(), c.Col);
    EXPECT_EQ(con.CursorRow(), c.Row);
    EXPECT_EQ(con.BellCount(), c.Bells);
    // Backspace must not erase and the line feed must not blank anything, so whole rows are
    // compared, beyond the window too.
    for (int row = 5; row <= 8; ++row) EXPECT_EQ(con.Text(row), std::string(80, Mark(row)));
  }
}

// Text from a save file: every byte a glyph in its own cell, the controls too, wrapping and
// scrolling inside the window as Write does.
TEST(Console, WriteCellsShowsControlCodesAsGlyphs) {
  Console con;
  MarkRows(con);
  con.Window(10, 5, 19, 8);
  con.GotoXY(4, 2);
  // A list of characters puts the control codes into the string as plain bytes, six in all, which
  // fill columns 13 to 18.
  const std::string codes = {'a', 7, 8, 10, 13, 'b'};
  con.WriteCells(codes);
  EXPECT_EQ(con.Text(6, 13, 18), codes);
  EXPECT_EQ(con.Text(6, 10, 12), std::string(3, Mark(6))) << "nothing moved back";
  EXPECT_EQ(con.Text(7, 10, 19), std::string(10, Mark(7))) << "no line broken";
  EXPECT_EQ(con.CursorColumn(), 19);
  EXPECT_EQ(con.CursorRow(), 6);
  EXPECT_EQ(con.BellCount(), 0);

  // The cursor stands on column 19, the window's last, so the first byte fits there and the other
  // two land on columns 10 and 11 of row 7.
  con.WriteCells("\r\r\n");  // past the right edge: on at the left of the next row
  EXPECT_EQ(con.Text(6, 19, 19), "\r");
  EXPECT_EQ(con.Text(7, 10, 11), "\r\n");
  EXPECT_EQ(con.CursorColumn(), 12);
  EXPECT_EQ(con.CursorRow(), 7);

  con.GotoXY(10, 4);  // the bottom-right cell: the window scrolls up, as Write makes it
  con.WriteCells("\a");
  EXPECT_EQ(con.Text(7, 19, 19), "\a");
  EXPECT_EQ(con.Text(8, 10, 19), std::string(10, ' '));
  EXPECT_EQ(con.Text(4, 10, 19), std::string(10, Mark(4))) << "outside the window";
}

TEST(Console, LineFeedOnTheWindowsBottomRowScrolls) {
  Console con;
  MarkRows(con);
  con.Window(10, 5, 19, 8);
  // Screen position (12, 8). The scroll must not touch the column, so the cursor is still on
  // column 12 afterwards.
  con.GotoXY(3, 4);
  con.Write("\x0A");
  EXPECT_EQ(con.Text(5, 10, 19), std::string(10, Mark(6)));
  EXPECT_EQ(con.Text(8, 10, 19), std::string(10, ' '));
  EXPECT_EQ(con.CursorColumn(), 12);
  EXPECT_EQ(con.CursorRow(), 8);
}

TEST(Console, ArrowsAndOtherLowCodesAreGlyphsNotControls) {
  Console con;
  con.GotoXY(1, 1);
  // Built from a list because the first byte is 0, where a string made from a literal would end.
  const std::string codes = {0, 1, 9, 12, 24, 25, 26, 27, 127};
  con.Write(codes);
  EXPECT_EQ(con.Text(1, 1, 9), codes);
  EXPECT_EQ(con.CursorColumn(), 10);
  EXPECT_EQ(con.CursorRow(), 1);
}

TEST(Console, GotoXYIsRelativeToTheWindowAndIgnoresPositionsOutsideIt) {
  struct Case {
    int X, Y;
    int Col,
        Row;  // screen position afterwards; the window starts at (10, 5) with the cursor at (12, 6)
  };
  const Case cases[] = {
      {1, 1, 10, 5},  {10, 4, 19, 8}, {0, 1, 12, 6},  {1, 0, 12, 6},
      {11, 1, 12, 6}, {1, 5, 12, 6},  {-3, 2, 12, 6}, {80, 25, 12, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "GotoXY(" << c.X << ", " << c.Y << ")");
    Console con;
    con.Window(10, 5, 19, 8);
    // Puts the cursor on screen position (12, 6), away from the corners, so an ignored call can be
    // told from a move to the window's origin.
    con.GotoXY(3, 2);
    con.GotoXY(c.X, c.Y);
    EXPECT_EQ(con.CursorColumn(), c.Col);
    EXPECT_EQ(con.CursorRow(), c.Row);
  }
}

TEST(Console, WindowIgnoresBadRectangles) {
  struct Case {
    int X1, Y1, X2, Y2;
    bool Taken;
  };
  const Case cases[] = {
      {20, 10, 30, 15, true},  {1, 1, 80, 25, true},    {5, 5, 5, 5, true},
      {31, 10, 30, 15, false}, {20, 16, 30, 15, false}, {0, 10, 30, 15, false},
      {20, 0, 30, 15, false},  {20, 10, 81, 15, false}, {20, 10, 30, 26, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "Window(" << c.X1 << ", " << c.Y1 << ", " << c.X2 << ", " << c.Y2 << ")");
    Console con;
    con.Window(2, 3, 40, 20);
    // Screen position (5, 6). An accepted window moves the cursor to its own top left corner, and
    // a refused one leaves it here.
    con.GotoXY(4, 4);
    con.Window(c.X1, c.Y1, c.X2, c.Y2);
    if (c.Taken) {
      EXPECT_EQ(con.CursorColumn(), c.X1);
      EXPECT_EQ(con.CursorRow(), c.Y1);
    } else {
      EXPECT_EQ(con.CursorColumn(), 5);
      EXPECT_EQ(con.CursorRow(), 6);
      con.GotoXY(1, 1);  // still the old window
      EXPECT_EQ(con.CursorColumn(), 2);
      EXPECT_EQ(con.CursorRow(), 3);
    }
  }
}

TEST(Console, ClrScrClearsOnlyTheWindowInCurrentColours) {
  Console con;
  MarkRows(con);
  con.Window(10, 5, 19, 8);
  con.TextColor(14);
  con.TextBackground(1);
  con.GotoXY(4, 3);
  con.ClrScr();
  EXPECT_EQ(con.CursorColumn(), 10);
  EXPECT_EQ(con.CursorRow(), 5);
  for (int row = 5; row <= 8; ++row) {
    // Twelve columns: the row's letter in column 9, ten blanks for the window, and the letter
    // again in column 20.
    EXPECT_EQ(con.Text(row, 9, 20), Mark(row) + std::string(10, ' ') + Mark(row));
    EXPECT_EQ(con.At(15, row), (Cell{' ', 14, 1, false}));
  }
  EXPECT_EQ(con.Text(4, 10, 19), std::string(10, Mark(4)));
  EXPECT_EQ(con.Text(9, 10, 19), std::string(10, Mark(9)));
}

TEST(Console, TextColorFromSixteenOnBlinks) {
  struct Case {
    int Colour;
    uint8_t Fg;
    bool Blink;
  };
  // The foreground is the remainder by 16, and a number from 16 on turns blinking on: 30 gives 14
  // blinking, and 143 gives 15 blinking.
  const Case cases[] = {{0, 0, false},  {7, 7, false},   {15, 15, false}, {16, 0, true},
                        {30, 14, true}, {143, 15, true}, {128, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "TextColor(" << c.Colour << ")");
    Console con;
    con.TextBackground(4);
    con.TextColor(c.Colour);
    con.Write("x");
    EXPECT_EQ(con.At(1, 1), (Cell{'x', c.Fg, 4, c.Blink}));
  }
}

TEST(Console, TextColorBelowSixteenStopsBlinking) {
  Console con;
  con.TextColor(143);
  con.TextColor(7);
  con.Write("x");
  EXPECT_FALSE(con.At(1, 1).Blink);
}

TEST(Console, TextBackgroundTakesColourModEightAndKeepsBlinking) {
  struct Case {
    int Colour;
    uint8_t Bg;
  };
  const Case cases[] = {{0, 0}, {4, 4}, {7, 7}, {8, 0}, {9, 1}, {15, 7}, {20, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "TextBackground(" << c.Colour << ")");
    Console con;
    // Starts out blinking, so a background call that reset the attribute or the foreground would
    // show: 20 must change only the background, to 4.
    con.TextColor(143);
    con.TextBackground(c.Colour);
    con.Write("x");
    EXPECT_EQ(con.At(1, 1), (Cell{'x', 15, c.Bg, true}));
  }
}

TEST(Console, WriteIntRightAlignsInAtLeastTheWidth) {
  struct Case {
    long long Value;
    int Width;
    std::string Shown;
  };
  // The sign counts towards the width, so -7 in four columns gets two blanks. A number longer than
  // its width is never cut.
  const Case cases[] = {{5, 3, "  5"},
                        {123, 2, "123"},
                        {0, 0, "0"},
                        {42, 0, "42"},
                        {-7, 4, "  -7"},
                        {-7, 1, "-7"},
                        {100, 3, "100"},
                        {2147483647, 12, "  2147483647"},
                        {-2147483648LL, 0, "-2147483648"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "WriteInt(" << c.Value << ", " << c.Width << ")");
    Console con;
    con.GotoXY(1, 1);
    con.WriteInt(c.Value, c.Width);
    // Reads one column past the number, which must still be blank, so an extra character would be
    // noticed.
    EXPECT_EQ(con.Text(1, 1, static_cast<int>(c.Shown.size()) + 1), c.Shown + " ");
    EXPECT_EQ(con.CursorColumn(), static_cast<int>(c.Shown.size()) + 1);
  }
}

}  // namespace
}  // namespace morvaken
