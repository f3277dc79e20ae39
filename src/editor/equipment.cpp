#include <array>
#include <string>
#include <string_view>

#include "editor/side_windows.h"
#include "screen/kit.h"

namespace morvaken {

namespace {

constexpr int kHexBase = 16;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr int kSlots = kBackpackSlots;

int SlotColumn(int slot) {
  return 57 + 7 * (slot % 2);
}
int SlotRow(int slot) {
  return 16 + slot / 2;
}

// The value of a hexadecimal digit of either case; 0 for anything else.
int DigitValue(char c) {
  if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 32);
  const size_t pos = kHexDigits.find(c);
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos);
}

bool IsHexDigit(uint8_t key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f');
}

std::string Line(uint8_t left, std::string_view middle, uint8_t right) {
  std::string out(1, static_cast<char>(left));
  out += middle;
  out += static_cast<char>(right);
  return out;
}

std::string Run(uint8_t ch, int n) {
  return std::string(static_cast<size_t>(n), static_cast<char>(ch));
}

void DrawWindow(Console& con) {
  DrawFrame(con, 45, 6, 80, 24);
  con.GotoXY(48, 6);
  con.Write(TitleTab("Equipment Window"));

  con.GotoXY(47, 7);
  con.Write("Use ");
  for (int arrow = 24; arrow <= 27; ++arrow) con.WriteChar(static_cast<uint8_t>(arrow));
  con.Write(" to move to the desired");
  constexpr std::string_view kInstructions[] = {
      "slot in your backpack, then enter", "a hexadecimal number to change",
      "the item in that slot.", "WARNING! VERY DANGEROUS! See the",
      "documentation before proceeding!"};
  int row = 8;
  for (std::string_view text : kInstructions) {
    con.GotoXY(47, row++);
    con.Write(text);
  }

  row = 17;
  for (std::string_view word : {"Hit", "<ESC>", "to", "exit", "this", "window"}) {
    con.GotoXY(73, row++);
    con.Write(word);
  }

  const std::string split = Run(196, 6) + static_cast<char>(194) + Run(196, 6);
  const std::string closing = Run(196, 6) + static_cast<char>(193) + Run(196, 6);
  const std::string cells = std::string(6, ' ') + static_cast<char>(179) + std::string(6, ' ');
  con.GotoXY(55, 13);
  con.Write(Line(218, Run(196, 13), 191));
  con.GotoXY(55, 14);
  con.Write(Line(179, std::string(13, ' '), 179));
  con.GotoXY(55, 15);
  con.Write(Line(195, split, 180));
  con.GotoXY(58, 14);
  con.Write("BACKPACK");
  for (row = 16; row <= 22; ++row) {
    con.GotoXY(55, row);
    con.Write(Line(179, cells, 179));
  }
  con.GotoXY(55, 23);
  con.Write(Line(192, closing, 217));
}

void WriteSlot(Console& con, int slot, const std::string& text) {
  con.GotoXY(SlotColumn(slot), SlotRow(slot));
  con.Write(text);
}

int MovedSlot(int slot, uint8_t scan) {
  switch (scan) {
    case keys::kHome:
    case keys::kPgUp:
      return 0;
    case keys::kEnd:
    case keys::kPgDn:
      return kSlots - 1;
    case keys::kUp:
      return slot > 1 ? slot - 2 : slot;
    case keys::kDown:
      return slot < kSlots - 2 ? slot + 2 : slot;
    case keys::kLeft:
      return slot % 2 == 1 ? slot - 1 : slot;
    case keys::kRight:
      return slot % 2 == 0 ? slot + 1 : slot;
    default:
      return -1;
  }
}

}  // namespace

std::string WordToHex(uint16_t value) {
  std::string out(4, '0');
  for (int i = 3; i >= 0; --i) {
    out[static_cast<size_t>(i)] = kHexDigits[value % kHexBase];
    value = static_cast<uint16_t>(value / kHexBase);
  }
  return out;
}

uint16_t HexToWord(std::string_view text) {
  unsigned value = 0;
  for (size_t i = 0; i < 4; ++i)
    value = value * kHexBase + static_cast<unsigned>(i < text.size() ? DigitValue(text[i]) : 0);
  return static_cast<uint16_t>(value);
}

void EquipmentWindow(Session& s) {
  Console& con = s.Con;
  SetCursorShape(s, kCursorNormal);
  con.TextColor(kYellow);
  con.TextBackground(kLightGrey);
  con.GotoXY(16, 23);
  con.Write("EQUIPMENT");
  DrawWindow(con);

  std::array<std::string, kSlots> texts;
  for (int k = 0; k < kSlots; ++k) {
    texts[static_cast<size_t>(k)] = WordToHex(s.Backpack[static_cast<size_t>(k)]);
    WriteSlot(con, k, texts[static_cast<size_t>(k)]);
  }

  int slot = 0;
  int pos = 1;  // 1..4, the digit under the cursor
  std::string backup;
  auto current = [&]() -> std::string& { return texts[static_cast<size_t>(slot)]; };
  auto place_cursor = [&] { con.GotoXY(SlotColumn(slot) + pos - 1, SlotRow(slot)); };
  auto leave_slot = [&] {
    con.TextColor(kYellow);
    con.TextBackground(kLightGrey);
    WriteSlot(con, slot, current());
  };

  do {
    con.TextColor(kWhite);
    con.TextBackground(kBlue);
    if (pos == 1) {
      backup = current();
      WriteSlot(con, slot, current());
    }
    place_cursor();
    ReadKeyPress(s);
    const uint8_t key = s.Key.LastKey;

    if (key == 0) {
      const int moved = MovedSlot(slot, s.Key.LastScan);
      if (moved < 0) continue;
      pos = 1;
      leave_slot();
      slot = moved;
    } else if (key == 8) {
      if (pos == 2) {
        pos = 1;
        current() = backup;
        WriteSlot(con, slot, current());
      } else if (pos > 2) {
        // The digit under the cursor goes back, then the cursor steps left.
        current()[static_cast<size_t>(pos - 1)] = backup[static_cast<size_t>(pos - 1)];
        WriteSlot(con, slot, current());
        --pos;
      }
    } else if (key == 13) {
      leave_slot();
      slot = (slot + 1) % kSlots;
      pos = 1;
    } else if (IsHexDigit(key)) {
      if (key >= 'a') s.Key.LastKey = static_cast<uint8_t>(key - 32);
      current()[static_cast<size_t>(pos - 1)] = static_cast<char>(s.Key.LastKey);
      WriteSlot(con, slot, current());
      if (pos < 4) ++pos;
    }
  } while (s.Key.LastKey != 27);

  s.Key = KeyPress{};
  for (int k = 0; k < kSlots; ++k)
    s.Backpack[static_cast<size_t>(k)] = HexToWord(texts[static_cast<size_t>(k)]);
  NormalColours(con);
  con.GotoXY(16, 23);
  con.Write("EQUIPMENT");
  SetCursorShape(s, kCursorHidden);
}

}  // namespace morvaken
