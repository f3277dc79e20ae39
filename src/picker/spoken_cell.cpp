/*
 * Joins a save's name, the slot's occupant and its party position into one phrase.
 */
#include "picker/spoken_cell.h"

namespace morvaken {

std::string SpokenPickerCell(const Session& s, int save, int slot) {
  const std::string& name = s.CharNames[save][slot];
  std::string who = "empty slot";
  // The in-use flag decides, so a name left in an unused slot is not spoken.
  if (s.CharInUse[save][slot]) who = name.empty() ? "nameless character" : name;
  // Slots count from 0, so slot 1 is spoken as 2.
  return s.SaveNames[save] + ", " + who + ", party slot " + std::to_string(slot + 1) + " of " +
         std::to_string(kPartySlots);
}

}  // namespace morvaken
