// MORVAKEN: a character editor for the saved games of Eye of the Beholder II.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/main_cycle.h"
#include "base/printable.h"
#include "base/program_end.h"
#include "platform/platform.h"
#include "screen/spoken.h"
#include "session/session.h"

namespace {

// Lines for standard error, each ended by a newline, with whatever came from outside (a file
// name) Printable.
std::string PrintableLines(const std::string& text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const size_t stop = end == std::string::npos ? text.size() : end;
    out += morvaken::Printable(std::string_view(text).substr(at, stop - at));
    if (end != std::string::npos) out += '\n';
    at = stop + 1;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace morvaken;
  FileAccess& files = PlatformFiles();
  const CommandLine line =
      ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc),
                       [&files](const std::string& path) { return files.IsDirectory(path); });
  switch (line.What) {
    case CommandLine::Action::kHelp:
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    case CommandLine::Action::kVersion:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case CommandLine::Action::kRefuse:
      std::fprintf(stderr, "%s\n", line.Message.c_str());
      return 2;
    case CommandLine::Action::kRun:
      break;
  }

  int exit_code = 0;
  ProgramEnd end;
  std::string passed_over;  // saves the picker could not offer, told of once the run is over
  std::string stored;       // what the run stored, and where the backups are
  // The terminal is given back (by Leave, or by its destructor while an exception unwinds)
  // before anything is printed, so the user can read it on the normal screen.
  try {
    const std::unique_ptr<DeviceTerminal> terminal = OpenPlatformTerminal({line.Mouse});
    Session session(*terminal, files);
    session.SaveDir = line.SaveDir;
    session.KeepBackups = line.Backup;
    try {
      exit_code = RunMainCycle(session);
    } catch (const ProgramEnd& thrown) {
      end = thrown;
      exit_code = end.ExitCode;
    }
    // Said before the screen is given back, where a reader is told it; nothing on a terminal.
    terminal->Speak(SpokenEnd(end));
    passed_over = PassedOverLines(session);
    stored = StoredLines(session.Stored);
    terminal->Leave();
  } catch (const std::exception& e) {
    // The message may quote what came from outside (TERM, a file name).
    std::fprintf(stderr, "morvaken: %s\n", Printable(e.what()).c_str());
    return 1;
  } catch (...) {
    std::fputs("morvaken: unexpected error\n", stderr);
    return 1;
  }
  // The report stays exactly as it is on standard output; which file, and why, go to standard
  // error.
  std::fputs(end.Words.c_str(), stdout);
  std::fflush(stdout);
  std::fputs(PrintableLines(end.Detail).c_str(), stderr);
  std::fputs(PrintableLines(passed_over).c_str(), stderr);
  std::fputs(PrintableLines(stored).c_str(), stderr);
  return exit_code;
}
