/*
 * Turns text output into changes of the cell grid. Write, WriteInt and WriteLn pass through
 * WriteChar, which acts on four control codes and hands other bytes to PutGlyph; WriteCells goes
 * to PutGlyph directly. The cursor and window are held in screen coordinates, and the cursor stays
 * inside the window. Click targets live in a separate layer, made at the first mark and cloned
 * before a change while another console shares it.
 */
#include "screen/console.h"

#include <algorithm>

namespace morvaken {

Console::Console() {
  cells_.fill(Blank());
}

Cell Console::Blank() const {
  return Cell{' ', fg_, bg_, blink_};
}

void Console::ClrScr() {
  for (int row = win_y1_; row <= win_y2_; ++row)
    for (int col = win_x1_; col <= win_x2_; ++col) cells_[Index(col, row)] = Blank();
  // A full clear only lets go of the layer, so copies of this console keep their targets and no
  // grid is cloned.
  if (win_x1_ == 1 && win_y1_ == 1 && win_x2_ == kCols && win_y2_ == kRows)
    targets_.reset();
  else
    Unmark(win_x1_, win_y1_, win_x2_, win_y2_);
  ++clears_;
  cursor_x_ = win_x1_;
  cursor_y_ = win_y1_;
}

void Console::Mark(int x1, int y1, int x2, int y2, Target target) {
  x1 = std::max(x1, 1);
  y1 = std::max(y1, 1);
  x2 = std::min(x2, kCols);
  y2 = std::min(y2, kRows);
  if (x1 > x2 || y1 > y2) return;
  if (!targets_ || targets_.use_count() > 1) {
    // Clearing where nothing is marked changes nothing, and needs no grid of its own.
    if (target.Empty() && !AnyMarked(x1, y1, x2, y2)) return;
    targets_ =
        targets_ ? std::make_shared<TargetLayer>(*targets_) : std::make_shared<TargetLayer>();
  }
  for (int row = y1; row <= y2; ++row)
    for (int col = x1; col <= x2; ++col) targets_->Cells[Index(col, row)] = target;
  // Touching one cell is enough to drop a choice: one on columns 10..20 goes when 20..30 of its
  // row is marked, but stays for 21..30.
  std::erase_if(targets_->Choices, [&](const Choice& c) {
    return c.X1 <= x2 && x1 <= c.X2 && c.Y1 <= y2 && y1 <= c.Y2;
  });
}

void Console::MarkChoice(int x1, int y1, int x2, int y2, uint8_t key, std::string_view label,
                         bool discards) {
  x1 = std::max(x1, 1);
  y1 = std::max(y1, 1);
  x2 = std::min(x2, kCols);
  y2 = std::min(y2, kRows);
  if (x1 > x2 || y1 > y2) return;
  // Must come before the push, or it would erase the new choice as overlapping. The key must not
  // be 0: an empty target may return early without making a layer.
  Mark(x1, y1, x2, y2, KeyTarget(key));
  targets_->Choices.push_back(Choice{x1, y1, x2, y2, key, std::string(label), discards});
}

// The span points into the layer, so it must not be kept across a later mark or clear.
std::span<const Choice> Console::Choices() const {
  if (!targets_) return {};
  return targets_->Choices;
}

bool Console::AnyMarked(int x1, int y1, int x2, int y2) const {
  if (!targets_) return false;
  for (int row = y1; row <= y2; ++row)
    for (int col = x1; col <= x2; ++col)
      if (!targets_->Cells[Index(col, row)].Empty()) return true;
  return false;
}

Target Console::TargetAt(int column, int row) const {
  if (!targets_ || column < 1 || row < 1 || column > kCols || row > kRows) return {};
  return targets_->Cells[Index(column, row)];
}

void Console::GotoXY(int x, int y) {
  const int col = win_x1_ + x - 1;
  const int row = win_y1_ + y - 1;
  if (x < 1 || y < 1 || col > win_x2_ || row > win_y2_) return;
  cursor_x_ = col;
  cursor_y_ = row;
}

void Console::TextColor(int colour) {
  if (colour < 0) colour = 0;
  // 30 gives colour 14, blinking.
  blink_ = colour >= 16;
  fg_ = static_cast<uint8_t>(colour % 16);
}

void Console::TextBackground(int colour) {
  if (colour < 0) colour = 0;
  bg_ = static_cast<uint8_t>(colour % 8);
}

void Console::Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kCols || y2 > kRows || x1 > x2 || y1 > y2) return;
  win_x1_ = x1;
  win_y1_ = y1;
  win_x2_ = x2;
  win_y2_ = y2;
  cursor_x_ = x1;
  cursor_y_ = y1;
}

void Console::ScrollUp() {
  for (int row = win_y1_; row < win_y2_; ++row)
    for (int col = win_x1_; col <= win_x2_; ++col)
      cells_[Index(col, row)] = cells_[Index(col, row + 1)];
  for (int col = win_x1_; col <= win_x2_; ++col) cells_[Index(col, win_y2_)] = Blank();
}

void Console::NewLine() {
  // The column is left alone, so a bare '\n' moves straight down.
  if (cursor_y_ == win_y2_)
    ScrollUp();
  else
    ++cursor_y_;
}

void Console::WriteChar(uint8_t ch) {
  switch (ch) {
    case '\a':
      ++bells_;
      return;
    case '\b':
      if (cursor_x_ > win_x1_) --cursor_x_;
      return;
    case '\n':
      NewLine();
      return;
    case '\r':
      cursor_x_ = win_x1_;
      return;
    default:
      break;
  }
  PutGlyph(ch);
}

void Console::PutGlyph(uint8_t ch) {
  cells_[Index(cursor_x_, cursor_y_)] = Cell{ch, fg_, bg_, blink_};
  // Wraps as soon as the last column is filled, so a glyph in the window's bottom right cell
  // scrolls at once.
  if (cursor_x_ < win_x2_) {
    ++cursor_x_;
  } else {
    cursor_x_ = win_x1_;
    NewLine();
  }
}

void Console::Write(std::string_view text) {
  for (char c : text) WriteChar(static_cast<uint8_t>(c));
}

void Console::WriteCells(std::string_view text) {
  for (char c : text) PutGlyph(static_cast<uint8_t>(c));
}

void Console::WriteInt(long long value, int width) {
  std::string digits = std::to_string(value);
  // Pads only: 42 in width 5 gets three blanks, while 1234 in width 2 keeps its four digits.
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
  Write(digits);
}

void Console::WriteLn(std::string_view text) {
  Write(text);
  cursor_x_ = win_x1_;
  NewLine();
}

std::string Console::Text(int row, int from, int to) const {
  std::string out;
  // Columns are clamped, but a row off the screen gives an empty string.
  from = std::max(from, 1);
  to = std::min(to, kCols);
  if (row < 1 || row > kRows) return out;
  for (int col = from; col <= to; ++col)
    out.push_back(static_cast<char>(cells_[Index(col, row)].Ch));
  return out;
}

}  // namespace morvaken
