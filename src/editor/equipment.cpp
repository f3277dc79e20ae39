#include "editor/equipment.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "editor/fields.h"
#include "editor/numbers.h"
#include "editor/sheet.h"
#include "editor/side_window.h"
#include "screen/colours.h"
#include "screen/input.h"
#include "screen/spoken.h"

namespace morvaken {

namespace {

constexpr int kSlots = kBackpackSlots;
constexpr int kDigits = 4;

// Positions in the side window.
constexpr int kBoxColumn = 10, kBoxRow = 7;
int SlotColumn(int slot) {
  return 12 + 7 * (slot % 2);
}
int SlotRow(int slot) {
  return 10 + slot / 2;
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

// The first line holds the four arrows between these words.
constexpr std::string_view kUse = "Use ", kToMove = " to move to the desired";
constexpr std::string_view kInstructions[] = {
    "slot in your backpack, then enter", "a hexadecimal number to change", "the item in that slot.",
    "WARNING! VERY DANGEROUS! See the", "documentation before proceeding!"};
// One word a row, down the right.
constexpr std::string_view kExitWords[] = {"Hit", "<ESC>", "to", "exit", "this", "window"};
constexpr std::string_view kTitle = "Equipment Window";

void DrawWindow(Console& con, SideWindow& window) {
  window.WriteAt(2, 1, kUse);
  for (int arrow = 24; arrow <= 27; ++arrow) con.WriteChar(static_cast<uint8_t>(arrow));
  con.Write(kToMove);
  int row = 2;
  for (std::string_view text : kInstructions) window.WriteAt(2, row++, text);

  row = 11;
  for (std::string_view word : kExitWords) window.WriteAt(28, row++, word);
  window.MarkKey(28, 12, 5, keys::kEsc);  // a click on "<ESC>" closes the window as Esc does

  const std::string split = Run(196, 6) + static_cast<char>(194) + Run(196, 6);
  const std::string closing = Run(196, 6) + static_cast<char>(193) + Run(196, 6);
  const std::string cells = std::string(6, ' ') + static_cast<char>(179) + std::string(6, ' ');
  window.WriteAt(kBoxColumn, kBoxRow, Line(218, Run(196, 13), 191));
  window.WriteAt(kBoxColumn, kBoxRow + 1, Line(179, std::string(13, ' '), 179));
  window.WriteAt(kBoxColumn, kBoxRow + 2, Line(195, split, 180));
  window.WriteAt(kBoxColumn + 3, kBoxRow + 1, "BACKPACK");
  for (row = SlotRow(0); row <= SlotRow(kSlots - 1); ++row)
    window.WriteAt(kBoxColumn, row, Line(179, cells, 179));
  window.WriteAt(kBoxColumn, SlotRow(kSlots - 1) + 1, Line(192, closing, 217));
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

// The fourteen slots as the user edits them: their texts, the slot and digit under the cursor,
// and the text the current slot had when the cursor came to its first digit.
class BackpackGrid {
 public:
  BackpackGrid(Console& con, SideWindow& window, const BackpackWords& words)
      : con_(con), window_(window) {
    for (int k = 0; k < kSlots; ++k) {
      texts_[static_cast<size_t>(k)] = WordToHex(words[static_cast<size_t>(k)]);
      Write(k);
      // A slot takes typed hex digits.
      window_.MarkPlace(SlotColumn(k), SlotRow(k), kDigits,
                        Place{Place::Kind::kBackpackSlot, static_cast<uint8_t>(k), 0}, true);
    }
  }

  // Shows the current slot highlighted and puts the cursor on its digit; says the slot and its
  // text.
  void Present(std::string& spoken) {
    SetRole(con_, Role::kBackpackCurrent);
    if (pos_ == 1) {
      backup_ = Current();
      Write(slot_);
    }
    window_.GotoXY(SlotColumn(slot_) + pos_ - 1, SlotRow(slot_));
    spoken = SpokenSlot(slot_, Current());
  }

  void MoveTo(int slot) {
    Leave();
    slot_ = slot;
    pos_ = 1;
  }
  void MoveBy(uint8_t scan) {
    const int moved = MovedSlot(slot_, scan);
    if (moved >= 0) MoveTo(moved);
  }
  void Next() { MoveTo((slot_ + 1) % kSlots); }

  // Backspace: the first digit typed takes back the whole slot; later ones one digit each.
  void TakeBack() {
    if (pos_ == 2) {
      pos_ = 1;
      Current() = backup_;
      Write(slot_);
    } else if (pos_ > 2) {
      // The digit under the cursor goes back, then the cursor steps left.
      Current()[static_cast<size_t>(pos_ - 1)] = backup_[static_cast<size_t>(pos_ - 1)];
      Write(slot_);
      --pos_;
    }
  }

  void Type(char digit) {
    Current()[static_cast<size_t>(pos_ - 1)] = digit;
    Write(slot_);
    if (pos_ < kDigits) ++pos_;
  }

  void StoreInto(BackpackWords& words) const {
    for (int k = 0; k < kSlots; ++k)
      words[static_cast<size_t>(k)] = HexToWord(texts_[static_cast<size_t>(k)]);
  }

 private:
  std::string& Current() { return texts_[static_cast<size_t>(slot_)]; }
  void Write(int slot) {
    window_.WriteAt(SlotColumn(slot), SlotRow(slot), texts_[static_cast<size_t>(slot)]);
  }
  // The slot the cursor leaves is shown at rest again.
  void Leave() {
    SetRole(con_, Role::kBackpackSlot);
    Write(slot_);
  }

  Console& con_;
  SideWindow& window_;
  std::array<std::string, kSlots> texts_;
  int slot_ = 0;
  int pos_ = 1;  // 1..4, the digit under the cursor
  std::string backup_;
};

}  // namespace

std::string SpokenSlot(int slot, std::string_view text) {
  return "Backpack slot " + std::to_string(slot + 1) + " of " + std::to_string(kSlots) + ", " +
         std::string(text);
}

std::string SpokenEquipmentOpening() {
  std::vector<std::string_view> use = {kUse, "the arrow keys", kToMove};
  use.insert(use.end(), std::begin(kInstructions), std::end(kInstructions));
  const std::string parts[] = {std::string(kTitle), Words(use), Words(kExitWords)};
  return Sentences(parts);
}

void EquipmentWindow(Session& s) {
  Console& con = s.Con;
  SetCursorShape(s, kCursorNormal);
  SetRole(con, Role::kSheetLabel);
  WriteLabel(con, Field::kEquipment);
  SideWindow window(con, kTitle, 3);
  DrawWindow(con, window);
  BackpackGrid grid(con, window, s.Backpack);

  bool opening = true;
  do {
    grid.Present(s.Spoken);
    if (opening) s.Spoken = SpokenEquipmentOpening() + " " + s.Spoken;
    opening = false;
    ReadKeyPress(s);
    const uint8_t key = s.Key.LastKey;
    if (s.Key.IsPointed()) {
      // A click on a slot moves there as the cursor keys do; one on the sheet does nothing here.
      const Place& p = s.Key.Pointed;
      if (p.What == Place::Kind::kBackpackSlot && p.Index < kSlots) grid.MoveTo(p.Index);
    } else if (key == 0) {
      grid.MoveBy(s.Key.LastScan);
    } else if (key == keys::kBackspace) {
      grid.TakeBack();
    } else if (key == keys::kEnter) {
      grid.Next();
    } else if (const int digit = HexDigitValue(static_cast<char>(key)); digit >= 0) {
      grid.Type(HexDigit(digit));
    }
  } while (s.Key.LastKey != keys::kEsc);

  grid.StoreInto(s.Backpack);
  SetRole(con, Role::kSheet);
  WriteLabel(con, Field::kEquipment);
  SetCursorShape(s, kCursorHidden);
}

}  // namespace morvaken
