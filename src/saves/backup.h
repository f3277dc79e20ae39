// The backup of a save, EOBDATAn.BAK beside it: the whole file as it was before the first store
// into it in a run, so a store that went wrong can be undone by putting it back.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "saves/file_access.h"
#include "saves/file_name.h"
#include "saves/layout.h"

namespace morvaken {

// The backup's path for the save at `save_path`: its extension turned into BAK, letter by letter
// in the save's own case (eobdata0.sav -> eobdata0.bak).
std::string BackupPath(const std::string& save_path);

// The temporary name a backup is written under before it is put in place: its path, a dot and
// six upper-case hexadecimal digits, the low 24 bits of `mix` (anything that varies by process
// and time; an exclusive create tells when the name is taken after all).
std::string BackupTempPath(const std::string& backup_path, unsigned long mix);
// True when `name` (a name in a directory, no path) is a temporary name of the backup named
// `backup_name`, as BackupTempPath makes them: what a run killed while writing a backup leaves.
bool IsBackupTempName(const std::string& name, const std::string& backup_name);

// A save as read for its backup.
struct SaveCopy {
  std::vector<uint8_t> Bytes;  // the whole file; only its head when it is too large to keep
  int64_t Size = 0;            // the file's length
  HeadImage Head{};
};

// The save as the file now at `path` holds it, read through an open of its own. Failures end the
// program as a store's look at the file does; one shorter than a head is error 100.
SaveCopy ReadWholeSave(FileAccess& files, const std::string& path);

// Writes the copy for the backup of the save at `save_path`, pending until the store puts it in
// place. Null with `error` set when it cannot be made (the reason then says what stood in the way):
// also when the backup's name is, or leads to, the save's own file, whose name the backup's rename
// would take (a save that is a link to its own backup's name).
std::unique_ptr<PendingBackup> PrepareBackup(FileAccess& files, const std::string& save_path,
                                             const SaveCopy& copy, FileError& error);

// What a run stored into one save, for the words at its end.
struct StoreNote {
  bool Stored = false;   // its head was written in this run
  std::string FileName;  // the save's file name
  std::string Backup;    // the backup's file name, once one was made
  std::string NoBackup;  // why there is none, otherwise
  std::string AtRisk;    // why the backup may not survive a crash: the directory's flush failed
};
using StoreNotes = std::array<StoreNote, kSaveSlots>;

// One line per save stored, in slot order, each ending in a line break; empty when none was.
std::string StoredLines(const StoreNotes& notes);

}  // namespace morvaken
