// Whole editing sessions in a real (emulated) terminal: what the user sees on the way, and the
// bytes that reach the save file at the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pty_steps.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

using fixture::At;
using fixture::Bytes;
namespace rec = fixture::rec;

constexpr int kLightGrey = 7, kBlue = 1, kRed = 4, kWhite = 15, kYellow = 14;

class EditingTest : public testing::Test {
 protected:
  // One save, "Into the Darkmoon", with a fighter in slot 0.
  fixture::SaveFixture Save() const {
    // A fresh fixture each time: Start writes one to disk, and a test changes a second copy in the
    // bytes it expects to differ, so the rest of the file, Odo included, is checked as unchanged.
    fixture::SaveFixture save;
    // kByte38 starts at 7, while a store leaves 100 there, so that byte alone tells a stored file
    // from one left as it was.
    save.SaveName("Into the Darkmoon")
        .Member(0, "Vaelis")
        .Strength(0, 17, 17)
        .Pair(0, rec::kIntelligence, 12, 12)
        .HitPoints(0, 40, 52)
        .Class(0, 0)
        .Level(0, 1, 7)
        .Experience(0, 1, 64000)
        .BackpackWord(0, 1, 0x0123)
        .Byte(0, rec::kByte38, 7)
        .Member(1, "Odo");
    return save;
  }

  std::unique_ptr<PtyProgram> Start() {
    Save().WriteTo(dir_.Path(), 0);
    return StartShowing(LaunchIn(MORVAKEN_BINARY, dir_.Path()), "Vaelis");
  }

  static void ExpectColours(const PtyProgram& p, int col, int row, int fg, int bg) {
    const ScreenCell cell = p.Cell(col, row);
    EXPECT_EQ(cell.Fg, fg) << "foreground at (" << col << ", " << row << ")";
    EXPECT_EQ(cell.Bg, bg) << "background at (" << col << ", " << row << ")";
  }

  // Compares whole files, so a byte changed by mistake anywhere fails the test; the message then
  // lists the differences.
  void ExpectSaveIs(const Bytes& want) const {
    const Bytes got = fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 0));
    EXPECT_TRUE(got == want) << fixture::Differences(want, got);
  }

  fixture::TempDir dir_;
};

TEST_F(EditingTest, NewStrengthTypedAndSavedReachesTheFile) {
  auto p = Start();
  p->Press(Key::kEnter);
  ASSERT_TRUE(p->WaitForText("Character Stats Window")) << p->ScreenText();
  // The sheet opens on the save name, so two steps down pass the character's name and reach
  // Strength.
  p->Press(Key::kDown);
  p->Press(Key::kDown);  // Strength

  // The Strength field is being typed into, with its help beside it in a red frame.
  ExpectColours(*p, 18, 5, kWhite, kRed);
  EXPECT_EQ(Utf8(p->Cell(50, 6).Chars), "\u2561");
  ExpectColours(*p, 50, 6, kRed, kLightGrey);
  EXPECT_NE(p->FindRow("STRENGTH,"), 0) << p->ScreenText();

  p->Type("16");
  p->Press(Key::kEnter);
  // Reads all 21 columns of the field, so anything left over from the old value would show.
  EXPECT_EQ(Utf8(CellChars(*p, 3, 5, 21)), "    Strength : 16    ") << p->RowText(5);
  // These are the colours at rest: Enter ended the typing and the field is no longer current.
  ExpectColours(*p, 18, 5, kLightGrey, kBlue);

  ASSERT_NO_FATAL_FAILURE(SaveAndLeave(*p));
  fixture::SaveFixture want = Save();
  want.Strength(0, 16, 16).Byte(0, rec::kByte38, 100);
  ExpectSaveIs(want.Data());
}

