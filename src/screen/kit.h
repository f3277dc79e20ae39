// Drawing and input helpers shared by every window.
#pragma once

#include <string_view>

#include "screen/screen.h"

namespace morvaken {

inline constexpr int kCursorNormal = 0;
inline constexpr int kCursorHidden = 1;

// Text colours of the 16-colour palette.
enum Colour : int {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kLightGrey = 7,
  kLightBlue = 9,
  kYellow = 14,
  kWhite = 15,
  kBlinkingWhite = 143,
};

void SetCursorShape(Screen& screen, int shape);
// Shows the console, then reads one key into screen.Key.
void ReadKeyPress(Screen& screen);
void ShowMovePrompt(Console& con);
void DrawFrame(Console& con, int x1, int y1, int x2, int y2);
void WritePadded(Console& con, int x, int y, int width, std::string_view text);
void DrawBanner(Console& con);
void DrawPickerHelp(Console& con);
// The "Saving character stats" box on a cleared black screen, left in blinking white on black.
void DrawSavingBox(Console& con);

// The editor's colour pairs: a field at rest (light grey on blue) and the field being typed into or
// chosen (white on red).
void NormalColours(Console& con);
void EditingColours(Console& con);

// Home, Up, PgUp, End, Down and PgDn: the extended keys that end every line input and choice list.
bool IsFieldMoveKey(uint8_t scan);

// `text` followed by blanks, cut to exactly `width` characters.
std::string PadCut(std::string_view text, int width);
// A window title tab: 181, " title ", 198.
std::string TitleTab(std::string_view title);

}  // namespace morvaken
