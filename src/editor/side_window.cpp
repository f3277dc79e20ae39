/*
 * Frames a window at a fixed part of the screen and turns frame-relative positions into screen
 * cells by adding kLeft and kTop. The mark functions register click areas over cells that other
 * calls write. The object holds only a reference to the console, so its drawing and a restricted
 * text area outlast it.
 */
#include "editor/side_window.h"

#include <string>

#include "screen/drawing.h"

namespace morvaken {

SideWindow::SideWindow(Console& con) : con_(con) {
  DrawFrame(con_, kLeft, kTop, kRight, kBottom);
}

// The frame must come first, as the title overwrites part of its top edge.
SideWindow::SideWindow(Console& con, std::string_view title, int title_column) : SideWindow(con) {
  WriteAt(title_column, 0, TitleTab(title));
}

void SideWindow::GotoXY(int column, int row) {
  con_.GotoXY(kLeft + column, kTop + row);
}

void SideWindow::WriteAt(int column, int row, std::string_view text) {
  GotoXY(column, row);
  con_.Write(text);
}

void SideWindow::WriteChoice(int row, std::string_view letter, std::string_view rest,
                             bool discards) {
  // The letter must not be empty: its first character becomes the key.
  con_.MarkChoice(kLeft + 1, kTop + row, kRight - 1, kTop + row,
                  static_cast<uint8_t>(letter.front()), std::string(letter).append(rest), discards);
  GotoXY(2, row);
  SetRole(con_, Role::kMenuKey);
  con_.Write(letter);
  SetRole(con_, Role::kMenu);
  con_.Write(rest);
}

void SideWindow::MarkKey(int row, uint8_t key) {
  con_.Mark(kLeft + 1, kTop + row, kRight - 1, kTop + row, KeyTarget(key));
}

void SideWindow::MarkKey(int column, int row, int width, uint8_t key) {
  // The last column is included, hence the - 1: column 2 with width 3 marks screen columns 47 to
  // 49.
  con_.Mark(kLeft + column, kTop + row, kLeft + column + width - 1, kTop + row, KeyTarget(key));
}

void SideWindow::MarkChoice(int column, int row, int width, uint8_t key, std::string_view label) {
  con_.MarkChoice(kLeft + column, kTop + row, kLeft + column + width - 1, kTop + row, key, label);
}

void SideWindow::MarkPlace(int column, int row, int width, Place place, bool takes_text) {
  con_.Mark(kLeft + column, kTop + row, kLeft + column + width - 1, kTop + row,
            PlaceTarget(place, takes_text));
}

void SideWindow::EnterTextArea() {
  // Screen columns 47 to 78 and rows 7 to 23.
  con_.Window(kLeft + 2, kTop + 1, kRight - 2, kBottom - 1);
}

void SideWindow::LeaveTextArea() {
  con_.Window(1, 1, Console::kCols, Console::kRows);
}

}  // namespace morvaken
