// The window that says the backup could not be made, in the exit menu's place: S stores without
// one, Q quits without saving, C or Esc goes on editing.
#pragma once

#include <string>
#include <vector>

#include "editor/store_check.h"
#include "session/session.h"

namespace morvaken {

// `backup_name` the backup's file name, `reason` the system's words for what stood in the way.
StoreChoice AskAboutBackup(Session& s, const std::string& backup_name, const std::string& reason);

// `text` broken at blanks into lines of at most `width` characters, at most `most` of them (the
// last one cut short when there is more).
std::vector<std::string> WrapWords(const std::string& text, size_t width, size_t most);

}  // namespace morvaken
