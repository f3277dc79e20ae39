// The command line, on the built program: what each form prints, where, and its exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pty_steps.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

struct Case {
  const char* What;
  std::vector<std::string> Args;  // "DIR" stands for a directory of saves
  int Code;
  std::string Starts;  // what the terminal shows first
};

// In a pseudo-terminal, so that a program that wrongly opened its full screen would show it.
TEST(CommandLine, PrintsAndEndsWithoutTheFullScreenOrTouchingAFile) {
  const Case cases[] = {
      {"help", {"-h"}, 0, "Usage: morvaken [OPTION]... [DIR]\r\n"},
      {"long help", {"--help"}, 0, "Usage: morvaken [OPTION]... [DIR]\r\n"},
      {"version", {"-V"}, 0, "morvaken " MORVAKEN_VERSION "\r\n"},
      {"long version", {"DIR", "--version"}, 0, "morvaken " MORVAKEN_VERSION "\r\n"},
      {"unknown option", {"-q"}, 2, "morvaken: unknown option '-q'"},
      {"two directories", {"DIR", "DIR"}, 2, "morvaken: one directory only:"},
      {"not a directory", {"DIR/EOBDATA0.SAV"}, 2, "morvaken: '"},
      {"missing directory", {"DIR/nowhere"}, 2, "morvaken: '"},
      // What comes from outside is shown, not sent: no escape sequence, no second line.
      {"option with escapes", {"-\x1b[2J"}, 2, "morvaken: unknown option '-^[[2J'"},
      {"directory with escapes", {"DIR/\x1b]0;x\a"}, 2, "morvaken: '"},
      {"directory with a line feed", {"DIR/a\nb"}, 2, "morvaken: '"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    fixture::TempDir dir;
    const std::string save = fixture::SaveFixture().SaveName("Untouched").WriteTo(dir.Path(), 0);
    const fixture::Bytes before = fixture::ReadFileBytes(save);
    Launch launch;
    launch.Path = MORVAKEN_BINARY;
    launch.Env = TerminalEnv();
    for (std::string arg : c.Args) {
      if (arg.rfind("DIR", 0) == 0) arg.replace(0, 3, dir.Path());
      launch.Args.push_back(arg);
    }
    PtyProgram p(launch);
    ExpectExitCode(p, c.Code);
    EXPECT_EQ(p.RawOutput().rfind(c.Starts, 0), 0u) << p.RawOutput();
    EXPECT_EQ(p.RawOutput().find('\x1b'), std::string::npos) << "no escape sequence at all";
    if (c.Code == 2) {
      EXPECT_EQ(p.RawOutput().find("\r\n"), p.RawOutput().size() - 2) << "one line";
    }
    EXPECT_EQ(fixture::ReadFileBytes(save), before);
  }
}

// What a shell command prints on its standard output, and its exit code.
std::pair<std::string, int> RunShell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {"", -1};
  char buffer[256];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(CommandLine, UsageGoesToStandardOutputAndRefusalsToStandardError) {
  const std::string bin = std::string("'") + MORVAKEN_BINARY + "'";
  struct ShellCase {
    std::string Command;
    int Code;
    std::string Out;  // the start of what the command printed
  } cases[] = {
      {bin + " --help 2>/dev/null", 0, "Usage: morvaken [OPTION]... [DIR]\n"},
      {bin + " --version 2>/dev/null", 0, "morvaken " MORVAKEN_VERSION "\n"},
      {bin + " --help 2>&1 >/dev/null", 0, ""},
      {bin + " --bogus 2>/dev/null", 2, ""},
      {bin + " --bogus 2>&1 >/dev/null", 2, "morvaken: unknown option '--bogus'"},
  };
  for (const ShellCase& c : cases) {
    SCOPED_TRACE(c.Command);
    const auto [out, code] = RunShell(c.Command);
    EXPECT_EQ(code, c.Code);
    if (c.Out.empty())
      EXPECT_EQ(out, "");
    else
      EXPECT_EQ(out.rfind(c.Out, 0), 0u) << out;
  }
}

}  // namespace
}  // namespace morvaken::e2e
