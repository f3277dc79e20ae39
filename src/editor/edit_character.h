// The editing loop over the sheet's 22 fields, and its exit menu.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/session.h"

namespace morvaken {

void EditCharacter(Session& s);

// Leading blanks, an optional sign, decimal digits or "$" and hexadecimal digits, signed 32-bit.
// Empty on failure.
std::optional<int32_t> ParseNumber(std::string_view text);

}  // namespace morvaken
