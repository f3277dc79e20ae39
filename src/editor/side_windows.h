// The windows of the right-hand area (columns 45..80, rows 6..24) that the editing loop opens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/session.h"

namespace morvaken {

// Help text of a field; returns with the whole screen as the window, light grey on blue.
void ShowHelp(Session& s, int id);

// Letter-choice lists; each leaves the key that ended it in s.Key.
void ChooseRaceSex(Session& s);
void ChooseClass(Session& s);
void ChooseAlignment(Session& s);

// Offers every mage spell; leaves the key that closed it in s.Key.
void SpellbookWindow(Session& s);

// The fourteen backpack words as hexadecimal texts; closes on Esc with s.Key cleared.
void EquipmentWindow(Session& s);
std::string WordToHex(uint16_t value);
uint16_t HexToWord(std::string_view text);

}  // namespace morvaken
