// The picker: catalogue scan, grid, cursor rules and the ways it ends.
#include "picker/picker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "base/program_end.h"
#include "save_fixture.h"
#include "session_rig.h"

namespace morvaken {
namespace {

using fixture::SaveFixture;
using fixture::TempDir;
using namespace keys;

// Keeps a copy of the console each time it is shown, i.e. before every key read.
class SnapshotTerminal : public ScriptedTerminal {
 public:
  void Show(const Console& console) override {
    ScriptedTerminal::Show(console);
    Shown.push_back(console);
  }
  // Whole copies, so later drawing does not change them: Shown[0] is the screen the first key was
  // read on, Shown[1] the one after that key took effect.
  std::vector<Console> Shown;
};

// A save for a fixture directory: `party` has one letter per party slot, '.' for an empty one.
struct SaveSpec {
  int N;
  std::string Name;
  // Needs at least kPartySlots letters, since Populate reads one for each slot.
  std::string Party = "xxxxxx";
};

// Members are named "M" and 10 * save + slot, so a name on the screen tells where it came from:
// save 5, slot 5 is "M55", and save 0, slot 0 is "M0".
void Populate(const std::string& dir, const std::vector<SaveSpec>& saves) {
  for (const SaveSpec& save : saves) {
    SaveFixture f;
    f.SaveName(save.Name);
    for (int k = 0; k < kPartySlots; ++k)
      if (save.Party[static_cast<size_t>(k)] != '.')
        f.Member(k, std::string("M").append(std::to_string(10 * save.N + k)));
    f.WriteTo(dir, save.N);
  }
}

// A session over its own temporary directory, with the saves written and the cursor placed before
// the picker first runs. A test may add, remove or change files between construction and Pick, as
// the picker scans the directory on each run.
struct Picker : SessionRig<SnapshotTerminal> {
  explicit Picker(const std::vector<SaveSpec>& saves, int save = 0, int slot = 0) {
    Populate(Dir.Path(), saves);
    S.SaveDir = Dir.Path();
    S.CurSave = save;
    S.CurChar = slot;
  }
  // Runs the picker on the queued keys; how it was left in `Choice`, or the outcome of a
  // ProgramEnd in `End`.
  void Pick() {
    // One of the two results is set by each run and the other is left as it was. After a second
    // Pick, an End from the first would still be there.
    try {
      Choice = PickCharacter(S);
    } catch (const ProgramEnd& e) {
      End = e;
    }
  }
  TempDir Dir;
  std::optional<PickerChoice> Choice;
  std::optional<ProgramEnd> End;
};

struct CursorCase {
  const char* What;
  std::vector<SaveSpec> Saves;
  int Save, Slot;         // cursor on entry
  std::string_view Keys;  // before the Enter that ends the picker
  int WantSave, WantSlot;
};

TEST(Picker, CursorRules) {
  const std::vector<SaveSpec> s03 = {{0, "Zero"}, {3, "Three"}};
  const std::vector<SaveSpec> s05 = {{0, "Zero"}, {5, "Five"}};
  const std::vector<SaveSpec> s14 = {{1, "One"}, {4, "Four"}};
  const std::vector<SaveSpec> short_party = {{1, "One", "xxxx.."}, {2, "Two", "x....."}};
  const std::vector<SaveSpec> empty_party = {{0, "Zero", "......"}};
  const std::vector<SaveSpec> nameless = {{0, "Zero"}, {1, ""}, {2, "Two"}};
  // Left and right stop at saves 0 and 5, but a skip over absent saves may run round the ends.
  // Right from save 3 passes 4 and 5 and comes to 0; left from save 1 passes 0 and 5 and comes to
  // 4. The slot stays the same meanwhile. Slot 5 can be reached only when slot 4 or 5 holds a
  // character; otherwise the cursor stops on 4, also when it enters on 5 or End is pressed.
  const CursorCase cases[] = {
      {"save 0 absent: the search from 0 wraps to the top", s14, 0, 2, "", 4, 2},
      {"right skips to the next present save", s03, 0, 0, "<Right>", 3, 0},
      {"right wraps only inside a skip", s03, 3, 1, "<Right>", 0, 1},
      {"left on save 0 does nothing", s03, 0, 0, "<Left>", 0, 0},
      {"right on save 5 does nothing", s05, 5, 2, "<Right>", 5, 2},
      {"home goes to the first present save, slot 0", s05, 5, 3, "<Home>", 0, 0},
      {"pgup acts as home", s14, 4, 3, "<PgUp>", 1, 0},
      {"left wraps inside a skip", s14, 1, 0, "<Left>", 4, 0},
      {"end goes to the last present save, slot 5", s14, 1, 0, "<End>", 4, 5},
      {"pgdn acts as end", s03, 0, 0, "<PgDn>", 3, 5},
      {"end with slots 4 and 5 empty stops on slot 4", short_party, 1, 0, "<End>", 2, 4},
      {"down cannot reach slot 5 when 4 and 5 are empty", short_party, 1, 3, "<Down><Down>", 1, 4},
      {"slot 5 named: down reaches it", {{0, "Zero", "x....x"}}, 0, 4, "<Down>", 0, 5},
      {"slot 4 named: down reaches slot 5", {{0, "Zero", "....x."}}, 0, 4, "<Down>", 0, 5},
      {"entering on slot 5 with 4 and 5 empty moves to 4", short_party, 2, 5, "", 2, 4},
      {"up stops at slot 0", s03, 0, 1, "<Up><Up>", 0, 0},
      {"down stops at slot 5", s03, 0, 4, "<Down><Down>", 0, 5},
      {"empty slots 0..4 are reachable", empty_party, 0, 0, "<Down><Down><Down>", 0, 3},
      {"a save with an all-zero name is skipped", nameless, 0, 0, "<Right>", 2, 0},
      {"... both ways", nameless, 2, 0, "<Left>", 0, 0},
      {"the cursor never starts on a nameless save", {{0, "Zero"}, {1, ""}}, 1, 0, "", 0, 0},
      {"other keys do nothing", s03, 3, 2, "a5<Tab> <F1><Ins><Del>", 3, 2},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.What);
    Picker p(c.Saves, c.Save, c.Slot);
    p.Keys(c.Keys).Keys("<Enter>");
    p.Pick();
    ASSERT_FALSE(p.End);
    // An empty queue shows that the picker read each key and that none before Enter ended it.
    EXPECT_EQ(p.Term.KeysLeft(), 0u);
    EXPECT_EQ(p.Choice, PickerChoice::kOpen);
    EXPECT_EQ(p.S.CurSave, c.WantSave);
    EXPECT_EQ(p.S.CurChar, c.WantSlot);
  }
}

TEST(Picker, EscLeavesWithTheCursorWhereItIs) {
  Picker p({{0, "Zero"}, {3, "Three"}});
  // Right skips the absent saves 1 and 2 to save 3, and Down goes to slot 1, so leaving must
  // neither undo the moves nor return to the entry position.
  p.Term.Extended({kRight, kDown}).Key(kEsc);
  p.Pick();
  EXPECT_EQ(p.Choice, PickerChoice::kLeave);
  EXPECT_EQ(p.S.CurSave, 3);
  EXPECT_EQ(p.S.CurChar, 1);
}

TEST(Picker, CatalogueNames) {
  Picker p({{1, "Party"}});
  SaveFixture f;
  // The zero byte inside the name is dropped and does not end it: 65, 66, 0, 67, 68 reads as
  // "ABCD". Byte 233 in the next name goes the same way, leaving "Aria".
  f.SaveNameBytes({65, 66, 0, 67, 68}).Member(0, "Brom");
  f.CharNameBytes(1, {65, 114, 233, 105, 97}).InUse(1, 1);  // skipped byte
  f.CharName(2, "Ghost");                                   // not in use
  // The in-use byte counts as set for a value other than 1 too, here 7.
  f.CharNameBytes(3, {1, 200, 127}).InUse(3, 7);            // in use, nothing printable
  f.Member(5, "Tenletters!");                               // 11 bytes: only 10 are read
  f.WriteTo(p.Dir.Path(), 2);
  // Set beforehand so that the check after the run can tell that the picker clears it.
  p.S.GrantAllMageSpells = true;
  p.Term.Key(kEnter);
  p.Pick();
  EXPECT_FALSE(p.S.GrantAllMageSpells);
  EXPECT_EQ(p.S.SaveNames[2], "ABCD");
  const std::array<std::string, 6> want = {"Brom", "Aria", "", "", "", "Tenletters"};
  EXPECT_EQ(p.S.CharNames[2], want);
  const std::array<bool, 6> in_use = {true, true, false, true, false, true};
  EXPECT_EQ(p.S.CharInUse[2], in_use) << "slot 3 is a character, whatever its name bytes";
  EXPECT_EQ(p.S.SaveNames[0], "");
  EXPECT_EQ(p.S.CurSave, 2) << "the highest present save when save 0 is absent";
}

TEST(Picker, VanishedSaveKeepsItsPartyButNotItsTitle) {
  Picker p({{0, "Zero"}, {1, "One"}});
  p.Term.Key(kEnter);
  p.Pick();
  // The first run must have read save 1, or the name found after its removal would prove nothing.
  ASSERT_EQ(p.S.CharNames[1][0], "M10");
  std::filesystem::remove(fixture::SavePath(p.Dir.Path(), 1));
  p.S.CurSave = 1;
  p.Term.Key(kEnter);
  p.Pick();
  EXPECT_EQ(p.S.SaveNames[1], "");
  EXPECT_EQ(p.S.CharNames[1][0], "M10");
  EXPECT_EQ(p.S.CurSave, 0);
  // In the grid, save n has its title at column 2 + 11 * n, row 2 + 2 * n, 19 cells wide, and its
  // members below from row 14, two rows apart and 10 cells wide. For save 1 that is column 13,
  // with the title in row 4. The title is blanked while the party read earlier is still drawn.
  EXPECT_EQ(p.S.Con.Text(4, 13, 31), std::string(19, ' '));
  EXPECT_EQ(p.S.Con.Text(14, 13, 15), "M10");
}

TEST(Picker, HighlightColours) {
  Picker p({{0, "Zero", "x....."}, {2, "Two"}}, 0, 1);
  p.Term.Extended(kUp).Key(kEnter);
  p.Pick();
  // Two keys, so two screens: the first with the cursor on the empty slot 1, the second after Up
  // has moved it to slot 0. The count is asserted because both are indexed below.
  ASSERT_EQ(p.Term.Shown.size(), 2u);
  const Console& on_empty = p.Term.Shown[0];
  EXPECT_EQ(on_empty.Text(16, 2, 11), "CREATE?   ");
  for (int col = 2; col <= 11; ++col) EXPECT_EQ(on_empty.At(col, 16).Fg, 15);
  // "CREATE?" has seven letters, and the highlight runs on over three blanks to fill the ten
  // cells, columns 2 to 11. The blink tells it from a name's highlight, which has the same
  // colours.
  EXPECT_EQ(on_empty.At(2, 16), (Cell{'C', 15, 4, true}));
  EXPECT_EQ(on_empty.At(11, 16), (Cell{' ', 15, 4, true}));
  EXPECT_EQ(on_empty.At(2, 2), (Cell{'Z', 15, 1, false})) << "the chosen save in white";
  EXPECT_EQ(on_empty.At(2, 14), (Cell{'M', 15, 1, false}));
  EXPECT_EQ(on_empty.At(24, 6), (Cell{'T', 7, 1, false})) << "other saves in light grey";

  const Console& on_named = p.Term.Shown[1];
  EXPECT_EQ(on_named.At(2, 14), (Cell{'M', 15, 4, false}));
  EXPECT_EQ(on_named.Text(16, 2, 11), std::string(10, ' ')) << "CREATE? is removed";
  EXPECT_EQ(on_named.At(2, 16).Bg, 1);

  // On return the last highlight is gone.
  EXPECT_EQ(p.S.Con.At(2, 14), (Cell{'M', 7, 1, false}));
}

// A character in use whose name bytes hold nothing a name keeps is a character, not an empty slot:
// it shows «nameless» (« and » are bytes no name can hold) in a name's colours and is reachable as
// party slot 5; only a slot whose in-use byte is 0 offers CREATE?.
TEST(Picker, AnInUseSlotWithoutAPrintableNameIsACharacter) {
  Picker p({{0, "Zero", "x....."}}, 0, 4);
  SaveFixture f;
  f.SaveName("Two").Member(0, "Brom").CharNameBytes(5, {1, 200, 127, 0, 7}).InUse(5, 1);
  f.CharName(4, "Ghost");  // not in use
  f.WriteTo(p.Dir.Path(), 2);
  // The constructor put the cursor on save 0; it is moved to save 2 only now that its file exists.
  // The slot stays 4, so the first screen shows the unused slot highlighted.
  p.S.CurSave = 2;
  p.Keys("<Down><Up><Down><Enter>");
  p.Pick();
  ASSERT_FALSE(p.End);
  EXPECT_EQ(p.S.CurChar, 5) << "slot 5 is reachable: it holds a character";
  EXPECT_EQ(p.S.CharNames[2][5], "");
  // The two marks and eight letters fill the ten cells of a name exactly. The escape \xAE ends
  // before "n", which is no hex digit.
  const std::string nameless = "\xAEnameless\xAF";
  // The four keys give screens on slots 4, 5, 4 and 5; the first two are looked at below.
  ASSERT_EQ(p.Term.Shown.size(), 4u);
  const Console& on_slot4 = p.Term.Shown[0];
  EXPECT_EQ(on_slot4.Text(22, 24, 33), "CREATE?   ") << "not in use, whatever its name";
  EXPECT_EQ(on_slot4.At(24, 22), (Cell{'C', 15, 4, true}));
  EXPECT_EQ(on_slot4.Text(24, 24, 33), nameless);
  EXPECT_EQ(on_slot4.At(24, 24), (Cell{0xAE, 15, 1, false})) << "the chosen save's white";
  const Console& on_slot5 = p.Term.Shown[1];
  EXPECT_EQ(on_slot5.Text(24, 24, 33), nameless);
  // Each cell is compared with its own character, so this loop tests colours and blink only; the
  // text is checked just above.
  for (int col = 24; col <= 33; ++col)
    EXPECT_EQ(on_slot5.At(col, 24), (Cell{on_slot5.At(col, 24).Ch, 15, 4, false}))
        << "a name's highlight, not CREATE?'s blinking";
  EXPECT_EQ(on_slot5.Text(22, 24, 33), std::string(10, ' '));
  // Left alone, in the light grey of every name.
  EXPECT_EQ(p.S.Con.Text(24, 24, 33), nameless);
  EXPECT_EQ(p.S.Con.At(33, 24), (Cell{0xAF, 7, 1, false}));
}

// Bytes 7, 8, 10 and 13 of a saved-game name are glyphs in their cells: the grid stays whole and
// nothing rings.
TEST(Picker, ControlBytesOfASaveNameShowAsGlyphs) {
  Picker p({{0, "Zero"}});
  SaveFixture().SaveNameBytes({'A', 7, 8, 10, 13, 'B'}).Member(0, "Brom").WriteTo(p.Dir.Path(), 1);
  p.Keys("<Right><Enter>");
  p.Pick();
  ASSERT_FALSE(p.End);
  EXPECT_EQ(p.S.SaveNames[1], std::string({'A', 7, 8, 10, 13, 'B'}));
  for (const Console& shown : p.Term.Shown) {
    // Six bytes of name and 13 blanks make up the 19 cells of the title. If a byte moved the
    // cursor instead of filling its cell, the letters after it would land elsewhere.
    EXPECT_EQ(shown.Text(4, 13, 31), std::string({'A', 7, 8, 10, 13, 'B'}) + std::string(13, ' '));
    EXPECT_EQ(shown.At(12, 4).Ch, 186) << "the box's left side";
    EXPECT_EQ(shown.At(32, 4).Ch, 186) << "its right side";
    EXPECT_EQ(shown.Text(5, 13, 22), std::string(10, ' ')) << "no line broken";
    EXPECT_EQ(shown.BellCount(), 0);
  }
  // The first 7 is the character, the second the light grey it is drawn in.
  EXPECT_EQ(p.S.Con.At(14, 4), (Cell{7, 7, 1, false}));
}

TEST(Picker, ScreenAndGrid) {
  Picker p({{0, "Zero"}, {5, "Five"}});
  p.Term.Key(kEnter);
  p.Pick();
  const Console& con = p.S.Con;
  struct Expect {
    int Col, Row;
    // The type is qualified because the member has the same name and would otherwise hide it
    // inside this struct.
    morvaken::Cell Cell;
  } cells[] = {
      {1, 1, {201, 14, 1}},   {21, 1, {187, 14, 1}},  {21, 3, {202, 14, 1}},
      {32, 5, {202, 14, 1}},  {65, 11, {202, 14, 1}}, {76, 11, {187, 14, 1}},
      {1, 13, {204, 14, 1}},  {12, 13, {206, 14, 1}}, {56, 13, {206, 14, 1}},
      {67, 13, {205, 14, 1}}, {76, 13, {185, 14, 1}}, {1, 14, {186, 14, 1}},
      {67, 14, {' ', 14, 1}}, {76, 14, {186, 14, 1}}, {1, 15, {204, 14, 1}},
      {34, 15, {206, 14, 1}}, {76, 23, {185, 14, 1}}, {1, 25, {200, 14, 1}},
      {2, 25, {205, 14, 1}},  {12, 25, {202, 14, 1}}, {56, 25, {202, 14, 1}},
      {76, 25, {188, 14, 1}}, {77, 25, {178, 1, 0}},  {79, 25, {178, 1, 0}},
      {80, 25, {' ', 7, 0}},  {80, 1, {' ', 1, 0}},   {80, 24, {' ', 1, 0}},
      {78, 12, {178, 1, 0}},  {23, 1, {'E', 2, 0}},   {44, 1, {'I', 2, 0}},
      {78, 6, {176, 1, 0}},   {48, 3, {' ', 9, 7}},
  };
  for (const Expect& e : cells)
    EXPECT_EQ(con.At(e.Col, e.Row), e.Cell) << "at " << e.Col << "," << e.Row;
  EXPECT_EQ(con.Text(1, 23, 44), "Eye of the Beholder II");
  // Texts are compared with their padding, so something left over in the rest of a cell would show
  // up: "Zero" and 15 blanks fill the 19 of a title, "M55" and 7 blanks the 10 of a name.
  EXPECT_EQ(con.Text(2, 2, 20), "Zero" + std::string(15, ' '));
  EXPECT_EQ(con.Text(12, 57, 75), "Five" + std::string(15, ' '));
  EXPECT_EQ(con.Text(24, 57, 66), "M55       ");
  EXPECT_EQ(con.Text(14, 2, 11), "M0        ");
}

TEST(Picker, NoSavedGameEndsTheProgram) {
  const char* kWords =
      "No saved games found.\n"
      "This program must be run from your VID2 directory\n"
      "and saved games must be present.\n";
  struct Case {
    const char* What;
    std::vector<SaveSpec> Saves;
  } cases[] = {
      {"no save file", {}},
      {"only saves whose names read empty", {{2, ""}, {4, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Picker p(c.Saves);
    p.Term.Key(kEnter);
    p.Pick();
    ASSERT_TRUE(p.End);
    EXPECT_EQ(p.End->ExitCode, 0);
    EXPECT_EQ(p.End->Words, kWords);
    // The queued Enter must still be there: the program ends before it would wait for the user.
    EXPECT_EQ(p.Term.KeysLeft(), 1u) << "no key is read";
    EXPECT_EQ(p.S.Con.Text(2, 1, 21), "No saved games found.");
    EXPECT_EQ(p.S.Con.At(1, 2), (Cell{'N', 15, 0, true}));
    EXPECT_EQ(p.S.Con.Text(3, 1, 49), "This program must be run from your VID2 directory");
    EXPECT_EQ(p.S.Con.At(1, 3), (Cell{'T', 7, 0, false}));
    EXPECT_EQ(p.S.Con.Text(4, 1, 32), "and saved games must be present.");
  }
}

// A save too short to hold the names is passed over like an absent one, so the others can still
// be edited; the note for the end of the run names it once, however often the picker scans.
TEST(Picker, FileTooShortForTheScanIsPassedOver) {
  struct Case {
    size_t Length;
    const char* File;  // as the directory holds it
    const char* Note;  // "" when the save is offered
  };
  // The first and last rows lie on either side of the limit: one byte less than kScanSize is
  // passed over, exactly kScanSize is offered. The lower-case row checks that the file is found
  // under that name and that the note repeats it as the directory spells it.
  const Case cases[] = {
      {fixture::kScanSize - 1, "EOBDATA1.SAV",
       "morvaken: EOBDATA1.SAV: 1,756 bytes, too short to be a saved game; passed over\n"},
      {1000, "eobdata1.sav",
       "morvaken: eobdata1.sav: 1,000 bytes, too short to be a saved game; passed over\n"},
      {0, "EOBDATA1.SAV",
       "morvaken: EOBDATA1.SAV: 0 bytes, too short to be a saved game; passed over\n"},
      {fixture::kScanSize, "EOBDATA1.SAV", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Length << " bytes");
    // The cursor enters on save 1, the one being cut short, so the run also shows where it goes
    // when that save is not offered: down to save 0.
    Picker p({{0, "Zero"}, {2, "Two"}}, 1, 0);
    fixture::Bytes bytes = SaveFixture().SaveName("Short").Data();
    bytes.resize(c.Length);
    fixture::WriteFileBytes(p.Dir.Path() + "/" + c.File, bytes);
    p.Keys("<Enter>");
    p.Pick();
    ASSERT_FALSE(p.End) << p.End->Words;
    const bool offered = *c.Note == 0;
    EXPECT_EQ(p.S.SaveNames[1], offered ? "Short" : "");
    EXPECT_EQ(p.S.CurSave, offered ? 1 : 0) << "the cursor leaves a save passed over";
    EXPECT_EQ(PassedOverLines(p.S), c.Note);
    // Right leads to save 2 either way, from save 1 when it is offered or from 0 by skipping 1.
    // The point of this second run is the second scan, which must not add another line to the
    // note.
    p.Keys("<Right><Enter>");
    p.Pick();
    EXPECT_EQ(p.S.CurSave, 2);
    EXPECT_EQ(PassedOverLines(p.S), c.Note) << "told of once per file";
  }
}

// Two short saves: a line for each, in the order of their names.
TEST(Picker, EveryShortSaveIsNamed) {
  Picker p({{2, "Two"}});
  // Written in the order 4, 0, so lines in order of name cannot come from the order of writing.
  // The lengths tell the files apart: 100 * (0 + 1) is 100 bytes and 100 * (4 + 1) is 500.
  for (int n : {4, 0}) SaveFixture(100 * (n + 1)).WriteTo(p.Dir.Path(), n);
  p.Keys("<Enter>");
  p.Pick();
  ASSERT_FALSE(p.End);
  EXPECT_EQ(p.S.CurSave, 2);
  EXPECT_EQ(PassedOverLines(p.S),
            "morvaken: EOBDATA0.SAV: 100 bytes, too short to be a saved game; passed over\n"
            "morvaken: EOBDATA4.SAV: 500 bytes, too short to be a saved game; passed over\n");
}

// Alone, a short save leaves no saved game: the program ends as it does without one.
TEST(Picker, AShortSaveAloneIsNoSavedGame) {
  Picker p({});
  SaveFixture(1000).SaveName("Short").WriteTo(p.Dir.Path(), 3);
  p.Keys("<Enter>");
  p.Pick();
  ASSERT_TRUE(p.End);
  EXPECT_EQ(p.End->ExitCode, 0);
  EXPECT_TRUE(p.End->Words.starts_with("No saved games found.")) << p.End->Words;
  // The note is still given when the program ends for want of a save, so the user learns why the
  // file did not count.
  EXPECT_EQ(PassedOverLines(p.S),
            "morvaken: EOBDATA3.SAV: 1,000 bytes, too short to be a saved game; passed over\n");
}

// A save the program could not write is not offered; alone, it is no saved game at all.
TEST(PosixPicker, ReadOnlySavesCountAsAbsent) {
  for (bool other_save : {true, false}) {
    Picker p({{0, "Locked"}});
    if (other_save) Populate(p.Dir.Path(), {{3, "Open"}});
    // The directory and the files change hands because the picker runs as that user below. Root
    // may write to a file whatever its mode, so as root the 0444 of save 0 would not make it
    // read-only.
    fixture::HandToNobody(p.Dir.Path());
    for (int n : {0, 3}) {
      const std::string path = fixture::SavePath(p.Dir.Path(), n);
      if (!std::filesystem::exists(path)) continue;
      fixture::HandToNobody(path);
      if (n == 0) {
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
      }
    }
    // The outcome is folded into one number: 50 for the expected end without saves, 51 for another
    // end, 52 if the locked save kept its title, otherwise ten times the chosen save. With save 3
    // beside it that makes 30.
    const int seen = fixture::RunAsNobody([&] {
      p.Term.Key(kEnter);
      p.Pick();
      if (p.End)
        return p.End->ExitCode == 0 && p.End->Words.starts_with("No saved games") ? 50 : 51;
      return p.S.SaveNames[0].empty() ? 10 * p.S.CurSave : 52;
    });
    EXPECT_EQ(seen, other_save ? 30 : 50);
  }
}

}  // namespace
}  // namespace morvaken
