// Key scripts for the scripted terminal, readable in tables of cases: plain characters are typed
// as they stand; <Name> is one named key (<Up>, <Enter>, <Esc>, <BS>, <F1>, ...); <n> is the raw
// key code n.
#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "screen/scripted_terminal.h"

namespace morvaken {

inline void FeedKeys(ScriptedTerminal& term, std::string_view script) {
  struct Named {
    std::string_view name;
    int code;
    bool extended;
  };
  static constexpr Named kNamed[] = {
      {"Home", keys::kHome, true},     {"Up", keys::kUp, true},
      {"PgUp", keys::kPgUp, true},     {"Left", keys::kLeft, true},
      {"Right", keys::kRight, true},   {"End", keys::kEnd, true},
      {"Down", keys::kDown, true},     {"PgDn", keys::kPgDn, true},
      {"Ins", keys::kInsert, true},    {"Del", keys::kDelete, true},
      {"F1", keys::kF1, true},         {"F10", keys::kF10, true},
      {"Enter", keys::kEnter, false},  {"Esc", keys::kEsc, false},
      {"BS", keys::kBackspace, false}, {"Tab", keys::kTab, false},
  };
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '<') {
      term.Key(static_cast<unsigned char>(script[i]));
      continue;
    }
    const size_t close = script.find('>', i);
    if (close == std::string_view::npos) throw std::invalid_argument("key script: no '>'");
    const std::string_view name = script.substr(i + 1, close - i - 1);
    i = close;
    bool found = false;
    for (const Named& n : kNamed) {
      if (n.name != name) continue;
      if (n.extended)
        term.Extended(n.code);
      else
        term.Key(n.code);
      found = true;
      break;
    }
    if (found) continue;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos)
      throw std::invalid_argument("key script: unknown key <" + std::string(name) + ">");
    term.Key(std::atoi(std::string(name).c_str()));
  }
}

}  // namespace morvaken
