// What the program refuses before it draws anything: standard input or output that is not a
// terminal (redirected, or closed), and terminals it cannot draw on (unknown, or without cursor
// addressing). Each refusal is one line on standard error and exit code 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "case_name.h"
#include "pty_steps.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One line, from main's "morvaken: " prefix to a single line feed.
void ExpectOneLine(const std::string& text, const std::string& about) {
  EXPECT_EQ(text.rfind("morvaken: ", 0), 0u) << "stderr: " << testing::PrintToString(text);
  EXPECT_NE(text.find(about), std::string::npos) << "stderr: " << testing::PrintToString(text);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "stderr: " << testing::PrintToString(text);
}

// --- Standard input and output that are not a terminal -----------------------------------------

enum class Fd { kTerminal, kFile, kDevNull, kClosed };

struct RedirectCase {
  const char* Name;
  Fd In, Out;
};

void PrintTo(const RedirectCase& c, std::ostream* os) {
  *os << c.Name;
}

class NotATerminalTest : public testing::TestWithParam<RedirectCase> {
 protected:
  void SetUp() override {
    fixture::SaveFixture()
        .SaveName("Into the Darkmoon")
        .Member(0, "Vaelis")
        .WriteTo(dir_.Path(), 0);
    original_ = fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 0));
  }
  fixture::TempDir dir_;
  fixture::Bytes original_;
};

// A pseudo-terminal whose other side the test keeps, so that whatever the program draws on it can
// be read back.
struct Pty {
  int Master = -1;
  int Slave = -1;
  Pty() {
    Master = posix_openpt(O_RDWR | O_NOCTTY);
    if (Master < 0 || grantpt(Master) != 0 || unlockpt(Master) != 0) return;
    fcntl(Master, F_SETFD, FD_CLOEXEC);
    fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
    Slave = open(ptsname(Master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct winsize size {};
    size.ws_col = 80;
    size.ws_row = 25;
    if (Slave >= 0) ioctl(Slave, TIOCSWINSZ, &size);
  }
  ~Pty() {
    if (Slave >= 0) close(Slave);
    if (Master >= 0) close(Master);
  }
  std::string Drain() const {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(Master, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    return out;
  }
};

TEST_P(NotATerminalTest, RefusesAtOnceWithOneLineAndExitCodeOne) {
  const RedirectCase& tc = GetParam();
  Pty pty;
  ASSERT_GE(pty.Slave, 0) << "no pseudo-terminal";
  const std::string out_path = dir_.Path() + "/stdout.txt";
  const std::string err_path = dir_.Path() + "/stderr.txt";
  const int out_file = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err_file = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int null_file = open("/dev/null", O_RDWR | O_CLOEXEC);
  ASSERT_TRUE(out_file >= 0 && err_file >= 0 && null_file >= 0);

  auto source = [&](Fd fd) {
    switch (fd) {
      case Fd::kTerminal:
        return pty.Slave;
      case Fd::kFile:
        return out_file;
      case Fd::kDevNull:
        return null_file;
      case Fd::kClosed:
        break;
    }
    return -1;
  };
  const int in_fd = source(tc.In);
  const int out_fd = source(tc.Out);

  std::string path = MORVAKEN_BINARY;
  std::vector<std::string> env_text = TerminalEnv();
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {path.data(), nullptr};
  const std::string dir = dir_.Path();

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // dup2 clears close-on-exec on the copies; a closed descriptor is closed last, so that it is
    // not taken again by the copies.
    if (dup2(err_file, 2) < 0) _exit(126);
    if (in_fd >= 0 && dup2(in_fd, 0) < 0) _exit(126);
    if (out_fd >= 0 && dup2(out_fd, 1) < 0) _exit(126);
    if (in_fd < 0) close(0);
    if (out_fd < 0) close(1);
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  close(out_file);
  close(err_file);
  close(null_file);

  int status = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid)
      ended = true;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(ended) << "still running after 5 seconds";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  ExpectOneLine(ReadText(err_path), "terminal");
  EXPECT_EQ(ReadText(out_path), "") << "wrote to the redirected standard output";
  const std::string drawn = pty.Drain();
  EXPECT_TRUE(drawn.empty()) << "drew " << drawn.size() << " bytes on the terminal, from "
                             << testing::PrintToString(drawn.substr(0, 40));
  EXPECT_EQ(fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 0)), original_);
}

