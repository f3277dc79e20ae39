// Draws a grid of text cells as a PNG picture: each cell's character with a console font, in the
// 16 colours of a VGA text screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "psf_font.h"

namespace screenshots {

struct TextCell {
  char32_t Ch = U' ';
  uint8_t Fg = 7;  // VGA colour 0..15
  uint8_t Bg = 0;  // VGA colour 0..15
};

struct CellGrid {
  int Cols = 0, Rows = 0;
  std::vector<TextCell> Cells;  // row by row
  const TextCell& At(int col, int row) const {
    return Cells[static_cast<size_t>(row * Cols + col)];
  }
};

// Cells are the font's width plus one column, as on a VGA screen, where the ninth column repeats
// the eighth for line characters so that box lines join. Each pixel is drawn scale x scale.
// Throws std::runtime_error when the file cannot be written.
void WriteCellPng(const std::string& path, const CellGrid& grid, const PsfFont& font, int scale);

}  // namespace screenshots
