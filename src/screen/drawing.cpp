/*
 * Draws frames, padded text and title tabs into a Console by moving its cursor and writing
 * characters. Frame corners are inclusive. Drawing uses whatever role is current, so the role is
 * set first, as DrawSavingBox does for its frame and again for its text.
 */
#include "screen/drawing.h"

#include <algorithm>
#include <string>

namespace morvaken {

void DrawFrame(Console& con, int x1, int y1, int x2, int y2) {
  // What the frame covers can no longer be clicked.
  con.Unmark(x1, y1, x2, y2);
  con.GotoXY(x1, y1);
  con.WriteChar(201);
  con.GotoXY(x2, y1);
  con.WriteChar(187);
  con.GotoXY(x1, y2);
  con.WriteChar(200);
  con.GotoXY(x2, y2);
  con.WriteChar(188);
  for (int row : {y1, y2}) {
    con.GotoXY(x1 + 1, row);
    for (int col = x1 + 1; col <= x2 - 1; ++col) con.WriteChar(205);
  }
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    con.GotoXY(x1, row);
    con.WriteChar(186);
    con.GotoXY(x2, row);
    con.WriteChar(186);
  }
  // A negative count cast to size_t would be huge, hence the clamp: columns 29 to 54 give 54 - 29
  // - 1 = 24 blanks, a frame one or two columns wide none.
  const std::string blanks(static_cast<size_t>(std::clamp(x2 - x1 - 1, 0, 80)), ' ');
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    con.GotoXY(x1 + 1, row);
    con.Write(blanks);
  }
}

void WritePadded(Console& con, int x, int y, int width, std::string_view text) {
  con.GotoXY(x, y);
  con.Write(text);
  // Text longer than width is written whole with no blanks after it; at most 20 blanks are added.
  const int blanks = std::max(0, std::min(20, width - static_cast<int>(text.size())));
  con.Write(std::string(static_cast<size_t>(blanks), ' '));
}

void DrawSavingBox(Console& con) {
  SetRole(con, Role::kNoticeFrame);
  con.ClrScr();
  DrawFrame(con, 29, 5, 54, 7);
  SetRole(con, Role::kNotice);
  con.GotoXY(31, 6);
  con.Write("Saving character stats");
}

std::string PadCut(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<size_t>(std::max(width, 0))));
  out.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return out;
}

std::string TitleTab(std::string_view title) {
  std::string out(1, static_cast<char>(181));
  out += ' ';
  out += title;
  out += ' ';
  out += static_cast<char>(198);
  return out;
}

}  // namespace morvaken
