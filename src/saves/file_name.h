// The name the user knows a file by.
#pragma once

#include <string>

namespace morvaken {

// The path without its directory.
inline std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace morvaken
