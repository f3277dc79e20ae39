// The Windows build under Wine in a real (emulated) terminal: the picker as the user sees it, an
// edit stored byte for byte as the Linux build stores it for the same keys, and the ways out.
//
// Wine's console, drawing on a Unix terminal, resets every attribute for a light-grey foreground
// and sends the background again only when it changes: glyphs are checked everywhere, colours only
// where Wine sends them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "case_name.h"
#include "pty_steps.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

using fixture::Bytes;
namespace rec = fixture::rec;

constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kRed = 4, kYellow = 14, kWhite = 15;
// Wine's first start in a prefix, and each start after it, can be slow on a loaded machine.
constexpr int kStartMs = 60000;
constexpr int kKeyMs = 10000;
constexpr int kExitMs = 30000;

enum class Build { kLinux, kWindows };

std::unique_ptr<PtyProgram> Start(Build build, const std::string& dir,
                                  std::vector<std::string> args = {}) {
  Launch launch;
  if (build == Build::kWindows) {
    launch.Path = WINE_RUN;
    args.insert(args.begin(), {"--prefix", WINE_PREFIX, MORVAKEN_WINDOWS_EXE});
  } else {
    launch.Path = MORVAKEN_BINARY;
  }
  launch.Args = std::move(args);
  launch.WorkingDir = dir;
  launch.Env = TerminalEnv();
  return std::make_unique<PtyProgram>(launch);
}

// The picker's first screen, with the patience Wine needs.
void WaitForFirstPicker(PtyProgram& p) {
  WaitForPicker(p, kStartMs, 300);
}

void Press(PtyProgram& p, Key key) {
  p.SendKey(key);
  p.WaitSettled(300, kKeyMs);
}

void Type(PtyProgram& p, std::string_view text) {
  p.SendKeys(text);
  p.WaitSettled(300, kKeyMs);
}

// Esc in the picker, and the end with 0.
void EscAndExit(PtyProgram& p) {
  p.SendKey(Key::kEsc);
  ExpectExitCode(p, 0, kExitMs);
}

// Two saves: "Into the Darkmoon" (Vaelis, Odo; slots 2..5 empty) and "Temple Catacombs".
void WriteTwoSaves(const std::string& dir) {
  fixture::SaveFixture()
      .SaveName("Into the Darkmoon")
      .Member(0, "Vaelis")
      .Member(1, "Odo")
      .WriteTo(dir, 0);
  fixture::SaveFixture()
      .SaveName("Temple Catacombs")
      .Member(0, "Torvald")
      .Member(1, "Mirren")
      .Member(2, "Ashwin")
      .WriteTo(dir, 1);
}

struct CellCheck {
  const char* What;
  int Col, Row;
  char32_t Glyph;
  int Fg;  // kAny for light grey, which Wine sends as a reset
  int Bg;  // kAny where Wine does not send it again
};
constexpr int kAny = -3;

void ExpectCells(const PtyProgram& p, std::initializer_list<CellCheck> checks) {
  for (const CellCheck& c : checks) {
    SCOPED_TRACE(testing::Message() << c.What << " at (" << c.Col << ", " << c.Row << ")");
    const ScreenCell cell = p.Cell(c.Col, c.Row);
    EXPECT_EQ(Utf8(cell.Chars), Utf8(std::u32string(1, c.Glyph)));
    if (c.Fg != kAny) {
      EXPECT_EQ(cell.Fg, c.Fg);
    }
    if (c.Bg != kAny) {
      EXPECT_EQ(cell.Bg, c.Bg);
    }
  }
}

