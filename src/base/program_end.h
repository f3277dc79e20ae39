// How the program ends from deep inside (no save file, a file error, the user leaving the size
// notice, the page starting the program again on other saves): thrown up to the entry point,
// which gives the terminal back and then prints the words.
#pragma once

#include <string>

namespace morvaken {

struct ProgramEnd {
  int ExitCode = 0;
  std::string Words;   // for standard output, on the normal terminal after the full screen is left
  std::string Detail;  // for standard error, after Words ("morvaken: EOBDATA0.SAV: reason\n")
};

}  // namespace morvaken
