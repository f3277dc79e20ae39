#include <span>
#include <string_view>

#include "editor/side_windows.h"
#include "editor/tables.h"
#include "screen/kit.h"

namespace morvaken {

namespace {

struct MessageLine {
  int Row;
  std::string_view Text;
};

constexpr MessageLine kCannotLearn[] = {
    {10, "         This character"}, {12, "          cannot learn"}, {14, "          Mage spells"}};
constexpr MessageLine kAlreadyFull[] = {{10, "         Your spellbook"},
                                        {12, "        already contains"},
                                        {14, "        all mage spells."}};
constexpr MessageLine kQuestion[] = {
    {8, "  Do you wish to have all mage"},  {9, "   spells in your spellbook?"},
    {11, " If you hit Y, all mage spells"}, {12, "will be PERMANENTLY written into"},
    {13, "   this character's spellbook."}, {16, "Y=YES           Any other key=NO"}};
constexpr MessageLine kAlreadyAnswered[] = {{10, "         All spells will be     "},
                                            {12, "         written into your"},
                                            {14, "         spellbook when you"},
                                            {16, "        save this character."}};

std::span<const MessageLine> Message(const Session& s, bool mage) {
  if (!mage) return kCannotLearn;
  if (s.SpellbookFull) return kAlreadyFull;
  if (s.GrantAllMageSpells) return kAlreadyAnswered;
  return kQuestion;
}

bool ClosesWindow(const KeyPress& key) {
  switch (key.LastKey) {
    case 0:
    case 13:
    case 27:
    case 'N':
    case 'Y':
    case 'n':
    case 'y':
      return true;
    default:
      return false;
  }
}

}  // namespace

void SpellbookWindow(Session& s) {
  Console& con = s.Con;
  const bool mage = InMageClasses(s.WorkingCharacter.Class);

  // The caller's label colours frame the window.
  DrawFrame(con, 45, 6, 80, 24);
  con.GotoXY(47, 6);
  con.Write(TitleTab("Spellbook Window"));
  con.TextColor(kBlack);
  for (const MessageLine& line : Message(s, mage)) {
    con.GotoXY(47, line.Row);
    con.Write(line.Text);
  }

  for (;;) {
    ReadKeyPress(s);
    if (mage && (s.Key.LastKey == 'Y' || s.Key.LastKey == 'y')) s.GrantAllMageSpells = true;
    if (s.SpellbookFull || ClosesWindow(s.Key)) return;
  }
}

}  // namespace morvaken
