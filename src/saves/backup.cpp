/*
 * Covers a save's backup from its name to the closing report. ReadWholeSave takes the bytes, and
 * PrepareBackup derives the path and passes them to FileAccess::WriteBackup, whose result is still
 * pending until it is placed. BackupTempPath and IsBackupTempName must keep to one format, because
 * the second recognises what the first made.
 */
#include "saves/backup.h"

#include <algorithm>
#include <cstdio>

#include "saves/save_file.h"

namespace morvaken {
namespace {

// More than any saved game holds: a file this large named like a save is not copied whole.
constexpr int64_t kLargestBackup = int64_t{64} << 20;

// The hexadecimal digits after the dot of a backup's temporary name.
constexpr size_t kTempDigits = 6;

// `upper` must be a capital letter. Only a to z in `like` gives lower case, so a digit or other
// sign yields the capital.
char InCaseOf(char like, char upper) {
  return like >= 'a' && like <= 'z' ? static_cast<char>(upper - 'A' + 'a') : upper;
}

}  // namespace

std::string BackupPath(const std::string& save_path) {
  const size_t slash = save_path.find_last_of("/\\");
  const size_t dot = save_path.find_last_of('.');
  std::string path = save_path;
  // A dot before the last slash belongs to a directory: saves.d/GAME becomes saves.d/GAME.BAK.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".BAK";
  static constexpr char kBak[] = "BAK";
  path.resize(dot + 1);
  // The result has three letters whatever the old extension's length. Positions past the end count
  // as capitals, so x.sa gives x.baK.
  for (size_t i = 0; i < 3; ++i) {
    const size_t at = dot + 1 + i;
    path += InCaseOf(at < save_path.size() ? save_path[at] : 'A', kBak[i]);
  }
  return path;
}

std::string BackupTempPath(const std::string& backup_path, unsigned long mix) {
  char tail[16];
  // The mask keeps the number to six digits, which `tail` and IsBackupTempName rely on: 0x1234ABCD
  // gives .34ABCD.
  std::snprintf(tail, sizeof tail, ".%06lX", mix & 0xFFFFFFul);
  return backup_path + tail;
}

bool IsBackupTempName(const std::string& name, const std::string& backup_name) {
  // Checked first, so that the index of the dot below is within `name`.
  if (name.size() != backup_name.size() + 1 + kTempDigits) return false;
  if (name.compare(0, backup_name.size(), backup_name) != 0 || name[backup_name.size()] != '.')
    return false;
  for (size_t i = backup_name.size() + 1; i < name.size(); ++i)
    if (!((name[i] >= '0' && name[i] <= '9') || (name[i] >= 'A' && name[i] <= 'F'))) return false;
  return true;
}

SaveCopy ReadWholeSave(FileAccess& files, const std::string& path) {
  SaveFile file(files, path, FileUse::kStore);
  SaveCopy copy;
  copy.Size = file.Size();
  // At least a head is allocated, since copy_n below reads kHeadSize bytes. Above the limit only
  // the head is kept, leaving Bytes shorter than Size.
  const int64_t keep =
      copy.Size > kLargestBackup ? kHeadSize : std::max<int64_t>(copy.Size, kHeadSize);
  copy.Bytes.resize(static_cast<size_t>(keep));
  file.ReadHead(copy.Bytes);
  file.Close();
  std::copy_n(copy.Bytes.begin(), kHeadSize, copy.Head.begin());
  return copy;
}

std::unique_ptr<PendingBackup> PrepareBackup(FileAccess& files, const std::string& save_path,
                                             const SaveCopy& copy, FileError& error) {
  // A mismatch marks a copy holding the head alone, which must not replace a whole backup.
  if (static_cast<int64_t>(copy.Bytes.size()) != copy.Size) {
    error = {file_errors::kShortWrite, "the file is too large to keep a copy of"};
    return nullptr;
  }
  const std::string backup_path = BackupPath(save_path);
  FileState save, backup;
  FileError absent;
  // Device and number together identify a file, whatever its name. A failed look, as when no
  // backup exists yet, is no error here, so its reason goes to `absent` and is dropped.
  if (files.StateAt(save_path, save, absent) && files.StateAt(backup_path, backup, absent) &&
      save.Device == backup.Device && save.Number == backup.Number) {
    error = {file_errors::kAccessDenied, "its name leads to the save's own file"};
    return nullptr;
  }
  return files.WriteBackup(backup_path, copy.Bytes, save_path, error);
}

std::string StoredLines(const StoreNotes& notes) {
  std::string lines;
  for (const StoreNote& note : notes) {
    if (!note.Stored) continue;
    lines += "morvaken: stored " + note.FileName + "; ";
    if (!note.Backup.empty())
      lines += "the file as it was before is in " + note.Backup +
               (note.AtRisk.empty() ? "" : ", which may not survive a crash: " + note.AtRisk);
    else
      lines +=
          "no backup, " + (note.NoBackup.empty() ? std::string("none was made") : note.NoBackup);
    lines += "\n";
  }
  return lines;
}

}  // namespace morvaken
