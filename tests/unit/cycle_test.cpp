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
  fixture::TempDir Dir;
  SaveFixture Original = OldKeep();
  std::string Path;
  int ExitCode = -1;

  CycleRig() {
    Path = Original.WriteTo(Dir.Path(), 0);
    S.SaveDir = Dir.Path();
  }
  void Run(std::string_view script) {
    Keys(script);
    ExitCode = RunMainCycle(S);
  }
  Bytes File() const { return fixture::ReadFileBytes(Path); }
};

TEST(MainCycle, EscInThePickerEndsWithoutWriting) {
  CycleRig rig;
  rig.Run("<Esc>");
  EXPECT_EQ(rig.ExitCode, 0);
  EXPECT_EQ(rig.File(), rig.Original.Data());
  EXPECT_EQ(rig.S.Con.At(1, 1), (Cell{' ', 7, 0, false}));
  EXPECT_EQ(rig.S.Con.At(80, 25), (Cell{' ', 7, 0, false}));
}

TEST(MainCycle, SavedEditsReachTheFileAndNothingElseChanges) {
  CycleRig rig;
  // Picker Enter; saved-game name; Down to Strength, 18 opens ExtraStrength; then Level 1.
  rig.Run(
      "<Enter>"
      "New Keep<Enter><Down>18<Down>77<Down><PgDn><PgDn>9<Down>"
      "<Esc>S"
      "<Esc>");
  EXPECT_EQ(rig.ExitCode, 0);
  EXPECT_EQ(rig.Term.KeysLeft(), 0u);

  SaveFixture expected = rig.Original;
  expected.SaveName("New Keep").Strength(0, 18, 18).ExtraStrength(0, 77, 77).Level(0, 1, 9);
  expected.Byte(0, fixture::rec::kByte38, 100);  // always written as 100
  const Bytes file = rig.File();
  ASSERT_EQ(file.size(), expected.Data().size());
  for (size_t i = 0; i < file.size(); ++i)
    ASSERT_EQ(file[i], expected.Data()[i]) << "file offset " << i;
  // The picker's rescan shows the saved name.
  EXPECT_EQ(rig.S.SaveNames[0], "New Keep");
}

TEST(MainCycle, QuitAfterEditsLeavesTheFileUntouched) {
  CycleRig rig;
  rig.Run("<Enter>Other Keep<Down>Bo<Down>5<Down><Esc>Q<Esc>");
  EXPECT_EQ(rig.ExitCode, 0);
  EXPECT_EQ(rig.File(), rig.Original.Data());
  EXPECT_EQ(rig.S.SaveNames[0], "Old Keep");
  EXPECT_EQ(rig.S.CharNames[0][0], "Aria");
}

TEST(MainCycle, EachCycleStartsFromTheFile) {
  CycleRig rig;
  rig.Run(
      "<Enter><PgDn>15<Down><Esc>S"                     // Strength 15, saved
      "<Enter><PgDn><PgDn><Up><Up><Up><Up><Up>5<Esc>Q"  // Wisdom 5, discarded
      "<Enter><Esc>S"                                   // saved again, no edits
      "<Esc>");
  EXPECT_EQ(rig.Term.KeysLeft(), 0u);
  SaveFixture expected = rig.Original;
  expected.Strength(0, 15, 15).Byte(0, fixture::rec::kByte38, 100);
  EXPECT_EQ(rig.File(), expected.Data());
  EXPECT_EQ(rig.S.WorkingCharacter.Wisdom, (AbilityPair{11, 11}));
}

