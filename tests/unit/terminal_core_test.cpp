// The terminal over a device, on a scripted one: what it shows (the screen, the size notice, a
// short device's last line), what the device's inputs become (keys under the notice, double
// clicks by the clock, a resize read ahead), the cursor word, the editing, leaving. Every
// platform's device sits under the same terminal, so these rules hold on each.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/program_end.h"
#include "screen/device_terminal.h"
#include "screen/scripted_device.h"
#include "screen/size_notice.h"

namespace morvaken {
namespace {

using A = Pointer::Action;

// --- The device's inputs, each at a time of the script's clock -----------------------------------

struct In {
  DeviceInput Input;
  int64_t AtMs = 0;
  DeviceSize ResizedTo{};  // for a resize
};
In Key(int ch) {
  return {CharacterKey(ch)};
}
In Ext(int code) {
  return {ExtendedKey(code)};
}
In Press(int column, int row, int64_t at_ms) {
  return {Pointer{A::kClick, static_cast<uint8_t>(column), static_cast<uint8_t>(row)}, at_ms};
}
// A press as a device that tells double clicks itself would report it.
In DevicesDouble(int column, int row, int64_t at_ms) {
  return {Pointer{A::kDoubleClick, static_cast<uint8_t>(column), static_cast<uint8_t>(row)}, at_ms};
}
In WheelUp(int column, int row, int64_t at_ms) {
  return {Pointer{A::kWheelUp, static_cast<uint8_t>(column), static_cast<uint8_t>(row)}, at_ms};
}
In Resize(int cols, int rows) {
  return {device_input::Resized{}, 0, {cols, rows}};
}
In Nothing() {
  return {device_input::Nothing{}};
}

// --- What is done on the terminal ---------------------------------------------------------------

// The screens given to Show: a blank one; the sheet's, with its move prompt and the prompt's
// clickable <ESC> on row 25 and a bottom border on row 24; the picker's, whose row 25 is only its
// bottom border; and one whose hidden cursor rests on row 25.
enum class Screen { kBlank, kSheet, kPicker, kCursorOnRow25 };

Console Make(Screen which) {
  Console con;
  // Short of the last column on row 25, where the cell after it would scroll the screen.
  const auto border = [&con](int row) {
    con.GotoXY(1, row);
    for (int col = row < Console::kRows ? 1 : 2; col <= Console::kCols; ++col) con.WriteChar(205);
  };
  switch (which) {
    case Screen::kBlank:
      break;
    case Screen::kSheet:
      border(24);
      con.GotoXY(18, 25);
      con.Write("Use cursor keys to move, <ESC> when finished");
      con.Mark(43, 25, 47, 25, KeyTarget(keys::kEsc));
      con.GotoXY(20, 2);
      break;
    case Screen::kPicker:
      border(24);
      border(25);
      con.GotoXY(2, 14);
      break;
    case Screen::kCursorOnRow25:
      con.GotoXY(1, 2);
      con.Write("hidden cursor below");
      con.GotoXY(7, 25);
      break;
  }
  return con;
}

struct Do {
  enum What { kShow, kRead, kWaiting, kEditing, kCursor, kSpeak, kLeave } Kind;
  Screen Shows = Screen::kBlank;
  uint16_t Word = 0;  // kCursor: the cursor type word
  bool Flag = false;  // kEditing
  std::string Line;   // kSpeak
};
Do Show(Screen which = Screen::kBlank) {
  return {Do::kShow, which, 0, false, {}};
}
Do Read() {
  return {Do::kRead, Screen::kBlank, 0, false, {}};
}
// As many reads as there are words for them.
std::vector<Do> Reads(int count) {
  return std::vector<Do>(static_cast<size_t>(count), Read());
}
Do Waiting() {
  return {Do::kWaiting, Screen::kBlank, 0, false, {}};
}
Do Editing(bool open) {
  return {Do::kEditing, Screen::kBlank, 0, open, {}};
}
Do Cursor(uint16_t word) {
  return {Do::kCursor, Screen::kBlank, word, false, {}};
}
Do Speak(std::string line) {
  return {Do::kSpeak, Screen::kBlank, 0, false, std::move(line)};
}
Do Leave() {
  return {Do::kLeave, Screen::kBlank, 0, false, {}};
}

std::vector<Do> Then(std::vector<Do> first, const std::vector<Do>& more) {
  first.insert(first.end(), more.begin(), more.end());
  return first;
}

// What ReadKey gave, as a word: a character as itself, an extended key as "x" and its code, a
// pointer event as "click@5,7", "double@5,7", "up@5,7".
std::string Word(const KeyPress& key) {
  if (key.IsPointer()) {
    const char* what[] = {"none", "click", "double", "up", "down"};
    return std::string(what[static_cast<int>(key.Point.What)]) + "@" +
           std::to_string(key.Point.Column) + "," + std::to_string(key.Point.Row);
  }
  if (key.LastScan != 0) return "x" + std::to_string(key.LastScan);
  return std::string(1, static_cast<char>(key.LastKey));
}

struct TerminalCase {
  const char* Name;
  DeviceSize Size;
  std::vector<In> Inputs;
  std::vector<Do> Steps;
  // What the device was asked and what the terminal answered, in order: the device's lines
  // (ScriptedDevice::Log), "read W" for a key read, "end N" for a ProgramEnd, "error: W" for a
  // runtime error, "no input" when the script ran out, "waiting"/"none" for KeyWaiting.
  std::vector<std::string> Transcript;
};
void PrintTo(const TerminalCase& c, std::ostream* os) {
  *os << c.Name;
}

ScriptedDevice* clock_of = nullptr;

std::vector<std::string> Transcript(const TerminalCase& c) {
  ScriptedDevice device(c.Size);
  for (const In& in : c.Inputs) {
    if (std::holds_alternative<device_input::Resized>(in.Input))
      device.ThenResized(in.ResizedTo, in.AtMs);
    else
      device.Then(in.Input, in.AtMs);
  }
  std::vector<std::string> out;
  size_t logged = 0;
  const auto take_log = [&] {
    for (; logged < device.Log().size(); ++logged) out.push_back(device.Log()[logged]);
  };
  {
    // The terminal reads the script's clock.
    clock_of = &device;
    DeviceTerminal terminal(device, [] { return clock_of->NowMs(); });
    for (const Do& step : c.Steps) {
      std::string answer;
      try {
        switch (step.Kind) {
          case Do::kShow:
            terminal.Show(Make(step.Shows));
            break;
          case Do::kRead:
            answer = "read " + Word(terminal.ReadKey());
            break;
          case Do::kWaiting:
            answer = terminal.KeyWaiting() ? "waiting" : "none";
            break;
          case Do::kEditing:
            terminal.SetEditing(step.Flag);
            break;
          case Do::kCursor:
            terminal.SetCursorType(step.Word);
            break;
          case Do::kSpeak:
            terminal.Speak(step.Line);
            break;
          case Do::kLeave:
            terminal.Leave();
            break;
        }
      } catch (const ProgramEnd& end) {
        answer = "end " + std::to_string(end.ExitCode);
      } catch (const ScriptExhausted&) {
        answer = "no input";
      } catch (const std::runtime_error& e) {
        answer = std::string("error: ") + e.what();
      }
      take_log();
      if (!answer.empty()) out.push_back(answer);
    }
  }
  take_log();  // the terminal leaves the device as it goes
  return out;
}

class TerminalCoreTest : public testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalCoreTest, ShowsAndReadsByTheTerminalsRules) {
  EXPECT_EQ(Transcript(GetParam()), GetParam().Transcript);
}

constexpr DeviceSize k80x25{80, 25}, k80x24{80, 24}, k60x20{60, 20}, k100x30{100, 30};
constexpr int64_t kPair = DeviceTerminal::kDoubleClickMs;

const std::string kPrompt = "                 Use cursor keys to move, <ESC> when finished";
const std::string kBorder(80, static_cast<char>(205));
const std::string kBottomBorder(79, static_cast<char>(205));

std::string Notice(int cols, int rows, bool editing) {
  std::string text = "notice:";
  const std::vector<std::string> lines = SizeNoticeLines(cols, rows, editing);
  for (size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? " " : " / ") + lines[i];
  return text;
}
// What the device is told to say when the notice comes up: its words, whole.
std::string Said(int cols, int rows, bool editing) {
  return "speak: " + SizeNoticeText(cols, rows, editing);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TerminalCoreTest,
    testing::Values(
        // --- What is shown
        TerminalCase{"TheWholeScreenAt80x25",
                     k80x25,
                     {},
                     {Show(Screen::kSheet)},
                     {"cells 25 at 20,2: " + kPrompt, "leave"}},
        TerminalCase{"ABiggerDeviceShowsTwentyFiveRows",
                     k100x30,
                     {},
                     {Show(Screen::kPicker)},
                     {"cells 25 at 2,14: " + kBottomBorder, "leave"}},
        // At 24 lines row 25 gives way, but a way out on it takes row 24 in place of the border.
        TerminalCase{"At24LinesTheSheetsPromptTakesRow24",
                     k80x24,
                     {},
                     {Show(Screen::kSheet)},
                     {"cells 24 at 20,2: " + kPrompt, "leave"}},
        TerminalCase{"At24LinesThePickersBorderGivesWay",
                     k80x24,
                     {},
                     {Show(Screen::kPicker)},
                     {"cells 24 at 2,14: " + kBorder, "leave"}},
        TerminalCase{"TheCursorIsKeptWithinTheLinesThereAre",
                     k80x24,
                     {},
                     {Show(Screen::kCursorOnRow25)},
                     {"cells 24 at 7,24", "leave"}},
        TerminalCase{"TheCursorOnRow25At25Lines",
                     k80x25,
                     {},
                     {Show(Screen::kCursorOnRow25)},
                     {"cells 25 at 7,25", "leave"}},
        TerminalCase{"TooSmallShowsTheNotice",
                     k60x20,
                     {},
                     {Show(Screen::kSheet), Show(Screen::kSheet)},
                     // Painted once: the next show changes nothing on it.
                     {Notice(60, 20, false), Said(60, 20, false), "leave"}},
        TerminalCase{"TheNoticeWhileEditing",
                     k60x20,
                     {},
                     {Editing(true), Show()},
                     {"editing on", Notice(60, 20, true), Said(60, 20, true), "leave"}},
        // The notice's words change with the editing, the screen's cells do not.
        TerminalCase{
            "EditingRepaintsOnlyTheNotice",
            k60x20,
            {Resize(80, 25)},
            {Show(), Editing(true), Editing(true), Editing(false), Read(), Editing(true)},
            {Notice(60, 20, false), Said(60, 20, false), "editing on", Notice(60, 20, true),
             Said(60, 20, true), "editing off", Notice(60, 20, false), Said(60, 20, false),
             "speak: ", "cells 25 at 1,1", "no input", "editing on", "leave"}},
        // --- Keys
        TerminalCase{"KeysAsTheyCome",
                     k80x25,
                     {Key('a'), Ext(keys::kUp), Key(keys::kEsc)},
                     Then({Show()}, Reads(4)),
                     {"cells 25 at 1,1", "read a", "read x72", "read \x1b", "no input", "leave"}},
        TerminalCase{"UnderTheNoticeEscLeaves",
                     k60x20,
                     {Key('x'), Press(3, 3, 0), Ext(keys::kUp), Key(keys::kEnter), Key(keys::kEsc)},
                     {Show(), Read()},
                     {Notice(60, 20, false), Said(60, 20, false), "end 0", "leave"}},
        TerminalCase{"UnderTheNoticeQLeaves",
                     k60x20,
                     {Key('q')},
                     {Show(), Read()},
                     {Notice(60, 20, false), Said(60, 20, false), "end 0", "leave"}},
        TerminalCase{"UnderTheNoticeCapitalQLeaves",
                     k60x20,
                     {Ext(keys::kAltQ), Key('Q')},
                     {Show(), Read()},
                     {Notice(60, 20, false), Said(60, 20, false), "end 0", "leave"}},
        TerminalCase{"UnderTheNoticeNoKeyLeavesWhileEditing",
                     k60x20,
                     {Key(keys::kEsc), Key('q'), Key('Q'), Key('x')},
                     {Editing(true), Show(), Read()},
                     {"editing on", Notice(60, 20, true), Said(60, 20, true), "no input", "leave"}},
        // Grown back, the screen comes again and keys reach it; the keys typed meanwhile do not.
        TerminalCase{"TheKeysUnderTheNoticeAreDropped",
                     k80x25,
                     {Resize(60, 20), Key('x'), Resize(80, 25), Key('y')},
                     {Show(Screen::kSheet), Read(), Read()},
                     {"cells 25 at 20,2: " + kPrompt, Notice(60, 20, false), Said(60, 20, false),
                      "speak: ", "cells 25 at 20,2: " + kPrompt, "read y", "no input", "leave"}},
        TerminalCase{
            "ShrunkTo24LinesTheShownRowsFollow",
            k80x25,
            {Resize(80, 24), Key('y')},
            {Show(Screen::kSheet), Read()},
            {"cells 25 at 20,2: " + kPrompt, "cells 24 at 20,2: " + kPrompt, "read y", "leave"}},
        TerminalCase{"SuspendedAndContinued",
                     k80x25,
                     {{device_input::SuspendAsked{}}, {device_input::Continued{}}, Key('z')},
                     {Show(), Read()},
                     {"cells 25 at 1,1", "suspend", "cells 25 at 1,1", "resume", "cells 25 at 1,1",
                      "read z", "leave"}},
        TerminalCase{"NothingIsWaitedPast",
                     k80x25,
                     {Nothing(), Nothing(), Key('k')},
                     {Show(), Read()},
                     {"cells 25 at 1,1", "read k", "leave"}},
        TerminalCase{"TheInputEnded",
                     k80x25,
                     {{device_input::Ended{"the keyboard input has ended"}}},
                     {Show(), Read()},
                     {"cells 25 at 1,1", "error: the keyboard input has ended", "leave"}},
        TerminalCase{"TheInputEndedQuietly",
                     k80x25,
                     {{device_input::Ended{}}},
                     {Show(), Read()},
                     {"cells 25 at 1,1", "end 0", "leave"}},
        // --- Read-ahead: a key waits; a resize is shown first, once more, never once too few.
        TerminalCase{"KeysWaitingAreReadAhead",
                     k80x25,
                     {Key('a'), Key('b'), Nothing(), Key('c')},
                     {Show(), Waiting(), Waiting(), Read(), Waiting(), Read(), Waiting(), Read()},
                     {"cells 25 at 1,1", "waiting", "waiting", "read a", "waiting", "read b",
                      "none", "read c", "leave"}},
        TerminalCase{
            "AResizeStopsTheReadAhead",
            k80x25,
            {Resize(80, 25), Key('x')},
            {Show(), Waiting(), Waiting(), Read(), Waiting()},
            {"cells 25 at 1,1", "none", "none", "cells 25 at 1,1", "read x", "none", "leave"}},
        TerminalCase{"APointerEventWaitsAsAKeyDoes",
                     k80x25,
                     {Press(3, 4, 0)},
                     {Show(), Waiting(), Read()},
                     {"cells 25 at 1,1", "waiting", "read click@3,4", "leave"}},
        // --- Double clicks: a second press on the same cell within the time, no key between.
        TerminalCase{"TwoPressesOnOneCell",
                     k80x25,
                     {Press(5, 7, 1000), Press(5, 7, 1120)},
                     Then({Show()}, Reads(2)),
                     {"cells 25 at 1,1", "read click@5,7", "read double@5,7", "leave"}},
        TerminalCase{"TheSecondJustInTime",
                     k80x25,
                     {Press(5, 7, 1000), Press(5, 7, 1000 + kPair)},
                     Then({Show()}, Reads(2)),
                     {"cells 25 at 1,1", "read click@5,7", "read double@5,7", "leave"}},
        TerminalCase{"TheSecondTooLate",
                     k80x25,
                     {Press(5, 7, 1000), Press(5, 7, 1000 + kPair + 1)},
                     Then({Show()}, Reads(2)),
                     {"cells 25 at 1,1", "read click@5,7", "read click@5,7", "leave"}},
        TerminalCase{
            "TheSecondOnTheNextCell",
            k80x25,
            {Press(5, 7, 1000), Press(6, 7, 1010), Press(6, 8, 1020)},
            Then({Show()}, Reads(3)),
            {"cells 25 at 1,1", "read click@5,7", "read click@6,7", "read click@6,8", "leave"}},
        // A third press starts a new pair, which a fourth completes.
        TerminalCase{"AThirdPressIsNoDoubleClick",
                     k80x25,
                     {Press(5, 7, 1000), Press(5, 7, 1100), Press(5, 7, 1200), Press(5, 7, 1300)},
                     Then({Show()}, Reads(4)),
                     {"cells 25 at 1,1", "read click@5,7", "read double@5,7", "read click@5,7",
                      "read double@5,7", "leave"}},
        TerminalCase{"AKeyBetweenBreaksThePair",
                     k80x25,
                     {Press(2, 14, 1000), Key(keys::kEnter), Press(2, 14, 1050)},
                     Then({Show(Screen::kPicker)}, Reads(3)),
                     {"cells 25 at 2,14: " + kBottomBorder, "read click@2,14", "read \r",
                      "read click@2,14", "leave"}},
        TerminalCase{
            "TheWheelBetweenBreaksThePair",
            k80x25,
            {Press(5, 7, 1000), WheelUp(5, 7, 1050), Press(5, 7, 1100)},
            Then({Show()}, Reads(3)),
            {"cells 25 at 1,1", "read click@5,7", "read up@5,7", "read click@5,7", "leave"}},
        // A device's own double click is a press: the clock decides, not the device.
        TerminalCase{
            "ADevicesDoubleClickIsAPress",
            k80x25,
            {DevicesDouble(5, 7, 1000), DevicesDouble(5, 7, 2000), DevicesDouble(5, 7, 2100)},
            Then({Show()}, Reads(3)),
            {"cells 25 at 1,1", "read click@5,7", "read click@5,7", "read double@5,7", "leave"}},
        // --- Pointer events at 24 lines: row 24 answers for row 25 only where it shows row 25.
        TerminalCase{"At24LinesAPressOnThePromptIsOnRow25",
                     k80x24,
                     {Press(44, 24, 0)},
                     {Show(Screen::kSheet), Read()},
                     {"cells 24 at 20,2: " + kPrompt, "read click@44,25", "leave"}},
        TerminalCase{"At24LinesAPressOnThePickersRow24StaysThere",
                     k80x24,
                     {Press(44, 24, 0)},
                     {Show(Screen::kPicker), Read()},
                     {"cells 24 at 2,14: " + kBorder, "read click@44,24", "leave"}},
        TerminalCase{
            "At25LinesRow24IsRow24",
            k80x25,
            {Press(44, 24, 0), Press(44, 25, 1000)},
            {Show(Screen::kSheet), Read(), Read()},
            {"cells 25 at 20,2: " + kPrompt, "read click@44,24", "read click@44,25", "leave"}},
        TerminalCase{"UnderTheNoticePressesAreDropped",
                     k60x20,
                     {Press(5, 7, 0), Key(keys::kEsc)},
                     {Show(), Read()},
                     {Notice(60, 20, false), Said(60, 20, false), "end 0", "leave"}},
        // --- The cursor word: start bit 0x20 hides it; each other shape is the one cursor.
        TerminalCase{
            "TheCursorWord",
            k80x25,
            {},
            {Cursor(0x2000), Cursor(0x0607), Cursor(0x2607), Cursor(0x0C0D), Cursor(0x1F00)},
            {"cursor off", "cursor on", "cursor off", "cursor on", "cursor on", "leave"}},
        TerminalCase{"ASpokenLineGoesToTheDevice",
                     k80x25,
                     {},
                     {Speak("Strength 18/00")},
                     {"speak: Strength 18/00", "leave"}},
        // Under the notice its words are said, whole; the screen's line waits until it is back.
        TerminalCase{
            "TheNoticeIsSaidThenTheScreensLine",
            k60x20,
            {Resize(50, 20), Resize(80, 25), Key('a')},
            {Speak("Picker"), Show(), Speak("Strength 18/00"), Read()},
            {"speak: Picker", Notice(60, 20, false), Said(60, 20, false), Notice(50, 20, false),
             Said(50, 20, false), "speak: Strength 18/00", "cells 25 at 1,1", "read a", "leave"}},
        // --- Leaving: once, and nothing is shown or read after it.
        TerminalCase{"LeftOnce",
                     k80x25,
                     {Key('a')},
                     {Leave(), Leave(), Show(), Cursor(0x0607), Read()},
                     {"leave", "error: the terminal has been left"}}),
    [](const testing::TestParamInfo<TerminalCase>& param) {
      return std::string(param.param.Name);
    });

}  // namespace
}  // namespace morvaken
