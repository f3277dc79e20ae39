/*
 * Draws the picker's help box on a fresh console and reads it back cell by cell: shadow, hidden
 * frame, text and the state the console is left in.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "picker/picker.h"
#include "screen/console.h"

namespace morvaken {
namespace {

constexpr uint8_t kHorizontal = 205, kLightShade = 176;

TEST(DrawPickerHelp, ShadowIsLightShadeBlueOnBlackAndTheFrameDoesNotShow) {
  Console con;
  DrawPickerHelp(con);
  // The shadow lies one cell down and to the right of the box, so its ends at column 47 and row 2
  // must stay untouched.
  for (int col = 48; col <= 78; ++col)
    EXPECT_EQ(con.At(col, 6), (Cell{kLightShade, 1, 0, false})) << "column " << col;
  for (int row = 3; row <= 6; ++row)
    EXPECT_EQ(con.At(78, row), (Cell{kLightShade, 1, 0, false})) << "row " << row;
  EXPECT_EQ(con.At(78, 2), (Cell{' ', 7, 0, false}));
  EXPECT_EQ(con.At(47, 6), (Cell{' ', 7, 0, false}));
  // Whatever of the frame is left is light grey on light grey.
  for (int row = 2; row <= 5; ++row)
    for (int col : {47, 76, 77}) {
      const Cell& cell = con.At(col, row);
      EXPECT_EQ(cell.Bg, 7) << col << "," << row;
      if (cell.Ch != ' ') {
        EXPECT_EQ(cell.Fg, 7) << col << "," << row;
      }
    }
  EXPECT_EQ(con.Text(2, 48, 75), " Use the cursor keys to move");
  EXPECT_EQ(con.Text(5, 48, 69), "<ESC> to exit MORVAKEN");
  EXPECT_EQ(con.At(49, 2), (Cell{'U', 9, 7, false}));
  EXPECT_EQ(con.At(70, 5), (Cell{kHorizontal, 7, 7, false}));
  // It leaves light grey on black.
  con.Write("x");
  // Written without a position, the "x" shows where the cursor was left: column 70, just after the
  // 22 characters from column 48.
  EXPECT_EQ(con.At(70, 5), (Cell{'x', 7, 0, false}));
}

}  // namespace
}  // namespace morvaken
