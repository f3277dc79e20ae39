// The console's key events as the program reads them, from made-up events shaped like the ones
// Windows and Wine send.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "base/keys.h"
#include "case_name.h"
#include "platform/windows/console_translate.h"

namespace morvaken {

// Checks how console input becomes what the program reads: TranslateKey turns one key event into a
// KeyPress or nothing, and Step turns a whole input record into a kind, a key and a repeat count.
// Small builders make the events and the expected keys, and tables of named cases feed them to two
// parameterized tests. The Step cases reuse the key events of the first half, wrapped in records.
// This printer stands outside win_console because GoogleTest looks for it in the namespace of
// KeyPress.
void PrintTo(const KeyPress& key, std::ostream* os) {
  *os << "{" << int{key.LastKey} << ", " << int{key.LastScan} << "}";
}

namespace win_console {
namespace {

// Windows reports AltGr as Right Alt together with Left Ctrl. Right Alt alone is an ordinary Alt,
// so both bits are needed to tell that a character was typed.
constexpr DWORD kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

// Everything not set here stays zero, the virtual scan code among it. The scan codes expected for
// Alt keys must therefore come from the virtual key, not from the event.
KEY_EVENT_RECORD Key(WORD vk, wchar_t ch = 0, DWORD state = 0, bool down = true) {
  KEY_EVENT_RECORD key{};
  key.bKeyDown = down ? TRUE : FALSE;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = vk;
  key.uChar.UnicodeChar = ch;
  key.dwControlKeyState = state;
  return key;
}

// For keys the program reads as a character code. Enter, Esc, Backspace, Tab and Ctrl with a
// letter belong here too.
constexpr KeyPress Chr(int code) {
  return CharacterKey(code);
}

// For keys without a character of their own: cursor and function keys, Shift+Tab, and Alt with a
// letter or digit.
constexpr KeyPress Ext(int code) {
  return ExtendedKey(code);
}

struct KeyCase {
  const char* Name;
  KEY_EVENT_RECORD Key;
  std::optional<KeyPress> KeyPress;  // nothing: the program does not get it
};
// Gives the case name in failure messages in place of the bytes of the event.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.Name;
}

class TranslateKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(TranslateKeyTest, GivesTheProgramsCode) {
  // Both sides are optionals, so a case with nullopt fails if any key at all comes back, and a
  // case with a key fails if none does.
  EXPECT_EQ(TranslateKey(GetParam().Key), GetParam().KeyPress);
}

// Shift is ignored on these keys, but Ctrl or Alt makes the program get nothing. The enhanced
// flag, which marks the separate cursor block as against the keypad, makes no difference.
INSTANTIATE_TEST_SUITE_P(
    CursorKeys, TranslateKeyTest,
    testing::Values(KeyCase{"Home", Key(VK_HOME), Ext(keys::kHome)},
                    KeyCase{"Up", Key(VK_UP), Ext(keys::kUp)},
                    KeyCase{"PgUp", Key(VK_PRIOR), Ext(keys::kPgUp)},
                    KeyCase{"Left", Key(VK_LEFT), Ext(keys::kLeft)},
                    KeyCase{"Centre", Key(VK_CLEAR), Ext(keys::kCentre)},
                    KeyCase{"Right", Key(VK_RIGHT, 0, ENHANCED_KEY), Ext(keys::kRight)},
                    KeyCase{"End", Key(VK_END), Ext(keys::kEnd)},
                    KeyCase{"Down", Key(VK_DOWN), Ext(keys::kDown)},
                    KeyCase{"PgDn", Key(VK_NEXT), Ext(keys::kPgDn)},
                    KeyCase{"Insert", Key(VK_INSERT), Ext(keys::kInsert)},
                    KeyCase{"Delete", Key(VK_DELETE), Ext(keys::kDelete)},
                    KeyCase{"ShiftDown", Key(VK_DOWN, 0, SHIFT_PRESSED), Ext(keys::kDown)},
                    KeyCase{"CtrlLeft", Key(VK_LEFT, 0, LEFT_CTRL_PRESSED), std::nullopt},
                    KeyCase{"AltUp", Key(VK_UP, 0, LEFT_ALT_PRESSED), std::nullopt}),
    CaseName<KeyCase>);

// F1 to F10 have consecutive scan codes, so F5 is four above F1's 59, which is 63. Unlike the
// cursor keys, a function key with Shift gives nothing.
INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, TranslateKeyTest,
    testing::Values(KeyCase{"F1", Key(VK_F1), Ext(keys::kF1)}, KeyCase{"F5", Key(VK_F5), Ext(63)},
                    KeyCase{"F10", Key(VK_F10), Ext(keys::kF10)},
                    KeyCase{"F11", Key(VK_F11), Ext(keys::kF11)},
                    KeyCase{"F12", Key(VK_F12), Ext(keys::kF12)},
                    KeyCase{"ShiftF1", Key(VK_F1, 0, SHIFT_PRESSED), std::nullopt},
                    KeyCase{"AltF4", Key(VK_F4, 0, LEFT_ALT_PRESSED), std::nullopt}),
    CaseName<KeyCase>);

// The virtual key decides here, not the character: Ctrl+Enter brings a line feed and
// Ctrl+Backspace brings 127, yet both give the plain key. Of these keys Tab alone has a Shift
// case, and it changes from a character to an extended key.
INSTANTIATE_TEST_SUITE_P(
    EditingKeys, TranslateKeyTest,
    testing::Values(KeyCase{"Enter", Key(VK_RETURN, L'\r'), Chr(keys::kEnter)},
                    KeyCase{"KeypadEnter", Key(VK_RETURN, L'\r', ENHANCED_KEY), Chr(keys::kEnter)},
                    KeyCase{"CtrlEnterLineFeed", Key(VK_RETURN, L'\n', LEFT_CTRL_PRESSED),
                            Chr(keys::kEnter)},
                    // Wine sends Esc with no character.
                    KeyCase{"EscWithoutCharacter", Key(VK_ESCAPE), Chr(keys::kEsc)},
                    KeyCase{"EscWithCharacter", Key(VK_ESCAPE, 27), Chr(keys::kEsc)},
                    KeyCase{"Backspace", Key(VK_BACK, 8), Chr(keys::kBackspace)},
                    KeyCase{"CtrlBackspaceDelChar", Key(VK_BACK, 127, LEFT_CTRL_PRESSED),
                            Chr(keys::kBackspace)},
                    KeyCase{"BackspaceWithoutCharacter", Key(VK_BACK), Chr(keys::kBackspace)},
                    KeyCase{"Tab", Key(VK_TAB, L'\t'), Chr(keys::kTab)},
                    KeyCase{"ShiftTab", Key(VK_TAB, L'\t', SHIFT_PRESSED), Ext(keys::kShiftTab)}),
    CaseName<KeyCase>);

// Letter codes follow the places on the keyboard, not the alphabet (P is 25, S is 31, M is 50), so
// they cannot be computed from the letter. Digits run from Alt+1 at 120, which puts Alt+9 at 128
// and Alt+0 after it. AltGr has to be told apart before Alt is handled, or AltGr+Q would give
// Alt+Q instead of @. A release counts only for the Alt key itself, and only when it carries a
// character.
INSTANTIATE_TEST_SUITE_P(
    AltKeys, TranslateKeyTest,
    testing::Values(
        // As Wine sends it: the character, the scan code, Left Alt.
        KeyCase{"AltS", Key('S', L's', LEFT_ALT_PRESSED), Ext(31)},
        KeyCase{"AltShiftS", Key('S', L'S', LEFT_ALT_PRESSED | SHIFT_PRESSED), Ext(31)},
        KeyCase{"RightAltS", Key('S', L's', RIGHT_ALT_PRESSED), Ext(31)},
        KeyCase{"AltSWithoutCharacter", Key('S', 0, LEFT_ALT_PRESSED), Ext(31)},
        KeyCase{"AltQ", Key('Q', L'q', LEFT_ALT_PRESSED), Ext(keys::kAltQ)},
        KeyCase{"AltP", Key('P', L'p', LEFT_ALT_PRESSED), Ext(25)},
        KeyCase{"AltA", Key('A', L'a', LEFT_ALT_PRESSED), Ext(keys::kAltA)},
        KeyCase{"AltL", Key('L', L'l', LEFT_ALT_PRESSED), Ext(38)},
        KeyCase{"AltZ", Key('Z', L'z', LEFT_ALT_PRESSED), Ext(keys::kAltZ)},
        KeyCase{"AltM", Key('M', L'm', LEFT_ALT_PRESSED), Ext(50)},
        KeyCase{"Alt1", Key('1', L'1', LEFT_ALT_PRESSED), Ext(keys::kAlt1)},
        KeyCase{"Alt9", Key('9', L'9', LEFT_ALT_PRESSED), Ext(128)},
        KeyCase{"Alt0", Key('0', L'0', LEFT_ALT_PRESSED), Ext(keys::kAlt0)},
        KeyCase{"AltComma", Key(VK_OEM_COMMA, L',', LEFT_ALT_PRESSED), std::nullopt},
        KeyCase{"AltAlone", Key(VK_MENU, 0, LEFT_ALT_PRESSED), std::nullopt},
        // AltGr types its character.
        KeyCase{"AltGrQAt", Key('Q', L'@', kAltGr), Chr('@')},
        KeyCase{"AltGr7Brace", Key('7', L'{', kAltGr), Chr('{')},
        KeyCase{"AltGrEEuro", Key('E', L'\u20AC', kAltGr), std::nullopt},
        // Alt with keypad digits composes a character, delivered as Alt goes up.
        KeyCase{"AltKeypadComposed", Key(VK_MENU, L'\u00E9', 0, false), Chr(130)},
        KeyCase{"AltReleased", Key(VK_MENU, 0, 0, false), std::nullopt}),
    CaseName<KeyCase>);

// Characters are turned into code page 437, so é is 130 and £ is 156, and one without a code
// there, such as €, is dropped. Ctrl+C must work even when the event has no character: C is the
// third letter, hence 3. A modifier pressed alone has no character and gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Characters, TranslateKeyTest,
    testing::Values(KeyCase{"LowerA", Key('A', L'a'), Chr('a')},
                    KeyCase{"UpperA", Key('A', L'A', SHIFT_PRESSED), Chr('A')},
                    KeyCase{"Blank", Key(VK_SPACE, L' '), Chr(' ')},
                    KeyCase{"Tilde", Key(VK_OEM_3, L'~', SHIFT_PRESSED), Chr('~')},
                    KeyCase{"KeypadSeven", Key(VK_NUMPAD7, L'7', NUMLOCK_ON), Chr('7')},
                    KeyCase{"CtrlC", Key('C', 3, LEFT_CTRL_PRESSED), Chr(keys::kCtrlC)},
                    KeyCase{"CtrlCWithoutCharacter", Key('C', 0, RIGHT_CTRL_PRESSED),
                            Chr(keys::kCtrlC)},
                    KeyCase{"CtrlZ", Key('Z', 26, LEFT_CTRL_PRESSED), Chr(26)},
                    KeyCase{"EAcute", Key('E', L'\u00E9'), Chr(130)},
                    KeyCase{"Pound", Key('3', L'\u00A3', SHIFT_PRESSED), Chr(156)},
                    KeyCase{"EuroHasNoCode", Key('E', L'\u20AC'), std::nullopt},
                    KeyCase{"KeyUpIgnored", Key('A', L'a', 0, false), std::nullopt},
                    KeyCase{"ShiftAlone", Key(VK_SHIFT, 0, SHIFT_PRESSED), std::nullopt},
                    KeyCase{"CtrlAlone", Key(VK_CONTROL, 0, LEFT_CTRL_PRESSED), std::nullopt},
                    KeyCase{"CapsLock", Key(VK_CAPITAL), std::nullopt}),
    CaseName<KeyCase>);

