// The menu window in the side window's place: a few lines of words, then the three lines S, Q and
// C, until one of their keys. The exit menu, the conflict window and the backup window are each
// one.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "session/session.h"

namespace morvaken {

enum class StoreChoice {
  kStore,     // store into the save, which the store check opened and checked for the write
  kQuit,      // quit without saving
  kContinue,  // go on editing; nothing was written
};

// A line of words at `Row` of the window (row 0 is its top edge), from its third column.
struct MenuText {
  int Row;
  std::string Text;
};

// What a menu window says: its lines of words, and the rest of the word after each choice's
// letter.
struct MenuWords {
  std::span<const MenuText> Text;
  std::string_view AfterS, AfterQ, AfterC;
};

// Draws the window in the menu's colours and reads keys until one of its choices.
StoreChoice MenuWindow(Session& s, const MenuWords& words);
// What the window says while it is up: its words, then its choices, whole.
std::string SpokenMenu(const MenuWords& words);

// Reads keys until one of the menu window's: S, Q, and C, Esc or an extended key for going on.
StoreChoice ReadMenuChoice(Session& s);

}  // namespace morvaken
