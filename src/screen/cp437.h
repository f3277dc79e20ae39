// Code page 437, the PC's character set: the glyph of every code in Unicode, a readable ASCII
// stand-in for terminals without UTF-8, and the way back for typed characters.
#pragma once

#include <cstdint>

namespace morvaken::cp437 {

// The glyph shown for `code`; 0 shows as a blank, 1..31 and 127 as the PC's symbols.
char32_t ToUnicode(uint8_t code);

// A printable ASCII character (32..126) that stands in for the glyph.
char ToAscii(uint8_t code);

// The code whose glyph is `ch`, or -1 when code page 437 has none. Every printable ASCII character
// is its own code; a blank is 32, never 0. A few look-alikes (Greek beta for sharp s, micro for mu,
// ohm for omega) map to the same code as the glyph they resemble.
int FromUnicode(char32_t ch);

}  // namespace morvaken::cp437
