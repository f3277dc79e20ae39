// Storing a head without undoing what another program wrote meanwhile (the game saving from
// DOSBox, a second editor, a copy put in place): the file is opened for the store and its head
// read again through that same open file, so the caller can compare it with the head as loaded
// before anything is written; the write then goes through the same file.
#pragma once

#include <string>

#include "saves/file_access.h"
#include "saves/layout.h"
#include "saves/save_file.h"

namespace morvaken {

enum class HeadChange {
  kNone,       // the head is as loaded
  kElsewhere,  // the saved-game name or other party members changed, record k did not
  kOwnRecord,  // record k changed, perhaps more besides
};

// How `now` differs from `as_loaded`, seen from party slot k.
HeadChange CompareHeads(const HeadImage& as_loaded, const HeadImage& now, int k);

class HeadStore {
 public:
  // Opens the save for the store and reads its head. Failures end the program: 2 or 5 when it
  // cannot be opened, 100 when it has become shorter than a head.
  HeadStore(FileAccess& files, const std::string& path);

  // The head as the file held it at the last read.
  const HeadImage& Current() const { return current_; }
  // Reads the head again, for when the user took a while to decide.
  void Reread();
  // Writes `head` over the file's head and flushes it. Should the write stop partway, what the
  // file held just before (Current()) is put back.
  void Write(const HeadImage& head);
  // Closes it, reporting a failure; a HeadStore dropped without Close() closes quietly.
  void Close();

 private:
  SaveFile file_;
  HeadImage current_{};
};

}  // namespace morvaken
