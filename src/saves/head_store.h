// Storing a head without undoing what another program wrote meanwhile (the game saving from
// DOSBox, a second editor, a copy put in place). Every look at the file is a fresh open of the
// file at the path at that moment, so a save replaced by a rename is read and written as the new
// file, never as the old one; and the head is written only through an open that has just read it
// back and found it as agreed, with nothing in between.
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
  // Opens the file now at `path` for the store and reads its head. Failures end the program: 2 or
  // 5 when it cannot be opened, 100 when it has become shorter than a head.
  HeadStore(FileAccess& files, const std::string& path);

  // The head as the file held it when it was opened.
  const HeadImage& Current() const { return current_; }
  // The file's length when it was opened.
  int64_t Size() const { return file_.Size(); }
  // Writes the bytes where `head` differs from Current() over the file's head, flushes and closes
  // it. Should the write stop partway, what the file held there is put back; a file changed
  // meanwhile ends the program (SaveFile::WriteHead).
  void Write(const HeadImage& head);
  // Closes it without writing, reporting a failure; a HeadStore dropped without either closes
  // quietly.
  void Close();

 private:
  SaveFile file_;
  HeadImage current_{};
};

// The head of the file now at `path`, read through an open of its own.
HeadImage ReadHeadForStore(FileAccess& files, const std::string& path);

}  // namespace morvaken
