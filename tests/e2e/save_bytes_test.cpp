// Saves with unusual but possible bytes, in a real (emulated) terminal: what the user sees of
// them, what reaches the file, and what the program says once it has ended.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "pty_steps.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

using fixture::Bytes;

constexpr int kLightGrey = 7, kBlue = 1, kRed = 4, kWhite = 15;

class SaveBytesTest : public testing::Test {
 protected:
  // The program with its standard error going to a file of its own, so that what it says there
  // can be told from what the terminal shows.
  std::unique_ptr<PtyProgram> Start() {
    Launch launch = LaunchIn("/bin/sh", dir_.Path());
    launch.Args = {"-c", "exec \"$0\" 2>\"$1\"", MORVAKEN_BINARY, ErrPath()};
    return std::make_unique<PtyProgram>(launch);
  }

  std::string ErrPath() const { return dir_.Path() + "/stderr.txt"; }
  std::string StandardError() const {
    const Bytes bytes = fixture::ReadFileBytes(ErrPath());
    return std::string(bytes.begin(), bytes.end());
  }

  fixture::TempDir dir_;
};

// What the user reads on the normal terminal once the program has left the full screen.
std::string AfterLeaving(const std::string& raw) {
  const size_t at = raw.rfind("\x1b[?1049l");
  if (at == std::string::npos) return {};
  static const std::regex kNoise("\x1b(\\[[0-9;?]*[ -/]*[@-~]|[()][0-9A-Za-z]|[=>78])|\x18|\r");
  return std::regex_replace(raw.substr(at), kNoise, "");
}

// Bell, backspace, line feed and return in a saved-game name: each shows as its glyph in its own
// cell, in the picker, on the sheet and in the name's input, moves nothing and rings nothing; the
// bytes go back to the file as they were.
TEST_F(SaveBytesTest, ControlBytesOfASaveNameAreGlyphsInTheirCells) {
  const Bytes name = {'A', 7, 'B', 8, 'C', 10, 'D', 13, 'E'};
  const std::u32string shown = U"A\u2022B\u25D8C\u25D9D\u266AE";  // A•B◘C◙D♪E
  fixture::SaveFixture save;
  save.SaveNameBytes(name).Member(0, "Vaelis").Byte(0, fixture::rec::kByte38, 100);
  save.WriteTo(dir_.Path(), 0);
  auto p = Start();
  WaitForPicker(*p);
  EXPECT_EQ(CellChars(*p, 2, 2, 11), shown + U"  ") << p->ScreenText();
  EXPECT_EQ(p->Cell(21, 2).Chars, U"\u2551") << "the box's right side";
  EXPECT_EQ(CellChars(*p, 2, 3, 10), std::u32string(10, U' ')) << "no line broken";
  EXPECT_EQ(CellChars(*p, 2, 14, 6), U"Vaelis");

  p->Press(Key::kEnter);
  ASSERT_TRUE(p->WaitForText("Character Stats Window")) << p->ScreenText();
  p->WaitSettled();
  // The sheet opens on the saved-game name, being typed into.
  EXPECT_EQ(CellChars(*p, 20, 2, 10), shown + U" ") << p->ScreenText();
  EXPECT_EQ(p->Cell(20, 2).Fg, kWhite);
  EXPECT_EQ(p->Cell(20, 2).Bg, kRed);
  EXPECT_EQ(p->Cell(44, 2).Chars, U"\u2551") << "the sheet's right side";
  EXPECT_EQ(CellChars(*p, 20, 3, 6), U"Vaelis");

  p->Press(Key::kEnter);  // nothing typed: the name stays
  EXPECT_EQ(CellChars(*p, 20, 2, 10), shown + U" ");
  EXPECT_EQ(p->Cell(28, 2).Fg, kLightGrey);
  EXPECT_EQ(p->Cell(28, 2).Bg, kBlue);

  ASSERT_NO_FATAL_FAILURE(SaveAndLeave(*p));
  EXPECT_EQ(p->RawOutput().find('\a'), std::string::npos) << "the bell rang";
  const Bytes file = fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 0));
  EXPECT_TRUE(file == save.Data()) << fixture::Differences(save.Data(), file);
}

// A save too short for the scan is passed over: the others can be edited, and once the program has
// ended a line on standard error says which file and why.
TEST_F(SaveBytesTest, ASaveTooShortToScanIsPassedOverAndNamedAtTheEnd) {
  fixture::SaveFixture().SaveName("Into the Darkmoon").Member(0, "Vaelis").WriteTo(dir_.Path(), 0);
  fixture::SaveFixture(1000).SaveName("Too Short").Member(0, "Odo").WriteTo(dir_.Path(), 3);
  auto p = Start();
  WaitForPicker(*p);
  EXPECT_EQ(CellChars(*p, 35, 8, 19), std::u32string(19, U' ')) << "no title for the short save";
  EXPECT_EQ(CellChars(*p, 35, 14, 10), std::u32string(10, U' ')) << p->ScreenText();
  EXPECT_EQ(StandardError(), "") << "said only once the program has ended";

  p->Press(Key::kRight);  // onto save 0 again: save 3 cannot take the cursor
  p->Press(Key::kEnter);
  ASSERT_TRUE(p->WaitForText("Character Stats Window")) << p->ScreenText();
  EXPECT_NE(p->RowText(3).find("Vaelis"), std::string::npos) << p->ScreenText();
  ASSERT_NO_FATAL_FAILURE(OpenExitMenu(*p));
  p->SendKeys("Q");
  WaitForPicker(*p);  // scanned again: still one line
  p->SendKey(Key::kEsc);
  ASSERT_NO_FATAL_FAILURE(ExpectExitCode(*p, 0));
  EXPECT_EQ(AfterLeaving(p->RawOutput()), "");
  EXPECT_EQ(StandardError(),
            "morvaken: EOBDATA3.SAV: 1,000 bytes, too short to be a saved game; passed over\n");
}

// Alone, a short save leaves no saved game: the program ends as without one, and names it.
TEST_F(SaveBytesTest, AShortSaveAloneEndsAsNoSavedGameAndIsNamed) {
  fixture::SaveFixture(fixture::kScanSize - 1).SaveName("Too Short").WriteTo(dir_.Path(), 2);
  auto p = Start();
  ASSERT_NO_FATAL_FAILURE(ExpectExitCode(*p, 0));
  EXPECT_EQ(AfterLeaving(p->RawOutput()),
            "No saved games found.\n"
            "This program must be run from your VID2 directory\n"
            "and saved games must be present.\n");
  EXPECT_EQ(StandardError(),
            "morvaken: EOBDATA2.SAV: 1,756 bytes, too short to be a saved game; passed over\n");
}

}  // namespace
}  // namespace morvaken::e2e
