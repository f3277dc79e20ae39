// The built program on the terminals people actually have: several terminfo entries, a locale
// without UTF-8, windows resized in the middle of typing, termination signals while editing, and
// Esc arriving alone or glued to the next key.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/syscall.h>
#include <termios.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "case_name.h"
#include "pty_steps.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

class TerminalsTest : public testing::Test {
 protected:
  // "Into the Darkmoon" (Vaelis, Odo, Brann; slots 3..5 empty) as save 0, "Temple Catacombs" as 2.
  void SetUp() override {
    fixture::SaveFixture()
        .SaveName("Into the Darkmoon")
        .Member(0, "Vaelis")
        .Strength(0, 17, 17)
        .Byte(0, fixture::rec::kByte38, 100)
        .Member(1, "Odo")
        .Member(2, "Brann")
        .WriteTo(dir_.Path(), 0);
    fixture::SaveFixture()
        .SaveName("Temple Catacombs")
        .Member(0, "Torvald")
        .Member(1, "Mirren")
        .WriteTo(dir_.Path(), 2);
    original_ = SaveBytes();
  }

  Launch Program(const std::string& term = "xterm-256color",
                 const std::string& locale = "C.UTF-8") const {
    return LaunchIn(MORVAKEN_BINARY, dir_.Path(), TerminalEnv(term, locale));
  }

  std::unique_ptr<PtyProgram> Start(const std::string& term = "xterm-256color",
                                    const std::string& locale = "C.UTF-8") {
    return std::make_unique<PtyProgram>(Program(term, locale));
  }

  fixture::Bytes SaveBytes() const {
    return fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 0));
  }

  fixture::TempDir dir_;
  fixture::Bytes original_;
};

std::string Glyph(const PtyProgram& p, int col, int row) {
  const ScreenCell cell = p.Cell(col, row);
  return cell.Chars.empty() ? " " : Utf8(cell.Chars);
}

void TypeText(PtyProgram& p, const std::string& text) {
  for (char c : text) p.SendKeys(std::string(1, c));
}

// Opens the first party member and types `text` into the saved-game name, until the field shows
// it. Callers wrap it in ASSERT_NO_FATAL_FAILURE.
void OpenAndTypeName(PtyProgram& p, const std::string& text) {
  ASSERT_NO_FATAL_FAILURE(OpenFirstCharacter(p));
  TypeText(p, text);
  ASSERT_TRUE(p.WaitUntil([&] { return SaveNameField(p) == AsSaveNameField(text); }))
      << p.ScreenText();
}

using Screen = std::vector<ScreenCell>;

Screen Snapshot(const PtyProgram& p) {
  Screen cells;
  // At 24 lines the rows shown, 1 to 24.
  for (int row = 1; row <= std::min(25, p.Rows()); ++row)
    for (int col = 1; col <= 80; ++col) cells.push_back(p.Cell(col, row));
  return cells;
}

// The cells of `now` that differ from `before`, as "(col,row)" for a failure message; empty when
// the two screens are the same.
std::string Differences(const Screen& before, const Screen& now) {
  std::string where;
  int count = 0;
  for (size_t i = 0; i < before.size() && i < now.size(); ++i) {
    if (SameLook(before[i], now[i])) continue;
    if (++count <= 8)
      where += "(" + std::to_string(i % 80 + 1) + "," + std::to_string(i / 80 + 1) + ") ";
  }
  if (count > 8) where += "and " + std::to_string(count - 8) + " more cells";
  return where;
}

// The too-small notice, which wraps at the window's width, names the window's size.
bool NoticeShown(const PtyProgram& p, int cols, int rows) {
  std::string text;
  for (int row = 1; row <= rows; ++row) text += p.RowText(row);
  return text.find("80x24") != std::string::npos &&
         text.find(std::to_string(cols) + "x" + std::to_string(rows)) != std::string::npos;
}

// True while the program sleeps waiting for a key: in a read of the keyboard (file descriptor 0)
// or in a poll of it. Resizes are then sent to a program at rest, so each one shows on its own.
// Where the system does not tell, the caller's other condition has to do.
bool ParkedOnKeyRead(pid_t pid) {
  std::ifstream state("/proc/" + std::to_string(pid) + "/syscall");
  std::string number, fd;
  if (!(state >> number >> fd)) return true;
  if (number == std::to_string(SYS_poll) || number == std::to_string(SYS_ppoll)) return true;
  return number == std::to_string(SYS_read) && fd == "0x0";
}

