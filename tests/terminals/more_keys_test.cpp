// Keys from more terminals, through the built program: the sequences other terminals send for
// Home, End and the cursor keys reach the picker as those keys whatever the terminfo entry lists
// (tmux under TERM=xterm-256color sends ESC [ 1 ~ for Home, which xterm's entry does not have).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "case_name.h"
#include "pty_harness.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

// Where the picker's red highlight is, as (column, row).
std::pair<int, int> Highlight(const PtyProgram& p) {
  for (int row = 14; row <= 24; row += 2)
    for (int col = 2; col <= 75; ++col)
      if (p.Cell(col, row).Bg == 4) return {col, row};
  return {0, 0};
}

struct TermCase {
  const char* Name;
  const char* Term;
};

class MoreKeysTest : public testing::TestWithParam<TermCase> {
 protected:
  void SetUp() override {
    for (int save : {0, 2})
      fixture::SaveFixture()
          .SaveName("Save " + std::to_string(save))
          .Member(0, "Vaelis")
          .Member(1, "Odo")
          .Member(2, "Brann")
          .Member(3, "Mirren")
          .WriteTo(dir_.Path(), save);
  }
  fixture::TempDir dir_;
};

// Each sequence against the key the terminal's own entry sends: the highlight lands where that
// key takes it.
TEST_P(MoreKeysTest, OtherTerminalsSequencesAreTheKeys) {
  PtyProgram p(LaunchIn(MORVAKEN_BINARY, dir_.Path(), TerminalEnv(GetParam().Term)));
  ASSERT_TRUE(p.WaitForText("<ESC> to exit MORVAKEN")) << p.ScreenText();
  p.WaitSettled();
  const std::pair<int, int> first = Highlight(p);
  p.Press(Key::kEnd);
  const std::pair<int, int> last = Highlight(p);
  p.Press(Key::kHome);
  ASSERT_EQ(Highlight(p), first);
  p.Press(Key::kDown);
  const std::pair<int, int> below = Highlight(p);
  p.Press(Key::kRight);
  const std::pair<int, int> right = Highlight(p);
  p.Press(Key::kHome);
  ASSERT_NE(last, first);
  ASSERT_NE(below, first);
  ASSERT_NE(right, below);

  const struct {
    const char* Bytes;
    std::pair<int, int> Lands;
  } cases[] = {
      {"\x1b[4~", last}, {"\x1b[1~", first}, {"\x1b[F", last},  {"\x1b[H", first},
      {"\x1b[8~", last}, {"\x1b[7~", first}, {"\x1bOF", last},  {"\x1bOH", first},
      {"\x1b[B", below}, {"\x1b[C", right},  {"\x1b[D", below}, {"\x1b[A", first},
      {"\x1bOB", below}, {"\x1bOC", right},  {"\x1bOD", below}, {"\x1bOA", first},
      {"\x1b[6~", last}, {"\x1b[5~", first},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.Bytes)));
    p.SendKeys(c.Bytes);
    EXPECT_TRUE(p.WaitUntil([&] { return Highlight(p) == c.Lands; })) << p.ScreenText();
    p.WaitSettled(50);
  }
  p.SendKey(Key::kEsc);
  const auto status = p.WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->Code, 0);
}

INSTANTIATE_TEST_SUITE_P(Terms, MoreKeysTest,
                         testing::Values(TermCase{"Xterm", "xterm-256color"},
                                         TermCase{"Screen", "screen-256color"},
                                         TermCase{"Rxvt", "rxvt-unicode-256color"},
                                         TermCase{"Linux", "linux"}),
                         CaseName<TermCase>);

}  // namespace
}  // namespace morvaken::e2e
