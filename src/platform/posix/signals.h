// The signals while the full screen is up. Every signal that ends the process first gives the
// terminal back (from bytes prepared beforehand, as ncurses cannot run inside a handler); resizing,
// suspending and continuing are only noted, in a pipe that the key wait polls beside the keyboard.
#pragma once

#include <string>

namespace morvaken::posix {

// What TakeSignalEvents reports.
inline constexpr int kResized = 1, kSuspendAsked = 2, kContinued = 4;

// Installs the handlers for as long as it lives, and gives the old ones back at its end. One at a
// time.
class SignalRoute {
 public:
  // `tty_fd`: the terminal whose modes a handler puts back. Throws std::runtime_error, with
  // nothing left installed or open, when the event pipe cannot be made.
  explicit SignalRoute(int tty_fd);
  ~SignalRoute();
  SignalRoute(const SignalRoute&) = delete;
  SignalRoute& operator=(const SignalRoute&) = delete;

  // The pipe's reading end, readable once a signal has been noted; -1 when there is none.
  int EventFd() const;
  // SIGTSTP was not ignored on entry (a shell with job control).
  bool CanSuspend() const;
};

// The signals noted since the last call, as kResized | kSuspendAsked | kContinued.
int TakeSignalEvents();

// A terminfo string of the current terminal without its padding marks ("$<5>"), or "" when the
// terminal lacks it.
std::string TerminfoString(const char* name);

// The bytes that switch the terminal's mouse reporting off, which the restore sequence then
// includes; "" while it is not on. Before PrepareRestoreSequence.
void SetMouseOffSequence(const std::string& bytes);
// Prepares the bytes that leave the full screen of a terminal of `rows` rows, from the current
// terminfo entry; again after each resize, as they move to the bottom row.
void PrepareRestoreSequence(int rows);
// Whether an ending signal writes them (only while the full screen is up).
void ArmRestore(bool armed);

}  // namespace morvaken::posix
