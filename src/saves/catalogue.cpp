/*
 * Finds the file of each save slot and reads the names in it into the catalogue. The path
 * functions work from a directory listing alone and may return a path where nothing exists;
 * ScanSave's open decides whether the save is present. Reasons for skipping a file gather in
 * PassedOver, which PassedOverLines turns into text.
 */
#include "saves/catalogue.h"

#include <array>
#include <span>
#include <vector>

#include "saves/file_name.h"
#include "saves/save_file.h"

namespace morvaken {

namespace {

// Folds ASCII letters only, so other bytes must match exactly and the locale plays no part.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Save slot n's file among the directory's names (see SavePath).
std::string PathAmong(const std::vector<std::string>& names, const std::string& dir, int n) {
  const std::string proper = SaveFileName(n);
  std::string match;
  int matches = 0;
  for (const std::string& name : names) {
    // The exact name wins at once, even after other spellings were counted, so the listing's order
    // does not matter.
    if (name == proper) return dir + "/" + proper;
    if (SameIgnoringCase(name, proper)) {
      match = name;
      ++matches;
    }
  }
  return dir + "/" + (matches == 1 ? match : proper);
}

}  // namespace

std::string SavePath(FileAccess& files, const std::string& dir, int n) {
  return PathAmong(files.ListDirectory(dir), dir, n);
}

std::array<std::string, kSaveSlots> SavePaths(FileAccess& files, const std::string& dir) {
  const std::vector<std::string> names = files.ListDirectory(dir);
  std::array<std::string, kSaveSlots> paths;
  for (int n = 0; n < kSaveSlots; ++n) paths[static_cast<size_t>(n)] = PathAmong(names, dir, n);
  return paths;
}

std::string PassedOverLines(const SaveCatalogue& catalogue) {
  std::string lines;
  for (const auto& [name, why] : catalogue.PassedOver)
    lines += "morvaken: " + name + ": " + why + "\n";
  return lines;
}

bool ScanSave(FileAccess& files, const std::string& path, int n, SaveCatalogue& catalogue) {
  // Cleared before anything can fail, so each early return leaves the slot marked absent. The
  // party entries are rewritten only after the head has been read.
  catalogue.SaveNames[n].clear();
  // One open serves as the existence test and the scan.
  SaveFile file(files, path, FileUse::kScan, SaveFile::IfPresent{});
  if (!file.Present()) {
    // A save that is there but cannot be written (a read-only file system, a read-only file) is
    // absent to the picker; the user is told why once the run is over.
    const FileError& why = file.Missing();
    // A missing file is just an empty slot and gets no note. Assigning by file name means a
    // repeated scan replaces the note instead of adding another.
    if (why.Number != file_errors::kNoSuchFile && !why.NotAFile)
      catalogue.PassedOver[FileNameOf(path)] =
          "cannot be opened for writing (" + why.Reason + "); passed over";
    return false;
  }
  // Must come before ReadHead, which is given a buffer of kScanSize bytes to fill.
  if (file.Size() < kScanSize) {
    catalogue.PassedOver[FileNameOf(path)] =
        WithThousands(file.Size()) + " bytes, too short to be a saved game; passed over";
    return false;
  }
  std::array<uint8_t, kScanSize> head{};
  file.ReadHead(head);
  file.Close();
  const std::span<const uint8_t> bytes(head);
  catalogue.SaveNames[n] = DecodeSaveName(bytes.first(kSaveNameSize));
  for (int k = 0; k < kPartySlots; ++k) {
    // The span runs on to the end of the head, and subspan checks no bounds: kScanSize has to
    // cover the last slot's in-use byte and name.
    const auto record = bytes.subspan(static_cast<size_t>(RecordOffset(k)));
    const bool in_use = record[kInUseOffset] != 0;
    catalogue.CharInUse[n][k] = in_use;
    // An unused slot gets an empty name, which also wipes one left by an earlier scan.
    catalogue.CharNames[n][k] =
        in_use ? DecodeCharName(record.subspan(kCharNameOffset, kCharNameSize)) : std::string();
  }
  return true;
}

}  // namespace morvaken
