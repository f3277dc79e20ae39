// The save catalogue: the names of every saved game in the directory and of its party members.
#pragma once

#include <array>
#include <string>

#include "saves/file_access.h"
#include "saves/layout.h"

namespace morvaken {

// Indexed [save slot] and [save slot][party slot]; an empty name marks a missing or unnamed save,
// or an empty party slot.
struct SaveCatalogue {
  SaveNameList SaveNames;
  CharNameTable CharNames;
};

// The path of save slot n's file in `dir`: EOBDATAn.SAV, or when that does not exist, the one
// file whose name matches it regardless of case (saves copied from a CD are often lower case).
// With two or more such files the slot keeps its proper name, which does not exist: absent.
std::string SavePath(FileAccess& files, const std::string& dir, int n);
// The same for all six slots, from one look at the directory.
std::array<std::string, kSaveSlots> SavePaths(FileAccess& files, const std::string& dir);

// Reads the names of save n, from the file at `path`, into the catalogue. False when the file is
// absent (it cannot be opened for reading and writing); its saved-game name is cleared then, which
// is what marks it absent.
bool ScanSave(FileAccess& files, const std::string& path, int n, SaveCatalogue& catalogue);

}  // namespace morvaken
