// Save-file access on POSIX systems: open, pread, pwrite, fsync and close, links followed only
// when trusted.
#pragma once

#include "saves/file_access.h"

namespace morvaken {

class PosixFiles : public FileAccess {
 public:
  std::unique_ptr<OpenFile> OpenExisting(const std::string& path, FileError& error) override;
  bool StateAt(const std::string& path, FileState& state, FileError& error) override;
  std::vector<std::string> ListDirectory(const std::string& dir) override;
  bool IsDirectory(const std::string& path) override;
  // In posix_backup.cpp.
  std::unique_ptr<PendingBackup> WriteBackup(const std::string& backup_path,
                                             std::span<const uint8_t> bytes,
                                             const std::string& save_path,
                                             FileError& error) override;
};

// The report's error number for an errno value.
int ErrorNumber(int err);

}  // namespace morvaken
