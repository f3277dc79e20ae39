// Every line of every help text, blanks included, as the help window leaves it on the screen.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/help_window.h"
#include "screen/console.h"

namespace morvaken {
namespace {

using Text = std::vector<std::string_view>;

// Gives the six lines that both name helps share, with `what` as the fourth, on row 10. The result
// holds views and copies no characters, so an argument must outlive the table, as string literals
// do.
Text NameText(std::string_view what) {
  return {"", "   To change the name of this", "", what, "", "     type in the new name."};
}

// Gives thirteen lines, rows 7 to 19, with the arguments landing on rows 9, 11 and 12. Trailing
// blanks in `ability` belong to the expected text, since the test tells written blanks from
// cleared ones; trimming them would make it fail.
Text AbilityText(std::string_view ability, std::string_view range, std::string_view from) {
  return {"",
          "           To modify",
          ability,
          "      type in a new value.",
          range,
          from,
          "",
          "    Going under or over these",
          "       values may produce",
          "        strange effects.",
          "",
          "     BACKUP YOUR SAVED GAME",
          "     BEFORE EXPERIMENTING!"};
}

// Has to stay above kHelpTexts: both are built at startup in the order they are defined, and the
// table copies this one for each of the three levels.
const Text kLevelText = {"",
                         "  Levels may range from 0-99,",
                         "",
                         " but strange things happen if",
                         "",
                         "   level is higher than 13.",
                         "",
                         "     BACKUP YOUR SAVED GAME",
                         "     BEFORE EXPERIMENTING!"};

// Only the sixth line, on row 12, differs between the three classes. Its leading blank is part of
// what is compared, so the callers' uneven indents matter.
Text ExperienceText(std::string_view which) {
  return {"", "Type in a number in the range", "", "     0 through 999999999", "", which,
          "", "  class of this character."};
}

struct HelpCase {
  Field Id;
  Text Lines;  // from row 7 down; the rows below the last stay blank
};

// An empty string stands for a blank row and still counts, so removing one shifts the lines below
// it up. The maximum hit points help has seventeen lines and fills the window from row 7 to row
// 23.
const HelpCase kHelpTexts[] = {
    {Field::kSaveName, NameText("          SAVED GAME,")},
    {Field::kCharName, NameText("           CHARACTER,")},
    {Field::kStrength, AbilityText("           STRENGTH,      ", "    Strength normally ranges",
                                   "       from 3 through 22.")},
    {Field::kExtraStrength,
     {"", "           To modify", "      ADDITIONAL STRENGTH,", "      type in a new value.", "",
      "     Only fighter types can", "   have additional strength.", "",
      "   The acceptable range for", "    additional strength is", "        0 through 100."}},
    {Field::kIntelligence,
     AbilityText("         INTELLIGENCE,      ", "  Intelligence normally ranges",
                 "       from 3 through 19.")},
    {Field::kWisdom, AbilityText("            WISDOM,      ", "     Wisdom normally ranges",
                                 "       from 3 through 19.")},
    {Field::kDexterity, AbilityText("           DEXTERITY,      ", "   Dexterity normally ranges",
                                    "       from 3 through 19.")},
    {Field::kConstitution,
     AbilityText("         CONSTITUTION,      ", "  Constitution normally ranges",
                 "       from 3 through 19.")},
    {Field::kCharisma, AbilityText("           CHARISMA,      ", "    Charisma normally ranges",
                                   "       from 3 through 19.")},
    {Field::kMaxHitPoints,
     {"If current hit points are -10,", "the character is dead.  Maximum",
      "hit points can be in the range", "0 through 32500.", "", "Entering any number in this",
      "field will cause current hit", "points to be equal to maximum", "hit points.", "",
      "CAUTION:  If this value is", "    higher than 800, damage", "    may not be automatically",
      "    healed when the party", "    camps and rests.  However,",
      "    healing spells and potions", "    should function normally."}},
    {Field::kLevel1, kLevelText},
    {Field::kExperience1, ExperienceText(" for experience in the first")},
    {Field::kLevel2, kLevelText},
    {Field::kExperience2, ExperienceText("for experience in the second")},
    {Field::kLevel3, kLevelText},
    {Field::kExperience3, ExperienceText(" for experience in the third")},
    {Field::kEquipment,
     {"", "", "", "", "    Hit the <ENTER> key to    ", "          access the      ",
      "       Equipment Window       "}},
    {Field::kPortrait,
     {"", "      Pick a new portrait.     ", "     Portraits are numbered    ",
      "         0 through 255.", "", "     See the documentation", "     for a descriptive list",
      "         of portraits.", "", "CAUTION:  Some portraits are", "   blank or garbled.  Use of",
      "   these portraits may confuse", "   the game program."}},
};

// The frame clears its inside in the frame's colour and the text is written in black, so the
// colour of a blank tells a written (trailing) blank from a cleared one.
TEST(HelpText, EveryRowHoldsItsLineExactlyBlanksIncluded) {
  // The inside of the frame, both ends included: 17 rows of 32 columns.
  constexpr int kTop = 7, kBottom = 23, kLeft = 47, kRight = 78;
  for (const HelpCase& c : kHelpTexts) {
    // A fresh console for each help keeps text from an earlier one from standing in for a missing
    // line.
    Console con;
    ShowHelp(con, c.Id);
    // The equipment help is cleared in another colour than the rest. Neither value is 0, the
    // colour that marks written text, so the two kinds of cell stay distinct.
    const uint8_t cleared = c.Id == Field::kEquipment ? 14 : 4;
    // Lines past the seventeenth would never be reached by the row loop, so a longer table entry
    // has to stop the test here.
    ASSERT_LE(c.Lines.size(), static_cast<size_t>(kBottom - kTop + 1));
    for (int row = kTop; row <= kBottom; ++row) {
      const size_t i = static_cast<size_t>(row - kTop);
      // Below the last line the view is empty, which makes the row expect 32 blanks, all of them
      // cleared and none written.
      const std::string_view line = i < c.Lines.size() ? c.Lines[i] : std::string_view{};
      SCOPED_TRACE("help " + std::to_string(Number(c.Id)) + " row " + std::to_string(row) + " \"" +
                   std::string(line) + "\"");
      std::string want(line);
      // Pads to the full width that Text returns. A longer line would be cut here, so table lines
      // must fit in 32 columns.
      want.resize(static_cast<size_t>(kRight - kLeft + 1), ' ');
      EXPECT_EQ(con.Text(row, kLeft, kRight), want);
      std::string written;  // 'w' for a cell the text wrote, '.' for one the frame cleared
      std::string want_written;
      for (int col = kLeft; col <= kRight; ++col) {
        const uint8_t fg = con.At(col, row).Fg;
        // Any third colour gives '?', which the expected string never contains, so such a cell
        // always fails the row.
        written += fg == 0 ? 'w' : fg == cleared ? '.' : '?';
        // The length counts trailing blanks as written. "0 through 32500." has 16 characters, so
        // its row expects 16 times 'w' and then 16 dots.
        want_written += col - kLeft < static_cast<int>(line.size()) ? 'w' : '.';
      }
      // Comparing whole rows gives one failure per row, with the two patterns showing which
      // columns differ.
      EXPECT_EQ(written, want_written);
    }
  }
}

}  // namespace
}  // namespace morvaken
