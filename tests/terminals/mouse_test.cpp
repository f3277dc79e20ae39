// The mouse on a real terminal: reporting switched on at the start in the encoding the terminfo
// entry names (SGR or X10), off again on every way out (the end, a run-time error, a signal,
// Ctrl+Z until the program is back), nothing switched on with --no-mouse or on a terminal without
// a mouse; and mouse reports in either encoding taken as pointer events, never as typed text.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case_name.h"
#include "pty_steps.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

// What ncurses writes for each terminfo entry: xterm's names SGR reports (XM), screen's only
// kmous, for X10 ones.
constexpr const char* kSgrOn = "\x1b[?1006;1000h";
constexpr const char* kSgrOff = "\x1b[?1006;1000l";
constexpr const char* kX10On = "\x1b[?1000h";
constexpr const char* kX10Off = "\x1b[?1000l";

class MouseTest : public testing::Test {
 protected:
  void SetUp() override {
    fixture::SaveFixture()
        .SaveName("Into the Darkmoon")
        .Member(0, "Vaelis")
        .Member(1, "Odo")
        .Member(2, "Brann")
        .WriteTo(dir_.Path(), 0);
  }

  std::unique_ptr<PtyProgram> Start(const std::string& term = "xterm-256color",
                                    std::vector<std::string> args = {}) {
    Launch launch = LaunchIn(MORVAKEN_BINARY, dir_.Path(), TerminalEnv(term));
    launch.Args = std::move(args);
    return StartShowing(launch, kPickerHelpLine);
  }

  fixture::TempDir dir_;
};

bool Contains(const std::string& raw, const std::string& bytes) {
  return raw.find(bytes) != std::string::npos;
}

// `off` written after the last `on`.
bool SwitchedOffAfterOn(const std::string& raw, const std::string& on, const std::string& off) {
  const size_t at = raw.rfind(on);
  return at != std::string::npos && raw.find(off, at) != std::string::npos;
}

// --- Switched on and off ------------------------------------------------------------------------

struct EncodingCase {
  const char* Name;
  const char* Term;
  const char* On;
  const char* Off;
};

class MouseModeTest : public MouseTest, public testing::WithParamInterface<EncodingCase> {};

TEST_P(MouseModeTest, OnAtTheStartOffAtTheEnd) {
  auto p = Start(GetParam().Term);
  EXPECT_TRUE(p->MouseReporting()) << "mouse reporting not switched on";
  EXPECT_TRUE(Contains(p->RawOutput(), GetParam().On));
  // Nor has ncurses loaded libgpm, as it would for the Linux console's entry.
  std::ifstream maps("/proc/" + std::to_string(p->Pid()) + "/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)),
                           std::istreambuf_iterator<char>());
  EXPECT_NE(mapped.find("ncurses"), std::string::npos) << "no memory map to look at";
  EXPECT_EQ(mapped.find("libgpm"), std::string::npos) << "libgpm loaded";
  p->SendKey(Key::kEsc);
  ExpectExitCode(*p, 0);
  EXPECT_FALSE(p->MouseReporting()) << "mouse reporting left on";
  EXPECT_TRUE(SwitchedOffAfterOn(p->RawOutput(), GetParam().On, GetParam().Off));
}

INSTANTIATE_TEST_SUITE_P(Encodings, MouseModeTest,
                         testing::Values(EncodingCase{"Sgr", "xterm-256color", kSgrOn, kSgrOff},
                                         EncodingCase{"X10", "screen-256color", kX10On, kX10Off},
                                         EncodingCase{"LinuxConsole", "linux", kX10On, kX10Off}),
                         CaseName<EncodingCase>);

TEST_F(MouseTest, NoMouseSwitchesNothingOn) {
  auto p = Start("xterm-256color", {"--no-mouse"});
  EXPECT_FALSE(p->MouseReporting());
  OpenFirstCharacter(*p);
  p->SendKey(Key::kEsc);
  ASSERT_TRUE(p->WaitForText("uit without saving")) << p->ScreenText();
  p->SendKeys("q");
  ASSERT_TRUE(p->WaitForText(kPickerHelpLine)) << p->ScreenText();
  p->SendKey(Key::kEsc);
  ExpectExitCode(*p, 0);
  EXPECT_FALSE(Contains(p->RawOutput(), "\x1b[?1000")) << "a mouse mode was sent";
  EXPECT_FALSE(Contains(p->RawOutput(), "\x1b[?1006")) << "a mouse mode was sent";
}