// --- Terminal types ----------------------------------------------------------------------------

enum class Colours { kNone, kEight, kMany };

struct TermCase {
  const char* Name;
  const char* Term;
  e2e::Colours Colours;
  bool AlternateScreen;  // terminfo has smcup/rmcup
  bool HidesCursor;      // terminfo has civis
};

class TermTypeTest : public TerminalsTest, public testing::WithParamInterface<TermCase> {};

TEST_P(TermTypeTest, PickerGlyphsAndColoursThenEscGivesTheTerminalBack) {
  const TermCase& tc = GetParam();
  auto p = Start(tc.Term);
  WaitForPicker(*p);

  struct GlyphCheck {
    int Col, Row;
    const char* Glyph;
  };
  const GlyphCheck glyphs[] = {
      {1, 1, "╔"},   {21, 1, "╗"}, {21, 3, "╩"}, {1, 13, "╠"}, {12, 13, "╬"},
      {76, 13, "╣"}, {1, 14, "║"}, {2, 15, "═"}, {1, 25, "╚"}, {76, 25, "╝"},
      {60, 1, "▓"},  {78, 6, "░"}, {2, 14, "V"}, {49, 2, "U"},
  };
  for (const GlyphCheck& g : glyphs)
    EXPECT_EQ(Glyph(*p, g.Col, g.Row), g.Glyph) << "at (" << g.Col << ", " << g.Row << ")";

  const ScreenCell grid = p->Cell(1, 1);      // yellow on blue
  const ScreenCell shade = p->Cell(60, 1);    // blue on black
  const ScreenCell current = p->Cell(2, 14);  // white on red
  const ScreenCell other = p->Cell(13, 4);    // light grey on blue
  switch (tc.Colours) {
    case Colours::kMany:
      EXPECT_EQ(grid.AnsiFg, 11);
      EXPECT_FALSE(grid.Bold);
      break;
    case Colours::kEight:
      EXPECT_EQ(grid.AnsiFg, 3);
      EXPECT_TRUE(grid.Bold) << "with eight colours a bright foreground is bold";
      break;
    case Colours::kNone:
      break;
  }
  if (tc.Colours != Colours::kNone) {
    EXPECT_EQ(grid.AnsiBg, 4);
    EXPECT_EQ(shade.AnsiFg, 4);
    EXPECT_EQ(current.AnsiBg, 1);
    EXPECT_EQ(other.AnsiFg, 7);
    EXPECT_EQ(other.AnsiBg, 4);
  } else {
    for (const ScreenCell& cell : {grid, shade, current, other}) {
      EXPECT_EQ(cell.AnsiFg, -1) << "a colour on a terminal without colours";
      EXPECT_EQ(cell.AnsiBg, -1) << "a colour on a terminal without colours";
    }
    EXPECT_TRUE(current.Reverse) << "without colours the highlight must still show";
    EXPECT_FALSE(other.Reverse);
  }
  EXPECT_EQ(p->AltScreen(), tc.AlternateScreen);
  EXPECT_EQ(p->CursorVisible(), !tc.HidesCursor);

  p->SendKey(Key::kEsc);
  ExpectEndsWithZero(*p);
  ExpectTerminalGivenBack(*p);
  EXPECT_EQ(SaveBytes(), original_);
}

INSTANTIATE_TEST_SUITE_P(Terms, TermTypeTest,
                         testing::Values(TermCase{"xterm256", "xterm-256color", Colours::kMany,
                                                  true, true},
                                         TermCase{"xterm", "xterm", Colours::kEight, true, true},
                                         TermCase{"linux", "linux", Colours::kEight, false, true},
                                         TermCase{"vt100", "vt100", Colours::kNone, false, false},
                                         TermCase{"screen", "screen", Colours::kEight, true, true}),
                         CaseName<TermCase>);

// --- A locale without UTF-8 --------------------------------------------------------------------

bool AllAscii(const PtyProgram& p, std::string* first_bad) {
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      for (char32_t c : p.Cell(col, row).Chars) {
        if (c >= 0x80) {
          *first_bad =
              Glyph(p, col, row) + " at (" + std::to_string(col) + ", " + std::to_string(row) + ")";
          return false;
        }
      }
    }
  }
  return true;
}

