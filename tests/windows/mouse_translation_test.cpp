// The console's mouse events as the program reads them, from made-up events shaped like the ones
// Windows sends with ENABLE_MOUSE_INPUT: a press with no flags, DOUBLE_CLICK for the second press
// of what the console takes for a double click (a press all the same: the terminal tells double
// clicks by its own clock), MOUSE_WHEELED with the turn in the high word of the button state, and
// buffer coordinates, from which the window's origin is taken off.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "base/keys.h"
#include "case_name.h"
#include "platform/windows/console_translate.h"

namespace morvaken {
namespace win_console {
namespace {

using A = Pointer::Action;

constexpr DWORD kLeft = FROM_LEFT_1ST_BUTTON_PRESSED;
constexpr DWORD kRight = RIGHTMOST_BUTTON_PRESSED;

MOUSE_EVENT_RECORD Mouse(SHORT x, SHORT y, DWORD buttons, DWORD flags = 0) {
  MOUSE_EVENT_RECORD mouse{};
  mouse.dwMousePosition = COORD{x, y};
  mouse.dwButtonState = buttons;
  mouse.dwEventFlags = flags;
  return mouse;
}

// The wheel turned by `turn` (a multiple of 120, positive away from the user).
MOUSE_EVENT_RECORD Wheel(SHORT x, SHORT y, int turn, DWORD flags = MOUSE_WHEELED) {
  return Mouse(x, y, static_cast<DWORD>(static_cast<uint16_t>(static_cast<int16_t>(turn))) << 16,
               flags);
}

struct MouseCase {
  const char* Name;
  MOUSE_EVENT_RECORD Mouse;
  COORD Origin;
  DWORD ButtonsBefore;
  std::optional<Pointer> Point;
};
void PrintTo(const MouseCase& c, std::ostream* os) {
  *os << c.Name;
}

class TranslateMouseTest : public testing::TestWithParam<MouseCase> {};

TEST_P(TranslateMouseTest, GivesThePointerEvent) {
  EXPECT_EQ(TranslateMouse(GetParam().Mouse, GetParam().Origin, GetParam().ButtonsBefore),
            GetParam().Point);
}

INSTANTIATE_TEST_SUITE_P(
    Events, TranslateMouseTest,
    testing::Values(
        MouseCase{"LeftPress", Mouse(2, 13, kLeft), {0, 0}, 0, Pointer{A::kClick, 3, 14}},
        MouseCase{"Corners", Mouse(0, 0, kLeft), {0, 0}, 0, Pointer{A::kClick, 1, 1}},
        MouseCase{"LastCell", Mouse(79, 24, kLeft), {0, 0}, 0, Pointer{A::kClick, 80, 25}},
        // The window scrolled down the buffer: its top left is cell (1, 1).
        MouseCase{"LessTheOrigin", Mouse(12, 113, kLeft), {10, 100}, 0, Pointer{A::kClick, 3, 14}},
        MouseCase{"LeftOfTheOrigin", Mouse(9, 113, kLeft), {10, 100}, 0, std::nullopt},
        MouseCase{"AboveTheOrigin", Mouse(12, 99, kLeft), {10, 100}, 0, std::nullopt},
        MouseCase{"RightOfTheGrid", Mouse(80, 13, kLeft), {0, 0}, 0, std::nullopt},
        MouseCase{"BelowTheGrid", Mouse(2, 25, kLeft), {0, 0}, 0, std::nullopt},
        MouseCase{"DoubleClickIsAPress",
                  Mouse(2, 13, kLeft, DOUBLE_CLICK),
                  {0, 0},
                  0,
                  Pointer{A::kClick, 3, 14}},
        MouseCase{"DoubleClickOfTheRightButton",
                  Mouse(2, 13, kRight, DOUBLE_CLICK),
                  {0, 0},
                  0,
                  std::nullopt},
        // With no flags a change of buttons: only the left one going down is a click.
        MouseCase{"Release", Mouse(2, 13, 0), {0, 0}, kLeft, std::nullopt},
        MouseCase{"RightPress", Mouse(2, 13, kRight), {0, 0}, 0, std::nullopt},
        MouseCase{
            "RightPressWhileLeftHeld", Mouse(2, 13, kLeft | kRight), {0, 0}, kLeft, std::nullopt},
        MouseCase{"LeftPressWhileRightHeld",
                  Mouse(2, 13, kLeft | kRight),
                  {0, 0},
                  kRight,
                  Pointer{A::kClick, 3, 14}},
        MouseCase{
            "MoveWithLeftHeld", Mouse(2, 13, kLeft, MOUSE_MOVED), {0, 0}, kLeft, std::nullopt},
        MouseCase{"WheelAway", Wheel(2, 13, 120), {0, 0}, 0, Pointer{A::kWheelUp, 3, 14}},
        MouseCase{"WheelToward", Wheel(2, 13, -120), {0, 0}, 0, Pointer{A::kWheelDown, 3, 14}},
        MouseCase{"WheelFast", Wheel(2, 13, -360), {0, 0}, 0, Pointer{A::kWheelDown, 3, 14}},
        MouseCase{"WheelWithLeftHeld",
                  Mouse(2, 13, kLeft | (120u << 16), MOUSE_WHEELED),
                  {0, 0},
                  kLeft,
                  Pointer{A::kWheelUp, 3, 14}},
        MouseCase{"WheelOffTheGrid", Wheel(2, 30, 120), {0, 0}, 0, std::nullopt},
        MouseCase{"HorizontalWheel", Wheel(2, 13, 120, MOUSE_HWHEELED), {0, 0}, 0, std::nullopt}),
    CaseName<MouseCase>);

INPUT_RECORD MouseRecord(const MOUSE_EVENT_RECORD& mouse) {
  INPUT_RECORD record{};
  record.EventType = MOUSE_EVENT;
  record.Event.MouseEvent = mouse;
  return record;
}

// A mouse event read by the device: a pointer event among the keys, once. (Under the size notice
// the terminal drops it.)
TEST(MouseStep, APointerEventAsAKey) {
  const INPUT_RECORD press = MouseRecord(Mouse(12, 113, kLeft));
  const MouseState window{{10, 100}, 0};
  const InputStep step = Step(press, window);
  EXPECT_EQ(step.Kind, InputStep::kKey);
  EXPECT_EQ(step.Key, PointerKey(A::kClick, 3, 14));
  EXPECT_TRUE(step.Key.IsPointer());
  EXPECT_EQ(step.Repeat, 1);
  EXPECT_EQ(Step(MouseRecord(Mouse(12, 113, kLeft, MOUSE_MOVED)), window).Kind, InputStep::kIgnore);
}

}  // namespace
}  // namespace win_console
}  // namespace morvaken
