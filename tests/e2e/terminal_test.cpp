// The program in a real (emulated) terminal: what the picker looks like, how keys, resizing and
// signals are handled, and that the terminal is given back on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <memory>
#include <regex>
#include <string>

#include "case_name.h"
#include "pty_steps.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

// Each test writes saves into a fresh directory, starts the program on an emulated terminal and
// waits for a screen it knows before it sends keys, resizes or signals. It then judges the
// emulator's cells, the raw bytes the program wrote, and how the process ended. Saves are written
// before the start, because the program looks for them as it comes up. A test that ends the
// program waits for that end first and only then reads the leaving bytes, since they come last.
constexpr const char* kAltScreenOn = "\x1b[?1049h";
constexpr const char* kAltScreenOff = "\x1b[?1049l";
constexpr const char* kCursorHidden = "\x1b[?25l";
constexpr const char* kCursorShown = "\x1b[?25h";

class TerminalTest : public testing::Test {
 protected:
  // Returns without waiting for any screen, so a test can start into the picker, the size notice
  // or an immediate end. The defaults give the full 80x25 screen with 256 colours and UTF-8; the
  // tests of fallbacks change just the terminal type or the locale.
  std::unique_ptr<PtyProgram> Start(int cols = 80, int rows = 25,
                                    const std::string& term = "xterm-256color",
                                    const std::string& locale = "C.UTF-8") {
    Launch launch = LaunchIn(MORVAKEN_BINARY, dir_.Path(), TerminalEnv(term, locale));
    launch.Cols = cols;
    launch.Rows = rows;
    return std::make_unique<PtyProgram>(launch);
  }

  // Two saves: "Into the Darkmoon" (Vaelis, Odo; slots 2..5 empty) and "Temple Catacombs".
  void WriteTwoSaves() {
    // The tests find these names by position: save 0 starts in column 2, save 1 in column 13, and
    // slot n is on row 14 + 2n. Odo, slot 1 of save 0, is therefore at (2, 16), and the first
    // empty slot there, slot 2, at (2, 18).
    fixture::SaveFixture()
        .SaveName("Into the Darkmoon")
        .Member(0, "Vaelis")
        .Member(1, "Odo")
        .WriteTo(dir_.Path(), 0);
    fixture::SaveFixture()
        .SaveName("Temple Catacombs")
        .Member(0, "Torvald")
        .Member(1, "Mirren")
        .Member(2, "Ashwin")
        .WriteTo(dir_.Path(), 1);
  }

  // A member of the fixture, so it outlives the program object, which is a local of the test body,
  // and each test begins with a directory of its own.
  fixture::TempDir dir_;
};

// The text the program wrote after it last left the full screen, without escape sequences.
std::string AfterLeaving(const std::string& raw) {
  const size_t at = raw.rfind(kAltScreenOff);
  // Empty also stands for "never left the full screen", so callers check the leaving bytes before
  // they compare this text.
  if (at == std::string::npos) return {};
  // Escape sequences, CAN and carriage returns (the terminal turns each line feed into CR LF).
  static const std::regex kNoise("\x1b(\\[[0-9;?]*[ -/]*[@-~]|[()][0-9A-Za-z]|[=>78])|\x18|\r");
  return std::regex_replace(raw.substr(at), kNoise, "");
}

// The bytes that leave the full screen after the last that entered it and show the cursor after
// the last that hid it, then the terminal given back as the emulator holds it.
void ExpectLeavingBytesAndTerminalGivenBack(const PtyProgram& p) {
  const std::string& raw = p.RawOutput();
  // Searching from the last entry matters: a leave that came before it would say nothing about the
  // state at the end.
  const size_t on = raw.rfind(kAltScreenOn);
  ASSERT_NE(on, std::string::npos) << "never entered the full screen";
  EXPECT_NE(raw.find(kAltScreenOff, on), std::string::npos) << "the full screen was not left";
  const size_t hidden = raw.rfind(kCursorHidden);
  const size_t shown = raw.rfind(kCursorShown);
  EXPECT_NE(shown, std::string::npos);
  // A run that never hid the cursor has no order to check. Otherwise the later sequence wins:
  // hidden at offset 500 and shown at 900 leaves the cursor visible, the reverse leaves it hidden.
  if (hidden != std::string::npos && shown != std::string::npos) {
    EXPECT_GT(shown, hidden) << "the cursor was left hidden";
  }
  ExpectTerminalGivenBack(p);
}

