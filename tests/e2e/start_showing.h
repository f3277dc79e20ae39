// Starting the program for a test that begins on a screen it knows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "pty_harness.h"

namespace morvaken::e2e {

// Starts `launch`, waits until some row shows `text` (a test failure when none does) and then until
// the output has settled.
inline std::unique_ptr<PtyProgram> StartShowing(const Launch& launch, std::string_view text) {
  auto p = std::make_unique<PtyProgram>(launch);
  EXPECT_TRUE(p->WaitForText(text)) << p->ScreenText();
  p->WaitSettled();
  return p;
}

}  // namespace morvaken::e2e