TEST_F(EditingTest, ClassSpellsAndBackpackChosenInTheSideWindowsReachTheFile) {
  auto p = Start();
  p->Press(Key::kEnter);
  ASSERT_TRUE(p->WaitForText("Character Stats Window")) << p->ScreenText();

  // Names -> abilities -> race/sex -> class.
  p->Press(Key::kPgDn);
  p->Press(Key::kPgDn);
  p->Press(Key::kDown);
  ASSERT_NE(p->FindRow("CLASS"), 0) << p->ScreenText();
  EXPECT_EQ(Utf8(CellChars(*p, 47, 9, 20)), "Current-=> A Fighter") << p->RowText(9);
  ExpectColours(*p, 47, 9, kWhite, kLightGrey);

  p->Type("d");  // Mage
  // The entries stand one to a row from A in row 9, so D comes in row 12 and is stored as class 3.
  EXPECT_EQ(Utf8(CellChars(*p, 47, 12, 17)), "Current-=> D Mage") << p->RowText(12);
  EXPECT_EQ(Utf8(CellChars(*p, 47, 9, 11)), "           ") << "the old marker is gone";
  // Column 60 is the F of Fighter: 47, plus 11 for the marker and its blank, plus 2 for "A ".
  ExpectColours(*p, 60, 9, kRed, kLightGrey);
  EXPECT_EQ(Utf8(CellChars(*p, 3, 18, 7)), "Mage   ") << "class rows follow the choice";
  // Padded to 19 columns, so the end of the longer "Fighter" must be gone.
  EXPECT_EQ(Utf8(CellChars(*p, 15, 14, 19)), "Mage               ");
  ExpectColours(*p, 15, 14, kWhite, kRed);

  // Alignment, then the levels and SPELLBOOK.
  p->Press(Key::kEnter);
  p->Press(Key::kPgDn);
  p->Press(Key::kPgDn);
  ASSERT_TRUE(p->WaitForText("Do you wish to have all mage")) << p->ScreenText();
  ExpectColours(*p, 3, 23, kYellow, kLightGrey);
  p->Type("y");
  ASSERT_TRUE(p->WaitForText("All spells will be")) << p->ScreenText();

  // EQUIPMENT, its help in a yellow frame, then the backpack.
  p->Press(Key::kDown);
  ASSERT_TRUE(p->WaitForText("Equipment Window")) << p->ScreenText();
  ExpectColours(*p, 50, 6, kYellow, kLightGrey);
  p->Press(Key::kEnter);
  ASSERT_TRUE(p->WaitForText("BACKPACK")) << p->ScreenText();
  EXPECT_TRUE(p->CursorVisible()) << "the cursor shows while hexadecimal digits are typed";
  // Four hexadecimal digits fill the first slot; lower case is shown as upper case, and 0123 from
  // the fixture stays untouched in the slot beside it.
  p->Type("1a2b");
  EXPECT_EQ(Utf8(CellChars(*p, 57, 16, 11)), "1A2B \u2502 0123") << p->RowText(16);
  ExpectColours(*p, 57, 16, kWhite, kBlue);
  // Column 64 is the first digit of the second slot: 57, plus four digits, plus the three
  // characters between the slots.
  ExpectColours(*p, 64, 16, kYellow, kLightGrey);
  p->Press(Key::kEsc);
  EXPECT_FALSE(p->CursorVisible()) << "the cursor hides again when the backpack closes";
  ASSERT_TRUE(p->WaitForText("Hit the <ENTER> key to")) << "Esc went back to EQUIPMENT";

  ASSERT_NO_FATAL_FAILURE(SaveAndLeave(*p));
  fixture::SaveFixture want = Save();
  // Level and experience are not in this list: changing the class leaves them as the fixture set
  // them.
  want.Class(0, 3)
      .SpellMask(0, 255, 255, 255, 255)
      .BackpackWord(0, 0, 0x1A2B)
      .Byte(0, rec::kByte38, 100);
  ExpectSaveIs(want.Data());
}

TEST_F(EditingTest, QuitWithoutSavingLeavesTheFileAsItWas) {
  auto p = Start();
  p->Press(Key::kEnter);
  ASSERT_TRUE(p->WaitForText("Character Stats Window")) << p->ScreenText();
  // The name is typed over and accepted with Enter, so there is an edit to lose when Q leaves the
  // sheet.
  p->Type("Renamed");
  p->Press(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(OpenExitMenu(*p));
  p->SendKeys("q");
  ASSERT_NO_FATAL_FAILURE(WaitForPicker(*p));
  EXPECT_NE(p->FindRow("Into the Darkmoon"), 0) << "the picker reads the file again";
  p->SendKey(Key::kEsc);
  ExpectEndsWithZero(*p);
  ExpectSaveIs(Save().Data());
}

}  // namespace
}  // namespace morvaken::e2e