// Needs the picker or the size notice on the screen, where Esc leaves the program.
void EndWithEsc(PtyProgram& p) {
  p.SendKey(Key::kEsc);
  ExpectEndsWithZero(p);
}

// One expected cell, counted from (1, 1). Colours use the PC text order, not the ANSI one: 1 is
// blue, 4 is red, and adding 8 makes a colour bright, so 14 on 1 is yellow on blue.
struct CellCheck {
  const char* What;
  int Col, Row;
  char32_t Glyph;
  int Fg, Bg;
  // Checked even when left out, so a cell listed without it must not blink.
  bool Blink = false;
};

// Only for runs with 256 colours: it requires every listed cell not to be bold, while an
// eight-colour terminal shows bright foregrounds as bold.
void ExpectCells(const PtyProgram& p, std::initializer_list<CellCheck> checks) {
  for (const CellCheck& c : checks) {
    SCOPED_TRACE(testing::Message() << c.What << " at (" << c.Col << ", " << c.Row << ")");
    const ScreenCell cell = p.Cell(c.Col, c.Row);
    // Compared as UTF-8 so that a failure prints the glyphs themselves.
    EXPECT_EQ(Utf8(cell.Chars), Utf8(std::u32string(1, c.Glyph)));
    EXPECT_EQ(cell.Fg, c.Fg);
    EXPECT_EQ(cell.Bg, c.Bg);
    EXPECT_EQ(cell.Blink, c.Blink);
    EXPECT_FALSE(cell.Bold) << "bright colours are colours, not bold, with 256 colours";
  }
}

TEST_F(TerminalTest, PickerShowsItsGlyphsInTheirColours) {
  WriteTwoSaves();
  auto p = Start();
  WaitForPicker(*p);
  ExpectCells(*p, {
                      {"grid corner", 1, 1, U'\u2554', 14, 1},
                      {"first box's right corner", 21, 1, U'\u2557', 14, 1},
                      {"joint", 21, 3, U'\u2569', 14, 1},
                      {"left T", 1, 13, U'\u2560', 14, 1},
                      {"cross", 12, 13, U'\u256C', 14, 1},
                      {"right T", 76, 13, U'\u2563', 14, 1},
                      {"bottom left", 1, 25, U'\u255A', 14, 1},
                      {"bottom joint", 12, 25, U'\u2569', 14, 1},
                      {"bottom right", 76, 25, U'\u255D', 14, 1},
                      {"background", 79, 24, U'\u2593', 1, 0},
                      {"background", 77, 25, U'\u2593', 1, 0},
                      {"column 80", 80, 12, U' ', 1, 0},
                      {"shadow", 78, 6, U'\u2591', 1, 0},
                      {"shadow", 48, 6, U'\u2591', 1, 0},
                      {"help text", 48, 2, U' ', 9, 7},
                      {"help text", 49, 2, U'U', 9, 7},
                      {"title", 23, 1, U'E', 2, 0},
                      {"highlighted save", 2, 2, U'I', 15, 1},
                      {"other save", 13, 4, U'T', 7, 1},
                      {"highlighted slot", 2, 14, U'V', 15, 4},
                      {"same save, other slot", 2, 16, U'O', 15, 1},
                      {"other save's member", 13, 14, U'T', 7, 1},
                  });
  EXPECT_NE(p->RowText(1).find("Eye of the Beholder II"), std::string::npos);
  EXPECT_FALSE(p->CursorVisible());

  p->SendKey(Key::kDown);
  p->SendKey(Key::kDown);
  // Two steps down from slot 0 reach slot 2, row 14 + 2 * 2 = 18, which is empty and offers
  // CREATE? instead of a name.
  ASSERT_TRUE(p->WaitUntil([&] { return p->Cell(2, 18).Chars == U"C"; })) << p->ScreenText();
  p->WaitSettled();
  EXPECT_NE(p->RowText(18).find("CREATE?"), std::string::npos);
  // The slot left behind loses the red background but stays white, because its save is still the
  // highlighted one.
  ExpectCells(*p, {
                      {"empty slot offered", 2, 18, U'C', 15, 4, true},
                      {"left slot", 2, 14, U'V', 15, 1},
                  });
  EndWithEsc(*p);
}

// Where the picker's red highlight is, as (column, row).
std::pair<int, int> Highlight(const PtyProgram& p) {
  // Rows 14 to 24 in steps of two are the six slots; columns 2 to 75 lie inside the grid's sides.
  // The scan runs from the left, so the result is the first cell of the highlighted name.
  for (int row = 14; row <= 24; row += 2)
    for (int col = 2; col <= 75; ++col)
      if (p.Cell(col, row).Bg == 4) return {col, row};
  // Cells count from 1, so this matches no real position, and a wait that compares against one
  // keeps polling while a repaint is half done.
  return {0, 0};
}