TEST_F(TerminalsTest, WithoutUtf8EveryScreenIsAsciiWithStandInsForTheLines) {
  auto p = Start("xterm-256color", "C");
  WaitForPicker(*p);
  std::string bad;
  EXPECT_TRUE(AllAscii(*p, &bad)) << "picker: " << bad;

  p->SendKey(Key::kEnter);
  ASSERT_TRUE(p->WaitForText(kSheetTitle)) << p->ScreenText();
  p->WaitSettled();
  EXPECT_TRUE(AllAscii(*p, &bad)) << "sheet: " << bad;
  // The frame, its title tab and the double rule of rows 21 and 22.
  EXPECT_EQ(p->RowText(4), "+" + std::string(42, '=') + "+|" + std::string(34, ' ') + "|");
  EXPECT_EQ(Glyph(*p, 1, 1), "+");
  EXPECT_EQ(Glyph(*p, 2, 1), "=");
  EXPECT_EQ(Glyph(*p, 1, 2), "|");
  EXPECT_EQ(Glyph(*p, 4, 1), "+");   // 181, the title tab's left end
  EXPECT_EQ(Glyph(*p, 29, 1), "+");  // 198, its right end
  EXPECT_EQ(p->RowText(21).substr(0, 44), "+" + std::string(42, '+') + "+");
  EXPECT_EQ(Glyph(*p, 44, 24), "+");

  // Typing works the same without UTF-8.
  TypeText(*p, "Az");
  EXPECT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Az"); }))
      << p->ScreenText();
  ASSERT_NO_FATAL_FAILURE(OpenExitMenu(*p));
  p->SendKeys("q");
  WaitForPicker(*p);
  p->SendKey(Key::kEsc);
  ExpectEndsWithZero(*p);
  ExpectTerminalGivenBack(*p);
  EXPECT_EQ(SaveBytes(), original_);
}

// --- Resizing while typing ---------------------------------------------------------------------

