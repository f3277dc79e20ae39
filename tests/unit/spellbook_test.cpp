/*
 * Runs SpellbookWindow once for each table entry and checks the message drawn, the key handed back
 * and the state of GrantAllMageSpells. Class, SpellbookFull and the grant flag go in through the
 * session, and the keys are queued before the call because the window reads them while it runs.
 * The message follows the state at opening, while the flag is compared afterwards, since a Y may
 * have set it.
 */
#include "editor/spellbook.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "screen/drawing.h"
#include "session_rig.h"

namespace morvaken {
namespace {

using Message = std::map<int, std::string_view>;  // row -> text from column 47

// A row without an entry is expected to be blank, so leftover text between the lines fails the
// test too.
const Message kCannotLearn = {
    {10, "         This character"}, {12, "          cannot learn"}, {14, "          Mage spells"}};
const Message kAlreadyFull = {{10, "         Your spellbook"},
                              {12, "        already contains"},
                              {14, "        all mage spells."}};
const Message kQuestion = {
    {8, "  Do you wish to have all mage"},  {9, "   spells in your spellbook?"},
    {11, " If you hit Y, all mage spells"}, {12, "will be PERMANENTLY written into"},
    {13, "   this character's spellbook."}, {16, "Y=YES           Any other key=NO"}};
const Message kAnswered = {{10, "         All spells will be     "},
                           {12, "         written into your"},
                           {14, "         spellbook when you"},
                           {16, "        save this character."}};

struct Case {
  std::string_view What;
  int Class;
  bool Full, Granted;
  std::string_view Script;  // the window must take every key, the last one closing it
  const Message* Shown;
  bool GrantedAfter;
};

// The class is decided first: class 0 with a full book still gets kCannotLearn. X, a blank and 1
// leave the window open while the book is not full, but X closes it once it is. A Y sets the flag
// for a mage class even with a full book, and N does not take back an earlier yes.
const Case kCases[] = {
    {"fighter, Y", 0, false, false, "Y", &kCannotLearn, false},
    {"fighter, X then n", 0, false, false, "Xn", &kCannotLearn, false},
    {"fighter, Up", 0, false, false, "<Up>", &kCannotLearn, false},
    {"cleric/mage, X then y", 14, false, false, "Xy", &kQuestion, true},
    {"cleric/mage, Y", 14, false, false, "Y", &kQuestion, true},
    {"mage, blank and digit then N", 3, false, false, " 1N", &kQuestion, false},
    {"mage, Enter", 3, false, false, "<Enter>", &kQuestion, false},
    {"mage, Esc", 3, false, false, "<Esc>", &kQuestion, false},
    {"mage, Up", 3, false, false, "<Up>", &kQuestion, false},
    {"mage, F1", 3, false, false, "<F1>", &kQuestion, false},
    {"after a yes, N", 12, false, true, "N", &kAnswered, true},
    {"after a yes, Up", 12, false, true, "<Up>", &kAnswered, true},
    {"full, X", 3, true, false, "X", &kAlreadyFull, false},
    {"full, y", 8, true, false, "y", &kAlreadyFull, true},
    {"full, Up", 8, true, false, "<Up>", &kAlreadyFull, false},
    {"full fighter, X", 0, true, false, "X", &kCannotLearn, false},
};

TEST(SpellbookWindow, ShowsItsMessageAndClosesOnTheRightKey) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.What);
    SessionRig<> rig;
    Session& s = rig.S;
    s.WorkingCharacter.Class = static_cast<uint8_t>(c.Class);
    s.SpellbookFull = c.Full;
    s.GrantAllMageSpells = c.Granted;
    rig.Keys(c.Script);
    // The editing loop highlights the label, and with it the colours the frame takes.
    s.Con.TextColor(kYellow);
    s.Con.TextBackground(kLightGrey);

    KeyPress closing;
    ASSERT_NO_THROW(closing = SpellbookWindow(s));
    // Closing too early would leave keys behind: in "Xn", stopping at X leaves one.
    EXPECT_EQ(rig.Term.KeysLeft(), 0u);
    const KeyPress last = ParseKeys(c.Script).back();
    // Both halves are compared, because an extended key such as Up has 0 as its LastKey and is
    // told apart only by LastScan.
    EXPECT_EQ(closing.LastKey, last.LastKey);
    EXPECT_EQ(closing.LastScan, last.LastScan);
    EXPECT_EQ(s.GrantAllMageSpells, c.GrantedAfter);

    const Console& con = s.Con;
    EXPECT_EQ(con.Text(6, 47, 66), TitleTab("Spellbook Window"));
    EXPECT_EQ(con.At(45, 6), (Cell{201, kYellow, kLightGrey, false}));
    EXPECT_EQ(con.At(50, 6).Fg, kYellow);
    for (int row = 7; row <= 23; ++row) {
      const auto it = c.Shown->find(row);
      const std::string_view text = it == c.Shown->end() ? "" : it->second;
      // One blank in column 46 and 33 padded characters make up the 34 columns to 79.
      EXPECT_EQ(con.Text(row, 46, 79), std::string(" ").append(PadCut(text, 33))) << "row " << row;
      if (!text.empty()) {
        // The message is black although yellow was current at the call, unlike the frame.
        EXPECT_EQ(con.At(47 + 2, row).Fg, kBlack) << "row " << row;
      }
    }
  }
}

}  // namespace
}  // namespace morvaken
