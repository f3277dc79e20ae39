#include "editor/edit_character.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "editor/side_windows.h"
#include "editor/tables.h"
#include "screen/kit.h"
#include "screen/line_editor.h"

namespace morvaken {

namespace {

using keys::kDown, keys::kEnd, keys::kHome, keys::kLeft, keys::kPgDn, keys::kPgUp, keys::kRight,
    keys::kUp;

constexpr int kFieldCount = 22;
constexpr int kExtraStrengthField = 4;
constexpr int kMaxHitPointsField = 10;
constexpr int kSpellbookField = 20;
constexpr int kEquipmentField = 21;
constexpr int kPortraitField = 22;

void LabelColours(Console& con) {
  con.TextColor(kYellow);
  con.TextBackground(kLightGrey);
}

// The fields from which Left and Right move, and at which they end a line input.
constexpr std::array kLeftMoveFields = {4, 15, 17, 19, 21, 22};
constexpr std::array kRightMoveFields = {14, 16, 18, 20, 21};

bool InLeftMoveFields(int field) {
  return std::ranges::count(kLeftMoveFields, field) > 0;
}
bool InRightMoveFields(int field) {
  return std::ranges::count(kRightMoveFields, field) > 0;
}

bool ExtraStrengthAvailable(const Session& s) {
  return s.WorkingCharacter.Strength.Second == 18 && InFighterClasses(s.WorkingCharacter.Class);
}

LineEnds EndsFor(const Session& s, int field) {
  return LineEnds{InLeftMoveFields(field),
                  InRightMoveFields(field) || (field == 3 && ExtraStrengthAvailable(s))};
}

// The number fields: where the input sits and what it accepts.
struct NumberField {
  int Id;
  int X, Y, Width;
  int32_t Min, Max;
};

constexpr int32_t kNoMax = std::numeric_limits<int32_t>::max();

constexpr NumberField kNumberFields[] = {
    {3, 18, 5, 2, 1, 99},       {5, 18, 6, 2, 1, 99},       {6, 18, 7, 2, 1, 99},
    {7, 18, 8, 2, 1, 99},       {8, 18, 9, 2, 1, 99},       {9, 18, 10, 2, 1, 99},
    {10, 27, 11, 5, 0, 32500},  {14, 14, 18, 2, 0, 99},     {15, 20, 18, 9, 0, kNoMax},
    {16, 14, 19, 2, 0, 99},     {17, 20, 19, 9, 0, kNoMax}, {18, 14, 20, 2, 0, 99},
    {19, 20, 20, 9, 0, kNoMax}, {22, 40, 23, 3, 0, 255},
};

const NumberField* FindNumberField(int id) {
  for (const NumberField& f : kNumberFields)
    if (f.Id == id) return &f;
  return nullptr;
}

AbilityPair* AbilityOf(Character& c, int field) {
  switch (field) {
    case 3:
      return &c.Strength;
    case 5:
      return &c.Intelligence;
    case 6:
      return &c.Wisdom;
    case 7:
      return &c.Dexterity;
    case 8:
      return &c.Constitution;
    case 9:
      return &c.Charisma;
    default:
      return nullptr;
  }
}

// Class column of a level (14, 16, 18) or experience (15, 17, 19) field, as an index 0..2.
size_t ColumnOf(int field) {
  return static_cast<size_t>((field - 14) / 2);
}

int32_t CurrentValue(Session& s, int field) {
  Character& c = s.WorkingCharacter;
  if (const AbilityPair* a = AbilityOf(c, field)) return a->Second;
  switch (field) {
    case 10:
      return c.MaxHitPoints;
    case 14:
    case 16:
    case 18:
      return c.Level[ColumnOf(field)];
    case 15:
    case 17:
    case 19:
      return c.Experience[ColumnOf(field)];
    case 22:
      return c.Portrait;
    default:
      return 0;
  }
}

// `value` has been checked against the field's range.
void StoreValue(Session& s, int field, int32_t value) {
  Character& c = s.WorkingCharacter;
  if (AbilityPair* a = AbilityOf(c, field)) {
    a->First = a->Second = static_cast<uint8_t>(value);
    return;
  }
  switch (field) {
    case 10:
      c.MaxHitPoints = c.HitPoints = static_cast<int16_t>(value);
      break;
    case 14:
    case 16:
    case 18:
      c.Level[ColumnOf(field)] = static_cast<uint8_t>(value);
      break;
    case 15:
    case 17:
    case 19:
      c.Experience[ColumnOf(field)] = value;
      break;
    case 22:
      c.Portrait = static_cast<uint8_t>(value);
      break;
    default:
      break;
  }
}

void WritePortrait(Session& s) {
  s.Con.GotoXY(40, 23);
  s.Con.Write(PadCut(std::to_string(s.WorkingCharacter.Portrait), 3));
}

void RedrawHitPoints(Session& s) {
  Console& con = s.Con;
  NormalColours(con);
  con.GotoXY(18, 11);
  con.WriteInt(s.WorkingCharacter.HitPoints, 5);
  con.Write(" of ");
  con.WriteInt(s.WorkingCharacter.MaxHitPoints);
  // A six-character old value (-10000 and below) reached column 33; do not leave its tail.
  while (con.CursorColumn() <= 33) con.WriteChar(' ');
}

void RefuseInput(Session& s) {
  s.Key.LastScan = 0;
}

// Steps CurField once more, so that Up and Down stay within a column of the class rows.
void AdjustColumn(Session& s) {
  const int field = s.CurField;
  if (s.Key.LastScan == kDown && field >= 14 && field <= 18) ++s.CurField;
  if (s.Key.LastScan == kUp && field >= 15 && field <= 19) --s.CurField;
}

void RunNumberField(Session& s, const NumberField& f) {
  if (f.Id == kPortraitField) {
    EditingColours(s.Con);
    WritePortrait(s);
  }
  ShowHelp(s, f.Id);
  const std::string text =
      EditLine(s, f.X, f.Y, f.Width, std::to_string(CurrentValue(s, f.Id)), EndsFor(s, f.Id));
  bool accepted = false;
  if (!text.empty()) {
    const std::optional<int32_t> value = ParseNumber(text);
    if (value && *value >= f.Min && *value <= f.Max) {
      StoreValue(s, f.Id, *value);
      accepted = true;
    } else {
      RefuseInput(s);
    }
  }
  if (f.Id == kMaxHitPointsField && accepted) RedrawHitPoints(s);
  if (f.Id >= 14 && f.Id <= 19) AdjustColumn(s);
  if (f.Id == kPortraitField) {
    NormalColours(s.Con);
    WritePortrait(s);
  }
}

void RunExtraStrength(Session& s) {
  Console& con = s.Con;
  if (!ExtraStrengthAvailable(s)) {
    // Passed over: the key that led here is left for the navigation to apply once more.
    NormalColours(con);
    con.GotoXY(20, 5);
    con.Write("    ");
    return;
  }
  ShowHelp(s, kExtraStrengthField);
  NormalColours(con);
  con.GotoXY(20, 5);
  con.Write("/");
  for (;;) {
    AbilityPair& extra = s.WorkingCharacter.ExtraStrength;
    const std::string text =
        EditLine(s, 21, 5, 3, std::to_string(extra.Second), EndsFor(s, kExtraStrengthField));
    const std::optional<int32_t> parsed = text.empty() ? std::nullopt : ParseNumber(text);
    if (!text.empty() && !parsed) RefuseInput(s);
    const int32_t value = parsed.value_or(0);
    if (value >= 0 && value <= 100) {
      if (parsed) extra.First = extra.Second = static_cast<uint8_t>(value);
      return;
    }
    // Out of range: start over at once; the key that ended the input is dropped.
  }
}

void RunNameField(Session& s, int field) {
  ShowHelp(s, field);
  std::string& name = field == 1 ? s.SaveNames[s.CurSave] : s.CharNames[s.CurSave][s.CurChar];
  const int width = field == 1 ? kSaveNameSize : kCharNameSize;
  std::string text = EditLine(s, 20, field + 1, width, name, EndsFor(s, field));
  if (!text.empty()) name = std::move(text);
}

void RunChoiceField(Session& s, int field) {
  Console& con = s.Con;
  const int row = field + 2;  // 13, 14, 15
  const int width = field == 12 ? 19 : 15;
  auto current_name = [&s, field]() {
    const Character& c = s.WorkingCharacter;
    if (field == 11) return RaceSexName(c.RaceSex);
    if (field == 12) return ClassName(c.Class);
    return AlignmentName(c.Alignment);
  };
  EditingColours(con);
  con.GotoXY(15, row);
  con.Write(PadCut(current_name(), width));
  if (field == 11)
    ChooseRaceSex(s);
  else if (field == 12)
    ChooseClass(s);
  else
    ChooseAlignment(s);
  NormalColours(con);
  con.GotoXY(15, row);
  con.Write(PadCut(current_name(), width));
}

void RunSpellbook(Session& s) {
  LabelColours(s.Con);
  s.Con.GotoXY(3, 23);
  s.Con.Write("SPELLBOOK");
  SpellbookWindow(s);
  if (s.Key.LastScan == kUp) --s.CurField;
  NormalColours(s.Con);
  s.Con.GotoXY(3, 23);
  s.Con.Write("SPELLBOOK");
}

void RunEquipment(Session& s) {
  LabelColours(s.Con);
  s.Con.GotoXY(16, 23);
  s.Con.Write("EQUIPMENT");
  ShowHelp(s, kEquipmentField);
  ReadKeyPress(s);
  if (s.Key.LastKey == 13) EquipmentWindow(s);
  NormalColours(s.Con);
  s.Con.GotoXY(16, 23);
  s.Con.Write("EQUIPMENT");
}

void RunFieldAction(Session& s) {
  const int field = s.CurField;
  if (const NumberField* f = FindNumberField(field)) {
    RunNumberField(s, *f);
  } else if (field == kExtraStrengthField) {
    RunExtraStrength(s);
  } else if (field == 1 || field == 2) {
    RunNameField(s, field);
  } else if (field >= 11 && field <= 13) {
    RunChoiceField(s, field);
  } else if (field == kSpellbookField) {
    RunSpellbook(s);
  } else if (field == kEquipmentField) {
    RunEquipment(s);
  }
}

int GroupUp(int field) {
  if (field <= 10) return 1;
  if (field <= 13) return 3;
  if (field <= 19) return 11;
  return 14;
}

int GroupDown(int field) {
  if (field <= 2) return 3;
  if (field <= 10) return 11;
  if (field <= 13) return 14;
  if (field <= 19) return 20;
  return 22;
}

int Next(int field) {
  return field == kFieldCount ? 1 : field + 1;
}
int Previous(int field) {
  return field <= 1 ? kFieldCount : field - 1;
}

void Navigate(Session& s) {
  int& field = s.CurField;
  if (s.Key.LastKey == 13) {
    field = Next(field);
    return;
  }
  if (s.Key.LastKey != 0) return;
  switch (s.Key.LastScan) {
    case kHome:
      field = 1;
      break;
    case kUp:
      field = Previous(field);
      break;
    case kPgUp:
      field = GroupUp(field);
      break;
    case kLeft:
      if (InLeftMoveFields(field)) --field;
      break;
    case kRight:
      if (InRightMoveFields(field) || (field == 3 && ExtraStrengthAvailable(s))) ++field;
      break;
    case kEnd:
      field = kFieldCount;
      break;
    case kDown:
      field = Next(field);
      break;
    case kPgDn:
      field = GroupDown(field);
      break;
    default:
      break;
  }
}

void WriteMenuLine(Console& con, int row, std::string_view letter, std::string_view rest) {
  con.GotoXY(47, row);
  con.TextColor(kWhite);
  con.Write(letter);
  con.TextColor(kLightBlue);
  con.Write(rest);
}

void ExitMenu(Session& s) {
  Console& con = s.Con;
  s.SaveOnExit = false;
  con.TextBackground(kBlack);
  con.TextColor(kLightBlue);
  DrawFrame(con, 45, 6, 80, 24);
  WriteMenuLine(con, 20, "S", "ave and exit this character");
  WriteMenuLine(con, 21, "Q", "uit without saving changes");
  WriteMenuLine(con, 22, "C", "ontinue editing this character");
  for (;;) {
    ReadKeyPress(s);
    switch (s.Key.LastKey) {
      case 'S':
      case 's':
        s.Key.LastKey = 27;
        s.SaveOnExit = true;
        return;
      case 'Q':
      case 'q':
        s.Key.LastKey = 27;
        s.SaveOnExit = false;
        return;
      case 0:
      case 27:
      case 'C':
      case 'c':
        s.Key = KeyPress{};
        return;
      default:
        break;
    }
  }
}

}  // namespace

void EditCharacter(Session& s) {
  s.CurField = 1;
  do {
    RunFieldAction(s);
    Navigate(s);
    if (s.Key.LastKey == 27) ExitMenu(s);
  } while (s.Key.LastKey != 27);
  s.Key.LastKey = 0;
}

std::optional<int32_t> ParseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    if (++i == text.size()) return std::nullopt;
  }

  uint64_t magnitude = 0;
  size_t digits = 0;
  if (text[i] == '$') {
    for (++i; i < text.size(); ++i, ++digits) {
      const char ch = text[i];
      int digit;
      if (ch >= '0' && ch <= '9')
        digit = ch - '0';
      else if (ch >= 'A' && ch <= 'F')
        digit = ch - 'A' + 10;
      else if (ch >= 'a' && ch <= 'f')
        digit = ch - 'a' + 10;
      else
        break;
      if (magnitude & 0xF0000000u) return std::nullopt;  // a 1 bit would leave the 32 bits
      magnitude = (magnitude << 4) | static_cast<uint64_t>(digit);
    }
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
      if (magnitude > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    }
  }
  if (digits == 0 || i != text.size()) return std::nullopt;

  uint32_t bits = static_cast<uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  return static_cast<int32_t>(bits);
}

}  // namespace morvaken
