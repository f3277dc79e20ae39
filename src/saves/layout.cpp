#include "saves/layout.h"

namespace morvaken {

std::string SaveFileName(int n) { return "EOBDATA" + std::to_string(n) + ".SAV"; }

}  // namespace morvaken
