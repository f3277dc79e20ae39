// A Linux console font (PSF1 or PSF2, optionally gzip-compressed) with its Unicode table, so that
// a terminal cell's character can be drawn with the glyph the console would use.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace screenshots {

class PsfFont {
 public:
  // Throws std::runtime_error when the file cannot be read or is no PSF font.
  explicit PsfFont(const std::string& path);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Has(char32_t ch) const { return glyph_of_.count(ch) != 0; }
  // Whether pixel (x, y) of the glyph for `ch` is set; a character the font lacks is drawn as '?'.
  bool Pixel(char32_t ch, int x, int y) const;

 private:
  int GlyphIndex(char32_t ch) const;

  int width_ = 0, height_ = 0, bytes_per_row_ = 0, bytes_per_glyph_ = 0;
  std::vector<uint8_t> bitmaps_;
  std::unordered_map<char32_t, int> glyph_of_;
};

}  // namespace screenshots
