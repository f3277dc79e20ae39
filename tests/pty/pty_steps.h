// The harness's shared steps as GoogleTest checks, for the test programs (the harness itself stays
// free of GoogleTest, for the benchmark and the tools that drive the program without it). Each
// failure shows the screen as it was.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "pty_harness.h"

namespace morvaken::e2e {

// The picker is whole (PtyProgram::WaitForPicker); a fatal failure when it does not come.
inline void WaitForPicker(PtyProgram& p, int max_ms = 5000, int quiet_ms = 150) {
  ASSERT_TRUE(p.WaitForPicker(max_ms, quiet_ms)) << p.ScreenText();
}

// Esc on the sheet and the exit menu is up; a fatal failure when it is not.
inline void OpenExitMenu(PtyProgram& p, int max_ms = 5000, int quiet_ms = 150) {
  ASSERT_TRUE(p.OpenExitMenu(max_ms, quiet_ms)) << p.ScreenText();
}

// The program ends, by exit() with `code`.
inline void ExpectExitCode(PtyProgram& p, int code, int max_ms = 5000) {
  EXPECT_EQ(p.Ending(max_ms), "exit " + std::to_string(code)) << p.ScreenText();
}

inline void ExpectEndsWithZero(PtyProgram& p, int max_ms = 5000) {
  ExpectExitCode(p, 0, max_ms);
}

// From the sheet: "S" in the exit menu, the picker back, Esc there, and the end with 0.
inline void SaveAndLeave(PtyProgram& p, int max_ms = 5000, int quiet_ms = 150) {
  ASSERT_TRUE(p.SaveAndReturn(max_ms, quiet_ms)) << p.ScreenText();
  p.SendKey(Key::kEsc);
  ExpectExitCode(p, 0, max_ms);
}

}  // namespace morvaken::e2e
