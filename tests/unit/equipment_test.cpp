/*
 * Drives EquipmentWindow with scripted keys and checks the words it leaves in the backpack, the
 * cells on the console and the cursor. A test builds a Rig, which fills the session's backpack;
 * Run queues the keys and an Esc, lets the window read them until it returns, and hands back the
 * cursor recorded at the last show. Slot words must be set before Run, since the window works on
 * that same session. The last test checks the hex conversions, one of which the typing test relies
 * on.
 */
#include "editor/equipment.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/numbers.h"
#include "screen/drawing.h"
#include "session_rig.h"

namespace morvaken {
namespace {

// Notes where the cursor stood, and its shape, each time the screen was shown for a key.
class RecordingTerminal : public ScriptedTerminal {
 public:
  struct ShownCursor {
    int Column, Row;
    uint16_t CursorShape;
  };
  void Show(const Console& con) override {
    Shown.push_back({con.CursorColumn(), con.CursorRow(), CursorType()});
    ScriptedTerminal::Show(con);
  }
  std::vector<ShownCursor> Shown;
};

// Even slots stand in the left column and odd ones in the right, so slot 13 is at column 64, row
// 22.
int SlotColumn(int slot) {
  return 57 + 7 * (slot % 2);
}
int SlotRow(int slot) {
  return 16 + slot / 2;
}

struct Rig : SessionRig<RecordingTerminal> {
  explicit Rig(uint16_t slot0 = 0) {
    // Slot k gets the byte k twice, 0x0C0C for slot 12, so a word that lands in the wrong slot is
    // noticed.
    for (int k = 0; k < kBackpackSlots; ++k)
      S.Backpack[static_cast<size_t>(k)] = static_cast<uint16_t>(0x0101 * k);
    S.Backpack[0] = slot0;
  }
  // Runs the window over `script`, then Esc; gives the cursor as it stood for the Esc.
  RecordingTerminal::ShownCursor Run(std::string_view script) {
    Keys(script).Keys("<Esc>");
    EquipmentWindow(S);
    // A key left over would mean that the window closed before it reached the final Esc.
    EXPECT_EQ(Term.KeysLeft(), 0u);
    return Term.Shown.back();
  }
};

struct TypingCase {
  uint16_t Slot0;
  std::string_view Script;
  std::string_view Text;  // slot 0 afterwards
  int Digit;              // 1..4, where the cursor stood at the end
};

// Backspace puts back the digit under the cursor and steps left, and a step onto the first digit
// restores that one too. With 00FF, typing 12 gives 12FF at digit 3; one Backspace leaves 12FF at
// digit 2, the next gives 00FF and not 10FF. In the Up case the 6 lands on digit 1 again, making
// 6000, and Backspace returns to the refreshed 5000.
const TypingCase kTyping[] = {
    {0x0000, "1a2b", "1A2B", 4},
    {0xABCD, "fffff", "FFFF", 4},   // the fourth digit takes every further digit
    {0x00FF, "12", "12FF", 3},      // Esc keeps a half-edited slot
    {0x00FF, "12<BS>", "12FF", 2},  // the digit under the cursor goes back, not the 2
    {0x00FF, "12<BS><BS>", "00FF", 1},
    {0x0000, "1234<BS>", "1230", 3},
    {0x0000, "1234<BS><BS>", "1200", 2},
    {0x0000, "1234<BS><BS><BS>", "0000", 1},
    {0x0000, "5<Up>6<BS>", "5000", 1},  // Up refreshes the backup without moving
    {0x1234, "<BS>", "1234", 1},
    {0x1234, "Gg<Tab><F1>", "1234", 1},
    // Leaving and coming back starts on the first digit.
    {0x1234, "9<Enter>x<Enter><Home>", "9234", 1},
};

TEST(EquipmentWindow, TypingAndBackspace) {
  for (const TypingCase& c : kTyping) {
    SCOPED_TRACE(c.Script);
    Rig rig(c.Slot0);
    const BackpackWords before = rig.S.Backpack;
    const auto cursor = rig.Run(c.Script);
    EXPECT_EQ(rig.S.Con.Text(16, 57, 60), c.Text);
    EXPECT_EQ(rig.S.Backpack[0], HexToWord(c.Text));
    for (int k = 1; k < kBackpackSlots; ++k)
      EXPECT_EQ(rig.S.Backpack[static_cast<size_t>(k)], before[static_cast<size_t>(k)]);
    EXPECT_EQ(cursor.Column, 56 + c.Digit);
    EXPECT_EQ(cursor.Row, 16);
  }
}

struct MoveCase {
  std::string_view Script;
  int Slot;
};

// Enter goes through the slots in counting order and wraps from 13 to 0; the arrows stop at the
// edges, so a second Right stays on slot 1 instead of going on to 2.
const MoveCase kMoves[] = {
    {"<Up>", 0},
    {"<Right><Up>", 1},
    {"<Down>", 2},
    {"<Down><Down><Up>", 2},
    {"<End>", 13},
    {"<End><Down>", 13},
    {"<End><Left><Down>", 12},
    {"<PgDn>", 13},
    {"<End><Home>", 0},
    {"<End><PgUp>", 0},
    {"<Left>", 0},
    {"<Right>", 1},
    {"<Right><Right>", 1},
    {"<Right><Left>", 0},
    {"<End><Left><Left>", 12},
    {"<Enter>", 1},
    {"<End><Enter>", 0},
    {"<End><Enter><Enter>", 1},
    {"<Down><Down><Down><Down><Down><Down>", 12},
    {"<F1>", 0},
};

TEST(EquipmentWindow, CursorMovesOverTheGridAndStopsAtItsEdges) {
  for (const MoveCase& c : kMoves) {
    SCOPED_TRACE(c.Script);
    Rig rig;
    const BackpackWords before = rig.S.Backpack;
    const auto cursor = rig.Run(c.Script);
    EXPECT_EQ(cursor.Column, SlotColumn(c.Slot));
    EXPECT_EQ(cursor.Row, SlotRow(c.Slot));
    EXPECT_EQ(rig.S.Backpack, before);
    // The slot left behind keeps the highlight; every other one is plain.
    for (int k = 0; k < kBackpackSlots; ++k) {
      const Cell& cell = rig.S.Con.At(SlotColumn(k), SlotRow(k));
      const bool current = k == c.Slot;
      EXPECT_EQ(cell.Fg, current ? kWhite : kYellow) << "slot " << k;
      EXPECT_EQ(cell.Bg, current ? kBlue : kLightGrey) << "slot " << k;
    }
  }
}

TEST(EquipmentWindow, EscAtOnceRewritesTheSameWordsAndRestoresTheLabel) {
  Rig rig(0xFFFF);
  rig.S.Backpack[13] = 0xBEEF;
  const BackpackWords before = rig.S.Backpack;
  rig.Run("");
  EXPECT_EQ(rig.S.Backpack, before);
  for (int k = 0; k < kBackpackSlots; ++k)
    EXPECT_EQ(rig.S.Con.Text(SlotRow(k), SlotColumn(k), SlotColumn(k) + 3),
              WordToHex(before[static_cast<size_t>(k)]));
  // The Esc that closed the window stays the last key read.
  EXPECT_EQ(rig.S.Key.LastKey, keys::kEsc);
  EXPECT_EQ(rig.S.Key.LastScan, 0);
  EXPECT_EQ(rig.S.Con.Text(23, 16, 24), "EQUIPMENT");
  EXPECT_EQ(rig.S.Con.At(16, 23), (Cell{'E', kLightGrey, kBlue, false}));
  // The extra character shows where the output position and colours were left: right behind the
  // label, which ends in column 24.
  rig.S.Con.Write("!");
  EXPECT_EQ(rig.S.Con.At(25, 23), (Cell{'!', kLightGrey, kBlue, false}));
}

TEST(EquipmentWindow, CursorIsShownOnlyWhileOpen) {
  Rig rig;
  rig.Run("1_2");
  ASSERT_FALSE(rig.Term.Shown.empty());
  for (const auto& shown : rig.Term.Shown) EXPECT_EQ(shown.CursorShape, 0x0607);
  // The list of shapes set holds two entries, so the cursor is switched on once and hidden once,
  // after the last show.
  EXPECT_EQ(rig.Term.CursorTypes(), (std::vector<uint16_t>{0x0607, 0x2000}));
}

TEST(EquipmentWindow, DrawsTheWindowAndTheBackpackBox) {
  Rig rig(0x1A2B);
  rig.Run("");
  const Console& con = rig.S.Con;
  // Builds one border row: a mid of 0 gives a single run of n fills, otherwise two runs around
  // mid. Both 1+13+1 and 1+6+1+6+1 make 15, the width of columns 55 to 69.
  auto line = [](int l, int fill, int n, int mid, int r) {
    std::string out(1, static_cast<char>(l));
    out += std::string(static_cast<size_t>(n), static_cast<char>(fill));
    if (mid)
      out += static_cast<char>(mid) + std::string(static_cast<size_t>(n), static_cast<char>(fill));
    return out + static_cast<char>(r);
  };
  EXPECT_EQ(con.Text(6, 48, 67), TitleTab("Equipment Window"));
  EXPECT_EQ(con.Text(7, 47, 77), "Use \x18\x19\x1a\x1b to move to the desired");
  EXPECT_EQ(con.Text(12, 47, 78), "documentation before proceeding!");
  EXPECT_EQ(con.Text(13, 55, 69), line(218, 196, 13, 0, 191));
  EXPECT_EQ(con.Text(14, 55, 69), "\xb3  BACKPACK   \xb3");
  EXPECT_EQ(con.Text(15, 55, 69), line(195, 196, 6, 194, 180));
  // The blank after \xb3 matters in the source: a hex escape takes in every hex digit that
  // follows, so 1A2B must not touch it.
  EXPECT_EQ(con.Text(16, 55, 69), "\xb3 1A2B \xb3 0101 \xb3");
  EXPECT_EQ(con.Text(22, 55, 69), "\xb3 0C0C \xb3 0D0D \xb3");
  EXPECT_EQ(con.Text(23, 55, 69), line(192, 196, 6, 193, 217));
  EXPECT_EQ(con.Text(18, 73, 77), "<ESC>");
  EXPECT_EQ(con.Text(22, 73, 78), "window");
  EXPECT_EQ(con.At(47, 7), (Cell{'U', kYellow, kLightGrey, false}));
}

TEST(HexWords, FourUpperCaseDigitsAndBack) {
  const std::pair<uint16_t, std::string_view> cases[] = {
      {0x0000, "0000"}, {0x000A, "000A"}, {0x1000, "1000"}, {0x1A2B, "1A2B"}, {0xFFFF, "FFFF"}};
  for (auto [word, text] : cases) {
    EXPECT_EQ(WordToHex(word), text);
    EXPECT_EQ(HexToWord(text), word);
  }
  // The counter needs more than 16 bits: a uint16_t would wrap from 0xFFFF to 0 and the loop would
  // never end.
  for (unsigned v = 0; v <= 0xFFFF; ++v) {
    const auto word = static_cast<uint16_t>(v);
    ASSERT_EQ(HexToWord(WordToHex(word)), word);
  }
}

}  // namespace
}  // namespace morvaken