INSTANTIATE_TEST_SUITE_P(
    Redirections, NotATerminalTest,
    testing::Values(RedirectCase{"StdoutToAFile", Fd::kTerminal, Fd::kFile},
                    RedirectCase{"StdinFromDevNull", Fd::kDevNull, Fd::kTerminal},
                    RedirectCase{"StdinClosed", Fd::kClosed, Fd::kTerminal},
                    RedirectCase{"StdoutClosed", Fd::kTerminal, Fd::kClosed},
                    RedirectCase{"BothClosed", Fd::kClosed, Fd::kClosed},
                    RedirectCase{"NeitherIsATerminal", Fd::kDevNull, Fd::kFile}),
    CaseName<RedirectCase>);

// --- Terminals that cannot be drawn on ---------------------------------------------------------

// Cursor addressing is what the screen is drawn with; a terminal that has everything else (clear,
// the alternate screen, colours) but no `cup` cannot show it either.
constexpr const char* kNoCursorAddressing =
    "nocup|a screen without cursor addressing,\n"
    "\tam, cols#80, lines#25, colors#8, pairs#64,\n"
    "\tbel=^G, clear=\\E[H\\E[2J, cr=\\r, cud1=\\n, ind=\\n, home=\\E[H,\n"
    "\tsmcup=\\E[?1049h, rmcup=\\E[?1049l, setaf=\\E[3%p1%dm, setab=\\E[4%p1%dm,\n";

struct UnusableCase {
  const char* Name;
  const char* Term;
  const char* About;  // in the message
};

void PrintTo(const UnusableCase& c, std::ostream* os) {
  *os << c.Name;
}

class UnusableTerminalTest : public testing::TestWithParam<UnusableCase> {
 protected:
  void SetUp() override {
    fixture::SaveFixture()
        .SaveName("Into the Darkmoon")
        .Member(0, "Vaelis")
        .WriteTo(dir_.Path(), 0);
    original_ = fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 0));
    const std::string source = terminfo_.Path() + "/nocup.src";
    std::ofstream(source) << kNoCursorAddressing;
    const std::string tic = "tic -o '" + terminfo_.Path() + "' '" + source + "' 2>&1";
    ASSERT_EQ(std::system(tic.c_str()), 0) << "tic could not compile the test's terminfo entry";
  }
  fixture::TempDir dir_;
  fixture::TempDir terminfo_;
  fixture::Bytes original_;
};

TEST_P(UnusableTerminalTest, IsRefusedBeforeAnythingIsDrawn) {
  const UnusableCase& tc = GetParam();
  Launch launch = LaunchIn(MORVAKEN_BINARY, dir_.Path(), TerminalEnv(tc.Term));
  launch.Env.push_back("TERMINFO=" + terminfo_.Path());
  PtyProgram p(launch);
  ExpectExitCode(p, 1);
  // Standard error is the terminal too: the one line is all that reaches it (the terminal turns
  // its line feed into CR LF).
  std::string text = p.RawOutput();
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  text.erase(text.size() - 2, 1);
  EXPECT_EQ(text.find('\x1b'), std::string::npos) << "drew: " << testing::PrintToString(text);
  ExpectOneLine(text, tc.About);
  EXPECT_EQ(fixture::ReadFileBytes(fixture::SavePath(dir_.Path(), 0)), original_);
}

INSTANTIATE_TEST_SUITE_P(
    Terms, UnusableTerminalTest,
    testing::Values(UnusableCase{"Dumb", "dumb", "\"dumb\""},
                    UnusableCase{"WithoutCup", "nocup", "\"nocup\""},
                    UnusableCase{"Unknown", "no-such-terminal", "\"no-such-terminal\""},
                    // Shown, not sent: it would retitle the window.
                    UnusableCase{"CraftedToSendEscapes", "\x1b]0;x\a", "\"^[]0;x^G\""}),
    CaseName<UnusableCase>);

}  // namespace
}  // namespace morvaken::e2e
