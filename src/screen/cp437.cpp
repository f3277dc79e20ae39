#include "screen/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace morvaken::cp437 {
namespace {

struct Glyph {
  char32_t Uni;
  char Ascii;
};

// Codes 0..31. Code 0 is shown blank.
constexpr std::array<Glyph, 32> kControls = {{
    {U' ', ' '},      {U'\u263A', 'o'}, {U'\u263B', 'O'}, {U'\u2665', 'v'},  // ☺ ☻ ♥
    {U'\u2666', '*'}, {U'\u2663', '*'}, {U'\u2660', '*'}, {U'\u2022', '*'},  // ♦ ♣ ♠ •
    {U'\u25D8', '#'}, {U'\u25CB', 'o'}, {U'\u25D9', '#'}, {U'\u2642', 'm'},  // ◘ ○ ◙ ♂
    {U'\u2640', 'f'}, {U'\u266A', 'd'}, {U'\u266B', 'd'}, {U'\u263C', '*'},  // ♀ ♪ ♫ ☼
    {U'\u25BA', '>'}, {U'\u25C4', '<'}, {U'\u2195', '|'}, {U'\u203C', '!'},  // ► ◄ ↕ ‼
    {U'\u00B6', 'P'}, {U'\u00A7', 'S'}, {U'\u25AC', '_'}, {U'\u21A8', '|'},  // ¶ § ▬ ↨
    {U'\u2191', '^'}, {U'\u2193', 'v'}, {U'\u2192', '>'}, {U'\u2190', '<'},  // ↑ ↓ → ←
    {U'\u221F', 'L'}, {U'\u2194', '-'}, {U'\u25B2', '^'}, {U'\u25BC', 'v'},  // ∟ ↔ ▲ ▼
}};

constexpr Glyph kHouse = {U'\u2302', '^'};  // 127 ⌂

// Codes 128..255.
// clang-format off
constexpr std::array<Glyph, 128> kHigh = {{
    // 128..143: Ç ü é â ä à å ç ê ë è ï î ì Ä Å
    {U'\u00C7', 'C'}, {U'\u00FC', 'u'}, {U'\u00E9', 'e'}, {U'\u00E2', 'a'},
    {U'\u00E4', 'a'}, {U'\u00E0', 'a'}, {U'\u00E5', 'a'}, {U'\u00E7', 'c'},
    {U'\u00EA', 'e'}, {U'\u00EB', 'e'}, {U'\u00E8', 'e'}, {U'\u00EF', 'i'},
    {U'\u00EE', 'i'}, {U'\u00EC', 'i'}, {U'\u00C4', 'A'}, {U'\u00C5', 'A'},
    // 144..159: É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    {U'\u00C9', 'E'}, {U'\u00E6', 'a'}, {U'\u00C6', 'A'}, {U'\u00F4', 'o'},
    {U'\u00F6', 'o'}, {U'\u00F2', 'o'}, {U'\u00FB', 'u'}, {U'\u00F9', 'u'},
    {U'\u00FF', 'y'}, {U'\u00D6', 'O'}, {U'\u00DC', 'U'}, {U'\u00A2', 'c'},
    {U'\u00A3', 'L'}, {U'\u00A5', 'Y'}, {U'\u20A7', 'P'}, {U'\u0192', 'f'},
    // 160..175: á í ó ú ñ Ñ ª º ¿ ⌐ ¬ ½ ¼ ¡ « »
    {U'\u00E1', 'a'}, {U'\u00ED', 'i'}, {U'\u00F3', 'o'}, {U'\u00FA', 'u'},
    {U'\u00F1', 'n'}, {U'\u00D1', 'N'}, {U'\u00AA', 'a'}, {U'\u00BA', 'o'},
    {U'\u00BF', '?'}, {U'\u2310', '-'}, {U'\u00AC', '-'}, {U'\u00BD', '%'},
    {U'\u00BC', '%'}, {U'\u00A1', '!'}, {U'\u00AB', '<'}, {U'\u00BB', '>'},
    // 176..191: ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    {U'\u2591', '#'}, {U'\u2592', '#'}, {U'\u2593', '#'}, {U'\u2502', '|'},
    {U'\u2524', '+'}, {U'\u2561', '+'}, {U'\u2562', '+'}, {U'\u2556', '+'},
    {U'\u2555', '+'}, {U'\u2563', '+'}, {U'\u2551', '|'}, {U'\u2557', '+'},
    {U'\u255D', '+'}, {U'\u255C', '+'}, {U'\u255B', '+'}, {U'\u2510', '+'},
    // 192..207: └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    {U'\u2514', '+'}, {U'\u2534', '+'}, {U'\u252C', '+'}, {U'\u251C', '+'},
    {U'\u2500', '-'}, {U'\u253C', '+'}, {U'\u255E', '+'}, {U'\u255F', '+'},
    {U'\u255A', '+'}, {U'\u2554', '+'}, {U'\u2569', '+'}, {U'\u2566', '+'},
    {U'\u2560', '+'}, {U'\u2550', '='}, {U'\u256C', '+'}, {U'\u2567', '+'},
    // 208..223: ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    {U'\u2568', '+'}, {U'\u2564', '+'}, {U'\u2565', '+'}, {U'\u2559', '+'},
    {U'\u2558', '+'}, {U'\u2552', '+'}, {U'\u2553', '+'}, {U'\u256B', '+'},
    {U'\u256A', '+'}, {U'\u2518', '+'}, {U'\u250C', '+'}, {U'\u2588', '#'},
    {U'\u2584', '#'}, {U'\u258C', '#'}, {U'\u2590', '#'}, {U'\u2580', '#'},
    // 224..239: α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    {U'\u03B1', 'a'}, {U'\u00DF', 'B'}, {U'\u0393', 'G'}, {U'\u03C0', 'p'},
    {U'\u03A3', 'S'}, {U'\u03C3', 's'}, {U'\u00B5', 'u'}, {U'\u03C4', 't'},
    {U'\u03A6', 'F'}, {U'\u0398', 'O'}, {U'\u03A9', 'O'}, {U'\u03B4', 'd'},
    {U'\u221E', '8'}, {U'\u03C6', 'f'}, {U'\u03B5', 'e'}, {U'\u2229', 'n'},
    // 240..255: ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ and the no-break space
    {U'\u2261', '='}, {U'\u00B1', '+'}, {U'\u2265', '>'}, {U'\u2264', '<'},
    {U'\u2320', '('}, {U'\u2321', ')'}, {U'\u00F7', '/'}, {U'\u2248', '~'},
    {U'\u00B0', 'o'}, {U'\u2219', '.'}, {U'\u00B7', '.'}, {U'\u221A', 'v'},
    {U'\u207F', 'n'}, {U'\u00B2', '2'}, {U'\u25A0', '#'}, {U'\u00A0', ' '},
}};
// clang-format on

constexpr Glyph Lookup(uint8_t code) {
  if (code < 32) return kControls[code];
  if (code < 127) return {static_cast<char32_t>(code), static_cast<char>(code)};
  if (code == 127) return kHouse;
  return kHigh[code - 128];
}

// Unicode -> code, sorted by Unicode for a binary search; built once.
using ReverseTable = std::array<std::pair<char32_t, uint8_t>, 255 + 4>;

ReverseTable BuildReverse() {
  ReverseTable table{};
  size_t n = 0;
  // Code 0 shows as a blank but is not typed as one, so it has no way back.
  for (int code = 1; code < 256; ++code)
    table[n++] = {Lookup(static_cast<uint8_t>(code)).Uni, static_cast<uint8_t>(code)};
  table[n++] = {U'\u03B2', 225};  // β, drawn like ß
  table[n++] = {U'\u03BC', 230};  // μ, the micro sign's letter
  table[n++] = {U'\u2126', 234};  // Ω ohm sign
  table[n++] = {U'\u2205', 237};  // ∅, drawn like φ
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

char32_t ToUnicode(uint8_t code) {
  return Lookup(code).Uni;
}

char ToAscii(uint8_t code) {
  return Lookup(code).Ascii;
}

int FromUnicode(char32_t ch) {
  static const ReverseTable table = BuildReverse();
  const auto it = std::lower_bound(table.begin(), table.end(), std::pair<char32_t, uint8_t>{ch, 0});
  if (it == table.end() || it->first != ch) return -1;
  return it->second;
}

}  // namespace morvaken::cp437
