// Drawing and input helpers shared by every window.
#pragma once

#include <string_view>

#include "screen/colours.h"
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
// The bottom line's prompt; its "<ESC>" takes a click as Esc.
void ShowMovePrompt(Console& con);
void DrawFrame(Console& con, int x1, int y1, int x2, int y2);
void WritePadded(Console& con, int x, int y, int width, std::string_view text);
void DrawBanner(Console& con);
void DrawPickerHelp(Console& con);
// The "Saving character stats" box on a cleared black screen, left in blinking white on black.
void DrawSavingBox(Console& con);

// Home, Up, PgUp, End, Down and PgDn: the extended keys that end every line input and choice list.
bool IsFieldMoveKey(uint8_t scan);

// `text` followed by blanks, cut to exactly `width` characters.
std::string PadCut(std::string_view text, int width);
// A window title tab: 181, " title ", 198.
std::string TitleTab(std::string_view title);

}  // namespace morvaken
