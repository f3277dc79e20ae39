// Text from outside (file names, options, TERM) as it is printed on standard error.
#include "base/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace morvaken {
namespace {

TEST(Printable, ControlBytesInCaretNotationEverythingElseAsItIs) {
  const struct {
    std::string In, Out;
  } cases[] = {
      {"", ""},
      {"EOBDATA0.SAV", "EOBDATA0.SAV"},
      {"\x1b]0;x\a", "^[]0;x^G"},
      {"\x1b[2J", "^[[2J"},
      {"a\nb\rc\td", "a^Jb^Mc^Id"},
      {std::string("nul\0byte", 8), "nul^@byte"},
      {"\x1f\x7f", "^_^?"},
      // No escape of its own: a backslash, a caret and UTF-8 stay, a Windows path reads as one.
      {"C:\\saves\\eob2", "C:\\saves\\eob2"},
      {"^[ is not Esc", "^[ is not Esc"},
      {"d\xc3\xa9j\xc3\xa0", "d\xc3\xa9j\xc3\xa0"},
      {" ~", " ~"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.In));
    EXPECT_EQ(Printable(c.In), c.Out);
  }
}

}  // namespace
}  // namespace morvaken
