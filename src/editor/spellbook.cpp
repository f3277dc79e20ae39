/*
 * Shows a window with one of four fixed messages and records a yes to the offer of all mage
 * spells. The character's class and two session flags pick the message, which is drawn line by
 * line and also joined into the spoken text. A loop then reads keys until one closes the window. A
 * yes changes no spell here: it sets GrantAllMageSpells, which EncodeCharacter later passes on
 * when the character goes into the save image.
 */
#include "editor/spellbook.h"

#include <span>
#include <string_view>
#include <vector>

#include "editor/fields.h"
#include "editor/side_window.h"
#include "editor/value_names.h"
#include "screen/colours.h"
#include "screen/input.h"
#include "screen/spoken.h"

namespace morvaken {

namespace {

// Rows relative to the side window; every line starts two columns in from its frame.
struct MessageLine {
  int Row;
  std::string_view Text;
};
constexpr int kMessageColumn = 2;

constexpr MessageLine kCannotLearn[] = {
    {4, "         This character"}, {6, "          cannot learn"}, {8, "          Mage spells"}};
constexpr MessageLine kAlreadyFull[] = {{4, "         Your spellbook"},
                                        {6, "        already contains"},
                                        {8, "        all mage spells."}};
constexpr MessageLine kQuestion[] = {
    {2, "  Do you wish to have all mage"}, {3, "   spells in your spellbook?"},
    {5, " If you hit Y, all mage spells"}, {6, "will be PERMANENTLY written into"},
    {7, "   this character's spellbook."}, {10, "Y=YES           Any other key=NO"}};
constexpr MessageLine kAlreadyAnswered[] = {{4, "         All spells will be     "},
                                            {6, "         written into your"},
                                            {8, "         spellbook when you"},
                                            {10, "        save this character."}};

// The order of the tests decides which message wins: a class without mage spells is turned away
// whatever the flags say, and a full spellbook hides an earlier yes. The spans view constants that
// live as long as the program, so they can be kept after the return.
std::span<const MessageLine> Message(const Session& s, bool mage) {
  if (!mage) return kCannotLearn;
  if (s.SpellbookFull) return kAlreadyFull;
  if (s.GrantAllMageSpells) return kAlreadyAnswered;
  return kQuestion;
}

// The question's last line offers its answers: a click on "Y=YES" is Y, on "Any other key=NO" N.
void MarkAnswers(SideWindow& window, const MessageLine& line) {
  struct Answer {
    std::string_view Words;
    uint8_t Key;
    std::string_view Label;
  };
  constexpr Answer kAnswers[] = {{"Y=YES", 'Y', "YES"}, {"Any other key=NO", 'N', "NO"}};
  // Each line of each message passes through here, and one without these words gets no mark.
  // "Y=YES" stands at offset 0 of its line, so its target starts at column 2 and is 5 cells wide.
  for (const auto& [words, key, label] : kAnswers)
    if (const size_t at = line.Text.find(words); at != std::string_view::npos)
      window.MarkChoice(kMessageColumn + static_cast<int>(at), line.Row,
                        static_cast<int>(words.size()), key, label);
}

constexpr std::string_view kTitle = "Spellbook Window";

// A key outside this list, such as a space, leaves the window open unless the spellbook is full.
bool ClosesWindow(const KeyPress& key) {
  switch (key.LastKey) {
    case 0:
    case keys::kEnter:
    case keys::kEsc:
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

std::string SpokenSpellbook(const Session& s) {
  std::vector<std::string_view> texts;
  for (const MessageLine& line : Message(s, InMageClasses(s.WorkingCharacter.Class)))
    texts.push_back(line.Text);
  const std::string parts[] = {std::string(kTitle), Words(texts)};
  return Sentences(parts);
}

KeyPress SpellbookWindow(Session& s) {
  Console& con = s.Con;
  const bool mage = InMageClasses(s.WorkingCharacter.Class);

  // The caller's label colours frame the window.
  SideWindow window(con, kTitle, 2);
  SetRole(con, Role::kHelp);
  for (const MessageLine& line : Message(s, mage)) {
    window.WriteAt(kMessageColumn, line.Row, line.Text);
    MarkAnswers(window, line);
  }
  // Set once, before any answer: the message on screen does not change while the window is up,
  // even after Y.
  s.Spoken = SpokenSpellbook(s);

  for (;;) {
    ReadKeyPress(s);
    // A click on SPELLBOOK itself leaves the window open; one on another field closes it.
    if (s.Key.IsPointed() && s.Key.Pointed == FieldPlace(Field::kSpellbook)) continue;
    // The flag is only ever raised here. N does not take back an earlier Y; the flag falls when
    // the picker prepares its screen again.
    if (mage && (s.Key.LastKey == 'Y' || s.Key.LastKey == 'y')) s.GrantAllMageSpells = true;
    if (s.SpellbookFull || ClosesWindow(s.Key)) return s.Key;
  }
}

}  // namespace morvaken
