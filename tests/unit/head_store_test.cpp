// Telling how a save's head changed since it was loaded, seen from the character being edited.
#include "saves/head_store.h"

#include <gtest/gtest.h>

#include "save_fixture.h"

namespace morvaken {
namespace {

using fixture::At;

TEST(HeadStore, CompareHeadsTellsWhetherTheOwnRecordChanged) {
  struct Case {
    int K;          // the character being edited
    size_t Offset;  // the file offset another program changed; kHeadSize for none
    HeadChange Want;
  } cases[] = {
      {2, fixture::kHeadSize, HeadChange::kNone},
      {2, 0, HeadChange::kElsewhere},   // the saved-game name
      {2, 18, HeadChange::kElsewhere},  // its last byte
      {0, At(0, 0), HeadChange::kOwnRecord},
      {0, At(0, 344), HeadChange::kOwnRecord},
      {0, At(1, 0), HeadChange::kElsewhere},  // the next record's first byte
      {2, At(2, 0) - 1, HeadChange::kElsewhere},
      {2, At(2, 0), HeadChange::kOwnRecord},
      {2, At(2, 344), HeadChange::kOwnRecord},
      {2, At(3, 0), HeadChange::kElsewhere},
      {5, At(5, 344), HeadChange::kOwnRecord},  // the head's last byte
      {4, At(5, 344), HeadChange::kElsewhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.K << ", offset " << c.Offset);
    HeadImage loaded{};
    for (size_t i = 0; i < loaded.size(); ++i) loaded[i] = static_cast<uint8_t>(i * 13);
    HeadImage now = loaded;
    if (c.Offset < now.size()) now[c.Offset] ^= 0x40;
    EXPECT_EQ(CompareHeads(loaded, now, c.K), c.Want);
  }
}

}  // namespace
}  // namespace morvaken
