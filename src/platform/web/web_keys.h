// The browser's keyboard events in the program's key table: the same pairs the terminals give.
#pragma once

#include <optional>
#include <string_view>

#include "base/keys.h"

namespace morvaken {

// The modifier bits the page passes with a key event.
namespace key_mods {
inline constexpr unsigned kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8, kAltGraph = 16;
}

// A keydown event's `key` (the character typed, or the key's name: "Enter", "ArrowUp", "F5"),
// its `code` (the key's place on the keyboard: "KeyS", "Digit1") and its modifiers, as the key the
// program reads; nothing for a key the program has no use for (a lone Shift, Cmd with anything, a
// character code page 437 lacks), which the page then leaves to the browser.
std::optional<KeyPress> DecodeBrowserKey(std::string_view key, std::string_view code,
                                         unsigned mods);

}  // namespace morvaken
