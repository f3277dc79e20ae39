// The screens' colours by role: what a cell shows decides its colours in the 16-colour palette and
// its look on a terminal without colours. Screens name roles; only the role table names colours.
#pragma once

#include <cstdint>
#include <span>

#include "screen/console.h"

namespace morvaken {

// The palette colours the role table uses.
enum Colour : uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kRed = 4,
  kLightGrey = 7,
  kLightBlue = 9,
  kYellow = 14,
  kWhite = 15,
};

enum class Role : uint8_t {
  kPlain,            // text outside any window, the reading notice, the screen left at the end
  kNotice,           // "No saved games found." and "Saving character stats"
  kNoticeFrame,      // the frame of the saving box
  kBackdrop,         // the picker's shaded background and the shadow of its help box
  kTitle,            // the game's name over the picker
  kPickerHelpFrame,  // the picker's help box, a plain block
  kPickerHelp,       // the text in it
  kPickerFrame,      // the picker's grid of saves and party members
  kPickerName,       // a name in the grid at rest
  kPickerSave,       // the names of the current save
  kHighlight,        // what the keys act on: the picker's current member, the field typed into
  kHighlightEmpty,   // the picker's current member when the slot is empty ("CREATE?")
  kBanner,           // the program's banner over the sheet
  kSheet,            // the character sheet: frame, labels and values at rest
  kMovePrompt,       // the prompt under the sheet
  kSheetLabel,       // SPELLBOOK or EQUIPMENT while its window is up, and that window's frame
  kHelpFrame,        // the help window's frame
  kHelp,             // the help window's text and the spellbook window's message
  kListFrame,        // a choice list's frame, heading and letters
  kListName,         // a choice list's names
  kListMark,         // the marked entry of a choice list
  kBackpackSlot,     // a backpack slot at rest
  kBackpackCurrent,  // the backpack slot being typed into
  kMenu,             // the menu windows (exit menu, changed save, no backup): frame and text
  kMenuKey,          // the key letter of a menu line
};

// How a cell shows on a terminal without colours.
struct MonoLook {
  bool Reverse = false;
  bool Bold = false;
  bool Blink = false;
  bool operator==(const MonoLook&) const = default;
};

struct RoleLook {
  Role Of;
  uint8_t Fg;  // 0..15
  uint8_t Bg;  // 0..7
  bool Blink;
  MonoLook Mono;
};

// Every role, in the order of Role.
std::span<const RoleLook> RoleTable();
const RoleLook& LookOf(Role role);

// Makes the role's colours current (foreground, background and blink).
void SetRole(Console& con, Role role);
// Makes only the role's background current: for clearing the screen before a screen is drawn,
// where the foreground left from before stays in the blank cells nothing is drawn over.
void SetBackgroundOf(Console& con, Role role);

// The look without colours of a cell's attribute: that of the role drawn in these colours, or the
// plain text's for colours no role has. Roles that share colours share their look.
MonoLook MonoFor(uint8_t fg, uint8_t bg, bool blink);

}  // namespace morvaken