// vt220's entry has no mouse: nothing is sent, and the keys work as ever.
TEST_F(MouseTest, ATerminalWithoutAMouseGetsNoMouseMode) {
  auto p = Start("vt220");
  EXPECT_FALSE(p->MouseReporting());
  OpenFirstCharacter(*p);
  p->SendKeys("Ab");
  ASSERT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Ab"); }))
      << p->ScreenText();
  p->SendKey(Key::kEsc);
  ASSERT_TRUE(p->WaitForText("uit without saving")) << p->ScreenText();
  p->SendKeys("q");
  ASSERT_TRUE(p->WaitForText(kPickerHelpLine)) << p->ScreenText();
  p->SendKey(Key::kEsc);
  ExpectExitCode(*p, 0);
  EXPECT_FALSE(Contains(p->RawOutput(), "\x1b[?1000"));
}

// A save one byte short of the head ends the program with run-time error 100 when it is opened.
TEST_F(MouseTest, OffAfterARuntimeError) {
  fixture::SaveFixture(2088).SaveName("Too Short").Member(0, "Vaelis").WriteTo(dir_.Path(), 0);
  auto p = Start();
  ASSERT_TRUE(p->MouseReporting());
  p->SendKey(Key::kEnter);
  ExpectExitCode(*p, 100);
  EXPECT_FALSE(p->MouseReporting()) << "mouse reporting left on";
  EXPECT_TRUE(SwitchedOffAfterOn(p->RawOutput(), kSgrOn, kSgrOff));
}

class MouseSignalTest : public MouseTest, public testing::WithParamInterface<int> {};

// From the signal handler, with the bytes prepared beforehand.
TEST_P(MouseSignalTest, OffWhenASignalEndsTheProgram) {
  auto p = Start();
  OpenFirstCharacter(*p);
  ASSERT_TRUE(p->MouseReporting());
  p->Signal(GetParam());
  const auto status = p->WaitExit();
  ASSERT_TRUE(status.has_value()) << "still running after " << strsignal(GetParam());
  EXPECT_TRUE(status->Signaled);
  EXPECT_EQ(status->Signal, GetParam());
  EXPECT_FALSE(p->MouseReporting()) << "mouse reporting left on";
  EXPECT_FALSE(p->AltScreen());
}

INSTANTIATE_TEST_SUITE_P(Signals, MouseSignalTest, testing::Values(SIGTERM, SIGHUP, SIGSEGV),
                         [](const testing::TestParamInfo<int>& case_info) {
                           return std::string(sigabbrev_np(case_info.param));
                         });

// Off while the program is stopped (the shell's own selection works there), on again after fg.
TEST_F(MouseTest, OffWhileSuspendedOnAgainAfterwards) {
  auto p = Start();
  OpenFirstCharacter(*p);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    p->SendKeys("\x1a");
    ASSERT_TRUE(p->WaitUntil([&] { return ProcessState(p->Pid()) == 'T' && !p->AltScreen(); }))
        << p->ScreenText();
    p->WaitSettled();
    EXPECT_FALSE(p->MouseReporting()) << "mouse reporting left on while stopped";
    p->Signal(SIGCONT);
    ASSERT_TRUE(p->WaitUntil([&] { return p->AltScreen() && p->MouseReporting(); }))
        << "mouse reporting not back after continuing\n"
        << p->ScreenText();
    p->WaitSettled();
  }
  p->SendKeys("Ab");
  ASSERT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Ab"); }))
      << p->ScreenText();
  // The reports still come to the program's own decoding once ncurses has resumed the mouse.
  p->SendKeys("\x1b[<0;39\x1b[<0;60;3M\x1b[<0;60;3m");
  p->WaitSettled();
  p->SendKeys("c");
  ASSERT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Abc"); }))
      << "field holds \"" << SaveNameField(*p) << "\"";
  p->SendKey(Key::kEsc);
  ASSERT_TRUE(p->WaitForText("uit without saving")) << p->ScreenText();
  p->SendKeys("q");
  ASSERT_TRUE(p->WaitForText(kPickerHelpLine)) << p->ScreenText();
  p->SendKey(Key::kEsc);
  ExpectExitCode(*p, 0);
  EXPECT_FALSE(p->MouseReporting());
}

