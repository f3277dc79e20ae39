// What the terminal writes into the console screen buffer: the cells as CHAR_INFO, only the runs
// that changed.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "platform/windows/console_translate.h"

namespace morvaken::win_console {
namespace {

// Checks two pure translations with tables of named cases: ToCharInfo, from one Cell to glyph and
// attribute, and ChangedRuns, from two Console screens to the column spans that differ. For the
// second, Edited draws a case's edits on a fresh Console and the test compares that with an
// untouched one. The two plain tests at the end cover a missing previous screen and a cursor that
// only moved.
struct CellCase {
  const char* Name;
  Cell Cell;
  wchar_t Glyph;
  WORD Attributes;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CellCase; without it a failing case is shown as raw bytes.
void PrintTo(const CellCase& c, std::ostream* os) {
  *os << c.Name;
}

class ToCharInfoTest : public testing::TestWithParam<CellCase> {};

TEST_P(ToCharInfoTest, GivesGlyphAndDosAttribute) {
  const CHAR_INFO info = ToCharInfo(GetParam().Cell);
  EXPECT_EQ(static_cast<unsigned>(info.Char.UnicodeChar), static_cast<unsigned>(GetParam().Glyph));
  EXPECT_EQ(info.Attributes, GetParam().Attributes);
}

// The background is the high hex digit of the attribute and the foreground the low one: 9 on 6
// gives 0x69. Glyphs are the Unicode forms of code page 437, control codes included, so 1 is a
// smiley and 26 an arrow, while 0 becomes a blank.
INSTANTIATE_TEST_SUITE_P(
    Cells, ToCharInfoTest,
    testing::Values(CellCase{"PlainBlank", Cell{' ', 7, 0, false}, L' ', 0x07},
                    CellCase{"CodeZeroIsBlank", Cell{0, 7, 1, false}, L' ', 0x17},
                    CellCase{"Letter", Cell{'A', 0, 7, false}, L'A', 0x70},
                    CellCase{"Smiley", Cell{1, 15, 0, false}, L'\u263A', 0x0F},
                    CellCase{"Arrow", Cell{26, 14, 1, false}, L'\u2192', 0x1E},
                    CellCase{"House", Cell{127, 2, 0, false}, L'\u2302', 0x02},
                    CellCase{"DoubleCorner", Cell{201, 15, 4, false}, L'\u2554', 0x4F},
                    CellCase{"TitleTab", Cell{181, 4, 0, false}, L'\u2561', 0x04},
                    CellCase{"LightShade", Cell{176, 1, 0, false}, L'\u2591', 0x01},
                    CellCase{"BrightOnBrown", Cell{'x', 9, 6, false}, L'x', 0x69},
                    // Blinking shows steady: the attribute carries no blink bit.
                    CellCase{"BlinkingWhite", Cell{'S', 15, 0, true}, L'S', 0x0F},
                    CellCase{"LastCode", Cell{255, 7, 0, false}, L'\u00A0', 0x07}),
    CaseName<CellCase>);

struct Edit {
  // Counted from 1, column first, whereas a Run begins with its row: an edit at {5, 3} is expected
  // as the run {3, 5, 5}.
  int Col, Row;
  Cell Cell;
};

struct RunsCase {
  const char* Name;
  std::vector<Edit> Edits;
  // Each is row, first column, last column, with the last one included.
  std::vector<Run> Runs;
};
void PrintTo(const RunsCase& c, std::ostream* os) {
  *os << c.Name;
}

Console Edited(const std::vector<Edit>& edits) {
  Console con;
  for (const Edit& e : edits) {
    // Console takes blinking as 16 added to the text colour, so a blinking 7 is set as 23.
    con.TextColor(e.Cell.Blink ? e.Cell.Fg + 16 : e.Cell.Fg);
    con.TextBackground(e.Cell.Bg);
    con.GotoXY(e.Col, e.Row);
    con.WriteChar(e.Cell.Ch);
  }
  return con;
}

class ChangedRunsTest : public testing::TestWithParam<RunsCase> {};

TEST_P(ChangedRunsTest, CoverExactlyTheChangedCells) {
  const Console before;
  EXPECT_EQ(ChangedRuns(&before, Edited(GetParam().Edits)), GetParam().Runs);
}

const Cell kX{'X', 7, 0, false};

// Runs come by row and then column, whatever the order of the edits, and an unchanged cell splits
// them: edits in columns 5 and 7 leave column 6 out. A change of blink alone counts, although
// ToCharInfo gives the same attribute with and without it.
INSTANTIATE_TEST_SUITE_P(
    Edits, ChangedRunsTest,
    testing::Values(RunsCase{"Nothing", {}, {}}, RunsCase{"OneCell", {{5, 3, kX}}, {{3, 5, 5}}},
                    RunsCase{
                        "AdjacentCellsOneRun", {{5, 3, kX}, {6, 3, kX}, {7, 3, kX}}, {{3, 5, 7}}},
                    RunsCase{"GapMakesTwoRuns", {{5, 3, kX}, {7, 3, kX}}, {{3, 5, 5}, {3, 7, 7}}},
                    RunsCase{"RowEdges", {{1, 1, kX}, {80, 1, kX}}, {{1, 1, 1}, {1, 80, 80}}},
                    RunsCase{"RowsInOrder", {{10, 24, kX}, {2, 2, kX}}, {{2, 2, 2}, {24, 10, 10}}},
                    RunsCase{"ColourOnly", {{4, 6, Cell{' ', 7, 1, false}}}, {{6, 4, 4}}},
                    RunsCase{"BlinkOnly", {{4, 6, Cell{' ', 7, 0, true}}}, {{6, 4, 4}}},
                    // Writing what is already there changes nothing.
                    RunsCase{"SameCell", {{9, 9, Cell{' ', 7, 0, false}}}, {}}),
    CaseName<RunsCase>);

TEST(ChangedRuns, WithoutAPreviousScreenEveryRowIsWhole) {
  // Run needs its namespace here: a test body is a member of a class derived from testing::Test,
  // whose own Run would be found first.
  const std::vector<win_console::Run> runs = ChangedRuns(nullptr, Console{});
  ASSERT_EQ(runs.size(), static_cast<size_t>(Console::kRows));
  for (int row = 1; row <= Console::kRows; ++row)
    EXPECT_EQ(runs[static_cast<size_t>(row - 1)], (win_console::Run{row, 1, Console::kCols}));
}

// Guards against cells being written again when only the cursor has moved.
TEST(ChangedRuns, CursorMovesAreNotCellChanges) {
  Console before;
  Console after = before;
  after.GotoXY(40, 12);
  EXPECT_TRUE(ChangedRuns(&before, after).empty());
}

}  // namespace
}  // namespace morvaken::win_console
