// The 80x25 text screen as a grid of cells: code-page-437 codes with a colour attribute, a cursor,
// the current colours and the current output window. Pure state, no I/O: the terminal shows it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/keys.h"

namespace morvaken {

struct Cell {
  uint8_t Ch = ' ';
  uint8_t Fg = 7;  // 0..15
  uint8_t Bg = 0;  // 0..7
  bool Blink = false;
  bool operator==(const Cell&) const = default;
};

// What a click on a cell reaches: nothing, a key (as if typed), or a place. Kept beside the cells,
// not in them, so what a terminal shows is the same with or without it.
struct Target {
  uint8_t Key = 0, Scan = 0;  // a key target: the character, or 0 and the extended code
  Place Where{};
  // A click here leads to typing (a name or a number field): where a platform has a keyboard to
  // bring up for it (a touch screen's), this is where.
  bool TakesText = false;
  bool Empty() const { return Key == 0 && Scan == 0 && Where.What == Place::Kind::kNone; }
  bool operator==(const Target&) const = default;
};
constexpr Target KeyTarget(int ch) {
  return Target{static_cast<uint8_t>(ch), 0, {}, false};
}
constexpr Target ExtendedTarget(int code) {
  return Target{0, static_cast<uint8_t>(code), {}, false};
}
constexpr Target PlaceTarget(Place where, bool takes_text = false) {
  return Target{0, 0, where, takes_text};
}

// One of a window's choices where it is drawn (a menu line, an answer): marked there with its key
// as the target, and kept beside it for a platform that offers the window's choices apart from the
// cells too (a touch screen's buttons). The words are the window's own; `Discards`: taking it
// throws away the edits. Screen coordinates.
struct Choice {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  uint8_t Key = 0;
  std::string Label;
  bool Discards = false;
  bool operator==(const Choice&) const = default;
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

  // Click targets, in screen coordinates. Marking a rectangle replaces what was marked beneath it,
  // so what is drawn last wins; the part off the screen is dropped. ClrScr clears the targets of
  // its window, and a frame those of its rectangle (DrawFrame).
  void Mark(int x1, int y1, int x2, int y2, Target target);
  void Unmark(int x1, int y1, int x2, int y2) { Mark(x1, y1, x2, y2, Target{}); }
  // A cell off the screen has no target.
  Target TargetAt(int column, int row) const;
  // Marks the rectangle with the key, as one of the window's choices. The choice lasts as long as
  // all of its rectangle does: a mark or a clear over any of it takes it away.
  void MarkChoice(int x1, int y1, int x2, int y2, uint8_t key, std::string_view label,
                  bool discards = false);
  // The choices on the screen, in the order they were marked.
  std::span<const Choice> Choices() const;
  // How many times the screen (or a window of it) was cleared: a click that arrives after a clear
  // meets a screen other than the one its gesture began on.
  unsigned ClearCount() const { return clears_; }

 private:
  static int Index(int column, int row) { return (row - 1) * kCols + (column - 1); }
  Cell Blank() const;
  void NewLine();
  void ScrollUp();
  void PutGlyph(uint8_t ch);

  std::array<Cell, kCols * kRows> cells_{};
  // Shared by the copies of a console until one of them marks (copy on write): a terminal that
  // keeps a copy of what it showed copies the cells, not the targets.
  struct TargetLayer {
    std::array<Target, kCols * kRows> Cells{};
    std::vector<Choice> Choices;
  };
  bool AnyMarked(int x1, int y1, int x2, int y2) const;
  std::shared_ptr<TargetLayer> targets_;
  int cursor_x_ = 1, cursor_y_ = 1;
  int win_x1_ = 1, win_y1_ = 1, win_x2_ = kCols, win_y2_ = kRows;
  uint8_t fg_ = 7, bg_ = 0;
  bool blink_ = false;
  int bells_ = 0;
  unsigned clears_ = 0;
};

}  // namespace morvaken
