// A window's choices beside the click targets: kept while what they were marked on lasts, and
// marked by each window that offers some, with the window's own words and keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/backup_window.h"
#include "editor/exit_menu.h"
#include "editor/menu_window.h"
#include "editor/spellbook.h"
#include "editor/store_check.h"
#include "picker/character_io.h"
#include "save_fixture.h"
#include "screen/drawing.h"
#include "session_rig.h"

namespace morvaken {
namespace {

using fixture::SaveFixture;

// ---- The layer ------------------------------------------------------------------------------

// Two choices on row 10, "Yes" over columns 20..24 and "No" over 30..34.
Console TwoChoices() {
  Console con;
  con.MarkChoice(20, 10, 24, 10, 'Y', "Yes");
  con.MarkChoice(30, 10, 34, 10, 'N', "No", true);
  return con;
}

std::vector<std::string> Labels(const Console& con) {
  std::vector<std::string> out;
  for (const Choice& c : con.Choices()) out.push_back(c.Label);
  return out;
}

TEST(WindowChoices, AreKeptInTheOrderMarkedWithTheirKeysAsTargets) {
  const Console con = TwoChoices();
  ASSERT_EQ(con.Choices().size(), 2u);
  EXPECT_EQ(con.Choices()[0], (Choice{20, 10, 24, 10, 'Y', "Yes", false}));
  EXPECT_EQ(con.Choices()[1], (Choice{30, 10, 34, 10, 'N', "No", true}));
  EXPECT_EQ(con.TargetAt(20, 10), KeyTarget('Y'));
  EXPECT_EQ(con.TargetAt(34, 10), KeyTarget('N'));
  EXPECT_TRUE(con.TargetAt(25, 10).Empty());

  // The part off the screen is dropped, as a target's is; a choice wholly off it is none.
  Console edge;
  edge.MarkChoice(75, 25, 90, 25, 'Q', "Quit");
  edge.MarkChoice(81, 1, 85, 1, 'X', "Gone");
  ASSERT_EQ(edge.Choices().size(), 1u);
  EXPECT_EQ(edge.Choices()[0], (Choice{75, 25, 80, 25, 'Q', "Quit", false}));
  EXPECT_TRUE(Console().Choices().empty());
}

struct ClearCase {
  const char* What;
  std::function<void(Console&)> Do;
  std::vector<std::string> Left;
};

TEST(WindowChoices, GoWithTheTargetsBeneathThem) {
  const std::vector<std::string> both = {"Yes", "No"};
  const ClearCase cases[] = {
      {"the whole screen cleared", [](Console& c) { c.ClrScr(); }, {}},
      {"a window over one cell of Yes cleared",
       [](Console& c) {
         c.Window(24, 10, 28, 12);
         c.ClrScr();
       },
       {"No"}},
      {"a window beside them cleared",
       [](Console& c) {
         c.Window(25, 9, 29, 11);
         c.ClrScr();
       },
       both},
      {"a frame over both", [](Console& c) { DrawFrame(c, 10, 5, 40, 15); }, {}},
      {"a frame whose edge is No's last cell",
       [](Console& c) { DrawFrame(c, 34, 10, 40, 15); },
       {"Yes"}},
      {"a frame above them", [](Console& c) { DrawFrame(c, 10, 2, 40, 9); }, both},
      {"a key marked over one cell of No",
       [](Console& c) { c.Mark(30, 10, 30, 10, KeyTarget('Z')); },
       {"Yes"}},
      {"one cell of Yes unmarked", [](Console& c) { c.Unmark(22, 10, 22, 10); }, {"No"}},
      {"a mark on the row below", [](Console& c) { c.Mark(1, 11, 80, 11, KeyTarget('Z')); }, both},
      {"another choice over Yes",
       [](Console& c) { c.MarkChoice(18, 10, 21, 10, 'A', "Again"); },
       {"No", "Again"}},
      {"text written over them",
       [](Console& c) {
         c.GotoXY(20, 10);
         c.Write("written over");
       },
       both},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.What);
    Console con = TwoChoices();
    c.Do(con);
    EXPECT_EQ(Labels(con), c.Left);
  }
}

TEST(WindowChoices, ACopyKeepsTheChoicesOfThatMoment) {
  Console con = TwoChoices();
  const Console shown = con;  // as a terminal keeps what it showed
  con.ClrScr();
  con.MarkChoice(1, 1, 5, 1, 'C', "Continue");
  EXPECT_EQ(Labels(shown), (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(Labels(con), (std::vector<std::string>{"Continue"}));
}

// ---- The windows that offer them ------------------------------------------------------------

struct WindowCase {
  const char* What;
  // Brings the window up in `s`, which then takes `Keys` and returns.
  std::function<void(Session&)> Open;
  const char* Keys;
  std::vector<Choice> Want;  // rectangles, keys, words, and what discards the edits
};

// The menu windows' lines S, Q and C: rows 20..22, inside the side window's frame.
std::vector<Choice> MenuChoices(std::string s, std::string q, std::string c) {
  return {{46, 20, 79, 20, 'S', std::move(s), false},
          {46, 21, 79, 21, 'Q', std::move(q), true},
          {46, 22, 79, 22, 'C', std::move(c), false}};
}

// A save read for storing whose file another program wrote since: the store check asks.
void OpenConflictWindow(Session& s, const std::string& dir) {
  SaveFixture save;
  save.SaveName("Darkmoon").Member(0, "Vaelis");
  const std::string path = save.WriteTo(dir, 0);
  s.SaveDir = dir;
  s.SaveNames[0] = "Darkmoon";
  LoadSaveImage(s);
  DecodeCharacter(s);
  save.HitPoints(0, 3, 30);
  fixture::WriteFileBytes(path, save.Data());
  ASSERT_EQ(CheckStore(s).Choice, StoreChoice::kQuit);
}

TEST(WindowChoices, EachWindowMarksItsOwnWithItsKeys) {
  fixture::TempDir dir;
  const WindowCase cases[] = {
      {"the exit menu", [](Session& s) { ASSERT_EQ(ExitMenu(s).Choice, StoreChoice::kQuit); }, "q",
       MenuChoices("Save and exit this character", "Quit without saving changes",
                   "Continue editing this character")},
      {"the backup window",
       [](Session& s) {
         ASSERT_EQ(AskAboutBackup(s, "EOBDATA0.BAK", "No space left on device"),
                   StoreChoice::kQuit);
       },
       "q",
       MenuChoices("Store without a backup", "Quit without saving",
                   "Continue editing, nothing saved")},
      {"the conflict window", [&](Session& s) { OpenConflictWindow(s, dir.Path()); }, "q",
       MenuChoices("Store this character into it", "Quit without saving",
                   "Continue editing, nothing saved")},
      {"the spellbook's question",
       [](Session& s) {
         s.WorkingCharacter.Class = 3;  // a Mage
         SpellbookWindow(s);
       },
       "n",
       {{47, 16, 51, 16, 'Y', "YES", false}, {63, 16, 78, 16, 'N', "NO", false}}},
      {"the spellbook of a fighter", [](Session& s) { SpellbookWindow(s); }, "<Esc>", {}},
      {"the spellbook already answered",
       [](Session& s) {
         s.WorkingCharacter.Class = 3;
         s.GrantAllMageSpells = true;
         SpellbookWindow(s);
       },
       "<Esc>",
       {}},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.What);
    SessionRig<> rig;
    rig.Keys(c.Keys);
    c.Open(rig.S);
    EXPECT_EQ(rig.Term.KeysLeft(), 0u);
    const Console& con = rig.S.Con;
    EXPECT_EQ(std::vector<Choice>(con.Choices().begin(), con.Choices().end()), c.Want);
    // Each is where its words are shown, and a click there is its key.
    for (const Choice& choice : c.Want) {
      EXPECT_NE(con.Text(choice.Y1, choice.X1, choice.X2).find(choice.Label), std::string::npos)
          << choice.Label << " is not on row " << choice.Y1;
      EXPECT_EQ(con.TargetAt(choice.X1, choice.Y1), KeyTarget(choice.Key)) << choice.Label;
    }
  }
}

}  // namespace
}  // namespace morvaken
