// The fastest answer a program can give to a key in a pseudo-terminal: raw mode, and every byte
// read is written straight back. The benchmark sets MORVAKEN's key-to-screen latency beside it.
// Ctrl+D, end of file or a hang-up ends it.
#include <termios.h>
#include <unistd.h>

int main() {
  termios saved{};
  const bool is_tty = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (is_tty) {
    termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  char buffer[256];
  for (;;) {
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    bool end = false;
    ssize_t keep = 0;
    for (; keep < got; ++keep) {
      if (buffer[keep] == 4) {
        end = true;
        break;
      }
    }
    if (keep > 0 && write(STDOUT_FILENO, buffer, static_cast<size_t>(keep)) < 0) break;
    if (end) break;
  }
  if (is_tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}
