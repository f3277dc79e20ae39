// The 80x25 text screen as a grid of cells: code-page-437 codes with a colour attribute, a cursor,
// the current colours and the current output window. Pure state, no I/O: the terminal shows it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvaken {

struct Cell {
  uint8_t Ch = ' ';
  uint8_t Fg = 7;  // 0..15
  uint8_t Bg = 0;  // 0..7
  bool Blink = false;
  bool operator==(const Cell&) const = default;
};

class Console {
 public:
  static constexpr int kCols = 80;
  static constexpr int kRows = 25;

  Console();

  void ClrScr();
  // Position relative to the current window, counted from 1; outside it the call is ignored.
  void GotoXY(int x, int y);
  // 0..15 plain; 16 and above: colour mod 16, blinking.
  void TextColor(int colour);
  void TextBackground(int colour);
  // Screen coordinates; a rectangle that is inverted or leaves the screen is ignored.
  void Window(int x1, int y1, int x2, int y2);

  void Write(std::string_view text);
  void WriteChar(uint8_t ch);
  // Every byte as its glyph in a cell of its own, controls included: text that comes from a save
  // file (a name) can neither ring, nor move the cursor about. Wraps and scrolls as Write does.
  void WriteCells(std::string_view text);
  // Decimal, right-aligned with leading blanks in at least `width` columns.
  void WriteInt(long long value, int width = 0);
  void WriteLn(std::string_view text = {});

  // Where output goes next, relative to the current window (as Turbo Pascal's WhereX/WhereY).
  int WhereX() const { return cursor_x_ - win_x1_ + 1; }
  int WhereY() const { return cursor_y_ - win_y1_ + 1; }
  // The cursor in screen coordinates, 1-based.
  int CursorColumn() const { return cursor_x_; }
  int CursorRow() const { return cursor_y_; }

  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
  // The characters of columns from..to of a row, as code-page-437 bytes (for tests and tools).
  std::string Text(int row, int from = 1, int to = kCols) const;

  int BellCount() const { return bells_; }

 private:
  static int Index(int column, int row) { return (row - 1) * kCols + (column - 1); }
  Cell Blank() const;
  void NewLine();
  void ScrollUp();
  void PutGlyph(uint8_t ch);

  std::array<Cell, kCols * kRows> cells_{};
  int cursor_x_ = 1, cursor_y_ = 1;
  int win_x1_ = 1, win_y1_ = 1, win_x2_ = kCols, win_y2_ = kRows;
  uint8_t fg_ = 7, bg_ = 0;
  bool blink_ = false;
  int bells_ = 0;
};

}  // namespace morvaken
