/*
 * Rasterises a CellGrid into one palette index per pixel and has libpng write that buffer as a
 * 16-colour indexed PNG. The loops go cell by cell, ask the PsfFont whether each glyph pixel is
 * set, and store the cell's foreground or background index. RGB values enter only at the end, when
 * the palette is turned into the PNG colour map.
 */
#include "cell_image.h"

#include <png.h>

#include <array>
#include <stdexcept>

namespace screenshots {
namespace {

constexpr std::array<uint32_t, 16> kVgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Box lines and solid blocks reach the cell's right edge; the shades do not (as on VGA).
bool ExtendsRight(char32_t ch) {
  // The shades lie inside the range tested next, so they have to be ruled out first.
  if (ch >= 0x2591 && ch <= 0x2593) return false;
  return ch >= 0x2500 && ch <= 0x259F;
}

}  // namespace

void WriteCellPng(const std::string& path, const CellGrid& grid, const PsfFont& font, int scale) {
  const int cell_w = font.Width() + 1, cell_h = font.Height();
  const int width = grid.Cols * cell_w * scale, height = grid.Rows * cell_h * scale;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int row = 0; row < grid.Rows; ++row) {
    for (int col = 0; col < grid.Cols; ++col) {
      const TextCell& cell = grid.At(col, row);
      for (int y = 0; y < cell_h; ++y) {
        for (int x = 0; x < cell_w; ++x) {
          // With an 8-pixel font, x = 8 is the added column: it rereads column 7 for a line
          // character and becomes -1, hence background, for others.
          int fx = x < font.Width() ? x : (ExtendsRight(cell.Ch) ? font.Width() - 1 : -1);
          bool on = fx >= 0 && font.Pixel(cell.Ch, fx, y);
          uint8_t colour = on ? cell.Fg : cell.Bg;
          for (int sy = 0; sy < scale; ++sy) {
            // With 9x16 cells at scale 2, the cell at column 1, row 1 starts at pixel (18, 32).
            size_t at = static_cast<size_t>(((row * cell_h + y) * scale + sy)) *
                            static_cast<size_t>(width) +
                        static_cast<size_t>((col * cell_w + x) * scale);
            for (int sx = 0; sx < scale; ++sx) pixels[at + static_cast<size_t>(sx)] = colour;
          }
        }
      }
    }
  }

  std::array<uint8_t, 16 * 3> colormap{};
  for (size_t i = 0; i < kVgaPalette.size(); ++i) {
    colormap[3 * i] = static_cast<uint8_t>(kVgaPalette[i] >> 16);
    colormap[3 * i + 1] = static_cast<uint8_t>(kVgaPalette[i] >> 8);
    colormap[3 * i + 2] = static_cast<uint8_t>(kVgaPalette[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  // The row stride equals the width because a colour-mapped pixel takes one byte.
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), width, colormap.data()) ==
      0) {
    std::string message = image.message;
    png_image_free(&image);
    throw std::runtime_error("cannot write " + path + ": " + message);
  }
}

}  // namespace screenshots
