// The "Character Stats Window" on the left of the screen.
#pragma once

#include "saves/layout.h"
#include "screen/console.h"
#include "session/field_id.h"
#include "session/session.h"

namespace morvaken {

// The whole sheet for the working character, with the move prompt below it and the banner beside
// it.
void ShowCharacterSheet(Session& s);
// The bottom line's prompt; its "<ESC>" takes a click as Esc.
void ShowMovePrompt(Console& con);
// The program's name in a frame above the side window.
void DrawBanner(Console& con);
// Rows 18..20: class column names, levels and experience, in the current colours.
void ShowClassRows(Console& con, const Character& c);
// The exceptional-strength mark after a strength of 18, "/" and the value, in the current colours;
// blanks where it would stand after any other.
void ShowStrengthMark(Console& con, const Character& c);
// Blanks the exceptional-strength mark, in the current colours: all four cells of it, or those
// right of a strength of three digits (which only a save can hold), so that none covers a digit.
void BlankStrengthMark(Console& con, const Character& c);

// These draw one part of the sheet in the current colours.
// The field's label where the field table puts it.
void WriteLabel(Console& con, Field field);
// Row 11's numbers: current hit points, " of ", the maximum.
void ShowHitPoints(Console& con, const Character& c);
// The name of a choice field's value (race/sex, class or alignment), padded and cut to the field.
void ShowChoiceValue(Console& con, const Character& c, Field field);

}  // namespace morvaken
