// The POSIX terminal's key decoding on made-up input: bytes and ncurses' KEY_* codes in, the
// program's keys out, and the ESCDELAY value as the terminal takes it.
#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <deque>
#include <string>
#include <vector>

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

// The decoder's outputs for `inputs`, one word each: a character as itself ("a") or by its code
// ("#130"), an extended key as "x" and its code, "-" for a key the program does not get, "E" and
// the code for an event. Stops when nothing is left.
std::vector<std::string> DecodeAll(const std::vector<int>& inputs) {
  std::deque<int> left(inputs.begin(), inputs.end());
  KeyDecoder decoder([&left](int) {
    if (left.empty()) return kNoInput;
    const int next = left.front();
    left.pop_front();
    return next == kPause ? kNoInput : next;
  });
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
  EXPECT_EQ(DecodeAll(GetParam().Inputs), GetParam().Keys);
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
        DecodeCase{"UnknownSs3SequenceDroppedWhole", Bytes("\x1bOPz"), {"-", "z"}},
        DecodeCase{"CutSequenceEndsAtThePause", {27, '[', '1', kPause, 'x'}, {"-", "x"}},
        DecodeCase{"ThenAnEvent", {27, KEY_RESIZE, 'a'}, {"#27", Word('E', KEY_RESIZE), "a"}},
        DecodeCase{"ThenAnAccentedLetter", Bytes("\x1b\xc3\xa9"), {"-"}}),
    CaseName);

// What the terminal reads ahead (to tell whether a key is waiting) is decoded in its turn; an
// event read ahead is no key.
TEST(KeyDecoder, InputHandedBackIsDecodedInItsTurn) {
  std::deque<int> left = {'b'};
  KeyDecoder decoder([&left](int) {
    if (left.empty()) return kNoInput;
    const int next = left.front();
    left.pop_front();
    return next;
  });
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
