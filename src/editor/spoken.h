// The sheet's spoken line: a field's label and value as the field table and the sheet have them,
// and the words said once when the sheet opens.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "session/field_id.h"
#include "session/session.h"

namespace morvaken {

// The field's name as said: its label on the sheet ("Strength", "Race/Sex", "Spellbook"), or, for
// a field the sheet labels by its row, what that row is ("Additional strength", "Fighter level").
std::string SpokenLabel(Field field, const Character& c);
// The value as the sheet shows it ("18/76", "12 of 30", "Fighter"); empty for a field that
// shows none.
std::string SpokenValue(const Session& s, Field field);
// "Strength, 18/76".
std::string SpokenField(const Session& s, Field field);
// Said when the sheet opens on `field`: the character's name, the field, its help window's words.
std::string SpokenSheetOpening(const Session& s, Field field);

// A list's heading as said ("RACE & SEX": "Race & Sex"), with the highlighted entry and its place
// ("Class, Fighter, 1 of 15"); a value beyond the list has no place.
std::string SpokenListEntry(std::string_view heading, std::span<const std::string_view> names,
                            int current, std::string_view current_name);

// Capital letters after the first of each word made small ("SPELLBOOK": "Spellbook").
std::string TitleCase(std::string_view words);

}  // namespace morvaken
