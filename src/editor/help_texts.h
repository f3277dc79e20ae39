// The help texts of the fields, one per field that has help; the field table names each field's.
#pragma once

#include <array>
#include <string_view>

namespace morvaken::help {

// Each string takes one row of the help window, so an empty string is a blank row and leading
// blanks centre the text by hand. The array needs static storage because the field table keeps
// only a span onto it.
inline constexpr std::string_view kSavedGameName[] = {
    "", "   To change the name of this", "", "          SAVED GAME,",
    "", "     type in the new name.",
};
// Laid out row for row like kSavedGameName with only the fourth line changed, so the shared
// wording stays in place when the user goes from one name to the other.
inline constexpr std::string_view kCharacterName[] = {
    "", "   To change the name of this", "", "           CHARACTER,",
    "", "     type in the new name.",
};

// The abilities share one text; three lines name the ability and its usual range.
struct AbilityLines {
  // These are views of string literals, which live as long as the program, so AbilityText can copy
  // them into its array without copying text or leaving a dangling view.
  std::string_view Name, Range, From;
};
// The usual range is advice only. The field table accepts 1 through 99 for each of the six
// abilities, so changing a number here changes nothing about what can be entered.
inline constexpr AbilityLines kStrength = {
    "           STRENGTH,      ", "    Strength normally ranges", "       from 3 through 22."};
// The blanks before a name depend on its length: nine before the twelve letters of INTELLIGENCE,
// eleven before the eight of STRENGTH, which puts the middle of both at the same column.
inline constexpr AbilityLines kIntelligence = {
    "         INTELLIGENCE,      ", "  Intelligence normally ranges", "       from 3 through 19."};
inline constexpr AbilityLines kWisdom = {"            WISDOM,      ", "     Wisdom normally ranges",
                                         "       from 3 through 19."};
// Range and From are two halves of one sentence that AbilityText puts on neighbouring rows, so
// they have to be edited together.
inline constexpr AbilityLines kDexterity = {
    "           DEXTERITY,      ", "   Dexterity normally ranges", "       from 3 through 19."};
inline constexpr AbilityLines kConstitution = {
    "         CONSTITUTION,      ", "  Constitution normally ranges", "       from 3 through 19."};
inline constexpr AbilityLines kCharisma = {
    "           CHARISMA,      ", "    Charisma normally ranges", "       from 3 through 19."};

// Fills the third, fifth and sixth rows from the ability and the rest with shared wording. The
// array size is written out: with fewer strings than 13 the code would still compile and end in
// blank rows, with more it would not compile. Thirteen rows stay below the text area's seventeen,
// so ShowHelp can end each with a line break.
constexpr std::array<std::string_view, 13> AbilityText(const AbilityLines& a) {
  return {"",
          "           To modify",
          a.Name,
          "      type in a new value.",
          a.Range,
          a.From,
          "",
          "    Going under or over these",
          "       values may produce",
          "        strange effects.",
          "",
          "     BACKUP YOUR SAVED GAME",
          "     BEFORE EXPERIMENTING!"};
}
// Each built text needs a named object of its own. HelpLines owns nothing, so a span over the
// temporary that AbilityText returns would dangle.
inline constexpr auto kStrengthText = AbilityText(kStrength);
inline constexpr auto kIntelligenceText = AbilityText(kIntelligence);
inline constexpr auto kWisdomText = AbilityText(kWisdom);
inline constexpr auto kDexterityText = AbilityText(kDexterity);
inline constexpr auto kConstitutionText = AbilityText(kConstitution);
inline constexpr auto kCharismaText = AbilityText(kCharisma);

// The range in the last line repeats Min and Max of the kExtraStrength row in the field table.
// Nothing ties the two together, so a change to one needs the same change to the other.
inline constexpr std::string_view kExtraStrength[] = {"",
                                                      "           To modify",
                                                      "      ADDITIONAL STRENGTH,",
                                                      "      type in a new value.",
                                                      "",
                                                      "     Only fighter types can",
                                                      "   have additional strength.",
                                                      "",
                                                      "   The acceptable range for",
                                                      "    additional strength is",
                                                      "        0 through 100."};

// Exactly fills the 17 rows of the text area.
inline constexpr std::string_view kMaxHitPoints[] = {"If current hit points are -10,",
                                                     "the character is dead.  Maximum",
                                                     "hit points can be in the range",
                                                     "0 through 32500.",
                                                     "",
                                                     "Entering any number in this",
                                                     "field will cause current hit",
                                                     "points to be equal to maximum",
                                                     "hit points.",
                                                     "",
                                                     "CAUTION:  If this value is",
                                                     "    higher than 800, damage",
                                                     "    may not be automatically",
                                                     "    healed when the party",
                                                     "    camps and rests.  However,",
                                                     "    healing spells and potions",
                                                     "    should function normally."};

// Shared by the three level fields. Only 0 through 99 is a limit in the field table; levels from
// 14 up get this warning but lie inside the accepted range.
inline constexpr std::string_view kLevel[] = {"",
                                              "  Levels may range from 0-99,",
                                              "",
                                              " but strange things happen if",
                                              "",
                                              "   level is higher than 13.",
                                              "",
                                              "     BACKUP YOUR SAVED GAME",
                                              "     BEFORE EXPERIMENTING!"};

// The sentence starts in `which` on the sixth row and ends two rows below with "class of this
// character.", so the argument must read on into it. Only the view is stored, so the characters
// behind it must outlive the result, as a literal's do.
constexpr std::array<std::string_view, 8> ExperienceText(std::string_view which) {
  return {"", "Type in a number in the range", "", "     0 through 999999999", "", which,
          "", "  class of this character."};
}
// The leading blank here and in the third text brings both to the 28 characters of the second, so
// the three lines take the same width.
inline constexpr auto kExperience1 = ExperienceText(" for experience in the first");
inline constexpr auto kExperience2 = ExperienceText("for experience in the second");
inline constexpr auto kExperience3 = ExperienceText(" for experience in the third");

// Four blank rows push the text down the window. Of the two fields that open a window of their
// own, only this one has help; the spellbook's row uses kNoHelp.
inline constexpr std::string_view kEquipment[] = {"",
                                                  "",
                                                  "",
                                                  "",
                                                  "    Hit the <ENTER> key to    ",
                                                  "          access the      ",
                                                  "       Equipment Window       "};

// The range is the one in the field table's portrait row. With thirteen rows the text leaves four
// of the text area free.
inline constexpr std::string_view kPortrait[] = {"",
                                                 "      Pick a new portrait.     ",
                                                 "     Portraits are numbered    ",
                                                 "         0 through 255.",
                                                 "",
                                                 "     See the documentation",
                                                 "     for a descriptive list",
                                                 "         of portraits.",
                                                 "",
                                                 "CAUTION:  Some portraits are",
                                                 "   blank or garbled.  Use of",
                                                 "   these portraits may confuse",
                                                 "   the game program."};

}  // namespace morvaken::help
