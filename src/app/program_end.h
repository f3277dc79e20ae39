// How the program ends from deep inside (no save file, a file error): thrown up to the entry point,
// which gives the terminal back and then prints the words for the user.
#pragma once

#include <string>

namespace morvaken {

struct ProgramEnd {
  int ExitCode = 0;
  std::string Words;  // printed on the normal terminal after the full screen is left
};

}  // namespace morvaken
