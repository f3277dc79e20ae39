// A signal that ends the program while its terminal takes no output (flow control stopped it, the
// reader stalled): the handler tries to give the terminal back, but only for a short while, and the
// signal still ends the process. Nothing is read from the terminal until the program has ended.
// What was queued and never read is dropped first, so the bytes that give the terminal back get in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "pty_steps.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

// Whether the process ends within `max_ms`, looking only at its state, never at its output.
bool EndsWithoutOutputRead(pid_t pid, int max_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(max_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (ProcessState(pid) == 'Z') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return ProcessState(pid) == 'Z';
}

class StalledTerminalTest : public testing::TestWithParam<int> {};

TEST_P(StalledTerminalTest, EndingSignalStillEndsTheProgram) {
  const int sig = GetParam();
  fixture::TempDir dir;
  fixture::SaveFixture().SaveName("Stalled Output").Member(0, "Vaelis").WriteTo(dir.Path(), 0);
  auto p = StartShowing(LaunchIn(MORVAKEN_BINARY, dir.Path()), "Stalled Output");
  p->SendKey(Key::kEnter);  // the sheet, so a signal finds a character open
  ASSERT_TRUE(p->WaitForText("Character Stats Window")) << p->ScreenText();
  ASSERT_TRUE(p->WaitSettled());

  // The program's terminal, with its output stopped as Ctrl+S stops it under flow control.
  const std::string tty_path = "/proc/" + std::to_string(p->Pid()) + "/fd/0";
  const int tty = open(tty_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(tty, 0) << tty_path;
  ASSERT_EQ(tcflow(tty, TCOOFF), 0);
  p->SendKey(Key::kDown);  // output the program cannot get out
  p->Signal(sig);
  const bool ended = EndsWithoutOutputRead(p->Pid(), 5000);
  tcflow(tty, TCOON);
  close(tty);
  EXPECT_TRUE(ended) << "still in the handler's write with the terminal stalled";

  const std::optional<ExitStatus> status = p->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->Signaled);
  EXPECT_EQ(status->Signal, sig);
}

// A reader that has stopped reading: the program's output fills what the terminal can queue and
// its write waits. The bytes that give the terminal back go first when a signal ends it; what was
// queued before them is dropped, so the reader, reading again, finds the full screen left and the
// mouse off.
TEST_P(StalledTerminalTest, RestoreBytesGetPastAStalledReader) {
  const int sig = GetParam();
  fixture::TempDir dir;
  fixture::SaveFixture().SaveName("Stalled Reader").Member(0, "Vaelis").WriteTo(dir.Path(), 0);
  auto p = StartShowing(LaunchIn(MORVAKEN_BINARY, dir.Path()), "Stalled Reader");
  p->SendKey(Key::kEnter);
  ASSERT_TRUE(p->WaitForText("Character Stats Window")) << p->ScreenText();
  ASSERT_TRUE(p->WaitSettled());
  ASSERT_TRUE(p->MouseReporting());

  // Each key, sent alone, moves to the next field and redraws its help: far more than a terminal
  // queues, from keys that all fit in its input.
  for (int i = 0; i < 1000; ++i) {
    p->SendKeys(i % 2 == 0 ? "\x1b[B" : "\x1b[A");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  p->Signal(sig);
  EXPECT_TRUE(EndsWithoutOutputRead(p->Pid(), 5000)) << "the program did not end";

  const std::optional<ExitStatus> status = p->WaitExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->Signaled);
  EXPECT_EQ(status->Signal, sig);
  EXPECT_FALSE(p->AltScreen()) << "the full screen was not left";
  EXPECT_FALSE(p->MouseReporting()) << "mouse reporting left on";
}

INSTANTIATE_TEST_SUITE_P(Signals, StalledTerminalTest, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& param) {
                           return std::string(param.param == SIGTERM  ? "TERM"
                                              : param.param == SIGHUP ? "HUP"
                                                                      : "INT");
                         });

}  // namespace
}  // namespace morvaken::e2e
