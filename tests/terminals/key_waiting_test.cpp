// KeyWaiting of the ncurses terminal: a resize that ncurses has queued is no key, so the screen is
// still shown before the next read (else the last key's screen would wait for another key). A key
// queued behind it does not count either until the resize has been read: the screen is shown once
// more, never once too few.
#include <gtest/gtest.h>

#include <string>

#include "pty_steps.h"

namespace morvaken::e2e {
namespace {

TEST(KeyWaitingTest, AQueuedResizeIsNoKeyNorIsAKeyBehindIt) {
  Launch launch = LaunchIn(KEY_WAITING_PROBE, ".");
  PtyProgram p(launch);
  ExpectEndsWithZero(p);
  const std::string& out = p.RawOutput();
  const std::string want =
      "nothing: none\r\n"
      "a resize: none\r\n"
      "the resize, asked again: none\r\n"
      "the resize, then x: none\r\n"
      "read 120,0\r\n"
      "after x: none\r\n";
  ASSERT_GE(out.size(), want.size()) << out;
  EXPECT_EQ(out.substr(out.size() - want.size()), want) << out;
}

}  // namespace
}  // namespace morvaken::e2e
