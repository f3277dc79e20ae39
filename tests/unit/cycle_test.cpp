// Whole editing cycles on save files in a scratch directory: pick, edit, store or discard.
#include <gtest/gtest.h>

#include <string>

#include "app/main_cycle.h"
#include "save_fixture.h"
#include "session_rig.h"

namespace morvaken {
namespace {

using fixture::Bytes;
using fixture::SaveFixture;

// Save 0: "Old Keep" with Aria (a Fighter with Strength 17) in party slot 0, slot 1 empty, the
// other slots and every byte nobody interprets filled with a pattern.
SaveFixture OldKeep() {
  SaveFixture f;
  for (int k = 0; k < 6; ++k) f.Scribble(k);
  f.SaveName("Old Keep").Member(0, "Aria").InUse(1, 0);
  f.Strength(0, 17, 17).ExtraStrength(0, 0, 0).Class(0, 0).Pair(0, fixture::rec::kWisdom, 11, 11);
  return f;
}

struct CycleRig : SessionRig<> {
  fixture::TempDir dir;
  SaveFixture original = OldKeep();
  std::string path;
  int exit_code = -1;

  CycleRig() {
    path = original.WriteTo(dir.Path(), 0);
    s.SaveDir = dir.Path();
  }
  void Run(std::string_view script) {
    Keys(script);
    exit_code = RunMainCycle(s);
  }
  Bytes File() const { return fixture::ReadFileBytes(path); }
};

TEST(MainCycle, EscInThePickerEndsWithoutWriting) {
  CycleRig rig;
  rig.Run("<Esc>");
  EXPECT_EQ(rig.exit_code, 0);
  EXPECT_EQ(rig.File(), rig.original.Data());
  EXPECT_EQ(rig.s.Con.At(1, 1), (Cell{' ', 7, 0, false}));
  EXPECT_EQ(rig.s.Con.At(80, 25), (Cell{' ', 7, 0, false}));
}

TEST(MainCycle, SavedEditsReachTheFileAndNothingElseChanges) {
  CycleRig rig;
  // Picker Enter; saved-game name; Down to Strength, 18 opens ExtraStrength; then Level 1.
  rig.Run(
      "<Enter>"
      "New Keep<Enter><Down>18<Down>77<Down><PgDn><PgDn>9<Down>"
      "<Esc>S"
      "<Esc>");
  EXPECT_EQ(rig.exit_code, 0);
  EXPECT_EQ(rig.term.KeysLeft(), 0u);

  SaveFixture expected = rig.original;
  expected.SaveName("New Keep").Strength(0, 18, 18).ExtraStrength(0, 77, 77).Level(0, 1, 9);
  expected.Byte(0, fixture::rec::kByte38, 100);  // always written as 100
  const Bytes file = rig.File();
  ASSERT_EQ(file.size(), expected.Data().size());
  for (size_t i = 0; i < file.size(); ++i)
    ASSERT_EQ(file[i], expected.Data()[i]) << "file offset " << i;
  // The picker's rescan shows the saved name.
  EXPECT_EQ(rig.s.SaveNames[0], "New Keep");
}

TEST(MainCycle, QuitAfterEditsLeavesTheFileUntouched) {
  CycleRig rig;
  rig.Run("<Enter>Other Keep<Down>Bo<Down>5<Down><Esc>Q<Esc>");
  EXPECT_EQ(rig.exit_code, 0);
  EXPECT_EQ(rig.File(), rig.original.Data());
  EXPECT_EQ(rig.s.SaveNames[0], "Old Keep");
  EXPECT_EQ(rig.s.CharNames[0][0], "Aria");
}

TEST(MainCycle, EachCycleStartsFromTheFile) {
  CycleRig rig;
  rig.Run(
      "<Enter><PgDn>15<Down><Esc>S"                     // Strength 15, saved
      "<Enter><PgDn><PgDn><Up><Up><Up><Up><Up>5<Esc>Q"  // Wisdom 5, discarded
      "<Enter><Esc>S"                                   // saved again, no edits
      "<Esc>");
  EXPECT_EQ(rig.term.KeysLeft(), 0u);
  SaveFixture expected = rig.original;
  expected.Strength(0, 15, 15).Byte(0, fixture::rec::kByte38, 100);
  EXPECT_EQ(rig.File(), expected.Data());
  EXPECT_EQ(rig.s.WorkingCharacter.Wisdom, (AbilityPair{11, 11}));
}

TEST(MainCycle, AnEmptySlotGetsANewCharacter) {
  CycleRig rig;
  rig.Run("<Down><Enter><Esc>S<Esc>");  // party slot 1 shows "CREATE?"
  EXPECT_EQ(rig.s.CurChar, 1);

  Bytes record = {0, 1, 1, 'N', 'o', ' ', 'N', 'a', 'm', 'e', 0, 0, 0, 0, 22, 22, 0, 0};
  for (int i = 0; i < 10; ++i) record.push_back(19);
  for (int b : {82, 3, 82, 3, 0, 0, 0, 12, 0, 0, 100, 13, 13, 13})
    record.push_back(static_cast<uint8_t>(b));
  for (int column = 0; column < 3; ++column)
    for (int b : {128, 132, 30, 0}) record.push_back(static_cast<uint8_t>(b));
  record.resize(218, 0);
  record.insert(record.end(), 4, 255);
  record.resize(345, 0);

  SaveFixture expected = rig.original;
  for (int r = 0; r < 345; ++r) expected.Byte(1, r, record[static_cast<size_t>(r)]);
  EXPECT_EQ(rig.File(), expected.Data());
  EXPECT_EQ(rig.s.CharNames[0][1], "No Name");
}

// A slot in use whose name bytes hold nothing a name keeps is the character it is: opened, not
// replaced by a new one, and stored with an empty name (0 bytes) unless the user types one.
TEST(MainCycle, AnInUseSlotWithoutAPrintableNameOpensAsItself) {
  struct Case {
    const char* keys;  // on the sheet, before Esc S
    const char* name;  // what the record's name bytes hold afterwards
  };
  for (const Case& c : {Case{"", ""}, Case{"<Down>Zed<Enter>", "Zed"}}) {
    SCOPED_TRACE(c.keys);
    CycleRig rig;
    SaveFixture& f = rig.original;
    for (int r = 0; r < 345; ++r) f.Byte(2, r, 0);
    f.InUse(2, 1).CharNameBytes(2, {1, 200, 127, 0, 7}).Strength(2, 12, 12).Class(2, 3);
    f.Byte(2, fixture::rec::kByte38, 100).SpellMask(2, 1, 2, 3, 4);
    rig.path = f.WriteTo(rig.dir.Path(), 0);
    rig.Run(std::string("<Down><Down><Enter>") + c.keys + "<Esc>S<Esc>");
    EXPECT_EQ(rig.s.CurChar, 2);
    EXPECT_EQ(rig.s.WorkingCharacter.Strength, (AbilityPair{12, 12})) << "decoded, not created";
    SaveFixture expected = rig.original;
    expected.CharName(2, c.name);
    EXPECT_EQ(rig.File(), expected.Data()) << fixture::Differences(expected.Data(), rig.File());
  }
}

// The spell grant is written only for a character of a mage class at the moment it is stored:
// Y in the spellbook, then a change of class.
TEST(MainCycle, TheSpellGrantIsWrittenOnlyForAMageClass) {
  struct Case {
    const char* classes;  // letters typed in the class list after the grant
    uint8_t cls;          // the class stored
    bool granted;
  };
  const Case cases[] = {
      {"", 3, true},     // still a Mage
      {"A", 0, false},   // a Fighter cannot learn mage spells
      {"AO", 14, true},  // Fighter, then Cleric/Mage: a mage class when stored
      {"OC", 2, false},  // Cleric/Mage, then Cleric
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.classes);
    CycleRig rig;
    rig.original.Class(0, 3).SpellMask(0, 1, 2, 3, 4);
    rig.original.WriteTo(rig.dir.Path(), 0);
    // The spellbook (Y, then PgUp once the window asks again), the class list, the exit menu.
    rig.Run(std::string("<Enter><PgDn><PgDn><PgDn><PgDn>Y<PgUp><PgUp><Down>") + c.classes +
            "<Enter><Esc>S<Esc>");
    EXPECT_EQ(rig.term.KeysLeft(), 0u);
    SaveFixture expected = rig.original;
    expected.Class(0, c.cls).Byte(0, fixture::rec::kByte38, 100);
    if (c.granted) expected.SpellMask(0, 255, 255, 255, 255);
    EXPECT_EQ(rig.File(), expected.Data()) << fixture::Differences(expected.Data(), rig.File());
  }
}

}  // namespace
}  // namespace morvaken