INPUT_RECORD KeyRecord(const KEY_EVENT_RECORD& key, WORD repeat = 1) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent = key;
  // Has to follow the copy of the whole event, which would otherwise put back the count of 1 that
  // Key sets.
  record.Event.KeyEvent.wRepeatCount = repeat;
  return record;
}

// The size is filled in as Windows would send it, but the test looks only at the kind, key and
// repeat of the step.
INPUT_RECORD SizeRecord(SHORT cols, SHORT rows) {
  INPUT_RECORD record{};
  record.EventType = WINDOW_BUFFER_SIZE_EVENT;
  record.Event.WindowBufferSizeEvent.dwSize = COORD{cols, rows};
  return record;
}

// Stands for the events that are neither keys nor size changes; the expected step is an empty one.
INPUT_RECORD FocusRecord() {
  INPUT_RECORD record{};
  record.EventType = FOCUS_EVENT;
  record.Event.FocusEvent.bSetFocus = TRUE;
  return record;
}

struct StepCase {
  const char* Name;
  INPUT_RECORD Record;
  // Left as {} for a record that the device should pass over, such as a key going up.
  InputStep Step;
};
void PrintTo(const StepCase& c, std::ostream* os) {
  *os << c.Name;
}

class StepTest : public testing::TestWithParam<StepCase> {};

