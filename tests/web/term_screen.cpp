// term_screen: runs the terminal build in a pseudo-terminal, presses the given keys and prints the
// screen the terminal then shows as JSON, so the browser tests can hold the web page's screen
// against the terminal's, cell for cell, after the same keys.
//
//   term_screen --program PATH --dir DIR [KEY...]
//
// A KEY is a name (Enter Esc Tab BackTab Backspace Up Down Left Right Home End PgUp PgDn Insert
// Delete F1..F12), "Alt+c" (Esc and c, as a terminal sends Alt), "=text": the text as typed,
// UTF-8, or "put:NAME:FILE": no key, but FILE copied over DIR/NAME, as another program writing the
// save meanwhile. After the start and after every key the screen is let settle. Prints
//   {"running":B,"exitCode":N|null,"cursor":[col,row]|null,
//    "rows":["...",...],"fg":[[...],...],"bg":[[...],...],"blink":[[...],...]}
// with the colours as text-palette indexes 0..15 (light grey on black for a terminal default).
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "pty_harness.h"

namespace {

using morvaken::e2e::Key;
using morvaken::e2e::PtyProgram;

constexpr int kStartMs = 10000;
constexpr int kSettleMaxMs = 5000;

void Press(PtyProgram& program, const std::string& dir, const std::string& key) {
  static const std::map<std::string, Key> kNamed = {{"Enter", Key::kEnter},
                                                    {"Esc", Key::kEsc},
                                                    {"Tab", Key::kTab},
                                                    {"BackTab", Key::kBackTab},
                                                    {"Backspace", Key::kBackspace},
                                                    {"Up", Key::kUp},
                                                    {"Down", Key::kDown},
                                                    {"Left", Key::kLeft},
                                                    {"Right", Key::kRight},
                                                    {"Home", Key::kHome},
                                                    {"End", Key::kEnd},
                                                    {"PgUp", Key::kPgUp},
                                                    {"PgDn", Key::kPgDn},
                                                    {"Insert", Key::kInsert},
                                                    {"Delete", Key::kDelete},
                                                    {"F1", Key::kF1},
                                                    {"F2", Key::kF2},
                                                    {"F3", Key::kF3},
                                                    {"F4", Key::kF4},
                                                    {"F5", Key::kF5},
                                                    {"F6", Key::kF6},
                                                    {"F7", Key::kF7},
                                                    {"F8", Key::kF8},
                                                    {"F9", Key::kF9},
                                                    {"F10", Key::kF10},
                                                    {"F11", Key::kF11},
                                                    {"F12", Key::kF12}};
  if (auto named = kNamed.find(key); named != kNamed.end()) {
    program.SendKey(named->second);
  } else if (key.size() == 5 && key.rfind("Alt+", 0) == 0) {
    program.SendAlt(key[4]);
  } else if (key.rfind("put:", 0) == 0 && key.find(':', 4) != std::string::npos) {
    const size_t colon = key.find(':', 4);
    std::filesystem::copy_file(key.substr(colon + 1),
                               std::filesystem::path(dir) / key.substr(4, colon - 4),
                               std::filesystem::copy_options::overwrite_existing);
  } else if (key.size() > 1 && key[0] == '=') {
    program.SendKeys(key.substr(1));
  } else {
    throw std::runtime_error("unknown key " + key);
  }
}

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A cell as the page would paint it: a bright colour a terminal shows as bold is the bright one,
// reverse swaps, the terminal's default is light grey on black.
void Colours(const morvaken::e2e::ScreenCell& cell, int& fg, int& bg) {
  fg = cell.Fg >= 0 ? cell.Fg : 7;
  bg = cell.Bg >= 0 ? cell.Bg : 0;
  if (cell.Bold && fg < 8) fg += 8;
  if (cell.Reverse) std::swap(fg, bg);
  fg &= 15;
  bg &= 15;
}

// Appends `item` to a JSON list held in `list`, a comma first when it is not the list's first.
void Append(std::string& list, const std::string& item) {
  if (!list.empty()) list += ',';
  list += item;
}

std::string ScreenJson(const PtyProgram& program) {
  std::string rows, fgs, bgs, blinks;
  for (int row = 1; row <= program.Rows(); ++row) {
    std::string text, fg, bg, blink;
    for (int col = 1; col <= program.Cols(); ++col) {
      const auto cell = program.Cell(col, row);
      const bool empty = cell.Chars.empty() || cell.Chars[0] == static_cast<char32_t>(-1);
      text += empty ? std::string(" ") : morvaken::e2e::Utf8(cell.Chars.substr(0, 1));
      int f = 0, b = 0;
      Colours(cell, f, b);
      Append(fg, std::to_string(f));
      Append(bg, std::to_string(b));
      Append(blink, cell.Blink ? "1" : "0");
    }
    Append(rows, JsonString(text));
    Append(fgs, "[" + fg + "]");
    Append(bgs, "[" + bg + "]");
    Append(blinks, "[" + blink + "]");
  }
  std::string cursor = "null";
  if (program.Running() && program.CursorVisible()) {
    cursor = "[" + std::to_string(program.CursorCol());
    cursor += "," + std::to_string(program.CursorRow()) + "]";
  }
  std::string json = "{\"rows\":[" + rows + "]";
  json += ",\"fg\":[" + fgs + "]";
  json += ",\"bg\":[" + bgs + "]";
  json += ",\"blink\":[" + blinks + "]";
  json += ",\"cursor\":" + cursor;
  return json;
}

int Run(int argc, char** argv) {
  std::string program_path, dir;
  std::vector<std::string> keys;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--program" || arg == "--dir") && i + 1 < argc) {
      (arg == "--program" ? program_path : dir) = argv[++i];
    } else {
      keys.push_back(arg);
    }
  }
  if (program_path.empty() || dir.empty())
    throw std::runtime_error("--program and --dir are needed");

  // Absolute, as it starts in --dir.
  PtyProgram program(
      morvaken::e2e::LaunchIn(std::filesystem::absolute(program_path).string(), dir));
  // Its full screen, or the lines of a program that ends at once ("No saved games found.").
  if (!program.WaitUntil([&] { return program.AltScreen() || !program.RawOutput().empty(); },
                         kStartMs))
    throw std::runtime_error("the program showed nothing");
  program.WaitSettled(300, kSettleMaxMs);
  if (!program.AltScreen() && !program.WaitExit())
    throw std::runtime_error("the program did not bring up its screen:\n" + program.ScreenText());
  for (const std::string& key : keys) {
    Press(program, dir, key);
    program.WaitSettled(200, kSettleMaxMs);
  }
  std::string json = ScreenJson(program);
  if (program.Running()) {
    json += ",\"running\":true,\"exitCode\":null}";
  } else {
    const auto status = program.WaitExit();
    json += ",\"running\":false,\"exitCode\":";
    json += status && status->Exited ? std::to_string(status->Code) : std::string("null");
    json += "}";
  }
  std::puts(json.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "term_screen: %s\n", e.what());
    return 1;
  }
}
