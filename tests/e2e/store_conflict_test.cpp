// Another program writes the save while a character of it is being edited (the game saving from
// DOSBox, a second editor, a copy put in place). "S" must not undo that: it finds the change and
// asks, and whatever the answer, the file ends as the other program left it, or with only this
// character and the saved-game name stored into it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "pty_steps.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

using fixture::At;
using fixture::Bytes;
using fixture::SaveFixture;
namespace rec = fixture::rec;

constexpr int kWhite = 15, kLightBlue = 9;
constexpr const char* kConflictLine = "The save file was changed by";

// The save as the character is opened: Vaelis in slot 0, hurt, with experience and a byte no field
// covers, being edited; Odo, unhurt, in slot 1.
SaveFixture SeasonedVaelisAndOdo() {
  SaveFixture save;
  save.SaveName("Into the Darkmoon")
      .Member(0, "Vaelis")
      .Strength(0, 17, 17)
      .HitPoints(0, 40, 52)
      .Experience(0, 1, 64000)
      .Byte(0, 100, 9)  // a byte of the record no field covers
      .Member(1, "Odo")
      .HitPoints(1, 30, 30);
  return save;
}

// What the user does to Vaelis: Strength 16. A store also writes 100 at record offset 38.
SaveFixture Edited() {
  SaveFixture save = SeasonedVaelisAndOdo();
  save.Strength(0, 16, 16).Byte(0, rec::kByte38, 100);
  return save;
}

enum class Change { kOtherRecord, kOwnRecord, kSaveName, kFilledSlot, kTailOnly };

const char* Name(Change change) {
  switch (change) {
    case Change::kOtherRecord:
      return "OtherRecord";
    case Change::kOwnRecord:
      return "OwnRecord";
    case Change::kSaveName:
      return "SaveName";
    case Change::kFilledSlot:
      return "FilledSlot";
    case Change::kTailOnly:
      return "TailOnly";
  }
  return "";
}

// The file as the other program writes it.
Bytes Rewritten(Change change) {
  SaveFixture save = SeasonedVaelisAndOdo();
  switch (change) {
    case Change::kOtherRecord:
      save.HitPoints(1, 12, 30);
      break;
    case Change::kOwnRecord:  // a field the user did not touch, and a byte no field covers
      save.Experience(0, 1, 70000).Byte(0, 100, 42);
      break;
    case Change::kSaveName:
      save.SaveName("Saved by the game");
      break;
    case Change::kFilledSlot:
      save.Member(2, "Newcomer").HitPoints(2, 20, 20);
      break;
    case Change::kTailOnly:
      save.Data()[fixture::kHeadSize] ^= 0xFF;
      save.Data()[fixture::kFileSize - 1] ^= 0xFF;
      break;
  }
  return save.Data();
}

// The other program's file with this character stored into it: the saved-game name and the
// fields of Vaelis's record as the editor holds them; every other byte as the other program left
// it.
Bytes StoredInto(const Bytes& other) {
  Bytes want = other;
  const Bytes mine = Edited().Data();
  const auto copy = [&](size_t from, size_t to) {
    for (size_t i = from; i <= to; ++i) want[i] = mine[i];
  };
  copy(0, 18);
  copy(At(0, 0), At(0, rec::kBytes54 + 3));
  copy(At(0, rec::kBackpack), At(0, rec::kBackpack + 27));
  return want;
}

enum class Answer { kStore, kQuit, kContinue, kEsc };

const char* Name(Answer answer) {
  switch (answer) {
    case Answer::kStore:
      return "Store";
    case Answer::kQuit:
      return "Quit";
    case Answer::kContinue:
      return "Continue";
    case Answer::kEsc:
      return "Esc";
  }
  return "";
}

class StoreConflictTest : public testing::Test {
 protected:
  std::string SavePath() const { return fixture::SavePath(dir_.Path(), 0); }

  // Opens Vaelis, sets Strength 16, and then the other program writes the save.
  std::unique_ptr<PtyProgram> EditThenRewrite(const Bytes& other) {
    SeasonedVaelisAndOdo().WriteTo(dir_.Path(), 0);
    auto p = StartShowing(LaunchIn(MORVAKEN_BINARY, dir_.Path()), "Vaelis");
    p->SendKey(Key::kEnter);
    EXPECT_TRUE(p->WaitForText("Character Stats Window")) << p->ScreenText();
    p->WaitSettled();
    p->SendKey(Key::kDown);
    p->SendKey(Key::kDown);
    p->WaitSettled();
    p->SendKeys("16\r");
    p->WaitSettled();
    fixture::WriteFileBytes(SavePath(), other);
    return p;
  }

  // Esc, then "S" in the exit menu.
  static void ChooseStore(PtyProgram& p) {
    ASSERT_NO_FATAL_FAILURE(OpenExitMenu(p));
    p.SendKeys("S");
  }

  // Esc in the picker; the program must end with 0.
  static void LeaveFromPicker(PtyProgram& p) {
    ASSERT_NO_FATAL_FAILURE(WaitForPicker(p));
    p.SendKey(Key::kEsc);
    ExpectEndsWithZero(p);
  }