TEST_F(TerminalsTest, ResizingWhileTypingShowsTheNoticeThenTheSameScreenAndLosesNoKey) {
  auto p = Start();
  ASSERT_NO_FATAL_FAILURE(OpenAndTypeName(*p, "Ab"));
  ASSERT_TRUE(p->WaitUntil([&] { return ParkedOnKeyRead(p->Pid()); }));
  const Screen before = Snapshot(*p);

  p->Resize(60, 20);
  ASSERT_TRUE(p->WaitUntil([&] { return NoticeShown(*p, 60, 20); }))
      << "no notice with both sizes\n"
      << p->ScreenText();
  p->WaitSettled();
  TypeText(*p, "Z");  // the notice acts on no key
  p->WaitSettled();
  EXPECT_EQ(p->FindRow(kSheetTitle), 0) << "the sheet shown in a window too small for it";
  ASSERT_TRUE(p->WaitUntil([&] { return ParkedOnKeyRead(p->Pid()); }));

  p->Resize(80, 25);
  ASSERT_TRUE(p->WaitUntil([&] {
    return Differences(before, Snapshot(*p)).empty() && ParkedOnKeyRead(p->Pid());
  })) << "not the same screen after growing back; differs at "
      << Differences(before, Snapshot(*p)) << "\n"
      << p->ScreenText();

  // Many resizes in quick succession: each as soon as the program has answered the one before and
  // waits for a key again; too small and large enough by turns, so that every answer shows.
  const std::pair<int, int> sizes[] = {{79, 25}, {80, 25}, {40, 10},  {120, 40}, {20, 5},
                                       {81, 26}, {30, 3},  {100, 25}, {80, 24},  {80, 25}};
  for (int round = 0; round < 3; ++round) {
    for (const std::pair<int, int>& size : sizes) {
      // Named copies: clang 14 does not let a lambda capture a structured binding.
      const int cols = size.first;
      const int rows = size.second;
      p->Resize(cols, rows);
      if (cols >= 80 && rows >= 24) {
        ASSERT_TRUE(p->WaitUntil([&] {
          return Differences(before, Snapshot(*p)).empty() && ParkedOnKeyRead(p->Pid());
        })) << "not the same screen at "
            << cols << "x" << rows << "; differs at " << Differences(before, Snapshot(*p)) << "\n"
            << p->ScreenText();
      } else {
        ASSERT_TRUE(p->WaitUntil([&] {
          return NoticeShown(*p, cols, rows) && ParkedOnKeyRead(p->Pid());
        })) << "no notice at "
            << cols << "x" << rows << "\n"
            << p->ScreenText();
      }
    }
  }

  // Every key typed since is in the field, in order, and nothing else.
  TypeText(*p, "cd ef");
  EXPECT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Abcd ef"); }))
      << "field holds \"" << SaveNameField(*p) << "\"";
  p->SendKey(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(OpenExitMenu(*p));
  p->SendKeys("s");
  WaitForPicker(*p);
  p->SendKey(Key::kEsc);
  ExpectEndsWithZero(*p);
  ExpectTerminalGivenBack(*p);

  const fixture::Bytes saved = SaveBytes();
  ASSERT_EQ(saved.size(), original_.size());
  const std::string name(saved.begin(), saved.begin() + 19);
  EXPECT_EQ(name, std::string("Abcd ef") + std::string(12, '\0'));
  EXPECT_TRUE(std::equal(saved.begin() + fixture::kHeadSize, saved.end(),
                         original_.begin() + fixture::kHeadSize))
      << "the tail changed";
}

// A burst of resizes faster than the program reads them reaches it as one SIGWINCH, and when the
// burst ends at the size it started from ncurses reports no resize at all, though the terminal
// has lost what it showed. The program's own SIGWINCH handler notes every signal, whatever the
// size, and each one repaints the whole screen.
TEST_F(TerminalsTest, BurstOfResizesBackToTheSameSizeRepaintsTheScreen) {
  auto p = Start();
  ASSERT_NO_FATAL_FAILURE(OpenAndTypeName(*p, "Ab"));
  p->WaitSettled();
  const Screen before = Snapshot(*p);
  for (int round = 0; round < 10; ++round) {
    p->Resize(30, 3);
    p->Resize(80, 25);
  }
  EXPECT_TRUE(p->WaitUntil([&] { return Differences(before, Snapshot(*p)).empty(); }))
      << "differs at " << Differences(before, Snapshot(*p)) << "\n"
      << p->ScreenText();
  TypeText(*p, "c");
  EXPECT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Abc"); }))
      << "field shows \"" << SaveNameField(*p) << "\"";
}

// --- Signals while editing ---------------------------------------------------------------------

class SignalWhileEditingTest : public TerminalsTest, public testing::WithParamInterface<int> {};

TEST_P(SignalWhileEditingTest, GivesTheTerminalBackAndLeavesTheSaveUntouched) {
  auto p = Start();
  OpenFirstCharacter(*p);
  TypeText(*p, "Lost");
  ASSERT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Lost"); }))
      << p->ScreenText();
  ASSERT_TRUE(p->AltScreen());
  p->Signal(GetParam());
  EXPECT_EQ(p->Ending(), "signal " + std::to_string(GetParam())) << strsignal(GetParam());
  ExpectTerminalGivenBack(*p);
  EXPECT_EQ(SaveBytes(), original_) << "the save file changed";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileEditingTest,
                         testing::Values(SIGTERM, SIGHUP, SIGUSR1, SIGPIPE, SIGSEGV, SIGFPE),
                         [](const testing::TestParamInfo<int>& case_info) {
                           return std::string(sigabbrev_np(case_info.param));
                         });

// --- Esc alone and Esc with a key --------------------------------------------------------------

// Esc and a letter in one write are Alt+letter: ignored while typing a name, never the exit menu.
class AltKeyWhileEditingTest : public TerminalsTest, public testing::WithParamInterface<char> {};

TEST_P(AltKeyWhileEditingTest, IsNotEscFollowedByTheLetter) {
  auto p = Start();
  ASSERT_NO_FATAL_FAILURE(OpenAndTypeName(*p, "Ab"));
  p->SendAlt(GetParam());
  p->WaitSettled(300);
  EXPECT_EQ(p->FindRow(kExitMenuSaveLine), 0) << "Alt+" << GetParam() << " opened the exit menu";
  EXPECT_TRUE(p->Running());

  // The input goes on, with neither the Esc nor the letter in it.
  TypeText(*p, "c");
  EXPECT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Abc"); }))
      << "field holds \"" << SaveNameField(*p) << "\"";
  EXPECT_EQ(p->Cell(kSaveNameCol, kSaveNameRow).Bg, 4) << "the field is no longer being typed into";

  ASSERT_NO_FATAL_FAILURE(OpenExitMenu(*p));
  p->SendKeys("q");
  WaitForPicker(*p);
  p->SendKey(Key::kEsc);
  ExpectEndsWithZero(*p);
  EXPECT_EQ(SaveBytes(), original_) << "something was saved";
}

INSTANTIATE_TEST_SUITE_P(Letters, AltKeyWhileEditingTest, testing::Values('s', 'S', 'q', 'c'),
                         [](const testing::TestParamInfo<char>& case_info) {
                           return std::string(1, case_info.param) +
                                  (case_info.param >= 'a' ? "Lower" : "Upper");
                         });

struct LoneEscCase {
  const char* Name;
  char MenuKey;
  bool Saves;
};

class LoneEscTest : public TerminalsTest, public testing::WithParamInterface<LoneEscCase> {};

// A lone Esc, then after a pause a key: two keys, the exit menu and its choice.
TEST_P(LoneEscTest, OpensTheExitMenuAndTheNextKeyChooses) {
  auto p = Start();
  ASSERT_NO_FATAL_FAILURE(OpenAndTypeName(*p, "Ab"));
  ASSERT_NO_FATAL_FAILURE(OpenExitMenu(*p));  // the harness pauses after Esc, as a person would
  p->SendKeys(std::string(1, GetParam().MenuKey));
  WaitForPicker(*p);
  p->SendKey(Key::kEsc);
  ExpectEndsWithZero(*p);

  const fixture::Bytes now = SaveBytes();
  if (GetParam().Saves) {
    ASSERT_EQ(now.size(), original_.size());
    EXPECT_EQ(std::string(now.begin(), now.begin() + 19),
              std::string("Ab") + std::string(17, '\0'));
  } else {
    EXPECT_EQ(now, original_);
  }
}

INSTANTIATE_TEST_SUITE_P(MenuKeys, LoneEscTest,
                         testing::Values(LoneEscCase{"ThenS", 's', true},
                                         LoneEscCase{"ThenQ", 'q', false}),
                         CaseName<LoneEscCase>);

// --- A paste ------------------------------------------------------------------------------------

// Keys that arrive together are shown once after them, not once each. Every key of this paste
// changes the field (a letter, then Backspace), so showing each would send at least one byte per
// key; shown after the paste the field has its end, with only a few shows on the way.
TEST_F(TerminalsTest, APasteIsShownAfterItsKeysNotAfterEachOne) {
  auto p = Start();
  ASSERT_NO_FATAL_FAILURE(OpenAndTypeName(*p, "Ab"));
  p->WaitSettled();
  const size_t before = p->RawOutput().size();
  std::string paste;
  for (int i = 0; i < 2000; ++i) paste += "x\x7f";
  paste += "Done";
  p->SendKeys(paste);
  ASSERT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("AbDone"); }))
      << "field holds \"" << SaveNameField(*p) << "\"";
  p->WaitSettled();
  const size_t sent = p->RawOutput().size() - before;
  EXPECT_LT(sent, paste.size() / 2)
      << "bytes to the terminal for a paste of " << paste.size() << " keys";
  TypeText(*p, "!");
  EXPECT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("AbDone!"); }))
      << "field holds \"" << SaveNameField(*p) << "\"";
}

