#include "screen/console.h"

#include <gtest/gtest.h>

namespace morvaken {
namespace {

TEST(Console, WritesAtCursorInCurrentColours) {
  Console con;
  con.TextColor(14);
  con.TextBackground(1);
  con.GotoXY(3, 2);
  con.Write("Hi");
  EXPECT_EQ(con.Text(2, 3, 4), "Hi");
  EXPECT_EQ(con.At(3, 2), (Cell{'H', 14, 1, false}));
  EXPECT_EQ(con.CursorColumn(), 5);
}

}  // namespace
}  // namespace morvaken