TEST_F(TerminalTest, CursorKeysArriveThroughTheTerminalsOwnSequences) {
  WriteTwoSaves();
  auto p = Start();
  WaitForPicker(*p);
  struct Step {
    // Qualified because the member has the same name as the type; the same holds for the other
    // structs with a Key.
    e2e::Key Key;
    int Col, Row;
  };
  // Save 1 has members in slots 0..2, so End stops on slot 4.
  const Step steps[] = {
      {Key::kDown, 2, 16}, {Key::kRight, 13, 16}, {Key::kUp, 13, 14},   {Key::kLeft, 2, 14},
      {Key::kEnd, 13, 22}, {Key::kHome, 2, 14},   {Key::kPgDn, 13, 22}, {Key::kPgUp, 2, 14},
  };
  EXPECT_EQ(Highlight(*p), std::make_pair(2, 14));
  // The steps build on each other: each key starts where the one before it ended, so Right from
  // (2, 16) must land on (13, 16). Reordering them changes the expected cells.
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(s.Key));
    p->SendKey(s.Key);
    EXPECT_TRUE(p->WaitUntil([&] { return Highlight(*p) == std::make_pair(s.Col, s.Row); }))
        << p->ScreenText();
    p->WaitSettled(50);
  }
  EndWithEsc(*p);
}

TEST_F(TerminalTest, AltKeysAndUnknownSequencesAreNotEsc) {
  WriteTwoSaves();
  auto p = Start();
  WaitForPicker(*p);
  // Alt plus a character arrives as the Esc byte followed by that character, so the program has to
  // tell it from Esc pressed alone, which would end it here.
  for (char c : {'s', 'q', 'x', '1'}) p->SendAlt(c);
  p->SendKeys("\x1b[99~");  // a sequence no terminfo entry has
  p->SendKeys("\x1bOZ");
  p->SendKey(Key::kF11);
  p->SendKey(Key::kBackTab);
  // Gives a wrongly taken Esc time to end the program; checked at once, it would still be running
  // either way.
  p->WaitSettled(300);
  EXPECT_TRUE(p->Running()) << "an Alt key or a sequence was taken for Esc";
  p->SendKey(Key::kRight);
  // The exact target also shows that nothing before it moved the highlight: one stray step down
  // would have put it at (13, 16).
  EXPECT_TRUE(p->WaitUntil([&] { return Highlight(*p) == std::make_pair(13, 14); }))
      << "keys after them were lost\n"
      << p->ScreenText();
  EndWithEsc(*p);
}

TEST_F(TerminalTest, EscEndsTheProgramAndGivesTheTerminalBack) {
  WriteTwoSaves();
  auto p = Start();
  WaitForPicker(*p);
  EndWithEsc(*p);
  ExpectLeavingBytesAndTerminalGivenBack(*p);
}

TEST_F(TerminalTest, SmallTerminalShowsANoticeActsOnNoKeyAndComesBackWhenLarger) {
  WriteTwoSaves();
  auto p = Start(70, 20);
  ASSERT_TRUE(p->WaitForText("MORVAKEN needs 80x24; this terminal is 70x20.")) << p->ScreenText();
  // In the picker Right would move to the other save and Enter would open a character, so either
  // would show after the terminal grows.
  p->SendKey(Key::kRight);
  p->SendKey(Key::kEnter);
  p->SendKeys("x");
  p->WaitSettled(300);
  EXPECT_TRUE(p->Running()) << "a key acted while the notice was up";

  p->Resize(80, 25);
  WaitForPicker(*p);
  EXPECT_EQ(p->Cell(1, 25).Chars, U"\u255A") << "the grid's last row";
  ExpectCells(*p, {
                      {"grid corner", 1, 1, U'\u2554', 14, 1},
                      {"background", 79, 24, U'\u2593', 1, 0},
                      {"highlight did not move", 2, 14, U'V', 15, 4},
                  });
  // FindRow gives 0 when no row holds the text.
  EXPECT_EQ(p->FindRow("MORVAKEN needs"), 0);
  EndWithEsc(*p);
  ExpectLeavingBytesAndTerminalGivenBack(*p);
}