// --- The size notice: Esc or q leave the picker, no key leaves the sheet
// --------------------------

struct NoticeExitCase {
  const char* Name;
  std::string Key;
};

void PrintTo(const NoticeExitCase& c, std::ostream* os) {
  *os << c.Name;
}

class NoticeWhileEditingTest : public TerminalsTest,
                               public testing::WithParamInterface<NoticeExitCase> {};

void SendNoticeKey(PtyProgram& p, const std::string& key) {
  if (key == "\x1b")
    p.SendKey(Key::kEsc);
  else
    TypeText(p, key);
}

// A letter typed while the terminal is too small must not end the program with the edits unsaved:
// with a character open the notice takes no key, and the keys typed meanwhile are dropped. Back
// in the picker, the notice's Esc or q leave again.
TEST_P(NoticeWhileEditingTest, TakesNoKeyAndTheEditingGoesOn) {
  auto p = Start();
  ASSERT_NO_FATAL_FAILURE(OpenAndTypeName(*p, "Lost"));
  p->Resize(80, 23);
  ASSERT_TRUE(p->WaitUntil([&] {
    return ScreenAsOneLine(*p) ==
           "MORVAKEN needs 80x24; this terminal is 80x23. Make it larger to go on editing.";
  })) << p->ScreenText();
  p->WaitSettled();
  SendNoticeKey(*p, GetParam().Key);
  TypeText(*p, "uest");
  p->WaitSettled(300);
  ASSERT_TRUE(p->Running()) << "a key ended the program from the notice";
  p->Resize(80, 25);
  ASSERT_TRUE(p->WaitForText(kSheetTitle)) << p->ScreenText();
  p->WaitSettled();
  EXPECT_EQ(SaveNameField(*p), AsSaveNameField("Lost"))
      << "keys typed under the notice reached the sheet";

  TypeText(*p, "y");
  ASSERT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Losty"); }))
      << p->ScreenText();
  p->SendKey(Key::kEnter);
  ASSERT_NO_FATAL_FAILURE(OpenExitMenu(*p));
  p->SendKeys("s");
  WaitForPicker(*p);
  const fixture::Bytes saved = SaveBytes();
  ASSERT_EQ(saved.size(), original_.size());
  EXPECT_EQ(std::string(saved.begin(), saved.begin() + 19), "Losty" + std::string(14, '\0'));

  p->Resize(80, 23);
  ASSERT_TRUE(p->WaitUntil([&] {
    return ScreenAsOneLine(*p) ==
           "MORVAKEN needs 80x24; this terminal is 80x23. Make it larger, or press Esc to leave.";
  })) << p->ScreenText();
  p->WaitSettled();
  SendNoticeKey(*p, GetParam().Key);
  ExpectEndsWithZero(*p);
  ExpectTerminalGivenBack(*p);
  EXPECT_EQ(p->FindRow("Runtime error"), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, NoticeWhileEditingTest,
                         testing::Values(NoticeExitCase{"Esc", "\x1b"}, NoticeExitCase{"q", "q"},
                                         NoticeExitCase{"Q", "Q"}),
                         CaseName<NoticeExitCase>);

// --- ESCDELAY ----------------------------------------------------------------------------------

struct EscDelayCase {
  const char* Name;
  const char* Escdelay;  // nullptr: not set
  bool EscAlone;         // Esc, then a pause, then "s": the exit menu and its choice
};

void PrintTo(const EscDelayCase& c, std::ostream* os) {
  *os << c.Name;
}

class EscDelayTest : public TerminalsTest, public testing::WithParamInterface<EscDelayCase> {};

// A user who sets ESCDELAY (a slow link) gets that delay: a key 300 ms after Esc still belongs to
// it. Without it the program's own short delay makes the same keys two.
TEST_P(EscDelayTest, DecidesWhetherAKeyAfterAPauseBelongsToTheEsc) {
  const EscDelayCase& tc = GetParam();
  Launch launch = Program();
  if (tc.Escdelay != nullptr) launch.Env.push_back(std::string("ESCDELAY=") + tc.Escdelay);
  auto p = std::make_unique<PtyProgram>(launch);
  ASSERT_NO_FATAL_FAILURE(OpenAndTypeName(*p, "Ab"));
  p->SendKeys("\x1b");
  p->WaitSettled(300);
  p->SendKeys("s");
  if (tc.EscAlone) {
    WaitForPicker(*p);
    p->SendKey(Key::kEsc);
    ExpectEndsWithZero(*p);
    const fixture::Bytes now = SaveBytes();
    ASSERT_EQ(now.size(), original_.size());
    EXPECT_EQ(std::string(now.begin(), now.begin() + 19), "Ab" + std::string(17, '\0'));
    return;
  }
  // Alt+S: ignored while typing, and typing goes on.
  p->WaitSettled(300);
  EXPECT_EQ(p->FindRow(kExitMenuSaveLine), 0) << "the Esc was taken alone";
  TypeText(*p, "c");
  ASSERT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Abc"); }))
      << "field holds \"" << SaveNameField(*p) << "\"";
  // A lone Esc is still Esc, once the delay has passed.
  p->SendKeys("\x1b");
  ASSERT_TRUE(p->WaitForText(kExitMenuSaveLine, 10000)) << p->ScreenText();
  p->SendKeys("q");
  WaitForPicker(*p);
  p->SendKey(Key::kEsc);
  ExpectEndsWithZero(*p);
  EXPECT_EQ(SaveBytes(), original_) << "something was saved";
}

INSTANTIATE_TEST_SUITE_P(Delays, EscDelayTest,
                         testing::Values(EscDelayCase{"Unset", nullptr, true},
                                         EscDelayCase{"TwoSeconds", "2000", false},
                                         // No number of milliseconds: the program's own delay,
                                         // not ncurses' full second.
                                         EscDelayCase{"NotANumber", "abc", true},
                                         EscDelayCase{"Negative", "-300", true}),
                         CaseName<EscDelayCase>);

// --- Suspending --------------------------------------------------------------------------------

struct SuspendCase {
  const char* Name;
  bool ByKey;  // Ctrl+Z typed, or SIGTSTP from outside
};

void PrintTo(const SuspendCase& c, std::ostream* os) {
  *os << c.Name;
}

class SuspendTest : public TerminalsTest, public testing::WithParamInterface<SuspendCase> {};

TEST_P(SuspendTest, GivesTheTerminalBackStopsAndComesBackWhole) {
  auto p = Start();
  ASSERT_NO_FATAL_FAILURE(OpenAndTypeName(*p, "Ab"));
  p->WaitSettled();
  const Screen before = Snapshot(*p);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    if (GetParam().ByKey)
      p->SendKeys("\x1a");
    else
      p->Signal(SIGTSTP);
    ASSERT_TRUE(p->WaitUntil([&] { return ProcessState(p->Pid()) == 'T' && !p->AltScreen(); }))
        << "state " << ProcessState(p->Pid()) << "\n"
        << p->ScreenText();
    p->WaitSettled();
    ExpectTerminalGivenBack(*p);

    p->Signal(SIGCONT);
    ASSERT_TRUE(p->WaitUntil([&] {
      return p->AltScreen() && Differences(before, Snapshot(*p)).empty();
    })) << "not the same screen after coming back; differs at "
        << Differences(before, Snapshot(*p)) << "\n"
        << p->ScreenText();
    EXPECT_EQ(ProcessState(p->Pid()) == 'T', false);
  }

  TypeText(*p, "c");
  EXPECT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Abc"); }))
      << "field holds \"" << SaveNameField(*p) << "\"";
  ASSERT_NO_FATAL_FAILURE(OpenExitMenu(*p));
  p->SendKeys("s");
  WaitForPicker(*p);
  p->SendKey(Key::kEsc);
  ExpectEndsWithZero(*p);
  ExpectTerminalGivenBack(*p);
  const fixture::Bytes now = SaveBytes();
  ASSERT_EQ(now.size(), original_.size());
  EXPECT_EQ(std::string(now.begin(), now.begin() + 19), "Abc" + std::string(16, '\0'));
}

