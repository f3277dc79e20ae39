// The harness's shared steps as GoogleTest checks, for the test programs (the harness itself stays
// free of GoogleTest, for the benchmark and the tools that drive the program without it). Each
// failure shows the screen as it was.
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <memory>
#include <string>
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

// The picker is whole (PtyProgram::WaitForPicker); a fatal failure when it does not come.
inline void WaitForPicker(PtyProgram& p, int max_ms = 5000, int quiet_ms = 150) {
  ASSERT_TRUE(p.WaitForPicker(max_ms, quiet_ms)) << p.ScreenText();
}

// Enter on the member the picker highlights, until the sheet is up and the output has settled; a
// fatal failure when the sheet does not come.
inline void OpenHighlightedCharacter(PtyProgram& p, int max_ms = 5000) {
  p.SendKey(Key::kEnter);
  ASSERT_TRUE(p.WaitForText(kSheetTitle, max_ms)) << p.ScreenText();
  p.WaitSettled();
}

// Once the picker is whole, the first party member of the first save, as OpenHighlightedCharacter.
inline void OpenFirstCharacter(PtyProgram& p) {
  WaitForPicker(p);
  OpenHighlightedCharacter(p);
}

// The full screen left, the cursor shown, line editing and echo on again: the terminal as the
// emulator holds it once the program has given it back.
inline void ExpectTerminalGivenBack(const PtyProgram& p) {
  EXPECT_FALSE(p.AltScreen()) << "the full screen was not left";
  EXPECT_TRUE(p.CursorVisible()) << "the cursor was left hidden";
  const struct termios modes = p.TtyModes();
  EXPECT_NE(modes.c_lflag & ICANON, 0u) << "line editing not restored";
  EXPECT_NE(modes.c_lflag & ECHO, 0u) << "echo not restored";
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
