/*
 * Turns a field of the character sheet into words to be said, as a label, a value, or both with a
 * comma between. Labels come from the field table where it has one, otherwise from the row and the
 * character's class. Values are read from the session's working character and name lists, so they
 * follow edits not yet stored. The sheet opening and the list entry build longer lines from the
 * same pieces.
 */
#include "editor/spoken.h"

#include <array>
#include <cctype>

#include "editor/fields.h"
#include "editor/value_names.h"
#include "screen/spoken.h"

namespace morvaken {

namespace {

constexpr std::array<std::string_view, 3> kOrdinals = {"First", "Second", "Third"};

// The class row of a level or experience field, 1..3, or 0.
int ClassRow(Field field) {
  switch (field) {
    case Field::kLevel1:
    case Field::kExperience1:
      return 1;
    case Field::kLevel2:
    case Field::kExperience2:
      return 2;
    case Field::kLevel3:
    case Field::kExperience3:
      return 3;
    default:
      return 0;
  }
}

bool IsLevel(Field field) {
  return field == Field::kLevel1 || field == Field::kLevel2 || field == Field::kLevel3;
}

}  // namespace

// A letter keeps its case when it follows a non-letter or starts the text; other letters are made
// small. In "RACE & SEX" the R and the S stay, giving "Race & Sex". A small first letter is not
// raised.
std::string TitleCase(std::string_view words) {
  std::string out(words);
  bool first = true;
  for (char& c : out) {
    // The casts matter: std::isalpha and std::tolower are undefined for a negative char, which a
    // byte above 127 can be.
    const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
    if (letter && !first) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    first = !letter;
  }
  return out;
}

std::string SpokenLabel(Field field, const Character& c) {
  const FieldInfo& f = FieldInfoOf(field);
  if (!f.Label.empty()) {
    std::string label = Words(f.Label);
    while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
    // SPELLBOOK, EQUIPMENT and PORTRAIT stand in capitals, which a reader would spell out.
    bool capitals = true;
    for (const char ch : label)
      capitals = capitals && std::islower(static_cast<unsigned char>(ch)) == 0;
    return capitals ? TitleCase(label) : label;
  }
  if (field == Field::kExtraStrength) return "Additional strength";
  // A field that gets this far must be one of the six level and experience fields. Any other gives
  // row 0, and the ordinal lookup below would then index before its array.
  const int row = ClassRow(field);
  const std::string_view what = IsLevel(field) ? "level" : "experience";
  const std::string_view column = ClassColumnName(c.Class, row);
  // Class -1 gives the dashes of an unused column in any row, so equality means this class has
  // nothing there. Fighter/Mage (8) at kLevel2 says "Mage level"; Fighter (0) at kLevel3 says
  // "Third class level".
  if (column == ClassColumnName(-1, row))
    return std::string(kOrdinals[static_cast<size_t>(row - 1)]) + " class " + std::string(what);
  return std::string(column) + " " + std::string(what);
}

std::string SpokenValue(const Session& s, Field field) {
  const FieldInfo& f = FieldInfoOf(field);
  const Character& c = s.WorkingCharacter;
  // There is no default case, so an action added later without a case of its own would be read as
  // a number below.
  switch (f.Action) {
    case FieldAction::kName:
      return field == Field::kSaveName ? s.SaveNames[s.CurSave] : s.CharNames[s.CurSave][s.CurChar];
    case FieldAction::kNumber:
    case FieldAction::kExtraStrength:
      break;
    case FieldAction::kChoice:
      if (field == Field::kRaceSex) return RaceSexName(c.RaceSex);
      if (field == Field::kClass) return ClassName(c.Class);
      return AlignmentName(c.Alignment);
    case FieldAction::kSpellbook:
    case FieldAction::kEquipment:
      return "";
  }
  const std::string value = std::to_string(f.Value.Get(c));
  if (field == Field::kMaxHitPoints) return std::to_string(c.HitPoints) + " of " + value;
  // Exceptional strength stands beside the strength it belongs to.
  if (field == Field::kStrength && c.Strength.Second == 18 && InFighterClasses(c.Class))
    return value + "/" + std::to_string(c.ExtraStrength.Second);
  return value;
}

std::string SpokenField(const Session& s, Field field) {
  const std::string label = SpokenLabel(field, s.WorkingCharacter);
  const std::string value = SpokenValue(s, field);
  // Without a value the comma goes too, so the spellbook field is just its label.
  return value.empty() ? label : label + ", " + value;
}

std::string SpokenSheetOpening(const Session& s, Field field) {
  const std::string& name = s.CharNames[s.CurSave][s.CurChar];
  const std::string parts[] = {name, SpokenField(s, field), Words(FieldInfoOf(field).Help)};
  return Sentences(parts);
}

std::string SpokenListEntry(std::string_view heading, std::span<const std::string_view> names,
                            int current, std::string_view current_name) {
  const std::string head = TitleCase(Words(heading));
  const int count = static_cast<int>(names.size());
  // This test must come before the indexing. A record byte can lie outside the list, and then the
  // caller's current_name is said without a place.
  if (current < 0 || current >= count) return head + ", " + std::string(current_name);
  return head + ", " + Placed(names[static_cast<size_t>(current)], current, count);
}

}  // namespace morvaken