INSTANTIATE_TEST_SUITE_P(Ways, SuspendTest,
                         testing::Values(SuspendCase{"CtrlZ", true}, SuspendCase{"Sigtstp", false}),
                         CaseName<SuspendCase>);

// Raw mode turns the terminal's signal and flow-control keys into plain keys, which the name field
// ignores; none of them ends, stops or freezes the program.
TEST_F(TerminalsTest, CtrlCAndTheOtherSignalKeysAreIgnoredKeys) {
  auto p = Start();
  OpenFirstCharacter(*p);
  struct Case {
    const char* Name;
    const char* Bytes;
    const char* Then;
    const char* Field;
  };
  const Case cases[] = {
      {"Ctrl+C", "\x03", "a", "a"},     {"Ctrl+\\", "\x1c", "b", "ab"},
      {"Ctrl+S", "\x13", "c", "abc"},   {"Ctrl+Q", "\x11", "d", "abcd"},
      {"Ctrl+Y", "\x19", "e", "abcde"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    p->SendKeys(c.Bytes);
    p->SendKeys(c.Then);
    EXPECT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField(c.Field); }))
        << "field holds \"" << SaveNameField(*p) << "\"";
    EXPECT_TRUE(p->Running());
    EXPECT_NE(ProcessState(p->Pid()), 'T');
  }
}

