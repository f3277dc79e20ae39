#include "editor/help_window.h"

#include <array>
#include <span>
#include <string_view>

#include "editor/side_window.h"
#include "screen/kit.h"

namespace morvaken {

namespace {

using Lines = std::span<const std::string_view>;

constexpr size_t kTextAreaRows = SideWindow::kBottom - SideWindow::kTop - 1;

constexpr std::string_view kSavedGameName[] = {
    "", "   To change the name of this", "", "          SAVED GAME,",
    "", "     type in the new name.",
};
constexpr std::string_view kCharacterName[] = {
    "", "   To change the name of this", "", "           CHARACTER,",
    "", "     type in the new name.",
};

// The abilities share one text; three lines name the ability and its usual range.
struct AbilityLines {
  std::string_view Name, Range, From;
};
constexpr AbilityLines kStrength = {"           STRENGTH,      ", "    Strength normally ranges",
                                    "       from 3 through 22."};
constexpr AbilityLines kIntelligence = {
    "         INTELLIGENCE,      ", "  Intelligence normally ranges", "       from 3 through 19."};
constexpr AbilityLines kWisdom = {"            WISDOM,      ", "     Wisdom normally ranges",
                                  "       from 3 through 19."};
constexpr AbilityLines kDexterity = {"           DEXTERITY,      ", "   Dexterity normally ranges",
                                     "       from 3 through 19."};
constexpr AbilityLines kConstitution = {
    "         CONSTITUTION,      ", "  Constitution normally ranges", "       from 3 through 19."};
constexpr AbilityLines kCharisma = {"           CHARISMA,      ", "    Charisma normally ranges",
                                    "       from 3 through 19."};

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
constexpr auto kStrengthText = AbilityText(kStrength);
constexpr auto kIntelligenceText = AbilityText(kIntelligence);
constexpr auto kWisdomText = AbilityText(kWisdom);
constexpr auto kDexterityText = AbilityText(kDexterity);
constexpr auto kConstitutionText = AbilityText(kConstitution);
constexpr auto kCharismaText = AbilityText(kCharisma);

constexpr std::string_view kExtraStrength[] = {"",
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
constexpr std::string_view kMaxHitPoints[] = {"If current hit points are -10,",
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

constexpr std::string_view kLevel[] = {"",
                                       "  Levels may range from 0-99,",
                                       "",
                                       " but strange things happen if",
                                       "",
                                       "   level is higher than 13.",
                                       "",
                                       "     BACKUP YOUR SAVED GAME",
                                       "     BEFORE EXPERIMENTING!"};

constexpr std::array<std::string_view, 8> ExperienceText(std::string_view which) {
  return {"", "Type in a number in the range", "", "     0 through 999999999", "", which,
          "", "  class of this character."};
}
constexpr auto kExperience1 = ExperienceText(" for experience in the first");
constexpr auto kExperience2 = ExperienceText("for experience in the second");
constexpr auto kExperience3 = ExperienceText(" for experience in the third");

constexpr std::string_view kEquipment[] = {"",
                                           "",
                                           "",
                                           "",
                                           "    Hit the <ENTER> key to    ",
                                           "          access the      ",
                                           "       Equipment Window       "};

constexpr std::string_view kPortrait[] = {"",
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

Lines HelpText(HelpId id) {
  switch (id) {
    case HelpId::kSaveName:
      return kSavedGameName;
    case HelpId::kCharName:
      return kCharacterName;
    case HelpId::kStrength:
      return kStrengthText;
    case HelpId::kExtraStrength:
      return kExtraStrength;
    case HelpId::kIntelligence:
      return kIntelligenceText;
    case HelpId::kWisdom:
      return kWisdomText;
    case HelpId::kDexterity:
      return kDexterityText;
    case HelpId::kConstitution:
      return kConstitutionText;
    case HelpId::kCharisma:
      return kCharismaText;
    case HelpId::kMaxHitPoints:
      return kMaxHitPoints;
    case HelpId::kLevel:
      return kLevel;
    case HelpId::kExperience1:
      return kExperience1;
    case HelpId::kExperience2:
      return kExperience2;
    case HelpId::kExperience3:
      return kExperience3;
    case HelpId::kEquipment:
      return kEquipment;
    case HelpId::kPortrait:
      return kPortrait;
    case HelpId::kNone:
      break;
  }
  return {};  // a field without help gets the empty window
}

}  // namespace

void ShowHelp(Console& con, Field field) {
  const HelpId id = Info(field).Help;
  SetRole(con, id == HelpId::kEquipment ? Role::kSheetLabel : Role::kHelpFrame);
  SideWindow window(con, "Help Window", 5);

  SetRole(con, Role::kHelp);
  window.EnterTextArea();
  const Lines lines = HelpText(id);
  for (size_t i = 0; i < lines.size(); ++i) {
    // A line break after the text area's last row would scroll it.
    if (i + 1 == lines.size() && lines.size() == kTextAreaRows)
      con.Write(lines[i]);
    else
      con.WriteLn(lines[i]);
  }

  window.LeaveTextArea();
  SetRole(con, Role::kSheet);
}

}  // namespace morvaken