TEST(MainCycle, AnEmptySlotGetsANewCharacter) {
  CycleRig rig;
  rig.Run("<Down><Enter><Esc>S<Esc>");  // party slot 1 shows "CREATE?"
  EXPECT_EQ(rig.S.CurChar, 1);

  Bytes record = {0, 1, 1, 'N', 'o', ' ', 'N', 'a', 'm', 'e', 0, 0, 0, 0, 22, 22, 0, 0};
  for (int i = 0; i < 10; ++i) record.push_back(19);
  for (int b : {82, 3, 82, 3, 0, 0, 0, 12, 0, 0, 100, 13, 13, 13})
    record.push_back(static_cast<uint8_t>(b));
  for (int column = 0; column < 3; ++column)
    for (int b : {128, 132, 30, 0}) record.push_back(static_cast<uint8_t>(b));
  record.resize(218, 0);
  record.insert(record.end(), 4, 255);
  record.resize(345, 0);

  SaveFixture expected = rig.Original;
  for (int r = 0; r < 345; ++r) expected.Byte(1, r, record[static_cast<size_t>(r)]);
  EXPECT_EQ(rig.File(), expected.Data());
  EXPECT_EQ(rig.S.CharNames[0][1], "No Name");
}

// A slot in use whose name bytes hold nothing a name keeps is the character it is: opened, not
// replaced by a new one, and stored with an empty name (0 bytes) unless the user types one.
TEST(MainCycle, AnInUseSlotWithoutAPrintableNameOpensAsItself) {
  struct Case {
    const char* Keys;  // on the sheet, before Esc S
    const char* Name;  // what the record's name bytes hold afterwards
  };
  for (const Case& c : {Case{"", ""}, Case{"<Down>Zed<Enter>", "Zed"}}) {
    SCOPED_TRACE(c.Keys);
    CycleRig rig;
    SaveFixture& f = rig.Original;
    for (int r = 0; r < 345; ++r) f.Byte(2, r, 0);
    f.InUse(2, 1).CharNameBytes(2, {1, 200, 127, 0, 7}).Strength(2, 12, 12).Class(2, 3);
    f.Byte(2, fixture::rec::kByte38, 100).SpellMask(2, 1, 2, 3, 4);
    rig.Path = f.WriteTo(rig.Dir.Path(), 0);
    rig.Run(std::string("<Down><Down><Enter>") + c.Keys + "<Esc>S<Esc>");
    EXPECT_EQ(rig.S.CurChar, 2);
    EXPECT_EQ(rig.S.WorkingCharacter.Strength, (AbilityPair{12, 12})) << "decoded, not created";
    SaveFixture expected = rig.Original;
    expected.CharName(2, c.Name);
    EXPECT_EQ(rig.File(), expected.Data()) << fixture::Differences(expected.Data(), rig.File());
  }
}

// The spell grant is written only for a character of a mage class at the moment it is stored:
// Y in the spellbook, then a change of class.
TEST(MainCycle, TheSpellGrantIsWrittenOnlyForAMageClass) {
  struct Case {
    const char* Classes;  // letters typed in the class list after the grant
    uint8_t Cls;          // the class stored
    bool Granted;
  };
  const Case cases[] = {
      {"", 3, true},     // still a Mage
      {"A", 0, false},   // a Fighter cannot learn mage spells
      {"AO", 14, true},  // Fighter, then Cleric/Mage: a mage class when stored
      {"OC", 2, false},  // Cleric/Mage, then Cleric
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Classes);
    CycleRig rig;
    rig.Original.Class(0, 3).SpellMask(0, 1, 2, 3, 4);
    rig.Original.WriteTo(rig.Dir.Path(), 0);
    // The spellbook (Y, then PgUp once the window asks again), the class list, the exit menu.
    rig.Run(std::string("<Enter><PgDn><PgDn><PgDn><PgDn>Y<PgUp><PgUp><Down>") + c.Classes +
            "<Enter><Esc>S<Esc>");
    EXPECT_EQ(rig.Term.KeysLeft(), 0u);
    SaveFixture expected = rig.Original;
    expected.Class(0, c.Cls).Byte(0, fixture::rec::kByte38, 100);
    if (c.Granted) expected.SpellMask(0, 255, 255, 255, 255);
    EXPECT_EQ(rig.File(), expected.Data()) << fixture::Differences(expected.Data(), rig.File());
  }
}

}  // namespace
}  // namespace morvaken