TEST(WineTest, PickerShowsItsGlyphsAndTheRedHighlight) {
  fixture::TempDir dir;
  WriteTwoSaves(dir.Path());
  auto p = Start(Build::kWindows, dir.Path());
  ASSERT_NO_FATAL_FAILURE(WaitForFirstPicker(*p));
  ExpectCells(*p, {
                      {"grid corner", 1, 1, U'\u2554', kYellow, kBlue},
                      {"first box's right corner", 21, 1, U'\u2557', kYellow, kAny},
                      {"joint", 21, 3, U'\u2569', kYellow, kAny},
                      {"left T", 1, 13, U'\u2560', kYellow, kAny},
                      {"cross", 12, 13, U'\u256C', kYellow, kAny},
                      {"right T", 76, 13, U'\u2563', kYellow, kAny},
                      {"bottom left", 1, 25, U'\u255A', kYellow, kAny},
                      {"bottom right", 76, 25, U'\u255D', kYellow, kAny},
                      {"background", 79, 24, U'\u2593', kBlue, kBlack},
                      {"background", 77, 25, U'\u2593', kBlue, kAny},
                      {"shadow", 78, 6, U'\u2591', kBlue, kBlack},
                      {"title", 23, 1, U'E', kGreen, kAny},
                      {"highlighted save", 2, 2, U'I', kWhite, kAny},
                      {"other save", 13, 4, U'T', kAny, kAny},
                      {"highlighted slot", 2, 14, U'V', kWhite, kRed},
                      {"same save, other slot", 2, 16, U'O', kWhite, kAny},
                      {"other save's member", 13, 14, U'T', kAny, kAny},
                  });
  EXPECT_NE(p->RowText(1).find("Eye of the Beholder II"), std::string::npos) << p->ScreenText();
  EXPECT_NE(p->RowText(2).find("Into the Darkmoon"), std::string::npos) << p->ScreenText();
  EXPECT_NE(p->RowText(4).find("Temple Catacombs"), std::string::npos) << p->ScreenText();

  // The highlight follows the keys: two slots down, the first empty one.
  Press(*p, Key::kDown);
  Press(*p, Key::kDown);
  ASSERT_TRUE(p->WaitUntil([&] { return p->Cell(2, 18).Chars == U"C"; }, kKeyMs))
      << p->ScreenText();
  p->WaitSettled(300, kKeyMs);
  EXPECT_NE(p->RowText(18).find("CREATE?"), std::string::npos) << p->ScreenText();
  EXPECT_EQ(p->Cell(2, 18).Bg, kRed);
  EXPECT_NE(p->Cell(2, 14).Bg, kRed) << "the old highlight is gone";
  EscAndExit(*p);
}

// As the README tells Windows players: `morvaken.exe C:\Games\EOB2`. Wine's drive Z: is the root.
TEST(WineTest, TheGameDirectoryMayBeGivenAsAWindowsPath) {
  fixture::TempDir dir;
  WriteTwoSaves(dir.Path());
  std::string windows_path = "Z:" + dir.Path();
  std::replace(windows_path.begin(), windows_path.end(), '/', '\\');
  auto p = Start(Build::kWindows, "/", {windows_path});
  ASSERT_NO_FATAL_FAILURE(WaitForFirstPicker(*p));
  EXPECT_NE(p->RowText(2).find("Into the Darkmoon"), std::string::npos) << p->ScreenText();
  EXPECT_NE(p->RowText(14).find("Vaelis"), std::string::npos) << p->ScreenText();
  EscAndExit(*p);
}

// One save, "Into the Darkmoon", with a fighter in slot 0.
fixture::SaveFixture EditedSave() {
  fixture::SaveFixture save;
  save.SaveName("Into the Darkmoon")
      .Member(0, "Vaelis")
      .Strength(0, 17, 17)
      .HitPoints(0, 40, 52)
      .Class(0, 0)
      .Level(0, 1, 7)
      .Experience(0, 1, 64000)
      .Byte(0, rec::kByte38, 7)
      .Member(1, "Odo");
  return save;
}

// Opens Vaelis, renames the save and her, types a new Strength and chooses the class Mage, stores
// with S and leaves; the save file as it is then. Only keys that reach a program under Wine from
// any terminal (no Home or End).
Bytes EditAndStore(Build build, const std::vector<std::string>& args = {}) {
  fixture::TempDir dir;
  EditedSave().WriteTo(dir.Path(), 0);
  auto p = Start(build, dir.Path(), args);
  EXPECT_TRUE(p->WaitForText("Vaelis", kStartMs)) << p->ScreenText();
  p->WaitSettled(300, kKeyMs);
  Press(*p, Key::kEnter);
  EXPECT_TRUE(p->WaitForText("Character Stats Window", kKeyMs)) << p->ScreenText();
  // Enter takes each field to the next one: the save's name, Vaelis's name, Strength.
  Type(*p, "Tower");
  Press(*p, Key::kEnter);
  Type(*p, "Bryn");
  Press(*p, Key::kEnter);
  Type(*p, "16");
  Press(*p, Key::kEnter);
  Press(*p, Key::kPgDn);  // race/sex
  Press(*p, Key::kDown);  // class
  EXPECT_NE(p->FindRow("CLASS"), 0) << p->ScreenText();
  Type(*p, "d");
  Press(*p, Key::kEnter);
  EXPECT_TRUE(p->SaveAndReturn(kKeyMs, 300)) << p->ScreenText();
  EscAndExit(*p);
  return fixture::ReadFileBytes(fixture::SavePath(dir.Path(), 0));
}

TEST(WineTest, AnEditIsStoredAsTheLinuxBuildStoresIt) {
  const Bytes linux_file = EditAndStore(Build::kLinux);
  if (HasFailure()) GTEST_SKIP() << "the Linux build's session went wrong: nothing to compare";
  fixture::SaveFixture want = EditedSave();
  want.SaveName("Tower").CharName(0, "Bryn").Strength(0, 16, 16).Class(0, 3).Byte(0, rec::kByte38,
                                                                                  100);
  ASSERT_TRUE(linux_file == want.Data()) << fixture::Differences(want.Data(), linux_file);

  const Bytes windows_file = EditAndStore(Build::kWindows);
  EXPECT_TRUE(windows_file == linux_file) << fixture::Differences(linux_file, windows_file);
}