  void ExpectSaveIs(const Bytes& want) const {
    const Bytes got = fixture::ReadFileBytes(SavePath());
    EXPECT_TRUE(got == want) << fixture::Differences(want, got);
  }

  fixture::TempDir dir_;
};

class ConflictWindowTest : public StoreConflictTest,
                           public testing::WithParamInterface<std::tuple<Change, Answer>> {};

TEST_P(ConflictWindowTest, AsksAndNeverUndoesTheOtherProgramsWrite) {
  const auto [change, answer] = GetParam();
  const Bytes other = Rewritten(change);
  auto p = EditThenRewrite(other);
  ASSERT_NO_FATAL_FAILURE(ChooseStore(*p));
  ASSERT_TRUE(p->WaitForText(kConflictLine)) << p->ScreenText();
  p->WaitSettled();
  ExpectSaveIs(other);  // nothing written while it asks

  // In the exit menu's place and colours; it says whether Vaelis's own record changed.
  const bool own = change == Change::kOwnRecord;
  EXPECT_NE(p->FindRow(own ? "The change includes this" : "The change leaves this"), 0)
      << p->ScreenText();
  EXPECT_EQ(Utf8(p->Cell(45, 6).Chars), "\u2554");
  EXPECT_EQ(p->Cell(45, 6).Fg, kLightBlue);
  EXPECT_EQ(p->FindRow("Store this character into it"), 20) << p->ScreenText();
  EXPECT_EQ(p->FindRow("Quit without saving"), 21) << p->ScreenText();
  EXPECT_EQ(p->FindRow("Continue editing, nothing saved"), 22) << p->ScreenText();
  EXPECT_EQ(p->Cell(47, 20).Fg, kWhite);
  EXPECT_EQ(p->Cell(48, 20).Fg, kLightBlue);

  switch (answer) {
    case Answer::kStore:
      p->SendKeys("s");
      break;
    case Answer::kQuit:
      p->SendKeys("q");
      break;
    case Answer::kContinue:
    case Answer::kEsc:
      if (answer == Answer::kContinue)
        p->SendKeys("c");
      else
        p->SendKey(Key::kEsc);
      // The field's own window, drawn over it: editing goes on.
      ASSERT_TRUE(p->WaitUntil([&] { return p->FindRow(kConflictLine) == 0; })) << p->ScreenText();
      p->WaitSettled();
      ExpectSaveIs(other);
      // A later "S" checks again, and "Q" there leaves the file alone.
      ASSERT_NO_FATAL_FAILURE(ChooseStore(*p));
      ASSERT_TRUE(p->WaitForText(kConflictLine)) << p->ScreenText();
      p->WaitSettled();
      p->SendKeys("Q");
      break;
  }
  ASSERT_NO_FATAL_FAILURE(LeaveFromPicker(*p));
  ExpectSaveIs(answer == Answer::kStore ? StoredInto(other) : other);
}

INSTANTIATE_TEST_SUITE_P(Conflicts, ConflictWindowTest,
                         testing::Combine(testing::Values(Change::kOtherRecord, Change::kOwnRecord,
                                                          Change::kSaveName, Change::kFilledSlot),
                                          testing::Values(Answer::kStore, Answer::kQuit,
                                                          Answer::kContinue, Answer::kEsc)),
                         [](const testing::TestParamInfo<std::tuple<Change, Answer>>& param) {
                           return std::string(Name(std::get<0>(param.param))) + "Then" +
                                  Name(std::get<1>(param.param));
                         });

// The other program writes again while the window asks: "S" stores into the newest file only
// after showing the window for it too.
TEST_F(StoreConflictTest, ChangedAgainWhileAskingAsksAgain) {
  const Bytes first = Rewritten(Change::kOtherRecord);
  auto p = EditThenRewrite(first);
  ASSERT_NO_FATAL_FAILURE(ChooseStore(*p));
  ASSERT_TRUE(p->WaitForText(kConflictLine)) << p->ScreenText();
  p->WaitSettled();
  ASSERT_NE(p->FindRow("The change leaves this"), 0) << p->ScreenText();

  SaveFixture again;
  again.Data() = first;
  again.Experience(0, 1, 90000);
  fixture::WriteFileBytes(SavePath(), again.Data());
  p->SendKeys("s");
  ASSERT_TRUE(p->WaitForText("The change includes this")) << p->ScreenText();
  p->WaitSettled();
  EXPECT_TRUE(fixture::ReadFileBytes(SavePath()) == again.Data()) << "written before asking";
  p->SendKeys("s");
  ASSERT_NO_FATAL_FAILURE(LeaveFromPicker(*p));
  ExpectSaveIs(StoredInto(again.Data()));
}

// Only the head counts: a tail written meanwhile is no conflict, and the store keeps it.
TEST_F(StoreConflictTest, TailChangedAloneStoresWithoutAsking) {
  const Bytes other = Rewritten(Change::kTailOnly);
  auto p = EditThenRewrite(other);
  ASSERT_NO_FATAL_FAILURE(ChooseStore(*p));
  ASSERT_NO_FATAL_FAILURE(LeaveFromPicker(*p));  // no window stood in the way
  ExpectSaveIs(StoredInto(other));
}

}  // namespace
}  // namespace morvaken::e2e