// --- Reports in both encodings ------------------------------------------------------------------

struct ReportCase {
  const char* Name;
  const char* Term;
  // A press and release of the left button and of the right one on column 60 of row 3 (the
  // banner, where a click does nothing).
  const char* Reports;
};

class MouseReportTest : public MouseTest, public testing::WithParamInterface<ReportCase> {};

// While a name is typed, a report is no text: the field keeps what was typed, and the next key is
// typed after it. Where the encoding is not the entry's, ncurses hands the bytes on and the
// program's own decoding takes them.
TEST_P(MouseReportTest, IsNoTypedText) {
  auto p = Start(GetParam().Term);
  OpenFirstCharacter(*p);
  p->SendKeys("Ab");
  ASSERT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Ab"); }))
      << p->ScreenText();
  p->SendKeys(GetParam().Reports);
  p->WaitSettled();
  p->SendKeys("c");
  EXPECT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Abc"); }))
      << "field holds \"" << SaveNameField(*p) << "\"";
  p->SendKey(Key::kEsc);
  ASSERT_TRUE(p->WaitForText("uit without saving")) << p->ScreenText();
  p->SendKeys("q");
  ASSERT_TRUE(p->WaitForText(kPickerHelpLine)) << p->ScreenText();
  p->SendKey(Key::kEsc);
  ExpectExitCode(*p, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, MouseReportTest,
    testing::Values(
        ReportCase{"SgrOnXterm", "xterm-256color",
                   "\x1b[<0;60;3M\x1b[<0;60;3m\x1b[<2;60;3M\x1b[<2;60;3m"},
        ReportCase{"X10OnScreen", "screen-256color", "\x1b[M \\#\x1b[M#\\#\x1b[M\"\\#\x1b[M#\\#"},
        ReportCase{"X10OnXterm", "xterm-256color", "\x1b[M \\#\x1b[M#\\#\x1b[M\"\\#\x1b[M#\\#"},
        ReportCase{"SgrOnScreen", "screen-256color",
                   "\x1b[<0;60;3M\x1b[<0;60;3m\x1b[<2;60;3M\x1b[<2;60;3m"},
        // A report cut short, then a whole one at once; a drag with the left button held.
        ReportCase{"CutSgrOnXterm", "xterm-256color", "\x1b[<0;39\x1b[<0;60;3M\x1b[<0;60;3m"},
        ReportCase{"CutSgrOnScreen", "screen-256color", "\x1b[<0;39\x1b[<0;60;3M\x1b[<0;60;3m"},
        ReportCase{"CutX10OnXterm", "xterm-256color", "\x1b[M \\\x1b[M \\#\x1b[M#\\#"},
        ReportCase{"SgrMotionOnXterm", "xterm-256color", "\x1b[<32;60;3M\x1b[<32;61;3M"},
        ReportCase{"SgrMotionOnScreen", "screen-256color", "\x1b[<32;60;3M\x1b[<32;61;3M"}),
    CaseName<ReportCase>);

// --- Clicks on the picker ----------------------------------------------------------------------

// A report of button code `code` (0 the left button, 64 and 65 the wheel; +3 a release in X10) on
// a cell, in each encoding.
std::string Sgr(int code, int col, int row, bool press = true) {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(col) + ";" + std::to_string(row) +
         (press ? "M" : "m");
}
std::string X10(int code, int col, int row) {
  return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(32 + col) +
         static_cast<char>(32 + row);
}

// Where the picker's red highlight is, as (column, row).
std::pair<int, int> Highlight(const PtyProgram& p) {
  for (int row = 14; row <= 24; row += 2)
    for (int col = 2; col <= 75; ++col)
      if (p.Cell(col, row).Bg == 4) return {col, row};
  return {0, 0};
}

struct ClickCase {
  const char* Name;
  const char* Term;
  bool SgrReports;  // else X10
};

class PickerClickTest : public MouseTest, public testing::WithParamInterface<ClickCase> {
 protected:
  std::string Click(int col, int row) const {
    return GetParam().SgrReports ? Sgr(0, col, row) + Sgr(0, col, row, false)
                                 : X10(0, col, row) + X10(3, col, row);
  }
  std::string WheelUp(int col, int row) const {
    return GetParam().SgrReports ? Sgr(64, col, row) : X10(64, col, row);
  }
};

// Save 0's party: Vaelis, Odo, Brann on rows 14, 16, 18. A click moves the highlight, the wheel
// moves it as Up, and a click on the highlighted cell opens it, as Enter.
TEST_P(PickerClickTest, MovesTheHighlightAndOpensTheCharacter) {
  auto p = Start(GetParam().Term);
  ASSERT_EQ(Highlight(*p), std::make_pair(2, 14));
  p->SendKeys(Click(5, 18));
  EXPECT_TRUE(p->WaitUntil([&] { return Highlight(*p) == std::make_pair(2, 18); }))
      << "the click did not move the highlight\n"
      << p->ScreenText();
  p->SendKeys(WheelUp(5, 18));
  EXPECT_TRUE(p->WaitUntil([&] { return Highlight(*p) == std::make_pair(2, 16); }))
      << "the wheel did not move the highlight\n"
      << p->ScreenText();
  p->WaitSettled();
  p->SendKeys(Click(8, 16));
  ASSERT_TRUE(p->WaitForText(kSheetTitle)) << p->ScreenText();
  p->WaitSettled();
  EXPECT_NE(p->FindRow("Odo"), 0) << p->ScreenText();
  p->SendKey(Key::kEsc);
  ASSERT_TRUE(p->WaitForText("uit without saving")) << p->ScreenText();
  p->SendKeys("q");
  ASSERT_TRUE(p->WaitForText(kPickerHelpLine)) << p->ScreenText();
  p->SendKey(Key::kEsc);
  ExpectExitCode(*p, 0);
}

// Each encoding on the entry that names it (ncurses decodes it), and on the entry that names the
// other one (ncurses leaves the bytes, the program decodes them).
INSTANTIATE_TEST_SUITE_P(Encodings, PickerClickTest,
                         testing::Values(ClickCase{"SgrOnXterm", "xterm-256color", true},
                                         ClickCase{"X10OnScreen", "screen-256color", false},
                                         ClickCase{"X10OnXterm", "xterm-256color", false},
                                         ClickCase{"SgrOnScreen", "screen-256color", true}),
                         CaseName<ClickCase>);

// A press, a drag (motion with the left button held: 32 added to its code) to the next character
// and the release there: one click, where the button went down.
TEST_P(PickerClickTest, ADragIsNoClick) {
  auto p = Start(GetParam().Term);
  ASSERT_EQ(Highlight(*p), std::make_pair(2, 14));
  const bool sgr = GetParam().SgrReports;
  // A drag whose press went unseen (it came before the program started) moves nothing either.
  p->SendKeys(sgr ? Sgr(32, 5, 20) : X10(32, 5, 20));
  p->WaitSettled();
  p->SendKeys(sgr ? Sgr(0, 5, 16) + Sgr(32, 5, 17) + Sgr(32, 5, 18) + Sgr(0, 5, 18, false)
                  : X10(0, 5, 16) + X10(32, 5, 17) + X10(32, 5, 18) + X10(3, 5, 18));
  p->WaitSettled();
  EXPECT_EQ(Highlight(*p), std::make_pair(2, 16)) << p->ScreenText();
}

// A key and, in the same write, input that makes no key (a button's release, a sequence of no
// key): the screen after the key is shown all the same, not held back for a key that never comes.
TEST_F(MouseTest, InputOfNoKeyAfterAKeyDoesNotHoldTheScreenBack) {
  auto p = Start();
  const struct {
    const char* Name;
    std::string After;
    std::pair<int, int> Highlight;
  } cases[] = {
      {"a release", "\x1b[B" + Sgr(0, 40, 3, false), {2, 16}},
      {"a right button", "\x1b[B" + Sgr(2, 40, 3) + Sgr(2, 40, 3, false), {2, 18}},
      {"an unknown sequence", "\x1b[A\x1b[99~", {2, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    p->SendKeys(c.After);
    EXPECT_TRUE(p->WaitUntil([&] { return Highlight(*p) == c.Highlight; })) << p->ScreenText();
    p->WaitSettled();
  }
}

// Two clicks in one write, as a quick double click can come: both are taken, in order.
TEST_F(MouseTest, TwoClicksInOneWriteAreBothTaken) {
  auto p = Start();
  p->SendKeys(Sgr(0, 5, 16) + Sgr(0, 5, 16, false) + Sgr(0, 5, 16) + Sgr(0, 5, 16, false));
  ASSERT_TRUE(p->WaitForText(kSheetTitle)) << p->ScreenText();
  p->WaitSettled();
  EXPECT_NE(p->FindRow("Odo"), 0) << p->ScreenText();
}

// A double click on the sheet's "<ESC>" (two presses, as a terminal reports them) opens the exit
// menu once: the second press is the same click, not an Esc that closes the menu again.
TEST_F(MouseTest, ADoubleClickOnEscOpensTheExitMenuOnce) {
  auto p = Start();
  p->SendKey(Key::kEnter);
  ASSERT_TRUE(p->WaitForText(kSheetTitle)) << p->ScreenText();
  p->WaitSettled();
  constexpr int kEscColumn = 44;  // "Use cursor keys to move, <ESC> when finished" from column 18
  p->SendKeys(Sgr(0, kEscColumn, 25) + Sgr(0, kEscColumn, 25, false) + Sgr(0, kEscColumn, 25) +
              Sgr(0, kEscColumn, 25, false));
  ASSERT_TRUE(p->WaitForText("uit without saving")) << p->ScreenText();
  p->WaitSettled();
  EXPECT_NE(p->FindRow("uit without saving"), 0) << "the menu closed again\n" << p->ScreenText();
  p->SendKeys("q");
  ASSERT_TRUE(p->WaitForText(kPickerHelpLine)) << p->ScreenText();
  p->SendKey(Key::kEsc);
  ExpectExitCode(*p, 0);
}

// At 80x24 the sheet's prompt takes row 24, and a click on its <ESC> there opens the exit menu
// as on row 25 at 25 lines; a click on the same cell of the picker, whose row 24 is its own, does
// nothing.
TEST_F(MouseTest, At24LinesTheSheetsEscIsOnRow24AndAnswersThere) {
  Launch launch = LaunchIn(MORVAKEN_BINARY, dir_.Path(), TerminalEnv());
  launch.Rows = 24;
  PtyProgram p(launch);
  ASSERT_TRUE(p.WaitForText(kPickerHelpLine)) << p.ScreenText();
  p.WaitSettled();
  constexpr int kEscColumn = 44;
  p.SendKeys(Sgr(0, kEscColumn, 24) + Sgr(0, kEscColumn, 24, false));
  p.WaitSettled();
  EXPECT_NE(p.FindRow(kPickerHelpLine), 0) << p.ScreenText();
  ASSERT_NO_FATAL_FAILURE(OpenHighlightedCharacter(p));
  EXPECT_EQ(p.FindRow("Use cursor keys to move, <ESC> when finished"), 24) << p.ScreenText();
  // One cell off either end of "<ESC>" (columns 43 to 47) is no way out.
  p.SendKeys(Sgr(0, 42, 24) + Sgr(0, 42, 24, false) + Sgr(0, 48, 24) + Sgr(0, 48, 24, false));
  p.WaitSettled();
  EXPECT_EQ(p.FindRow("uit without saving"), 0) << p.ScreenText();
  p.SendKeys(Sgr(0, kEscColumn, 24) + Sgr(0, kEscColumn, 24, false));
  ASSERT_TRUE(p.WaitForText("uit without saving")) << p.ScreenText();
  p.SendKeys("q");
  ASSERT_TRUE(p.WaitForText(kPickerHelpLine)) << p.ScreenText();
  p.SendKey(Key::kEsc);
  ExpectExitCode(p, 0);
}

}  // namespace
}  // namespace morvaken::e2e
