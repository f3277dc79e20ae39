#include "editor/help_window.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "screen/kit.h"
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

struct HelpCase {
  int Id;
  std::vector<Line> Lines;  // the first line, lines that tell similar texts apart, the last line
};

constexpr std::string_view kBackup = "     BEFORE EXPERIMENTING!";

const HelpCase kCases[] = {
    {1,
     {{8, "   To change the name of this"},
      {10, "          SAVED GAME,"},
      {12, "     type in the new name."}}},
    {2,
     {{8, "   To change the name of this"},
      {10, "           CHARACTER,"},
      {12, "     type in the new name."}}},
    {3,
     {{8, "           To modify"},
      {9, "           STRENGTH,      "},
      {11, "    Strength normally ranges"},
      {12, "       from 3 through 22."},
      {19, kBackup}}},
    {4,
     {{8, "           To modify"},
      {9, "      ADDITIONAL STRENGTH,"},
      {17, "        0 through 100."}}},
    {5,
     {{8, "           To modify"},
      {9, "         INTELLIGENCE,      "},
      {11, "  Intelligence normally ranges"},
      {12, "       from 3 through 19."},
      {19, kBackup}}},
    {6,
     {{8, "           To modify"},
      {9, "            WISDOM,      "},
      {11, "     Wisdom normally ranges"},
      {12, "       from 3 through 19."},
      {19, kBackup}}},
    {7,
     {{8, "           To modify"},
      {9, "           DEXTERITY,      "},
      {11, "   Dexterity normally ranges"},
      {12, "       from 3 through 19."},
      {19, kBackup}}},
    {8,
     {{8, "           To modify"},
      {9, "         CONSTITUTION,      "},
      {11, "  Constitution normally ranges"},
      {12, "       from 3 through 19."},
      {19, kBackup}}},
    {9,
     {{8, "           To modify"},
      {9, "           CHARISMA,      "},
      {11, "    Charisma normally ranges"},
      {12, "       from 3 through 19."},
      {19, kBackup}}},
    {10,
     {{7, "If current hit points are -10,"},
      {8, "the character is dead.  Maximum"},
      {23, "    should function normally."}}},
    {14, {{8, "  Levels may range from 0-99,"}, {15, kBackup}}},
    {16, {{8, "  Levels may range from 0-99,"}, {15, kBackup}}},
    {18, {{8, "  Levels may range from 0-99,"}, {15, kBackup}}},
    {15,
     {{8, "Type in a number in the range"},
      {12, " for experience in the first"},
      {14, "  class of this character."}}},
    {17,
     {{8, "Type in a number in the range"},
      {12, "for experience in the second"},
      {14, "  class of this character."}}},
    {19,
     {{8, "Type in a number in the range"},
      {12, " for experience in the third"},
      {14, "  class of this character."}}},
    {21,
     {{11, "    Hit the <ENTER> key to    "},
      {12, "          access the      "},
      {13, "       Equipment Window       "}}},
    {22, {{8, "      Pick a new portrait.     "}, {19, "   the game program."}}},
};

TEST(HelpWindow, EveryTextStandsWhereItBelongsAndNothingElseIsWritten) {
  for (const HelpCase& c : kCases) {
    SCOPED_TRACE(c.Id);
    Rig rig;
    ShowHelp(rig.s.Con, FieldNumbered(c.Id));
    const Console& con = rig.s.Con;
    const int first = c.Lines.front().Row;
    const int last = c.Lines.back().Row;
    for (const Line& line : c.Lines) EXPECT_EQ(AreaRow(con, line.Row), PadCut(line.Text, 32));
    for (int row = 7; row < first; ++row) EXPECT_EQ(AreaRow(con, row), std::string(32, ' '));
    for (int row = last + 1; row <= 23; ++row) EXPECT_EQ(AreaRow(con, row), std::string(32, ' '));
    EXPECT_EQ(con.At(45, 24).ch, 200) << "the frame's bottom row survives";
  }
}

TEST(HelpWindow, FrameIsYellowOnlyForEquipmentAndTextIsBlackOnLightGrey) {
  for (int id : {1, 10, 21, 22}) {
    SCOPED_TRACE(id);
    Rig rig;
    ShowHelp(rig.s.Con, FieldNumbered(id));
    const Console& con = rig.s.Con;
    const uint8_t frame = id == 21 ? kYellow : kRed;
    for (auto [col, row] : {std::pair{45, 6}, {80, 24}, {45, 15}, {80, 15}}) {
      EXPECT_EQ(con.At(col, row).fg, frame);
      EXPECT_EQ(con.At(col, row).bg, kLightGrey);
    }
    EXPECT_EQ(con.Text(6, 50, 64), TitleTab("Help Window"));
    EXPECT_EQ(con.At(55, 6).fg, frame);
    for (int row = 7; row <= 23; ++row)
      for (int col = 47; col <= 78; ++col) {
        EXPECT_EQ(con.At(col, row).bg, kLightGrey);
        if (con.At(col, row).ch != ' ') {
          EXPECT_EQ(con.At(col, row).fg, kBlack);
        }
      }
  }
}

TEST(HelpWindow, ReturnsWithWholeScreenInNormalColours) {
  Rig rig;
  ShowHelp(rig.s.Con, FieldNumbered(10));
  rig.s.Con.GotoXY(1, 1);
  rig.s.Con.Write("X");
  EXPECT_EQ(rig.s.Con.At(1, 1), (Cell{'X', kLightGrey, kBlue, false}));
}

TEST(HelpWindow, ClearsWhatAnEarlierWindowLeft) {
  Rig rig;
  ShowHelp(rig.s.Con, FieldNumbered(10));
  ShowHelp(rig.s.Con, FieldNumbered(21));
  for (int row = 7; row <= 23; ++row) {
    if (row >= 11 && row <= 13) continue;
    EXPECT_EQ(AreaRow(rig.s.Con, row), std::string(32, ' ')) << "row " << row;
  }
}

}  // namespace
}  // namespace morvaken
