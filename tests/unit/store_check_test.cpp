// A new character stored into a save that another program changed meanwhile.
#include "editor/store_check.h"

#include <gtest/gtest.h>

#include "picker/character_io.h"
#include "save_fixture.h"
#include "session_rig.h"

namespace morvaken {
namespace {

using fixture::At;
using fixture::Bytes;
using fixture::SaveFixture;

// Slot 2 is empty but holds leftovers of an old character, as game saves do.
SaveFixture WithEmptySlot() {
  SaveFixture save;
  save.SaveName("Darkmoon").Member(0, "Vaelis").Member(1, "Odo").HitPoints(1, 30, 30);
  save.Byte(2, 60, 58).Byte(2, 100, 9).Byte(2, 220, 7);
  return save;
}

// Creates a character in slot 2, lets "another program" write `other` over the file, then answers
// the exit menu with S and, should it ask, the conflict window with S; gives the file afterwards.
Bytes StoreNewCharacter(const SaveFixture& other) {
  fixture::TempDir dir;
  const std::string path = WithEmptySlot().WriteTo(dir.Path(), 0);
  SessionRig<> rig;
  Session& s = rig.s;
  s.SaveDir = dir.Path();
  s.CurSave = 0;
  s.CurChar = 2;
  s.SaveNames[0] = "Darkmoon";
  LoadSaveImage(s);
  CreateCharacter(s);
  fixture::WriteFileBytes(path, other.Data());
  rig.Keys("S");
  EXPECT_EQ(CheckStore(s), StoreChoice::kStore);
  EncodeCharacter(s);
  WriteSaveImage(s);
  return fixture::ReadFileBytes(path);
}

TEST(StoreCheck, ANewCharacterIsAWholeNewRecordWhateverElseChanged) {
  const Bytes untouched = StoreNewCharacter(WithEmptySlot());
  SaveFixture other = WithEmptySlot();
  other.HitPoints(1, 12, 30);  // another member's record
  const Bytes over_change = StoreNewCharacter(other);

  // Record 2 is the same new record either way: zeros but for its fields and the full spell mask.
  for (int r = 0; r < fixture::kRecordSize; ++r) {
    SCOPED_TRACE(testing::Message() << "record offset " << r);
    EXPECT_EQ(over_change[At(2, r)], untouched[At(2, r)]);
  }
  EXPECT_EQ(untouched[At(2, 60)], 0);
  EXPECT_EQ(untouched[At(2, 100)], 0);
  EXPECT_EQ(untouched[At(2, 220)], 255);
  // What the other program wrote elsewhere stays.
  EXPECT_EQ(over_change[At(1, 28)], 12);
}

}  // namespace
}  // namespace morvaken
