/*
 * Feeds argument lists to ParseCommandLine and checks the action it picks: run on a directory,
 * show the help or the version, or refuse with a message. The parser gets its directory check as a
 * callable, so no test touches the disk. The fixed usage and version texts are checked by how they
 * begin and by the options they mention.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvaken {
namespace {

using Action = CommandLine::Action;

TEST(CommandLine, ArgumentsAndOptions) {
  struct Case {
    std::vector<std::string> Args;
    Action What;
    std::string Dir;      // for kRun
    std::string Message;  // for kRefuse
    // Rows that leave out the last two values expect both switches on; only a --no- option turns
    // one off.
    bool Mouse = true;
    bool Backup = true;
  } cases[] = {
      {{}, Action::kRun, ".", ""},
      {{"games"}, Action::kRun, "games", ""},
      {{"-h"}, Action::kHelp, "", ""},
      {{"--help"}, Action::kHelp, "", ""},
      {{"-V"}, Action::kVersion, "", ""},
      {{"--version"}, Action::kVersion, "", ""},
      {{"games", "--help"}, Action::kHelp, "", ""},
      {{"--", "-odd"}, Action::kRun, "-odd", ""},
      {{"--", "--help"}, Action::kRefuse, "", "morvaken: '--help' is not a directory"},
      {{"-x"}, Action::kRefuse, "", "morvaken: unknown option '-x'"},
      {{"--verbose"}, Action::kRefuse, "", "morvaken: unknown option '--verbose'"},
      {{"games", "more"}, Action::kRefuse, "", "morvaken: one directory only: 'more'"},
      {{"notes.txt"}, Action::kRefuse, "", "morvaken: 'notes.txt' is not a directory"},
      {{"-"}, Action::kRefuse, "", "morvaken: '-' is not a directory"},
      {{"--no-mouse"}, Action::kRun, ".", "", false, true},
      {{"--no-backup", "games"}, Action::kRun, "games", "", true, false},
      {{"games", "--no-backup", "--no-mouse"}, Action::kRun, "games", "", false, false},
      {{"--", "--no-mouse"}, Action::kRefuse, "", "morvaken: '--no-mouse' is not a directory"},
      {{"--no-mice"}, Action::kRefuse, "", "morvaken: unknown option '--no-mice'"},
  };
  // Just these three names count as directories, so "notes.txt" and "-" are refused as arguments
  // while "-odd" is accepted after "--".
  const auto is_directory = [](const std::string& p) {
    return p == "games" || p == "more" || p == "-odd";
  };
  for (const Case& c : cases) {
    std::string joined;
    // The brackets keep arguments apart in the trace: "games" and "more" show as [games][more].
    for (const std::string& a : c.Args) joined += "[" + a + "]";
    SCOPED_TRACE(joined);
    const CommandLine line = ParseCommandLine(c.Args, is_directory);
    EXPECT_EQ(line.What, c.What);
    // Directory and switches are compared for a run only; in the other rows they are fillers.
    if (c.What == Action::kRun) {
      EXPECT_EQ(line.SaveDir, c.Dir);
      EXPECT_EQ(line.Mouse, c.Mouse);
      EXPECT_EQ(line.Backup, c.Backup);
    }
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test and the message may go on after the expected words.
    if (c.What == Action::kRefuse) {
      // One line that names what was wrong.
      EXPECT_EQ(line.Message.rfind(c.Message, 0), 0u) << line.Message;
      EXPECT_EQ(line.Message.find('\n'), std::string::npos);
    }
  }
}

TEST(CommandLine, UsageAndVersion) {
  EXPECT_EQ(UsageText().rfind("Usage: morvaken [OPTION]... [DIR]\n", 0), 0u);
  for (const char* option : {"-h, --help", "-V, --version", "--no-mouse", "--no-backup"})
    EXPECT_NE(UsageText().find(option), std::string::npos) << option;
  EXPECT_EQ(VersionText().rfind("morvaken ", 0), 0u);
  EXPECT_EQ(VersionText().back(), '\n');
}

}  // namespace
}  // namespace morvaken
