/*
 * Ties each screen role to palette colours and to a look without colours, through one constant
 * table indexed by the role's number. Drawing goes forward through it: SetRole and SetBackgroundOf
 * look up a role and set the console's current colours, which later writes store in cells. Showing
 * without colours goes backward: MonoFor searches for a cell's colours and returns the look of the
 * row that has them.
 */
#include "screen/colours.h"

#include <array>
#include <cstddef>

namespace morvaken {
namespace {

// Without colours the light-grey boxes and the red and green bars stand out reversed, while the
// blue and black areas stay normal; bright text is bold there, and blinking text blinks.
constexpr MonoLook kNormal{};
constexpr MonoLook kBold{.Bold = true};
constexpr MonoLook kReverse{.Reverse = true};
constexpr MonoLook kReverseBold{.Reverse = true, .Bold = true};
constexpr MonoLook kBoldBlinking{.Bold = true, .Blink = true};
constexpr MonoLook kReverseBoldBlinking{.Reverse = true, .Bold = true, .Blink = true};

// Some rows share a colour combination, such as kSheetLabel and kBackpackSlot (steady yellow on
// light grey). They must carry the same MonoLook, because MonoFor stops at the first match and a
// different look in the later row would never be seen.
constexpr std::array kTable = {
    RoleLook{Role::kPlain, kLightGrey, kBlack, false, kNormal},
    RoleLook{Role::kNotice, kWhite, kBlack, true, kBoldBlinking},
    RoleLook{Role::kNoticeFrame, kRed, kBlack, false, kNormal},
    RoleLook{Role::kBackdrop, kBlue, kBlack, false, kNormal},
    RoleLook{Role::kTitle, kGreen, kBlack, false, kNormal},
    RoleLook{Role::kPickerHelpFrame, kLightGrey, kLightGrey, false, kReverse},
    RoleLook{Role::kPickerHelp, kLightBlue, kLightGrey, false, kReverseBold},
    RoleLook{Role::kPickerFrame, kYellow, kBlue, false, kBold},
    RoleLook{Role::kPickerName, kLightGrey, kBlue, false, kNormal},
    RoleLook{Role::kPickerSave, kWhite, kBlue, false, kBold},
    RoleLook{Role::kHighlight, kWhite, kRed, false, kReverseBold},
    RoleLook{Role::kHighlightEmpty, kWhite, kRed, true, kReverseBoldBlinking},
    RoleLook{Role::kBanner, kBlack, kGreen, false, kReverse},
    RoleLook{Role::kSheet, kLightGrey, kBlue, false, kNormal},
    RoleLook{Role::kMovePrompt, kYellow, kBlack, false, kBold},
    RoleLook{Role::kSheetLabel, kYellow, kLightGrey, false, kReverseBold},
    RoleLook{Role::kHelpFrame, kRed, kLightGrey, false, kReverse},
    RoleLook{Role::kHelp, kBlack, kLightGrey, false, kReverse},
    RoleLook{Role::kListFrame, kLightBlue, kLightGrey, false, kReverseBold},
    RoleLook{Role::kListName, kRed, kLightGrey, false, kReverse},
    RoleLook{Role::kListMark, kWhite, kLightGrey, false, kReverseBold},
    RoleLook{Role::kBackpackSlot, kYellow, kLightGrey, false, kReverseBold},
    RoleLook{Role::kBackpackCurrent, kWhite, kBlue, false, kBold},
    RoleLook{Role::kMenu, kLightBlue, kBlack, false, kBold},
    RoleLook{Role::kMenuKey, kWhite, kBlack, false, kBold},
};

// Evaluated at compile time below, so a row out of place stops the build; LookOf trusts the
// position and would otherwise return another role's colours.
constexpr bool InRoleOrder() {
  for (size_t i = 0; i < kTable.size(); ++i)
    if (static_cast<size_t>(kTable[i].Of) != i) return false;
  return true;
}
static_assert(InRoleOrder(), "the role table lists every role once, in the order of Role");

// TextColor's colours from 16 up blink.
constexpr int kBlinking = 128;

}  // namespace

std::span<const RoleLook> RoleTable() {
  return kTable;
}

const RoleLook& LookOf(Role role) {
  return kTable[static_cast<size_t>(role)];
}

void SetRole(Console& con, Role role) {
  const RoleLook& look = LookOf(role);
  // TextColor takes the value mod 16, so kNotice gives 15 + 128 = 143, which is white again and
  // blinking. A steady role passes a value below 16, which also ends blinking left from before.
  con.TextColor(look.Fg + (look.Blink ? kBlinking : 0));
  con.TextBackground(look.Bg);
}

void SetBackgroundOf(Console& con, Role role) {
  con.TextBackground(LookOf(role).Bg);
}

MonoLook MonoFor(uint8_t fg, uint8_t bg, bool blink) {
  for (const RoleLook& look : kTable)
    if (look.Fg == fg && look.Bg == bg && look.Blink == blink) return look.Mono;
  return LookOf(Role::kPlain).Mono;
}

}  // namespace morvaken