// Started with signals ignored (nohup, a shell without job control, here a shell's trap): they
// stay ignored, and without job control Ctrl+Z is a key like the others rather than a stop that
// no one would continue.
TEST_F(TerminalsTest, SignalsIgnoredOnEntryStayIgnored) {
  Launch launch = Program();
  launch.Path = "/bin/sh";
  launch.Args = {"-c", "trap '' HUP USR1 TSTP; exec \"$0\"", MORVAKEN_BINARY};
  auto p = std::make_unique<PtyProgram>(launch);
  ASSERT_NO_FATAL_FAILURE(OpenAndTypeName(*p, "Ab"));
  p->Signal(SIGHUP);
  p->Signal(SIGUSR1);
  p->Signal(SIGTSTP);
  p->SendKeys("\x1a");
  TypeText(*p, "c");
  EXPECT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Abc"); }))
      << "field holds \"" << SaveNameField(*p) << "\"";
  EXPECT_TRUE(p->Running());
  EXPECT_NE(ProcessState(p->Pid()), 'T');
  EXPECT_TRUE(p->AltScreen());
  ASSERT_NO_FATAL_FAILURE(OpenExitMenu(*p));
  p->SendKeys("q");
  WaitForPicker(*p);
  p->SendKey(Key::kEsc);
  ExpectEndsWithZero(*p);
  ExpectTerminalGivenBack(*p);
}

