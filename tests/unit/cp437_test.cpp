/*
 * Checks the mapping between the 256 screen codes, their Unicode glyphs and the plain ASCII
 * characters that replace them on simpler terminals. ToUnicode and FromUnicode must undo each
 * other for each code but 0, ToAscii must give printable characters only, and outside Windows each
 * glyph must take exactly one terminal column.
 */
#include "screen/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

namespace morvaken {
namespace {

TEST(Cp437, GlyphsTheScreensDependOn) {
  struct Case {
    uint8_t Code;
    char32_t Glyph;
    char Ascii;
  };
  const Case cases[] = {
      {0, U' ', ' '},        {1, U'\u263A', 'o'},   {24, U'\u2191', '^'},  {25, U'\u2193', 'v'},
      {26, U'\u2192', '>'},  {27, U'\u2190', '<'},  {32, U' ', ' '},       {'A', U'A', 'A'},
      {126, U'~', '~'},      {127, U'\u2302', '^'}, {128, U'\u00C7', 'C'}, {176, U'\u2591', '#'},
      {177, U'\u2592', '#'}, {178, U'\u2593', '#'}, {179, U'\u2502', '|'}, {181, U'\u2561', '+'},
      {185, U'\u2563', '+'}, {186, U'\u2551', '|'}, {187, U'\u2557', '+'}, {188, U'\u255D', '+'},
      {196, U'\u2500', '-'}, {198, U'\u255E', '+'}, {200, U'\u255A', '+'}, {201, U'\u2554', '+'},
      {202, U'\u2569', '+'}, {204, U'\u2560', '+'}, {205, U'\u2550', '='}, {206, U'\u256C', '+'},
      {218, U'\u250C', '+'}, {219, U'\u2588', '#'}, {225, U'\u00DF', 'B'}, {254, U'\u25A0', '#'},
      {255, U'\u00A0', ' '},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437::ToUnicode(c.Code), c.Glyph) << "code " << int(c.Code);
    EXPECT_EQ(cp437::ToAscii(c.Code), c.Ascii) << "code " << int(c.Code);
  }
}

TEST(Cp437, EveryCodeBut0ComesBackFromItsGlyph) {
  // Starts at 1 because codes 0 and 32 both show a blank, and a glyph can lead back to only one of
  // them.
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = cp437::ToUnicode(static_cast<uint8_t>(code));
    EXPECT_EQ(cp437::FromUnicode(glyph), code)
        << "code " << code << " glyph U+" << std::hex << static_cast<uint32_t>(glyph);
  }
  EXPECT_EQ(cp437::FromUnicode(U' '), 32) << "a blank is typed as 32, not as the blank code 0";
}

TEST(Cp437, LookAlikesAndUnknownCharacters) {
  struct Case {
    char32_t Ch;
    int Code;
  };
  // A look-alike finds the code whose glyph resembles it: the Greek beta gives 225, whose own
  // glyph is the German sharp s. A character with no match gives -1, which no code can be.
  const Case cases[] = {{U'\u03B2', 225}, {U'\u03BC', 230}, {U'\u2126', 234}, {U'\u00E9', 130},
                        {U'\u20AC', -1},  {U'\u4E00', -1},  {U'\u00C0', -1},  {0x10FFFF, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(cp437::FromUnicode(c.Ch), c.Code) << "U+" << std::hex << static_cast<uint32_t>(c.Ch);
}

TEST(Cp437, StandInsArePrintableAscii) {
  for (int code = 0; code < 256; ++code) {
    const char ascii = cp437::ToAscii(static_cast<uint8_t>(code));
    EXPECT_GE(ascii, 32) << "code " << code;
    EXPECT_LE(ascii, 126) << "code " << code;
  }
}

// A glyph of two columns (or none) would shift the rest of its row on the terminal. Windows has no
// wcwidth: its console holds one character per cell.
#ifndef _WIN32
TEST(Cp437, EveryGlyphIsOneColumnWideInAUtf8Locale) {
  // Copied into a string because a later setlocale call may overwrite the text behind the returned
  // pointer.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  // wcwidth judges characters by the current locale, so without a UTF-8 one the widths below would
  // mean nothing.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr) << "the C.UTF-8 locale is missing";
  for (int code = 0; code < 256; ++code) {
    const auto glyph = static_cast<wchar_t>(cp437::ToUnicode(static_cast<uint8_t>(code)));
    EXPECT_EQ(wcwidth(glyph), 1) << "code " << code;
  }
  // The locale belongs to the whole process, so it is put back for the tests that run afterwards.
  std::setlocale(LC_CTYPE, before.c_str());
}
#endif

}  // namespace
}  // namespace morvaken
