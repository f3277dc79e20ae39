/*
 * Calls ShowHelp on a rig's console and reads the cells back, so the checks concern what stands on
 * the screen and not how it was drawn. The table gives expected rows for each listed field, and
 * the first test takes the first and last of them as the bounds outside which the text area must
 * be blank. The other tests check the colours, the state in which the console is left, and a
 * second call over an earlier help text.
 */
#include "editor/help_window.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "screen/drawing.h"
#include "session_rig.h"

namespace morvaken {
namespace {

using Rig = SessionRig<>;

// The text area is columns 47..78.
std::string AreaRow(const Console& con, int row) {
  return con.Text(row, 47, 78);
}

struct Line {
  int Row;
  std::string_view Text;
};

// Lines must not be empty and must run down the screen in order, because front and back are taken
// as the first and last rows of text.
struct HelpCase {
  Field Id;
  std::vector<Line> Lines;  // the first line, lines that tell similar texts apart, the last line
};

constexpr std::string_view kBackup = "     BEFORE EXPERIMENTING!";

// Rows between the listed ones are not compared, so a row where similar texts differ has to be
// listed: the experience texts part at row 12, while the three level fields expect the same rows.
const HelpCase kCases[] = {
    {Field::kSaveName,
     {{8, "   To change the name of this"},
      {10, "          SAVED GAME,"},
      {12, "     type in the new name."}}},
    {Field::kCharName,
     {{8, "   To change the name of this"},
      {10, "           CHARACTER,"},
      {12, "     type in the new name."}}},
    {Field::kStrength,
     {{8, "           To modify"},
      {9, "           STRENGTH,      "},
      {11, "    Strength normally ranges"},
      {12, "       from 3 through 22."},
      {19, kBackup}}},
    {Field::kExtraStrength,
     {{8, "           To modify"},
      {9, "      ADDITIONAL STRENGTH,"},
      {17, "        0 through 100."}}},
    {Field::kIntelligence,
     {{8, "           To modify"},
      {9, "         INTELLIGENCE,      "},
      {11, "  Intelligence normally ranges"},
      {12, "       from 3 through 19."},
      {19, kBackup}}},
    {Field::kWisdom,
     {{8, "           To modify"},
      {9, "            WISDOM,      "},
      {11, "     Wisdom normally ranges"},
      {12, "       from 3 through 19."},
      {19, kBackup}}},
    {Field::kDexterity,
     {{8, "           To modify"},
      {9, "           DEXTERITY,      "},
      {11, "   Dexterity normally ranges"},
      {12, "       from 3 through 19."},
      {19, kBackup}}},
    {Field::kConstitution,
     {{8, "           To modify"},
      {9, "         CONSTITUTION,      "},
      {11, "  Constitution normally ranges"},
      {12, "       from 3 through 19."},
      {19, kBackup}}},
    {Field::kCharisma,
     {{8, "           To modify"},
      {9, "           CHARISMA,      "},
      {11, "    Charisma normally ranges"},
      {12, "       from 3 through 19."},
      {19, kBackup}}},
    {Field::kMaxHitPoints,
     {{7, "If current hit points are -10,"},
      {8, "the character is dead.  Maximum"},
      {23, "    should function normally."}}},
    {Field::kLevel1, {{8, "  Levels may range from 0-99,"}, {15, kBackup}}},
    {Field::kLevel2, {{8, "  Levels may range from 0-99,"}, {15, kBackup}}},
    {Field::kLevel3, {{8, "  Levels may range from 0-99,"}, {15, kBackup}}},
    {Field::kExperience1,
     {{8, "Type in a number in the range"},
      {12, " for experience in the first"},
      {14, "  class of this character."}}},
    {Field::kExperience2,
     {{8, "Type in a number in the range"},
      {12, "for experience in the second"},
      {14, "  class of this character."}}},
    {Field::kExperience3,
     {{8, "Type in a number in the range"},
      {12, " for experience in the third"},
      {14, "  class of this character."}}},
    {Field::kEquipment,
     {{11, "    Hit the <ENTER> key to    "},
      {12, "          access the      "},
      {13, "       Equipment Window       "}}},
    {Field::kPortrait, {{8, "      Pick a new portrait.     "}, {19, "   the game program."}}},
};

TEST(HelpWindow, EveryTextStandsWhereItBelongsAndNothingElseIsWritten) {
  for (const HelpCase& c : kCases) {
    SCOPED_TRACE(Number(c.Id));
    Rig rig;
    ShowHelp(rig.S.Con, c.Id);
    const Console& con = rig.S.Con;
    const int first = c.Lines.front().Row;
    const int last = c.Lines.back().Row;
    // AreaRow gives 32 characters, so the shorter table text is padded to match, and trailing
    // blanks in the table make no difference.
    for (const Line& line : c.Lines) EXPECT_EQ(AreaRow(con, line.Row), PadCut(line.Text, 32));
    // For Strength this covers row 7 alone and the next loop rows 20 to 23; the hit point text
    // runs from 7 to 23, so both loops are empty for it.
    for (int row = 7; row < first; ++row) EXPECT_EQ(AreaRow(con, row), std::string(32, ' '));
    for (int row = last + 1; row <= 23; ++row) EXPECT_EQ(AreaRow(con, row), std::string(32, ' '));
    EXPECT_EQ(con.At(45, 24).Ch, 200) << "the frame's bottom row survives";
  }
}

TEST(HelpWindow, FrameIsYellowOnlyForEquipmentAndTextIsBlackOnLightGrey) {
  for (Field id : {Field::kSaveName, Field::kMaxHitPoints, Field::kEquipment, Field::kPortrait}) {
    SCOPED_TRACE(Number(id));
    Rig rig;
    ShowHelp(rig.S.Con, id);
    const Console& con = rig.S.Con;
    const uint8_t frame = id == Field::kEquipment ? kYellow : kRed;
    // Two opposite corners and one point on each side stand for the whole frame.
    for (auto [col, row] : {std::pair{45, 6}, {80, 24}, {45, 15}, {80, 15}}) {
      EXPECT_EQ(con.At(col, row).Fg, frame);
      EXPECT_EQ(con.At(col, row).Bg, kLightGrey);
    }
    EXPECT_EQ(con.Text(6, 50, 64), TitleTab("Help Window"));
    EXPECT_EQ(con.At(55, 6).Fg, frame);
    for (int row = 7; row <= 23; ++row)
      for (int col = 47; col <= 78; ++col) {
        EXPECT_EQ(con.At(col, row).Bg, kLightGrey);
        // A blank shows only its background, so its foreground is left open.
        if (con.At(col, row).Ch != ' ') {
          EXPECT_EQ(con.At(col, row).Fg, kBlack);
        }
      }
  }
}

TEST(HelpWindow, ReturnsWithWholeScreenInNormalColours) {
  Rig rig;
  ShowHelp(rig.S.Con, Field::kMaxHitPoints);
  // The X must land in the screen's own first cell, which shows that positions are not counted
  // from the text area after the call.
  rig.S.Con.GotoXY(1, 1);
  rig.S.Con.Write("X");
  EXPECT_EQ(rig.S.Con.At(1, 1), (Cell{'X', kLightGrey, kBlue, false}));
}

TEST(HelpWindow, ClearsWhatAnEarlierWindowLeft) {
  Rig rig;
  // The first text reaches from row 7 to row 23 and the second needs only rows 11 to 13, so a
  // leftover would show in the rows around it.
  ShowHelp(rig.S.Con, Field::kMaxHitPoints);
  ShowHelp(rig.S.Con, Field::kEquipment);
  for (int row = 7; row <= 23; ++row) {
    if (row >= 11 && row <= 13) continue;
    EXPECT_EQ(AreaRow(rig.S.Con, row), std::string(32, ' ')) << "row " << row;
  }
}

}  // namespace
}  // namespace morvaken
