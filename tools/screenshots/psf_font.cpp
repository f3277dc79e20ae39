/*
 * Loads a PSF1 or PSF2 font and answers pixel queries by character. The constructor reads the
 * whole file, takes the sizes from the header, copies out the glyph bitmaps and builds the map
 * from characters to glyph numbers. Pixel finds the glyph through GlyphIndex and that map, then
 * tests one bit of its bitmap.
 */
#include "psf_font.h"

#include <zlib.h>

#include <stdexcept>

namespace screenshots {
namespace {

// gzread reads plain files too, so one path serves .psf and .psf.gz.
std::vector<uint8_t> ReadWhole(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open font " + path);
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) data.insert(data.end(), chunk, chunk + got);
  // Closing comes before the error check so that a failed read does not leak the handle; got is
  // negative only on an error and 0 at the end of the data.
  gzclose(file);
  if (got < 0) throw std::runtime_error("cannot read font " + path);
  return data;
}

// The caller must make sure that four bytes exist from `at` on.
uint32_t Le32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t{d[at]} | uint32_t{d[at + 1]} << 8 | uint32_t{d[at + 2]} << 16 |
         uint32_t{d[at + 3]} << 24;
}

// Decodes one UTF-8 sequence of a PSF2 table entry; returns 0 for a malformed one.
char32_t NextUtf8(const std::vector<uint8_t>& d, size_t& at, size_t end) {
  // The lead byte is consumed even when it is malformed, so the caller's loop keeps moving
  // forward.
  uint8_t lead = d[at++];
  int more = lead < 0x80         ? 0
             : (lead >> 5) == 6  ? 1
             : (lead >> 4) == 14 ? 2
             : (lead >> 3) == 30 ? 3
                                 : -1;
  if (more < 0) return 0;
  // The mask drops the length bits: for C3 A9, more is 1, the mask is 0x1F, and 3 << 6 | 0x29
  // gives 0xE9.
  char32_t ch = more == 0 ? lead : lead & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    // The offending byte is not consumed, so an 0xFF or 0xFE that interrupts a character still
    // reaches the caller as a marker.
    if (at >= end || (d[at] & 0xC0) != 0x80) return 0;
    ch = ch << 6 | (d[at++] & 0x3F);
  }
  return ch;
}

}  // namespace

PsfFont::PsfFont(const std::string& path) {
  std::vector<uint8_t> d = ReadWhole(path);
  size_t glyphs = 0, header = 0;
  bool has_table = false, psf2 = false;
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    glyphs = (d[2] & 0x01) ? 512 : 256;
    has_table = (d[2] & 0x06) != 0;
    // A PSF1 header stores no width; its glyphs are 8 pixels wide.
    width_ = 8;
    height_ = d[3];
    header = 4;
  } else if (d.size() >= 32 && Le32(d, 0) == 0x864AB572u) {
    psf2 = true;
    header = Le32(d, 8);
    has_table = (Le32(d, 12) & 1) != 0;
    glyphs = Le32(d, 16);
    height_ = static_cast<int>(Le32(d, 24));
    width_ = static_cast<int>(Le32(d, 28));
  } else {
    throw std::runtime_error(path + " is not a PSF font");
  }
  // Rows are padded to whole bytes, so a width of 9 takes 2 bytes per row.
  bytes_per_row_ = (width_ + 7) / 8;
  bytes_per_glyph_ = bytes_per_row_ * height_;
  size_t table = header + glyphs * static_cast<size_t>(bytes_per_glyph_);
  if (width_ <= 0 || height_ <= 0 || d.size() < table)
    throw std::runtime_error(path + " is cut short");
  bitmaps_.assign(d.begin() + static_cast<long>(header), d.begin() + static_cast<long>(table));

  if (!has_table) {
    for (size_t g = 0; g < glyphs; ++g)
      glyph_of_.emplace(static_cast<char32_t>(g), static_cast<int>(g));
    return;
  }
  // Each glyph's entry lists the characters it stands for; sequences (combining forms) follow a
  // separator and are of no use for single cells, so they are skipped.
  size_t at = table;
  for (size_t g = 0; g < glyphs && at < d.size(); ++g) {
    bool in_sequence = false;
    while (at < d.size()) {
      if (psf2) {
        if (d[at] == 0xFF) {
          ++at;
          break;
        }
        if (d[at] == 0xFE) {
          ++at;
          // Stays set until the glyph's entry ends, which skips all its sequences.
          in_sequence = true;
          continue;
        }
        char32_t ch = NextUtf8(d, at, d.size());
        // emplace keeps the first glyph when a character is listed twice.
        if (!in_sequence && ch != 0) glyph_of_.emplace(ch, static_cast<int>(g));
      } else {
        if (at + 1 >= d.size()) {
          at = d.size();
          break;
        }
        char32_t ch = char32_t{d[at]} | char32_t{d[at + 1]} << 8;
        at += 2;
        if (ch == 0xFFFF) break;
        if (ch == 0xFFFE) {
          in_sequence = true;
          continue;
        }
        if (!in_sequence) glyph_of_.emplace(ch, static_cast<int>(g));
      }
    }
  }
}

int PsfFont::GlyphIndex(char32_t ch) const {
  auto found = glyph_of_.find(ch);
  if (found != glyph_of_.end()) return found->second;
  found = glyph_of_.find(U'?');
  return found != glyph_of_.end() ? found->second : 0;
}

bool PsfFont::Pixel(char32_t ch, int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  // The leftmost pixel is the highest bit: x = 10 reads byte 1 of the row, bit 5.
  size_t at = static_cast<size_t>(GlyphIndex(ch)) * static_cast<size_t>(bytes_per_glyph_) +
              static_cast<size_t>(y * bytes_per_row_ + x / 8);
  return (bitmaps_[at] >> (7 - x % 8)) & 1;
}

}  // namespace screenshots
