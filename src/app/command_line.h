// The command line: `morvaken [OPTION]... [DIR]`: -h/--help, -V/--version, --no-mouse and
// --no-backup.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace morvaken {

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kRefuse };
  Action What = Action::kRun;
  std::string SaveDir = ".";  // for kRun
  bool Mouse = true;          // --no-mouse: leave the pointer to the terminal's own selection
  bool Backup = true;         // --no-backup: store without keeping EOBDATAn.BAK first
  std::string Message;        // for kRefuse: one line for standard error, without the newline;
                              // the arguments in it are Printable
};

// `args` without the program's name; `is_directory` tells whether a path names a directory.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::function<bool(const std::string&)>& is_directory);

// What -h prints on standard output, and -V.
std::string UsageText();
std::string VersionText();

}  // namespace morvaken
