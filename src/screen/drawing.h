// Drawing helpers every screen shares: frames, padded text, title tabs.
#pragma once

#include <string>
#include <string_view>

#include "screen/colours.h"
#include "screen/console.h"

namespace morvaken {

void DrawFrame(Console& con, int x1, int y1, int x2, int y2);
void WritePadded(Console& con, int x, int y, int width, std::string_view text);
// The "Saving character stats" box on a cleared black screen, left in blinking white on black.
void DrawSavingBox(Console& con);

// `text` followed by blanks, cut to exactly `width` characters.
std::string PadCut(std::string_view text, int width);
// A window title tab: 181, " title ", 198.
std::string TitleTab(std::string_view title);

}  // namespace morvaken
