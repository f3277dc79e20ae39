// The save catalogue: the names of every saved game in the directory and of its party members.
#pragma once

#include <array>
#include <map>
#include <string>

#include "saves/file_access.h"
#include "saves/layout.h"

namespace morvaken {

// Indexed [save slot] and [save slot][party slot]; an empty save name marks a missing or unnamed
// save. A party slot is empty only when its in-use byte is 0: a character whose name bytes hold
// nothing the scan keeps is still a character, with an empty name.
struct SaveCatalogue {
  SaveNameList SaveNames;
  CharNameTable CharNames;
  std::array<std::array<bool, kPartySlots>, kSaveSlots> CharInUse{};
  // Files the scan passed over, by file name: why, as one line for the user once the program has
  // ended. Kept across scans, so each file is told of once.
  std::map<std::string, std::string> PassedOver;
};

// The lines of PassedOver, in file-name order, each ending in a line break.
std::string PassedOverLines(const SaveCatalogue& catalogue);

// The path of save slot n's file in `dir`: EOBDATAn.SAV, or when that does not exist, the one
// file whose name matches it regardless of case (saves copied from a CD are often lower case).
// With two or more such files the slot keeps its proper name, which does not exist: absent.
std::string SavePath(FileAccess& files, const std::string& dir, int n);
// The same for all six slots, from one look at the directory.
std::array<std::string, kSaveSlots> SavePaths(FileAccess& files, const std::string& dir);

// Reads the names of save n, from the file at `path`, into the catalogue. False when the file is
// absent (it cannot be opened for reading and writing), or too short to hold the names, which keeps
// one bad file from blocking the others (a note in PassedOver says so, as it does for a file that
// is there but cannot be opened for writing); its saved-game name is cleared then, which is what
// marks it absent.
bool ScanSave(FileAccess& files, const std::string& path, int n, SaveCatalogue& catalogue);

}  // namespace morvaken
