// The page's save files: the POSIX file access on the in-memory file system that holds the saves
// the user handed in, which tells the page each time a store is complete so it can write the file
// back to the user's folder or offer it as a download.
#pragma once

#include "platform/posix/posix_files.h"

namespace morvaken {

class WebFiles : public FileAccess {
 public:
  // Before each open the page refreshes the in-memory copy from the user's folder, where it has
  // one, so a store's check sees what another program wrote there meanwhile.
  std::unique_ptr<OpenFile> OpenExisting(const std::string& path, FileError& error) override;
  bool StateAt(const std::string& path, FileState& state, FileError& error) override {
    return files_.StateAt(path, state, error);
  }
  std::vector<std::string> ListDirectory(const std::string& dir) override {
    return files_.ListDirectory(dir);
  }
  bool IsDirectory(const std::string& path) override { return files_.IsDirectory(path); }
  // Kept in memory until placed; then the page writes it into the user's folder, beside the save,
  // where the save came from one; for opened files it offers the file as it was opened under the
  // backup's name.
  std::unique_ptr<PendingBackup> WriteBackup(const std::string& backup_path,
                                             std::span<const uint8_t> bytes,
                                             const std::string& save_path,
                                             FileError& error) override;

 private:
  PosixFiles files_;
};

}  // namespace morvaken
