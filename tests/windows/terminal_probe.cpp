// terminal_probe: the real console terminal on its own, for the end-to-end check in a pty. Draws a
// framed screen, then shows every key read as "char,code" on row 4 until x; after leaving prints
// the keys on standard output, and the console's input mode before, while and after it ran. The
// size notice's Esc ends it with exit code 0 and "left", unless started with --editing (the
// terminal is told a character is open). --no-mouse opens the terminal without the mouse.
#include <windows.h>

#include <cstdio>
#include <string>

#include "base/program_end.h"
#include "platform/platform.h"
#include "screen/console.h"

namespace {

// The console input's mode, as "0x..."; "none" when it cannot be read.
std::string InputMode() {
  HANDLE input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  const bool read = input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode);
  if (input != INVALID_HANDLE_VALUE) CloseHandle(input);
  if (!read) return "none";
  char text[16];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(mode));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace morvaken;
  std::string keys_read;
  bool editing = false;
  TerminalOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--editing") editing = true;
    if (std::string(argv[i]) == "--no-mouse") options.Mouse = false;
  }
  const std::string mode_before = InputMode();
  std::string mode_while;
  try {
    auto terminal = OpenPlatformTerminal(options);
    mode_while = InputMode();
    if (editing) terminal->SetEditing(true);
    Console con;
    con.TextBackground(1);
    con.TextColor(15);
    con.GotoXY(1, 1);
    con.WriteChar(201);
    for (int i = 0; i < 20; ++i) con.WriteChar(205);
    con.WriteChar(187);
    con.TextColor(14);
    con.GotoXY(3, 2);
    con.Write("PROBE \x18\x19\xB0\xB1\xB2");
    con.TextBackground(4);
    con.TextColor(15 + 16);
    con.GotoXY(3, 3);
    con.Write("blinking");
    con.TextBackground(0);
    con.TextColor(7);
    try {
      for (;;) {
        con.GotoXY(1, 4);
        con.Write("keys:");
        con.Write(keys_read);
        terminal->Show(con);
        const KeyPress press = terminal->ReadKey();
        const int key = press.LastKey;
        const int code = press.LastScan;
        if (key == 'x') break;
        keys_read += ' ';
        keys_read += std::to_string(key);
        keys_read += ',';
        keys_read += std::to_string(code);
      }
    } catch (const ProgramEnd& end) {
      terminal->Leave();
      std::printf("left %d\n", end.ExitCode);
      return end.ExitCode;
    }
    terminal->Leave();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "terminal_probe: %s\n", e.what());
    return 1;
  }
  std::printf("keys:%s\n", keys_read.c_str());
  std::printf("mode %s %s %s\n", mode_before.c_str(), mode_while.c_str(), InputMode().c_str());
  return 0;
}