// At 84 characters the sentence does not fit on an 80-column row, so it is compared with the
// screen joined into one line.
constexpr const char* kNoticeAt80x23 =
    "MORVAKEN needs 80x24; this terminal is 80x23. Make it larger, or press Esc to leave.";

struct NoticeKeyCase {
  const char* Name;
  std::string Bytes;  // sent as they are; when empty, `Key` is sent
  // Ignored when Bytes is not empty: the "x" case carries kEsc here but sends only the x.
  e2e::Key Key;
  bool Leaves;
};

// Found by GoogleTest through the argument's namespace, so a failing case is shown by its name
// instead of a dump of the struct's bytes.
void PrintTo(const NoticeKeyCase& c, std::ostream* os) {
  *os << c.Name;
}

// TerminalTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class NoticeKeyTest : public TerminalTest, public testing::WithParamInterface<NoticeKeyCase> {};

// One row short: the notice says so in words, Esc or q leave with exit code 0, and every other key
// waits for a larger terminal.
TEST_P(NoticeKeyTest, OnlyEscOrQLeaveTheNotice) {
  const NoticeKeyCase& tc = GetParam();
  WriteTwoSaves();
  auto p = Start(80, 23);
  // Waits for the whole sentence, so that no key is sent while the notice is only partly drawn.
  ASSERT_TRUE(p->WaitUntil([&] { return ScreenAsOneLine(*p) == kNoticeAt80x23; }))
      << p->ScreenText();
  p->WaitSettled();
  if (tc.Bytes.empty())
    p->SendKey(tc.Key);
  else
    p->SendKeys(tc.Bytes);
  if (tc.Leaves) {
    ExpectEndsWithZero(*p);
    ExpectLeavingBytesAndTerminalGivenBack(*p);
    EXPECT_EQ(AfterLeaving(p->RawOutput()), "") << "words printed after leaving";
    return;
  }
  p->WaitSettled(300);
  EXPECT_TRUE(p->Running()) << "the key ended the program";
  // The notice must stand unchanged; growing the terminal then shows whether the key was kept and
  // acted on later.
  EXPECT_EQ(ScreenAsOneLine(*p), kNoticeAt80x23);
  p->Resize(80, 25);
  WaitForPicker(*p);
  EXPECT_EQ(p->Cell(1, 25).Chars, U"\u255A") << "the grid's last row";
  EXPECT_EQ(Highlight(*p), std::make_pair(2, 14)) << "the key moved the highlight";
  EndWithEsc(*p);
  ExpectLeavingBytesAndTerminalGivenBack(*p);
}

// AltQ sets Esc plus q against the plain q that leaves. CtrlC sends byte 3, which a terminal in
// its usual mode would turn into SIGINT; here it must neither end the program nor move anything.
INSTANTIATE_TEST_SUITE_P(Keys, NoticeKeyTest,
                         testing::Values(NoticeKeyCase{"Esc", "", Key::kEsc, true},
                                         NoticeKeyCase{"q", "q", Key::kEsc, true},
                                         NoticeKeyCase{"Q", "Q", Key::kEsc, true},
                                         NoticeKeyCase{"x", "x", Key::kEsc, false},
                                         NoticeKeyCase{"Enter", "", Key::kEnter, false},
                                         NoticeKeyCase{"Right", "", Key::kRight, false},
                                         NoticeKeyCase{"AltQ", "\x1bq", Key::kEsc, false},
                                         NoticeKeyCase{"CtrlC", "\x03", Key::kEsc, false}),
                         CaseName<NoticeKeyCase>);

TEST_F(TerminalTest, ShrinkingShowsTheNoticeAndALargerTerminalShowsTheScreenTopLeft) {
  WriteTwoSaves();
  auto p = Start();
  WaitForPicker(*p);
  // Rows enough but columns too few: one short dimension is sufficient for the notice.
  p->Resize(60, 30);
  ASSERT_TRUE(p->WaitForText("MORVAKEN needs 80x24; this terminal is 60x30.")) << p->ScreenText();
  p->Resize(100, 30);
  WaitForPicker(*p);
  EXPECT_EQ(p->Cell(1, 25).Chars, U"\u255A") << "the grid's last row";
  ExpectCells(*p, {
                      {"grid corner", 1, 1, U'\u2554', 14, 1},
                      {"background", 79, 24, U'\u2593', 1, 0},
                      {"column 80", 80, 1, U' ', 1, 0},
                  });
  // Just right of the screen, far right of it, and below it. Column 80 still belongs to the
  // program and is black (0), while column 81 has the terminal's default background (-1).
  for (const auto& [col, row] : {std::pair{81, 1}, std::pair{100, 12}, std::pair{40, 26}}) {
    SCOPED_TRACE(testing::Message() << "outside at (" << col << ", " << row << ")");
    const ScreenCell cell = p->Cell(col, row);
    EXPECT_EQ(Utf8(cell.Chars), " ");
    EXPECT_EQ(cell.Bg, -1) << "outside the 80x25 screen the terminal keeps its own colours";
  }
  EXPECT_EQ(p->FindRow("MORVAKEN needs"), 0);
  p->SendKey(Key::kRight);
  EXPECT_TRUE(p->WaitUntil([&] { return Highlight(*p) == std::make_pair(13, 14); }));
  EndWithEsc(*p);
}

