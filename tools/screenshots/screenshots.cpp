// screenshots: runs a program in a pseudo-terminal, presses the given keys, and draws the screen
// the terminal then shows into a PNG picture with a Linux console font.
//
//   screenshots --program PATH --dir DIR --out FILE.png [--keys "Enter PgDn Down ..."]
//               [--font FONT.psf.gz] [--scale N]
//
// A key is a name (Enter Esc Tab Backspace Up Down Left Right Home End PgUp PgDn F1..F10) or a
// single character, sent as typed. After the start and after every key the screen is let settle.
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cell_image.h"
#include "psf_font.h"
#include "pty_harness.h"

namespace {

using morvaken::e2e::Key;
using morvaken::e2e::PtyProgram;

// A VGA-shaped font that has every line, shade and arrow character of code page 437.
constexpr const char* kDefaultFont = "/usr/share/consolefonts/FullCyrSlav-VGA16.psf.gz";
constexpr int kStartMs = 10000;
constexpr int kSettleMaxMs = 5000;

struct Options {
  std::string Program, Dir, Out, Font = kDefaultFont;
  std::vector<std::string> Keys;
  int Scale = 1;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) throw std::runtime_error("missing value after " + flag);
    const std::string value = argv[++i];
    if (flag == "--program") {
      o.Program = value;
    } else if (flag == "--dir") {
      o.Dir = value;
    } else if (flag == "--out") {
      o.Out = value;
    } else if (flag == "--font") {
      o.Font = value;
    } else if (flag == "--scale") {
      o.Scale = std::stoi(value);
    } else if (flag == "--keys") {
      std::istringstream words(value);
      for (std::string key; words >> key;) o.Keys.push_back(key);
    } else {
      throw std::runtime_error("unknown option " + flag);
    }
  }
  if (o.Program.empty() || o.Dir.empty() || o.Out.empty())
    throw std::runtime_error("--program, --dir and --out are needed");
  if (o.Scale < 1 || o.Scale > 8) throw std::runtime_error("--scale must be 1 to 8");
  return o;
}

void Press(PtyProgram& program, const std::string& key) {
  static const std::map<std::string, Key> kNamed = {
      {"Enter", Key::kEnter}, {"Esc", Key::kEsc},
      {"Tab", Key::kTab},     {"Backspace", Key::kBackspace},
      {"Up", Key::kUp},       {"Down", Key::kDown},
      {"Left", Key::kLeft},   {"Right", Key::kRight},
      {"Home", Key::kHome},   {"End", Key::kEnd},
      {"PgUp", Key::kPgUp},   {"PgDn", Key::kPgDn},
      {"F1", Key::kF1},       {"F2", Key::kF2},
      {"F3", Key::kF3},       {"F4", Key::kF4},
      {"F5", Key::kF5},       {"F6", Key::kF6},
      {"F7", Key::kF7},       {"F8", Key::kF8},
      {"F9", Key::kF9},       {"F10", Key::kF10}};
  if (auto named = kNamed.find(key); named != kNamed.end()) {
    program.SendKey(named->second);
  } else if (key.size() == 1) {
    program.SendKeys(key);
  } else {
    throw std::runtime_error("unknown key " + key);
  }
}

// The emulator's cell in the program's own terms: a character and two of the 16 text colours.
screenshots::TextCell ToTextCell(const morvaken::e2e::ScreenCell& cell) {
  screenshots::TextCell out;
  if (!cell.Chars.empty() && cell.Chars[0] != static_cast<char32_t>(-1)) out.Ch = cell.Chars[0];
  int fg = cell.Fg >= 0 ? cell.Fg : 7;
  int bg = cell.Bg >= 0 ? cell.Bg : 0;
  if (cell.Bold && fg < 8) fg += 8;  // how a terminal of 8 colours shows the bright ones
  if (cell.Reverse) std::swap(fg, bg);
  out.Fg = static_cast<uint8_t>(fg & 15);
  out.Bg = static_cast<uint8_t>(bg & 15);
  return out;
}

void Run(const Options& o) {
  const screenshots::PsfFont font(o.Font);
  // Absolute, as it starts in --dir.
  PtyProgram program(morvaken::e2e::LaunchIn(std::filesystem::absolute(o.Program).string(), o.Dir));
  if (!program.WaitUntil([&] { return program.AltScreen(); }, kStartMs) ||
      !program.WaitSettled(300, kSettleMaxMs))
    throw std::runtime_error("the program did not bring up its screen:\n" + program.ScreenText());
  for (const std::string& key : o.Keys) {
    Press(program, key);
    program.WaitSettled(200, kSettleMaxMs);
  }
  if (!program.Running() || !program.AltScreen())
    throw std::runtime_error("the program ended before the picture:\n" + program.ScreenText());

  screenshots::CellGrid grid;
  grid.Cols = program.Cols();
  grid.Rows = program.Rows();
  for (int row = 1; row <= grid.Rows; ++row)
    for (int col = 1; col <= grid.Cols; ++col)
      grid.Cells.push_back(ToTextCell(program.Cell(col, row)));
  screenshots::WriteCellPng(o.Out, grid, font, o.Scale);
  std::printf("wrote %s (%dx%d cells, %d keys)\n", o.Out.c_str(), grid.Cols, grid.Rows,
              static_cast<int>(o.Keys.size()));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Run(ParseOptions(argc, argv));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "screenshots: %s\n", e.what());
    return 1;
  }
}
