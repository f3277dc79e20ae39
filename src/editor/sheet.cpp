#include "editor/sheet.h"

#include <string>

#include "editor/tables.h"
#include "screen/kit.h"

namespace morvaken {

namespace {

constexpr int kSheetRight = 44;

// A full-width row of the frame: a junction, 42 fill characters, a junction.
void WriteRule(Console& con, int row, uint8_t fill) {
  std::string rule(1, static_cast<char>(204));
  rule.append(kSheetRight - 2, static_cast<char>(fill));
  rule.push_back(static_cast<char>(185));
  con.GotoXY(1, row);
  con.Write(rule);
}

void WriteAbility(Console& con, int row, std::string_view label, uint8_t value) {
  con.GotoXY(3, row);
  con.Write(label);
  con.WriteInt(value, 2);
}

}  // namespace

void ShowCharacterSheet(Session& s) {
  Console& con = s.Con;
  const Character& c = s.WorkingCharacter;

  con.Window(1, 1, Console::kCols, Console::kRows);
  con.TextBackground(kBlack);
  con.ClrScr();
  con.TextBackground(kBlue);
  con.TextColor(kLightGrey);

  DrawFrame(con, 1, 1, kSheetRight, 24);
  con.GotoXY(4, 1);
  con.Write(TitleTab("Character Stats Window"));

  for (int row : {4, 12, 16}) WriteRule(con, row, 205);
  WriteRule(con, 21, 203);
  WriteRule(con, 22, 202);

  // Cut to the names' capacities so a bad catalogue entry cannot break the frame.
  con.GotoXY(3, 2);
  con.Write("Saved Game Name: ");
  con.Write(std::string_view(s.SaveNames[s.CurSave]).substr(0, kSaveNameSize));
  con.GotoXY(3, 3);
  con.Write(" Character Name: ");
  con.Write(std::string_view(s.CharNames[s.CurSave][s.CurChar]).substr(0, kCharNameSize));

  WriteAbility(con, 5, "    Strength : ", c.Strength.Second);
  con.GotoXY(20, 5);
  if (c.Strength.Second == 18) {
    con.Write("/");
    con.WriteInt(c.ExtraStrength.Second);
  } else {
    con.Write("    ");
  }
  WriteAbility(con, 6, "Intelligence : ", c.Intelligence.Second);
  WriteAbility(con, 7, "      Wisdom : ", c.Wisdom.Second);
  WriteAbility(con, 8, "   Dexterity : ", c.Dexterity.Second);
  WriteAbility(con, 9, "Constitution : ", c.Constitution.Second);
  WriteAbility(con, 10, "    Charisma : ", c.Charisma.Second);
  con.GotoXY(3, 11);
  con.Write("  Hit Points : ");
  con.WriteInt(c.HitPoints, 5);
  con.Write(" of ");
  con.WriteInt(c.MaxHitPoints);

  // Names of values beyond a table are stand-ins; cutting them keeps them inside their field.
  con.GotoXY(3, 13);
  con.Write(" Race/Sex : ");
  con.Write(PadCut(RaceSexName(c.RaceSex), 15));
  con.GotoXY(3, 14);
  con.Write("    Class : ");
  con.Write(ClassName(c.Class).substr(0, 19));
  con.GotoXY(3, 15);
  con.Write("Alignment : ");
  con.Write(AlignmentName(c.Alignment).substr(0, 15));

  con.GotoXY(3, 17);
  con.Write("Class     Level  Experience");
  ShowClassRows(s);

  con.GotoXY(3, 23);
  con.Write("SPELLBOOK");
  con.GotoXY(16, 23);
  con.Write("EQUIPMENT");
  con.GotoXY(29, 23);
  con.Write("PORTRAIT : ");
  con.WriteInt(c.Portrait);

  ShowMovePrompt(con);
}

void ShowClassRows(Session& s) {
  Console& con = s.Con;
  const Character& c = s.WorkingCharacter;
  for (int k = 1; k <= 3; ++k) {
    const int row = 17 + k;
    const size_t i = static_cast<size_t>(k - 1);
    WritePadded(con, 3, row, 7, ClassColumnName(c.Class, k));
    con.GotoXY(14, row);
    con.WriteInt(c.Level[i]);
    con.GotoXY(20, row);
    con.WriteInt(c.Experience[i]);
  }
}

}  // namespace morvaken