// Shrinking and growing back before the program looks leaves it the same size as before, but the
// terminal has lost the cells it cut off: they must be sent again.
TEST_F(TerminalTest, ABurstOfResizesBackToTheSameSizeRepaintsEverything) {
  WriteTwoSaves();
  auto p = Start();
  WaitForPicker(*p);
  // No wait between the two sizes, so the program may see only the final one, equal to what it
  // had.
  for (int round = 0; round < 5; ++round) {
    p->Resize(30, 3);
    p->Resize(80, 25);
  }
  // All three cells lie outside 30x3: two by their row, and (49, 2) by its column, so each is back
  // only if it was sent again.
  EXPECT_TRUE(p->WaitUntil([&] {
    return p->Cell(1, 25).Chars == U"\u255A" && p->Cell(79, 24).Chars == U"\u2593" &&
           p->Cell(49, 2).Chars == U"U";
  })) << p->ScreenText();
  EndWithEsc(*p);
}

class SignalTest : public TerminalTest, public testing::WithParamInterface<int> {};

TEST_P(SignalTest, GivesTheTerminalBackAndEndsByTheSignal) {
  WriteTwoSaves();
  auto p = Start();
  WaitForPicker(*p);
  p->Signal(GetParam());
  // The process must die by the signal itself, as its parent sees it, rather than exit with a code
  // after cleaning up; for SIGTERM the text is "signal 15".
  EXPECT_EQ(p->Ending(), "signal " + std::to_string(GetParam())) << strsignal(GetParam());
  ExpectLeavingBytesAndTerminalGivenBack(*p);
}

// Every signal whose default action ends the process, the crash signals among them, but SIGXFSZ:
// the program ignores it, so that a write past the file-size limit fails as a write.
INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGUSR1,
                                         SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU,
                                         SIGSYS, SIGTRAP, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGRTMIN,
                                         SIGRTMAX),
                         [](const testing::TestParamInfo<int>& param) {
                           // The real-time signals are named by hand because sigabbrev_np has no
                           // abbreviation for them and returns null, which must not reach
                           // std::string. They are compared with if because glibc works out
                           // SIGRTMIN and SIGRTMAX at run time, so they cannot be case labels.
                           if (param.param == SIGRTMIN) return std::string("RTMIN");
                           if (param.param == SIGRTMAX) return std::string("RTMAX");
                           return std::string(sigabbrev_np(param.param));
                         });

TEST_F(TerminalTest, TheFileSizeSignalEndsNothing) {
  WriteTwoSaves();
  auto p = Start();
  WaitForPicker(*p);
  p->Signal(SIGXFSZ);
  // By default the signal would end the process, so a key that still works shows both that it runs
  // and that it still reads input.
  p->SendKey(Key::kRight);
  EXPECT_TRUE(p->WaitUntil([&] { return Highlight(*p) == std::make_pair(13, 14); }))
      << p->ScreenText();
  EndWithEsc(*p);
}

TEST_F(TerminalTest, NoSavedGamesIsPrintedAfterLeavingTheFullScreen) {
  // No save is written, and no key is sent: the program has to end by itself.
  auto p = Start();
  ExpectEndsWithZero(*p);
  ExpectLeavingBytesAndTerminalGivenBack(*p);
  EXPECT_EQ(AfterLeaving(p->RawOutput()),
            "No saved games found.\n"
            "This program must be run from your VID2 directory\n"
            "and saved games must be present.\n");
  EXPECT_NE(p->FindRow("No saved games found."), 0) << "not on the normal screen";
}

struct ShortSave {
  const char* Name;
  // The file's size in bytes. 2088 is enough for the scan, which needs 1757, so the save is listed
  // in the picker, and only loading it fails.
  size_t Length;
  bool Choose;  // press Enter in the picker to load it
};