// What an event is to the device; under the size notice, keys are the terminal's to drop
// (the terminal core's table).
TEST_P(StepTest, TellsTheDeviceWhatCame) {
  const InputStep step = Step(GetParam().Record);
  EXPECT_EQ(step.Kind, GetParam().Step.Kind);
  EXPECT_EQ(step.Key, GetParam().Step.Key);
  // Compared for passed-over events too, so their count must stay at the default of InputStep.
  EXPECT_EQ(step.Repeat, GetParam().Step.Repeat);
}

// A held key arrives as one record with a count, and 3 is passed on as 3. A count of 0 is raised
// to 1, so that the press is not lost. A size change carries an empty key and a repeat of 1.
INSTANTIATE_TEST_SUITE_P(
    Events, StepTest,
    testing::Values(
        StepCase{"Key", KeyRecord(Key('A', L'a')), {InputStep::kKey, Chr('a'), 1}},
        StepCase{"HeldKey", KeyRecord(Key(VK_DOWN), 3), {InputStep::kKey, Ext(keys::kDown), 3}},
        StepCase{"RepeatZeroIsOnce", KeyRecord(Key('A', L'a'), 0), {InputStep::kKey, Chr('a'), 1}},
        StepCase{"KeyUp", KeyRecord(Key('A', L'a', 0, false)), {}},
        StepCase{"BufferSize", SizeRecord(60, 20), {InputStep::kResize, {}, 1}},
        StepCase{"Focus", FocusRecord(), {}},
        StepCase{"Esc", KeyRecord(Key(VK_ESCAPE)), {InputStep::kKey, Chr(keys::kEsc), 1}},
        // Alt+Q is not q.
        StepCase{"AltQ",
                 KeyRecord(Key('Q', L'q', LEFT_ALT_PRESSED)),
                 {InputStep::kKey, Ext(keys::kAltQ), 1}}),
    CaseName<StepCase>);

}  // namespace
}  // namespace win_console
}  // namespace morvaken
