// What every screen asks of the terminal: the next input, resolved by the console's click
// targets, and the cursor's shape.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace morvaken {

inline constexpr int kCursorNormal = 0;
inline constexpr int kCursorHidden = 1;

void SetCursorShape(Screen& screen, int shape);
// Shows the console (and tells the terminal the spoken line, screen.Spoken, when it changed), then
// reads one input into screen.Key. A pointer event is resolved here, by the
// console's target under it: a key target gives that key, the wheel gives Up or Down, a place
// comes back as screen.Key.Pointed (LastKey and LastScan 0, Point telling a double click); one on
// nothing, or the second press of a double click whose first changed the screen, is passed over
// and the next input read.
void ReadKeyPress(Screen& screen);

// Home, Up, PgUp, End, Down and PgDn: the extended keys that end every line input and choice list.
bool IsFieldMoveKey(uint8_t scan);

}  // namespace morvaken
