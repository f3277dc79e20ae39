/*
 * Loads a terminal's terminfo entry through curses and copies out the strings its arrow and
 * backspace keys send.
 */
#include "terminfo_keys.h"

#include <curses.h>
#include <term.h>

#include <stdexcept>

namespace morvaken::bench {

KeyBytes LoadKeys(const std::string& term) {
  int error = 0;
  if (setupterm(const_cast<char*>(term.c_str()), -1, &error) != OK)
    throw std::runtime_error("no terminfo entry for " + term);
  auto cap = [](const char* name) {
    const char* value = tigetstr(const_cast<char*>(name));
    if (value == nullptr || value == reinterpret_cast<const char*>(-1))
      throw std::runtime_error(std::string("terminfo lacks ") + name);
    return std::string(value);
  };
  KeyBytes keys{cap("kcuu1"), cap("kcud1"), cap("kcub1"), cap("kcuf1"), cap("kbs")};
  // The values are already copied into keys; pointers from tigetstr may not outlive the entry.
  del_curterm(cur_term);
  return keys;
}

}  // namespace morvaken::bench
