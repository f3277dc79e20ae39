#include "screen/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_script.h"
#include "screen/scripted_terminal.h"

namespace morvaken {
namespace {

// Keeps a copy of the screen at every key read, to see the field while the input runs.
class SnapshotTerminal : public ScriptedTerminal {
 public:
  void Show(const Console& console) override {
    ScriptedTerminal::Show(console);
    Shots.push_back(console);
  }
  std::vector<Console> Shots;
};

constexpr int kX = 10, kY = 4;

struct LineRun {
  SnapshotTerminal Term;
  morvaken::Screen Screen{Term};
  LineInput Result;

  LineRun(int width, std::string_view init, std::string_view script, LineEnds ends = {}) {
    Screen.Con.TextColor(2);  // colours the editor must not rely on
    FeedKeys(Term, script);
    Result = EditLine(Screen, kX, kY, width, init, ends);
  }
  std::string Field(int width) const { return Screen.Con.Text(kY, kX, kX + width - 1); }
  std::string ShotField(size_t shot, int width) const {
    return Term.Shots.at(shot).Text(kY, kX, kX + width - 1);
  }
};

TEST(EditLine, TypingAndEnding) {
  struct Case {
    const char* What;
    int Width;
    const char* Init;
    const char* Script;
    LineEnds Ends;
    const char* Result;
    const char* Shown;  // the field once the input has ended
    KeyPress Key;       // the key that ended the input
  };
  const Case cases[] = {
      {"Enter at once", 5, "17", "<Enter>", {}, "", "17   ", {13, 0}},
      {"typed text replaces init", 5, "17", "42<Enter>", {}, "42", "42   ", {13, 0}},
      {"third character overwrites the second", 2, "17", "xyz<Enter>", {}, "xz", "xz", {13, 0}},
      {"erased text gives init back", 5, "17", "4<BS><Enter>", {}, "", "17   ", {13, 0}},
      {"Backspace with nothing typed", 5, "17", "<BS><BS>9<Enter>", {}, "9", "9    ", {13, 0}},
      {"only blanks are empty", 5, "17", "   <Down>", {}, "", "17   ", {0, 80}},
      {"leading blanks stay", 6, "", "  a  <Enter>", {}, "  a", "  a   ", {13, 0}},
      {"Esc keeps the text", 5, "17", "12<Esc>", {}, "12", "12   ", {27, 0}},
      {"init longer than width", 3, "abcdef", "<Up>", {}, "", "abc", {0, 72}},
      {"Tab and control codes ignored", 4, "", "<Tab><1><31>a<Enter>", {}, "a", "a   ", {13, 0}},
      {"127 is taken", 4, "", "<127><Enter>", {}, "\x7f", "\x7f   ", {13, 0}},
      {"128 and above ignored", 4, "", "<128><255>b<Enter>", {}, "b", "b   ", {13, 0}},
      {"other extended keys ignored", 4, "", "<Ins><Del><F1>c<PgDn>", {}, "c", "c   ", {0, 81}},
      {"Left ignored by default", 4, "", "<Left><Right>d<Home>", {}, "d", "d   ", {0, 71}},
      {"Left ends when allowed", 4, "", "e<Right><Left>", {true, false}, "e", "e   ", {0, 75}},
      {"Right ends when allowed", 4, "", "f<Left><Right>", {false, true}, "f", "f   ", {0, 77}},
      {"End ends", 4, "9", "<End>", {}, "", "9   ", {0, 79}},
      {"PgUp ends", 4, "9", "<PgUp>", {}, "", "9   ", {0, 73}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    LineRun run(c.Width, c.Init, c.Script, c.Ends);
    EXPECT_EQ(run.Result.Text, c.Result);
    EXPECT_EQ(run.Field(c.Width), c.Shown);
    EXPECT_EQ(run.Result.Ending.LastKey, c.Key.LastKey);
    EXPECT_EQ(run.Result.Ending.LastScan, c.Key.LastScan);
    // The last key read stays as read.
    EXPECT_EQ(run.Screen.Key.LastKey, c.Key.LastKey);
    EXPECT_EQ(run.Screen.Key.LastScan, c.Key.LastScan);
    EXPECT_EQ(run.Term.KeysLeft(), 0u);
    // Ends in normal colours, which stay current.
    EXPECT_EQ(run.Screen.Con.At(kX, kY), (Cell{run.Screen.Con.At(kX, kY).Ch, 7, 1, false}));
    EXPECT_EQ(run.Screen.Con.At(kX + c.Width, kY).Fg, 7) << "wrote beyond the field";
    EXPECT_EQ(run.Screen.Con.At(kX + c.Width, kY).Bg, 0) << "wrote beyond the field";
  }
}

// A field may take less than 127: what it does not take is ignored like any control code.
TEST(EditLine, CharactersAboveTheHighestAreIgnored) {
  SnapshotTerminal term;
  Screen screen{term};
  FeedKeys(term, "a<127>b~<Enter>");
  EXPECT_EQ(EditLine(screen, kX, kY, 5, "xy", {}, 126).Text, "ab~");
  EXPECT_EQ(screen.Con.Text(kY, kX, kX + 4), "ab~  ");
  EXPECT_EQ(term.Shots.at(2).Text(kY, kX, kX + 4), "a    ") << "nothing shown for 127";
}

// Init comes from a save: a save name's control bytes are glyphs in their cells, at the start and
// at the end, and the field stays in its place.
TEST(EditLine, InitIsDrawnAsCells) {
  const std::string init = {'A', 7, 8, 10, 13, 'B'};
  LineRun run(8, init, "<Down>");
  EXPECT_EQ(run.ShotField(0, 8), init + "  ");
  EXPECT_EQ(run.Field(8), init + "  ");
  EXPECT_EQ(run.Screen.Con.Text(kY + 1, kX, kX + 7), std::string(8, ' ')) << "no line broken";
  EXPECT_EQ(run.Screen.Con.BellCount(), 0);
}

TEST(EditLine, FieldWhileTyping) {
  // Shot i is the screen just before key i is read.
  LineRun run(4, "abcdef", "xy<BS><BS><Enter>");
  EXPECT_EQ(run.ShotField(0, 4), "abcd");  // init, cut to the width
  EXPECT_EQ(run.Term.Shots[0].At(kX, kY), (Cell{'a', 15, 4, false}));
  EXPECT_EQ(run.ShotField(1, 4), "x   ");  // the first character clears the field
  EXPECT_EQ(run.ShotField(2, 4), "xy  ");
  EXPECT_EQ(run.ShotField(3, 4), "x   ");
  EXPECT_EQ(run.ShotField(4, 4), "    ");  // all erased: blanks, not init
  EXPECT_EQ(run.Term.Shots[4].At(kX, kY), (Cell{' ', 15, 4, false}));
  EXPECT_EQ(run.Field(4), "abcd");
}

}  // namespace
}  // namespace morvaken
