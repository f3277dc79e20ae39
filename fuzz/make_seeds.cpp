// Writes the fuzzers' seed corpus: make_seeds DIR writes DIR/codec/*, DIR/program/* and
// DIR/keys/*.
// The committed corpus under fuzz/corpus is this program's output; run it again after changing it.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kHead = 2089;

size_t At(int k, int r) {
  return 19 + 345 * static_cast<size_t>(k) + static_cast<size_t>(r);
}

void Put(Bytes& b, size_t at, std::string_view text) {
  for (char c : text) b[at++] = static_cast<uint8_t>(c);
}

void Word(Bytes& b, size_t at, uint32_t v, int size) {
  for (int i = 0; i < size; ++i)
    b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A plausible head: a named save and a party of four in slots 0..3.
Bytes Party() {
  Bytes h(kHead, 0);
  Put(h, 0, "Dragon's lair");
  const char* names[] = {"Tanis", "Aria", "Brom", "Kelda"};
  for (int k = 0; k < 4; ++k) {
    h[At(k, 1)] = static_cast<uint8_t>(k);
    h[At(k, 2)] = 1;
    Put(h, At(k, 3), names[k]);
    for (int r = 14; r <= 27; ++r) h[At(k, r)] = static_cast<uint8_t>(10 + k + r % 5);
    Word(h, At(k, 28), 40 + 9 * k, 2);
    Word(h, At(k, 30), 52 + 9 * k, 2);
    h[At(k, 34)] = static_cast<uint8_t>(2 * k);
    h[At(k, 35)] = static_cast<uint8_t>(3 * k + 1);
    h[At(k, 36)] = static_cast<uint8_t>(k);
    h[At(k, 37)] = static_cast<uint8_t>(20 + k);
    h[At(k, 38)] = 100;
    h[At(k, 39)] = static_cast<uint8_t>(5 + k);
    Word(h, At(k, 42), 30000u * static_cast<uint32_t>(k + 1), 4);
    for (int r = 58; r < 345; r += 7) h[At(k, r)] = static_cast<uint8_t>(r + k);
    Word(h, At(k, 226), 0x0102 + k, 2);
  }
  // Slot 0 a strong fighter with exceptional strength; slot 1 a full spellbook.
  h[At(0, 14)] = h[At(0, 15)] = 18;
  h[At(0, 16)] = 50;
  h[At(0, 17)] = 77;
  for (int r = 218; r <= 221; ++r) h[At(1, r)] = 255;
  return h;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::fclose(f);
}

Bytes Codec(uint8_t selector, const Bytes& head) {
  Bytes in{selector};
  in.insert(in.end(), head.begin(), head.end());
  return in;
}

// Which saves exist, each one's kind/length selector (see program_fuzz.cpp), one head for all of
// them, and the keys.
// With `other_at` (1..3), another program changes the byte `change` selects at that "S" read.
Bytes Program(uint8_t present, std::vector<uint8_t> selectors, const Bytes& head,
              std::vector<int> keys, unsigned other_at = 0, uint8_t change = 0) {
  Bytes in{static_cast<uint8_t>(present | other_at << 6)};
  selectors.resize(6, 0);
  in.insert(in.end(), selectors.begin(), selectors.end());
  in.push_back(static_cast<uint8_t>(head.size()));
  in.push_back(static_cast<uint8_t>(head.size() >> 8));
  if (other_at != 0) in.push_back(change);
  in.insert(in.end(), head.begin(), head.end());
  for (int k : keys) in.push_back(static_cast<uint8_t>(k));
  return in;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const Bytes party = Party();

  Bytes odd = party;  // a name with a 0 inside, bytes outside 32..126 in a character name
  odd[3] = 0;
  odd[At(2, 5)] = 233;
  odd[At(2, 38)] = 0;
  odd[At(3, 14)] = 17;
  odd[At(3, 15)] = 18;
  odd[At(3, 16)] = 99;
  odd[At(3, 17)] = 42;
  Word(odd, At(3, 28), 0xFFF6, 2);       // -10 hit points
  Word(odd, At(3, 46), 0x80000000u, 4);  // the lowest experience
  odd[At(4, 2)] = 0;                     // not in use, with a name
  Put(odd, At(4, 3), "Ghost");
  odd[At(5, 2)] = 1;  // in use, without a printable name
  odd[At(5, 3)] = 7;

  // Keys as a terminal sends them (keys_fuzz.cpp has the FE escapes).
  const auto keys = [](std::string_view text) { return Bytes(text.begin(), text.end()); };
  WriteFile(dir + "/keys/typing", keys("Abc de\r\x7f\t"));
  WriteFile(dir + "/keys/utf8", keys("\xc3\xa9\xe2\x8c\x82\xe2\x99\xaa\xff\xc3"
                                     "a"));
  WriteFile(dir + "/keys/escapes", keys("\x1bs\x1b\x1b\x1b[15;2~\x1bOPx\x1b\xfe\xff"
                                        "a"));
  WriteFile(dir + "/keys/curses-codes", keys("\xfe\x02\xfe\x03\xfe\x9a\xfe\xfd\x1b\xfe\xfc"));
  WriteFile(dir + "/keys/more-terminals", keys("\x1b[1~\x1b[8~\x1bOH\x1b[H\x1b[[A\x1b[24~\x1bOM"
                                               "\x1b[1;5H\x1b[1\xfe\xfb"));
  WriteFile(dir + "/keys/mouse", keys("\x1b[<0;3;14M\x1b[<0;3;14m\x1b[<65;80;25M\x1b[M #.\x1b[M`!!"
                                      "\x1b\xfe\xfb\x07\xfe\xfb\x80"));
  WriteFile(dir + "/codec/zeros", Codec(0, Bytes(kHead, 0)));
  WriteFile(dir + "/codec/fighter", Codec(0, party));
  WriteFile(dir + "/codec/spellbook-granted", Codec(0x80 | 1, party));
  WriteFile(dir + "/codec/odd-bytes-slot2", Codec(2, odd));
  WriteFile(dir + "/codec/odd-bytes-slot3", Codec(3, odd));
  WriteFile(dir + "/codec/unused-slot4", Codec(4, odd));
  WriteFile(dir + "/codec/nameless-slot5", Codec(0x80 | 5, odd));

  constexpr int E = 27, CR = 13, X = 0;  // Esc, Enter, extended-key prefix
  constexpr int Up = 72, Down = 80, Left = 75, Right = 77, PgUp = 73, PgDn = 81, Home = 71,
                End = 79;
  const uint8_t all_valid = 0b101011;  // saves 0, 1, 3, 5
  WriteFile(dir + "/program/save-unchanged", Program(all_valid, {}, party, {CR, E, 'S', E}));
  WriteFile(dir + "/program/quit-unsaved",
            Program(all_valid, {}, party, {CR, 'N', 'e', 'w', CR, E, 'q', E}));
  WriteFile(dir + "/program/rename-and-save", Program(all_valid, {8, 16}, party,
                                                      {X, Right, CR, 8, 8, 'X', CR, 'B', 'o', 'b',
                                                       CR, '1', '7', CR, E, 'c', E, 's', E}));
  WriteFile(dir + "/program/create-in-empty-slot",
            Program(all_valid, {}, party, {X, Down, X, Down, X, Down, X, Down, CR, E, 'S', E}));
  WriteFile(dir + "/program/walk-every-field",
            Program(0b000001, {}, party,
                    {CR, CR,  CR, CR,  CR,  CR,   CR,  CR, CR,    CR,   CR, CR,    CR, CR,  CR,
                     X,  Up,  X,  Up,  X,   PgDn, X,   Up, X,     Left, X,  Right, CR, 'y', CR,
                     X,  End, CR, '0', '1', '2',  '3', X,  Right, E,    E,  'S',   E}));
  WriteFile(dir + "/program/numbers",
            Program(0b000010, {}, party, {CR,  X,   Down, X,   Down, '$', '1', '2', CR,  '-',  '5',
                                          CR,  '9', '9',  '9', '9',  '9', '9', '9', '9', '9',  '9',
                                          '9', CR,  ' ',  '+', '7',  CR,  E,   'S', X,   Home, E}));
  // Slot 3 is a Thief/Mage: Y in the spellbook, then Fighter in the class list, then "S".
  WriteFile(dir + "/program/grant-then-fighter",
            Program(0b000001, {}, party,
                    {X,    Down, X, Down, X, Down, CR, X,    PgDn, X,  PgDn, X,   PgDn, X,
                     PgDn, 'Y',  X, PgUp, X, PgUp, X,  Down, 'A',  CR, E,    'S', E}));
  WriteFile(dir + "/program/short-head", Program(0b000001, {5}, party, {CR}));
  WriteFile(dir + "/program/scan-short", Program(0b000011, {0, 7}, party, {CR}));
  WriteFile(dir + "/program/directory-save",
            Program(0b100001, {7 | 2 << 3}, party, {X, Left, CR, E, 'C', E, 'S', E}));
  WriteFile(dir + "/program/no-saves", Program(0, {}, party, {CR, E}));
  // Pointer events (0, 0xF0 + action, column, row): a double click opens save 0's slot 2, clicks
  // on Strength and the portrait with digits typed, on the class list's letter C, on the prompt's
  // <ESC> and on the menu's S line; then the rest of the double click, which the picker drops.
  constexpr int Click = 0xF0, Double = 0xF1;
  WriteFile(dir + "/program/clicks",
            Program(all_valid, {}, party,
                    {X,     Double, 5,  18,    X,     Click, 10, 5,     '1',    '6', X,   Click,
                     20,    14,     X,  Click, 60,    11,    X,  Click, 35,     23,  '9', X,
                     Click, 45,     25, X,     Click, 60,    20, X,     Double, 60,  20,  E}));
  // Another program writes the save as "S" is pressed: another member's record (then "S" in the
  // window), the edited one's (continue, then quit), the saved-game name of a created character
  // (quit), the tail alone (no window).
  WriteFile(dir + "/program/another-writer-store",
            Program(all_valid, {}, party, {CR, E, 'S', 'S', E}, 1, 1 | 5 << 2));
  WriteFile(dir + "/program/another-writer-continue",
            Program(all_valid, {}, party, {CR, E, 'S', 'c', E, 'S', 'q', E}, 1, 0 | 9 << 2));
  WriteFile(dir + "/program/another-writer-name",
            Program(all_valid, {}, party, {X, End, CR, E, 's', 'Q', E}, 1, 2 | 3 << 2));
  WriteFile(dir + "/program/another-writer-tail",
            Program(all_valid, {7 | 3 << 3}, party, {CR, E, 'S', E}, 1, 3 | 20 << 2));
  WriteFile(dir + "/program/odd-heads",
            Program(0b111111, {0, 8, 7 | 3 << 3, 6, 0, 0}, odd,
                    {X, End, CR, E, 'S', X, Home, X, Right, X, Right, CR, E, 's', E}));
  return 0;
}
