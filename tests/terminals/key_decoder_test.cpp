// The POSIX terminal's key decoding on made-up input: bytes and ncurses' KEY_* codes in, the
// program's keys out, and the ESCDELAY value as the terminal takes it.
#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/esc_delay.h"

// Last: its macros clash with the standard headers.
#include <curses.h>

namespace morvaken::posix {
namespace {

// In a case's input: nothing more is waiting at this point (the sender paused).
constexpr int kPause = -2;

// GCC 12 warns wrongly (-Wrestrict) about "E" + std::to_string(...).
std::string Word(char mark, int code) {
  std::string out(1, mark);
  out += std::to_string(code);
  return out;
}

// A pointer event as a word: "click@3,14", "double@3,14", "up@1,1", "down@80,25".
std::string PointerWord(const Pointer& point) {
  const char* what[] = {"none", "click", "double", "up", "down"};
  return std::string(what[static_cast<int>(point.What)]) + "@" + std::to_string(point.Column) +
         "," + std::to_string(point.Row);
}

// The decoder's outputs for `inputs`, one word each: a character as itself ("a") or by its code
// ("#130"), an extended key as "x" and its code, a pointer event as PointerWord, "-" for a key the
// program does not get, "E" and the code for an event. Stops when nothing is left. Each KEY_MOUSE
// among the inputs stands for the next list of `mouse` (newest first, as getmouse gives them).
std::vector<std::string> DecodeAll(const std::vector<int>& inputs,
                                   const std::vector<std::vector<MouseReport>>& mouse = {}) {
  std::deque<int> left(inputs.begin(), inputs.end());
  size_t next_mouse = 0;
  KeyDecoder decoder(
      [&left](int) {
        if (left.empty()) return kNoInput;
        const int next = left.front();
        left.pop_front();
        return next == kPause ? kNoInput : next;
      },
      [&] { return next_mouse < mouse.size() ? mouse[next_mouse++] : std::vector<MouseReport>{}; });
  std::vector<std::string> out;
  for (;;) {
    const Decoded got = decoder.Next();
    switch (got.Kind) {
      case Decoded::kNothing:
        if (left.empty()) return out;
        break;
      case Decoded::kDropped:
        out.push_back("-");
        break;
      case Decoded::kEvent:
        out.push_back(Word('E', got.Event));
        break;
      case Decoded::kPointer:
        out.push_back(PointerWord(got.Point));
        break;
      case Decoded::kKey:
        if (got.Key.LastScan != 0)
          out.push_back(Word('x', got.Key.LastScan));
        else if (got.Key.LastKey > 32 && got.Key.LastKey < 127)
          out.push_back(std::string(1, static_cast<char>(got.Key.LastKey)));
        else
          out.push_back(Word('#', got.Key.LastKey));
        break;
    }
  }
}

std::vector<int> Bytes(const std::string& text) {
  std::vector<int> out;
  for (char c : text) out.push_back(static_cast<unsigned char>(c));
  return out;
}

struct DecodeCase {
  const char* Name;
  std::vector<int> Inputs;
  std::vector<std::string> Keys;
  std::vector<std::vector<MouseReport>> Mouse = {};  // of each KEY_MOUSE, newest first
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.Name;
}

std::string CaseName(const testing::TestParamInfo<DecodeCase>& case_info) {
  return case_info.param.Name;
}

class KeyDecoderTest : public testing::TestWithParam<DecodeCase> {
 protected:
  void SetUp() override {
    saved_ = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }
  std::string saved_;
};

TEST_P(KeyDecoderTest, GivesTheProgramsKeys) {
  EXPECT_EQ(DecodeAll(GetParam().Inputs, GetParam().Mouse), GetParam().Keys);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, KeyDecoderTest,
    testing::Values(DecodeCase{"Letters", Bytes("aZ~"), {"a", "Z", "~"}},
                    DecodeCase{"EnterBothWays", Bytes("\r\n"), {"#13", "#13"}},
                    DecodeCase{"DelAndCtrlHAreBackspace", Bytes("\x7f\b"), {"#8", "#8"}},
                    DecodeCase{"CtrlSpaceIsNoKey", {0, 'a'}, {"-", "a"}},
                    DecodeCase{"CtrlZIsAKey", {26}, {"#26"}},
                    DecodeCase{"Utf8EAcute", Bytes("\xc3\xa9"), {"#130"}},
                    DecodeCase{"TypedHouseIs127", Bytes("\xe2\x8c\x82"), {"#127"}},
                    // U+266A looks like code 13 on the PC; it must not act as Enter.
                    DecodeCase{"LookAlikeOfAControlCode", Bytes("\xe2\x99\xaa"), {"-"}},
                    DecodeCase{"NoCodeOnThePc",
                               Bytes("\xe2\x82\xac"
                                     "b"),
                               {"-", "b"}},
                    DecodeCase{"ByteThatStartsNothing",
                               Bytes("\xff"
                                     "a"),
                               {"a"}},
                    DecodeCase{"LeadByteThenAscii",
                               Bytes("\xc3"
                                     "a"),
                               {"a"}},
                    DecodeCase{"LeadBytesThenACharacter", Bytes("\xe2\xc3\xa9"), {"#130"}},
                    DecodeCase{"CharacterCutByAPause", {0xc3, kPause, 0xa9, 'b'}, {"b"}},
                    DecodeCase{"CharacterCutByAKey", {0xc3, KEY_UP}, {"x72"}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    CursesCodes, KeyDecoderTest,
    testing::Values(
        DecodeCase{"CursorKeys",
                   {KEY_HOME, KEY_UP, KEY_PPAGE, KEY_LEFT, KEY_B2, KEY_RIGHT, KEY_END, KEY_DOWN,
                    KEY_NPAGE, KEY_IC, KEY_DC},
                   {"x71", "x72", "x73", "x75", "x76", "x77", "x79", "x80", "x81", "x82", "x83"}},
        DecodeCase{"KeypadCorners", {KEY_A1, KEY_A3, KEY_C1, KEY_C3}, {"x71", "x73", "x79", "x81"}},
        DecodeCase{"FunctionKeys",
                   {KEY_F(1), KEY_F(5), KEY_F(10), KEY_F(11), KEY_F(12), KEY_F(13)},
                   {"x59", "x63", "x68", "x133", "x134", "-"}},
        DecodeCase{"BackTab", {KEY_BTAB}, {"x15"}},
        DecodeCase{"KeypadEnterAndBackspace", {KEY_ENTER, KEY_BACKSPACE}, {"#13", "#8"}},
        DecodeCase{"UnknownCode", {KEY_SLEFT, 'a'}, {"-", "a"}},
        DecodeCase{"Events",
                   {KEY_RESIZE, kSuspendEvent, kContinueEvent},
                   {Word('E', KEY_RESIZE), Word('E', kSuspendEvent), Word('E', kContinueEvent)}}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    AfterEsc, KeyDecoderTest,
    testing::Values(
        DecodeCase{"Alone", {27}, {"#27"}},
        DecodeCase{"ThenAPauseThenALetter", {27, kPause, 's'}, {"#27", "s"}},
        DecodeCase{"AltLetter", Bytes("\x1bs\x1bS\x1bq"), {"x31", "x31", "x16"}},
        DecodeCase{"AltDigitAndEquals",
                   Bytes("\x1b"
                         "1\x1b"
                         "0\x1b="),
                   {"x120", "x129", "x131"}},
        DecodeCase{"AltPunctuationIsNoKey", Bytes("\x1b,a"), {"-", "a"}},
        DecodeCase{"TwoEscs", Bytes("\x1b\x1b"), {"#27", "#27"}},
        DecodeCase{"AltCursorKey", {27, KEY_UP, 'a'}, {"-", "a"}},
        DecodeCase{"UnknownCsiSequenceDroppedWhole", Bytes("\x1b[15;2~x"), {"-", "x"}},
        DecodeCase{"UnknownSs3SequenceDroppedWhole", Bytes("\x1bOwz"), {"-", "z"}},
        DecodeCase{"CutSequenceEndsAtThePause", {27, '[', '1', kPause, 'x'}, {"-", "x"}},
        DecodeCase{"ThenAnEvent", {27, KEY_RESIZE, 'a'}, {"#27", Word('E', KEY_RESIZE), "a"}},
        DecodeCase{"ThenAnAccentedLetter", Bytes("\x1b\xc3\xa9"), {"-"}}),
    CaseName);

// --- Keys from more terminals -------------------------------------------------------------------
//
// The sequences terminals send for the cursor and function keys whatever their terminfo entry
// says (tmux under TERM=xterm-256color sends ESC [ 1 ~ for Home), which ncurses hands on as bytes.

INSTANTIATE_TEST_SUITE_P(
    MoreTerminals, KeyDecoderTest,
    testing::Values(
        DecodeCase{"HomeEndVt220Tilde", Bytes("\x1b[1~\x1b[4~"), {"x71", "x79"}},
        DecodeCase{"HomeEndCsiLetters", Bytes("\x1b[H\x1b[F"), {"x71", "x79"}},
        DecodeCase{"HomeEndRxvt", Bytes("\x1b[7~\x1b[8~"), {"x71", "x79"}},
        DecodeCase{"HomeEndSs3", Bytes("\x1bOH\x1bOF"), {"x71", "x79"}},
        DecodeCase{
            "CursorKeysCsi", Bytes("\x1b[A\x1b[B\x1b[C\x1b[D"), {"x72", "x80", "x77", "x75"}},
        DecodeCase{
            "CursorKeysSs3", Bytes("\x1bOA\x1bOB\x1bOC\x1bOD"), {"x72", "x80", "x77", "x75"}},
        DecodeCase{"KeypadFive", Bytes("\x1b[E\x1bOE\x1b[G"), {"x76", "x76", "x76"}},
        DecodeCase{
            "EditingKeys", Bytes("\x1b[2~\x1b[3~\x1b[5~\x1b[6~"), {"x82", "x83", "x73", "x81"}},
        DecodeCase{"F1ToF4Ss3", Bytes("\x1bOP\x1bOQ\x1bOR\x1bOS"), {"x59", "x60", "x61", "x62"}},
        DecodeCase{"F1ToF5Rxvt",
                   Bytes("\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"),
                   {"x59", "x60", "x61", "x62", "x63"}},
        DecodeCase{"F6ToF12",
                   Bytes("\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"),
                   {"x64", "x65", "x66", "x67", "x68", "x133", "x134"}},
        DecodeCase{"F1ToF5LinuxConsole",
                   Bytes("\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"),
                   {"x59", "x60", "x61", "x62", "x63"}},
        DecodeCase{"ShiftTabAndKeypadEnter", Bytes("\x1b[Z\x1bOM"), {"x15", "#13"}},
        // The codes no key of the PC has: dropped whole, and the next key is kept.
        DecodeCase{"UnusedTildeCodes",
                   Bytes("\x1b[9~a\x1b[16~b\x1b[25~c\x1b[99~d"),
                   {"-", "a", "-", "b", "-", "c", "-", "d"}},
        DecodeCase{
            "WithAModifierIsAnotherKey", Bytes("\x1b[1;5H\x1b[3;2~\x1b[1;2P"), {"-", "-", "-"}},
        DecodeCase{"OtherSs3Letters", Bytes("\x1bOw\x1bOx"), {"-", "-"}},
        DecodeCase{"LinuxConsoleOtherLetter", Bytes("\x1b[[Fz"), {"-", "z"}},
        DecodeCase{"NonAsciiInsideASequence", Bytes("\x1b[1\xc3\xa9~z"), {"-", "z"}},
        DecodeCase{"OverlongParameters", Bytes("\x1b[00000000000000001~z"), {"-", "z"}},
        // Find and Select of VT220's entries (rxvt's too) are where a PC keyboard has Home, End.
        DecodeCase{"FindAndSelectCodes", {KEY_FIND, KEY_SELECT}, {"x71", "x79"}},
        // What came before stays as it was: Alt+letter, a lone Esc, Alt+[ and Alt+O alone.
        DecodeCase{"AltLettersUnchanged",
                   Bytes("\x1b"
                         "h\x1b"
                         "f\x1b"
                         "a"),
                   {"x35", "x33", "x30"}},
        DecodeCase{"LoneEscBeforeALetterAfterAPause", {27, kPause, 'H'}, {"#27", "H"}},
        DecodeCase{"AltBracketAlone", {27, '[', kPause, 'H'}, {"-", "H"}},
        DecodeCase{"AltOAlone", {27, 'O', kPause, 'H'}, {"-", "H"}},
        DecodeCase{"SequenceCutByAnEvent",
                   {27, '[', '1', KEY_RESIZE, '~'},
                   {"-", Word('E', KEY_RESIZE), "~"}},
        DecodeCase{
            "Ss3CutByAnEvent", {27, 'O', KEY_RESIZE, 'a'}, {"-", Word('E', KEY_RESIZE), "a"}}),
    CaseName);

// --- Pointer events ------------------------------------------------------------------------------

// The pointer inputs the terminal makes of ncurses' mouse reports, and the reports ncurses leaves
// as bytes because the terminal's entry expects the other encoding.
INSTANTIATE_TEST_SUITE_P(
    Pointer, KeyDecoderTest,
    testing::Values(
        DecodeCase{"MouseReports",
                   {KEY_MOUSE, KEY_MOUSE, KEY_MOUSE, KEY_MOUSE},
                   {"click@3,14", "click@80,25", "up@1,1", "down@44,7"},
                   // ncurses' own double click is a press: which press is one the terminal tells.
                   {{{BUTTON1_PRESSED, 2, 13}},
                    {{BUTTON1_DOUBLE_CLICKED, 79, 24}},
                    {{BUTTON4_PRESSED, 0, 0}},
                    {{BUTTON5_PRESSED, 43, 6}}}},
        // Several reports of one KEY_MOUSE (a quick double click read late): oldest first, a
        // release between them passed over.
        DecodeCase{
            "OneKeyMouseOldestFirst",
            {KEY_MOUSE, 'a'},
            {"click@3,14", "click@10,10", "a"},
            {{{BUTTON1_PRESSED, 9, 9}, {BUTTON1_RELEASED, 2, 13}, {BUTTON1_PRESSED, 2, 13}}}},
        DecodeCase{
            "KeyMouseOfOnlyARelease", {KEY_MOUSE, 'a'}, {"a"}, {{{BUTTON1_RELEASED, 2, 13}}}},
        DecodeCase{"BetweenKeys",
                   {'a', KEY_MOUSE, KEY_UP},
                   {"a", "click@3,14", "x72"},
                   {{{BUTTON1_PRESSED, 2, 13}}}},
        // A click right after a lone Esc: both, the Esc first (no terminal sends Alt+click so).
        DecodeCase{"AfterALoneEsc",
                   {27, KEY_MOUSE, 'a'},
                   {"#27", "click@3,14", "a"},
                   {{{BUTTON1_PRESSED, 2, 13}}}},
        DecodeCase{
            "CutsACharacter", {0xc3, KEY_MOUSE}, {"click@3,14"}, {{{BUTTON1_PRESSED, 2, 13}}}},
        DecodeCase{"CutsASequence",
                   {27, '[', '1', KEY_MOUSE},
                   {"-", "click@3,14"},
                   {{{BUTTON1_PRESSED, 2, 13}}}},
        DecodeCase{
            "SgrPressAndRelease", Bytes("\x1b[<0;3;14M\x1b[<0;3;14mz"), {"click@3,14", "-", "z"}},
        DecodeCase{"SgrWheelAndModifiers",
                   Bytes("\x1b[<64;1;1M\x1b[<65;80;25M\x1b[<8;5;6M"),
                   {"up@1,1", "down@80,25", "click@5,6"}},
        DecodeCase{"SgrOtherButtonsMotionAndOutside",
                   Bytes("\x1b[<1;3;3M\x1b[<2;3;3M\x1b[<32;3;3M\x1b[<0;81;3M\x1b[<0;3;26M"
                         "\x1b[<0;0;3M\x1b[<0;3Mz"),
                   {"-", "-", "-", "-", "-", "-", "-", "z"}},
        DecodeCase{"X10PressReleaseWheel",
                   Bytes("\x1b[M #.\x1b[M#\x23.\x1b[M`!!\x1b[Ma\x70\x39z"),
                   {"click@3,14", "-", "up@1,1", "down@80,25", "z"}},
        DecodeCase{"X10OtherButtonsAndOutside",
                   Bytes("\x1b[M!#.\x1b[M\x22#.\x1b[M q.z"),
                   {"-", "-", "-", "z"}},
        // Past column 95 the bytes are no UTF-8: taken as bytes, nothing after them is lost.
        DecodeCase{"X10BeyondTheAsciiColumns", Bytes("\x1b[M \xc3\x25z"), {"-", "z"}},
        DecodeCase{"X10CutShort", {27, '[', 'M', ' ', kPause, 'z'}, {"-", "z"}},
        // A report cut short and a whole one at once after it: the cut one is dropped up to the
        // ESC that starts the next, which is taken; nothing of either is typed.
        DecodeCase{"SgrCutShortThenWhole",
                   Bytes("\x1b[<0;39\x1b[<0;2;25M\x1b[<0;2;25mz"),
                   {"-", "click@2,25", "-", "z"}},
        DecodeCase{"SgrCutShortThenAKey", Bytes("\x1b[<0;3\x1b[Az"), {"-", "x72", "z"}},
        DecodeCase{"X10CutShortThenWhole", Bytes("\x1b[M \x1b[M #.z"), {"-", "click@3,14", "z"}},
        DecodeCase{"SgrCutShortThenX10", Bytes("\x1b[<0\x1b[M #.z"), {"-", "click@3,14", "z"}},
        // Controls start keys of their own, whatever sequence they cut.
        DecodeCase{"SequencesCutByControls",
                   Bytes("\x1b[<0;3\r\x1b[1\x7f\x1b[[\t\x1bO\x1b[<64;1;1M"),
                   {"-", "#13", "-", "#8", "-", "#9", "-", "up@1,1"}},
        // Motion (32 added to the button), with a button held or none, Shift or the wheel beside
        // it: never a click.
        DecodeCase{"SgrMotion",
                   Bytes("\x1b[<32;3;3M\x1b[<36;3;3M\x1b[<35;3;3M\x1b[<96;3;3M\x1b[<97;3;3Mz"),
                   {"-", "-", "-", "-", "-", "z"}},
        DecodeCase{"X10Motion",
                   Bytes("\x1b[M@#.\x1b[MD#.\x1b[MC#.\x1b[M\x80#.z"),
                   {"-", "-", "-", "-", "z"}}),
    CaseName);

// Which of ncurses' mouse reports make a pointer event, and on which cell.
TEST(PointerFromMouseReport, TheLeftButtonAndTheWheelOnTheGrid) {
  using A = Pointer::Action;
  const struct {
    const char* Name;
    unsigned long Buttons;
    int X, Y;
    std::optional<Pointer> Point;
  } cases[] = {
      {"press", BUTTON1_PRESSED, 2, 13, Pointer{A::kClick, 3, 14}},
      {"press with shift", BUTTON1_PRESSED | BUTTON_SHIFT, 2, 13, Pointer{A::kClick, 3, 14}},
      {"click", BUTTON1_CLICKED, 0, 0, Pointer{A::kClick, 1, 1}},
      // A press all the same: the terminal tells a double click.
      {"double click", BUTTON1_DOUBLE_CLICKED, 79, 24, Pointer{A::kClick, 80, 25}},
      {"wheel up", BUTTON4_PRESSED, 10, 5, Pointer{A::kWheelUp, 11, 6}},
      {"wheel down", BUTTON5_PRESSED, 10, 5, Pointer{A::kWheelDown, 11, 6}},
      {"release", BUTTON1_RELEASED, 2, 13, std::nullopt},
      {"middle", BUTTON2_PRESSED, 2, 13, std::nullopt},
      {"right", BUTTON3_PRESSED, 2, 13, std::nullopt},
      {"right click", BUTTON3_CLICKED, 2, 13, std::nullopt},
      {"motion", REPORT_MOUSE_POSITION, 2, 13, std::nullopt},
      {"right of the grid", BUTTON1_PRESSED, 80, 13, std::nullopt},
      {"below the grid", BUTTON1_PRESSED, 2, 25, std::nullopt},
      {"wheel below the grid", BUTTON4_PRESSED, 2, 25, std::nullopt},
      {"nothing", 0, 2, 13, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PointerFromMouseReport({c.Buttons, c.X, c.Y}), c.Point);
  }
}

// What the terminal reads ahead (to tell whether a key is waiting) is decoded in its turn; an
// event read ahead is no key.
TEST(KeyDecoder, InputHandedBackIsDecodedInItsTurn) {
  std::deque<int> left = {'b'};
  KeyDecoder decoder(
      [&left](int) {
        if (left.empty()) return kNoInput;
        const int next = left.front();
        left.pop_front();
        return next;
      },
      [] { return std::vector<MouseReport>{}; });
  EXPECT_FALSE(decoder.HoldsKeyInput());
  decoder.Unread(KEY_RESIZE);
  EXPECT_FALSE(decoder.HoldsKeyInput());
  decoder.Unread('a');
  EXPECT_TRUE(decoder.HoldsKeyInput());
  EXPECT_EQ(decoder.Next().Kind, Decoded::kEvent);
  const Decoded a = decoder.Next();
  EXPECT_EQ(a.Kind, Decoded::kKey);
  EXPECT_EQ(a.Key, (KeyPress{'a', 0}));
  EXPECT_FALSE(decoder.HoldsKeyInput());
  EXPECT_EQ(decoder.Next().Key, (KeyPress{'b', 0}));
  EXPECT_EQ(decoder.Next().Kind, Decoded::kNothing);
}

TEST(EscDelay, ANumberOfMillisecondsOrTheProgramsOwn) {
  const struct {
    const char* Value;
    int Ms;
  } cases[] = {
      {nullptr, 25},
      {"", 25},
      {"0", 0},
      {"10", 10},
      {"2000", 2000},
      {"60000", 60000},
      {"60001", 25},
      {"abc", 25},
      {"-5", 25},
      {"1e3", 25},
      {" 5", 25},
      {"5ms", 25},
      {"99999999999999999999", 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value != nullptr ? c.Value : "(unset)");
    EXPECT_EQ(EscDelayMs(c.Value), c.Ms);
  }
}

}  // namespace
}  // namespace morvaken::posix