struct WayOut {
  const char* Name;
  std::function<void(const std::string& dir)> Make;
  std::optional<Key> InPicker;  // the key pressed in the picker; none: no picker comes
  int Code;
  std::vector<std::string> Words;  // printed on the console given back
};

void PrintTo(const WayOut& way, std::ostream* os) {
  *os << way.Name;
}

class WayOutTest : public testing::TestWithParam<WayOut> {};

TEST_P(WayOutTest, EndsWithItsCodeAndWordsOnTheConsoleGivenBack) {
  const WayOut& way = GetParam();
  fixture::TempDir dir;
  way.Make(dir.Path());
  auto p = Start(Build::kWindows, dir.Path());
  if (way.InPicker) {
    ASSERT_NO_FATAL_FAILURE(WaitForFirstPicker(*p));
    p->SendKey(*way.InPicker);
  }
  ExpectExitCode(*p, way.Code, kExitMs);
  // Wine does not always repaint the first screen buffer: the words may land over the last
  // screen, so they are looked for, not the whole screen compared.
  for (const std::string& line : way.Words) EXPECT_NE(p->FindRow(line), 0) << p->ScreenText();
  EXPECT_TRUE(p->CursorVisible()) << "the cursor was left hidden";
}

INSTANTIATE_TEST_SUITE_P(
    Wine, WayOutTest,
    testing::Values(WayOut{"EscInThePicker", WriteTwoSaves, Key::kEsc, 0, {}},
                    WayOut{"NoSavedGames",
                           [](const std::string&) {},
                           std::nullopt,
                           0,
                           {"No saved games found.",
                            "This program must be run from your VID2 directory"}},
                    WayOut{"OneByteShortOfTheHead",
                           [](const std::string& dir) {
                             fixture::SaveFixture(fixture::kHeadSize - 1)
                                 .SaveName("Too Short")
                                 .Member(0, "Vaelis")
                                 .WriteTo(dir, 0);
                           },
                           Key::kEnter,
                           100,
                           {"Runtime error 100 at 0B11:0828.", "morvaken: EOBDATA0.SAV: "}}),
    CaseName<WayOut>);

// A console window of 24 rows shows rows 1 to 24 of the screen, as a terminal of 24 lines does:
// no notice, the window does not scroll down to the hidden cursor; the sheet's move prompt, its
// way out, takes row 24 in place of the bottom border.
TEST(WineTest, AConsoleOfTwentyFourRowsShowsTheScreenWithTheWayOutOnItsLastRow) {
  fixture::TempDir dir;
  WriteTwoSaves(dir.Path());
  Launch launch;
  launch.Path = WINE_RUN;
  launch.Args = {"--prefix", WINE_PREFIX, MORVAKEN_WINDOWS_EXE};
  launch.WorkingDir = dir.Path();
  launch.Env = TerminalEnv();
  launch.Rows = 24;
  PtyProgram p(launch);
  ASSERT_NO_FATAL_FAILURE(WaitForFirstPicker(p));
  EXPECT_EQ(p.FindRow("MORVAKEN needs"), 0) << p.ScreenText();
  ExpectCells(p, {
                     {"grid corner", 1, 1, U'\u2554', kYellow, kBlue},
                     {"the sixth slot's row", 1, 24, U'\u2551', kYellow, kAny},
                     {"highlighted slot", 2, 14, U'V', kWhite, kRed},
                 });
  Press(p, Key::kEnter);
  ASSERT_TRUE(p.WaitForText("Help Window", kKeyMs)) << p.ScreenText();
  p.WaitSettled(300, kKeyMs);
  EXPECT_NE(p.RowText(1).find("Character Stats Window"), std::string::npos) << p.ScreenText();
  EXPECT_NE(p.RowText(24).find("Use cursor keys to move, <ESC> when finished"), std::string::npos)
      << p.ScreenText();
  ExpectCells(p, {
                     {"the side window's right side", 80, 23, U'\u2551', kAny, kAny},
                     {"the field being typed into", 20, 2, U'I', kWhite, kRed},
                 });
  EXPECT_TRUE(p.OpenExitMenu(kKeyMs, 300)) << p.ScreenText();
  Type(p, "Q");
  ASSERT_NO_FATAL_FAILURE(WaitForPicker(p, kKeyMs, 300));
  EscAndExit(p);
}

}  // namespace
}  // namespace morvaken::e2e
