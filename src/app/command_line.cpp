/*
 * Turns the program's arguments into one CommandLine value for main to act on, and holds the help
 * and version texts. Nothing is printed here: a refusal goes back as an action with its message.
 * The arguments are read once from left to right, and the first help, version or refusal ends the
 * reading, so what follows it is not looked at. Whether a path is a directory is asked through the
 * function the caller passes in.
 */
#include "app/command_line.h"

#include "base/printable.h"
#include "base/version.h"

namespace morvaken {
namespace {

// An argument in quotes, its control characters shown rather than sent to the terminal.
std::string Quoted(const std::string& arg) {
  std::string out(1, '\'');
  out += Printable(arg);
  out += '\'';
  return out;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::function<bool(const std::string&)>& is_directory) {
  CommandLine line;
  auto refuse = [&line](std::string message) {
    line.What = CommandLine::Action::kRefuse;
    line.Message = "morvaken: " + std::move(message) + " (see 'morvaken --help')";
    return line;
  };
  bool options_done = false;
  bool have_dir = false;
  for (const std::string& arg : args) {
    if (!options_done && arg == "--") {
      // From here on an argument that starts with a dash is taken as a directory: `-- --help`
      // tests a directory named --help.
      options_done = true;
    } else if (!options_done && (arg == "-h" || arg == "--help")) {
      line.What = CommandLine::Action::kHelp;
      return line;
    } else if (!options_done && (arg == "-V" || arg == "--version")) {
      line.What = CommandLine::Action::kVersion;
      return line;
    } else if (!options_done && arg == "--no-mouse") {
      line.Mouse = false;
    } else if (!options_done && arg == "--no-backup") {
      line.Backup = false;
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      // A lone - has size 1, so it does not come here but is tested as a directory name.
      return refuse("unknown option " + Quoted(arg));
    } else if (have_dir) {
      return refuse("one directory only: " + Quoted(arg) + " is a second one");
    } else {
      if (!is_directory(arg)) return refuse(Quoted(arg) + " is not a directory");
      line.SaveDir = arg;
      have_dir = true;
    }
  }
  return line;
}

// Ends in a newline, since main writes it with fputs, which adds none.
std::string UsageText() {
  return "Usage: morvaken [OPTION]... [DIR]\n"
         "Edit the characters in the Eye of the Beholder II saved games EOBDATA0.SAV to\n"
         "EOBDATA5.SAV in DIR, or in the current directory. The terminal must be at least\n"
         "80x24; the manual page (man 6 morvaken) has the keys.\n"
         "\n"
         "  --no-mouse     leave the mouse to the terminal (its own text selection)\n"
         "  --no-backup    store without first keeping the save as EOBDATAn.BAK\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit\n";
}

std::string VersionText() {
  return std::string("morvaken ") + kVersion + "\n";
}

}  // namespace morvaken
