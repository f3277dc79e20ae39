/*
 * Checks that FileNameOf returns what follows the last slash or backslash, and the whole path when
 * it has neither.
 */
#include "saves/file_name.h"

#include <gtest/gtest.h>

namespace morvaken {
namespace {

TEST(FileNameOf, ThePathWithoutItsDirectoryOnEitherSystem) {
  struct Case {
    const char* Path;
    const char* Name;
  };
  // Mixed separators count alike, and a path ending in one has an empty name.
  const Case cases[] = {
      {"EOBDATA0.SAV", "EOBDATA0.SAV"},
      {"saves/EOBDATA1.SAV", "EOBDATA1.SAV"},
      {"/home/player/vid2/EOBDATA2.SAV", "EOBDATA2.SAV"},
      {"C:\\GAMES\\VID2\\EOBDATA3.SAV", "EOBDATA3.SAV"},
      {"C:\\GAMES/vid2\\EOBDATA4.SAV", "EOBDATA4.SAV"},
      {"vid2/", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileNameOf(c.Path), c.Name) << c.Path;
}

}  // namespace
}  // namespace morvaken
