// Draws a grid of text cells as a PNG picture: each cell's character with a console font, in the
// 16 colours of a VGA text screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "psf_font.h"

namespace screenshots {

struct TextCell {
  char32_t ch = U' ';
  uint8_t fg = 7;  // VGA colour 0..15
  uint8_t bg = 0;  // VGA colour 0..15
};

struct CellGrid {
  int cols = 0, rows = 0;
  std::vector<TextCell> cells;  // row by row
  const TextCell& At(int col, int row) const {
    return cells[static_cast<size_t>(row * cols + col)];
  }
};

// Cells are the font's width plus one column, as on a VGA screen, where the ninth column repeats
// the eighth for line characters so that box lines join. Each pixel is drawn scale x scale.
// Throws std::runtime_error when the file cannot be written.
void WriteCellPng(const std::string& path, const CellGrid& grid, const PsfFont& font, int scale);

}  // namespace screenshots
