// The backup's temporary file, for the signal handlers: one that ends the process while the
// backup is being written removes it first, so none is ever left beside the saves.
#pragma once

namespace morvaken::posix {

// Unlinks the temporary file being written, if there is one. Async-signal-safe.
void RemovePendingTemp();

}  // namespace morvaken::posix