// --- Typed characters --------------------------------------------------------------------------

// ⌂ is code 127 of code page 437, which names take; the terminal's DEL byte (also 127) is still
// Backspace.
TEST_F(TerminalsTest, TypedHouseIsStoredAsCode127AndTheDelByteStaysBackspace) {
  auto p = Start();
  OpenFirstCharacter(*p);
  TypeText(*p, "Ax");
  ASSERT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Ax"); }))
      << p->ScreenText();
  p->SendKey(Key::kBackspace);
  ASSERT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("A"); }))
      << "Backspace did not erase; field holds \"" << SaveNameField(*p) << "\"";
  p->SendKeys(Utf8(U"\u2302"));
  p->SendKeys("b");
  const std::string shown = "A" + Utf8(U"\u2302") + "b" + std::string(16, ' ');
  ASSERT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == shown; }))
      << "field holds \"" << SaveNameField(*p) << "\"";
  ASSERT_NO_FATAL_FAILURE(OpenExitMenu(*p));
  p->SendKeys("s");
  WaitForPicker(*p);
  p->SendKey(Key::kEsc);
  ExpectEndsWithZero(*p);
  const fixture::Bytes now = SaveBytes();
  ASSERT_EQ(now.size(), original_.size());
  EXPECT_EQ(std::string(now.begin(), now.begin() + 19),
            std::string("A\x7f") + "b" + std::string(16, '\0'));
}

struct BadBytesCase {
  const char* Name;
  // Each in a write of its own, then "b". In octal where a letter follows in the same write.
  std::vector<std::string> Writes;
};

void PrintTo(const BadBytesCase& c, std::ostream* os) {
  *os << c.Name;
}

class InvalidUtf8Test : public TerminalsTest, public testing::WithParamInterface<BadBytesCase> {};

// Bytes that are no character are dropped; the character after them is not.
TEST_P(InvalidUtf8Test, DropsTheBadBytesAndKeepsTheNextCharacter) {
  auto p = Start();
  OpenFirstCharacter(*p);
  for (const std::string& bytes : GetParam().Writes) {
    p->SendKeys(bytes);
    p->WaitSettled(100);
  }
  p->SendKeys("b");
  EXPECT_TRUE(p->WaitUntil([&] { return SaveNameField(*p) == AsSaveNameField("Ab"); }))
      << "field holds \"" << SaveNameField(*p) << "\"";
  EXPECT_EQ(p->Cell(kSaveNameCol, kSaveNameRow).Bg, 4) << "the field is no longer being typed into";
}

INSTANTIATE_TEST_SUITE_P(Bytes, InvalidUtf8Test,
                         testing::Values(BadBytesCase{"FFThenA", {"\xFF", "A"}},
                                         BadBytesCase{"FFAndAInOneWrite", {"\377A"}},
                                         BadBytesCase{"LoneContinuationThenA", {"\x80", "A"}},
                                         BadBytesCase{"CutTwoByteThenA", {"\xC3", "A"}},
                                         BadBytesCase{"CutThreeByteAndAInOneWrite", {"\342\214A"}},
                                         BadBytesCase{"OverlongThenA", {"\xC0\x80", "A"}},
                                         BadBytesCase{"SurrogateThenA", {"\xED\xA0\x80", "A"}}),
                         CaseName<BadBytesCase>);

}  // namespace
}  // namespace morvaken::e2e
