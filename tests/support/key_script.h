// Key scripts for the scripted terminal, readable in tables of cases: plain characters are typed
// as they stand; <Name> is one named key (<Up>, <Enter>, <Esc>, <BS>, <F1>, ...); <n> is the raw
// key code n. Pointer events name their cell: <Click 20,5>, <Double 20,5>, <WheelUp>,
// <WheelDown>.
#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/keys.h"
#include "screen/scripted_terminal.h"

namespace morvaken {

// The keys of a script as the program reads them: a character, or 0 and the extended code.
inline std::vector<KeyPress> ParseKeys(std::string_view script) {
  struct Named {
    std::string_view Name;
    int Code;
    bool Extended;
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
  auto press = [](int code, bool extended) {
    return extended ? ExtendedKey(code) : CharacterKey(code);
  };
  std::vector<KeyPress> out;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '<') {
      out.push_back(press(static_cast<unsigned char>(script[i]), false));
      continue;
    }
    const size_t close = script.find('>', i);
    if (close == std::string_view::npos) throw std::invalid_argument("key script: no '>'");
    const std::string_view name = script.substr(i + 1, close - i - 1);
    i = close;
    if (name == "WheelUp" || name == "WheelDown") {
      out.push_back(PointerKey(
          name == "WheelUp" ? Pointer::Action::kWheelUp : Pointer::Action::kWheelDown, 1, 1));
      continue;
    }
    if (name.starts_with("Click ") || name.starts_with("Double ")) {
      const bool twice = name.starts_with("Double ");
      const std::string cell(name.substr(name.find(' ') + 1));
      const size_t comma = cell.find(',');
      if (comma == std::string::npos)
        throw std::invalid_argument("key script: <" + std::string(name) + "> needs column,row");
      out.push_back(PointerKey(twice ? Pointer::Action::kDoubleClick : Pointer::Action::kClick,
                               std::atoi(cell.substr(0, comma).c_str()),
                               std::atoi(cell.substr(comma + 1).c_str())));
      continue;
    }
    bool found = false;
    for (const Named& n : kNamed) {
      if (n.Name != name) continue;
      out.push_back(press(n.Code, n.Extended));
      found = true;
      break;
    }
    if (found) continue;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos)
      throw std::invalid_argument("key script: unknown key <" + std::string(name) + ">");
    const int code = std::atoi(std::string(name).c_str());
    if (code > 255)
      throw std::invalid_argument("key script: <" + std::string(name) + "> is no byte");
    out.push_back(press(code, false));
  }
  return out;
}

inline void FeedKeys(ScriptedTerminal& term, std::string_view script) {
  for (const KeyPress& k : ParseKeys(script)) {
    // <0> stays a lone 0, as the raw code it names.
    if (k.IsPointer())
      term.Point(k.Point.What, k.Point.Column, k.Point.Row);
    else if (k.LastKey == 0 && k.LastScan != 0)
      term.Extended(k.LastScan);
    else
      term.Key(k.LastKey);
  }
}

}  // namespace morvaken