void PrintTo(const ShortSave& save, std::ostream* os) {
  *os << save.Length << " bytes";
}

class RuntimeErrorTest : public TerminalTest, public testing::WithParamInterface<ShortSave> {};

TEST_P(RuntimeErrorTest, ReportsErrorHundredAfterLeavingAndExitsWithIt) {
  fixture::SaveFixture(GetParam().Length)
      .SaveName("Too Short")
      .Member(0, "Vaelis")
      .WriteTo(dir_.Path(), 0);
  auto p = Start();
  if (GetParam().Choose) {
    WaitForPicker(*p);
    p->SendKey(Key::kEnter);
  }
  ExpectExitCode(*p, 100);
  ExpectLeavingBytesAndTerminalGivenBack(*p);
  const std::string words = AfterLeaving(p->RawOutput());
  // regex_match has to cover the whole text, so an extra line before, between or after fails. The
  // address may be any two groups of four hex digits, and since "." stops at a line end, the
  // reason must fit on one line.
  EXPECT_TRUE(std::regex_match(words, std::regex("Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\\.\n"
                                                 "morvaken: EOBDATA0\\.SAV: .+\n")))
      << "printed: " << testing::PrintToString(words);
}

INSTANTIATE_TEST_SUITE_P(ShortSaves, RuntimeErrorTest,
                         // Shorter than the scan needs, a save is passed over instead
                         // (save_bytes_test.cpp).
                         testing::Values(ShortSave{"OneByteShortOfTheHead", 2088, true}),
                         CaseName<ShortSave>);

TEST_F(TerminalTest, WithoutUtf8TheGlyphsHaveAsciiStandIns) {
  WriteTwoSaves();
  auto p = Start(80, 25, "xterm-256color", "C");
  WaitForPicker(*p);
  ExpectCells(*p, {
                      {"grid's last row", 1, 25, U'+', 14, 1},
                      {"grid corner", 1, 1, U'+', 14, 1},
                      {"double line", 2, 1, U'=', 14, 1},
                      {"side", 1, 2, U'|', 14, 1},
                      {"background", 79, 24, U'#', 1, 0},
                      {"shadow", 78, 6, U'#', 1, 0},
                  });
  EndWithEsc(*p);
}

TEST_F(TerminalTest, WithEightColoursBrightForegroundsAreBold) {
  WriteTwoSaves();
  auto p = Start(80, 25, "xterm");
  WaitForPicker(*p);
  struct Case {
    int Col, Row;
    // In ANSI order, where blue is 4 and red is 1. Yellow, 14 in the PC order, is bright brown:
    // brown is ANSI 3, and the brightness becomes bold.
    int AnsiFg, AnsiBg;
    bool Bold;
  };
  const Case cases[] = {
      {1, 1, 3, 4, true},     // yellow on blue: brown + bold
      {79, 24, 4, 0, false},  // blue on black
      {49, 2, 4, 7, true},    // light blue on light grey
      {2, 14, 7, 1, true},    // white on red
      {13, 4, 7, 4, false},   // light grey on blue
  };
  // ExpectCells cannot serve here, as it rejects bold cells.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.Col << ", " << c.Row << ")");
    const ScreenCell cell = p->Cell(c.Col, c.Row);
    EXPECT_EQ(cell.AnsiFg, c.AnsiFg);
    EXPECT_EQ(cell.AnsiBg, c.AnsiBg);
    EXPECT_EQ(cell.Bold, c.Bold);
  }
  EndWithEsc(*p);
}

TEST_F(TerminalTest, WithoutColoursTheHighlightAndTheBoxesAreReversed) {
  WriteTwoSaves();
  auto p = Start(80, 25, "vt100");
  WaitForPicker(*p);
  // A blue or black background stays plain, while red and light grey are reversed; the highlighted
  // name at (2, 14) thus still stands out from the one at (13, 14).
  struct Case {
    const char* What;
    int Col, Row;
    bool Reverse;
  };
  const Case cases[] = {
      {"grid on blue", 1, 1, false},          {"name on blue", 13, 14, false},
      {"highlight on red", 2, 14, true},      {"help box on light grey", 49, 2, true},
      {"background on black", 79, 24, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(p->Cell(c.Col, c.Row).Reverse, c.Reverse);
  }
  EXPECT_TRUE(p->Cell(2, 14).Bold) << "white is bright";
  EndWithEsc(*p);
}

}  // namespace
}  // namespace morvaken::e2e
