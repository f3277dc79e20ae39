// Save-file access on Windows: CreateFileW and positioned ReadFile / WriteFile, with the system's
// errors turned into the report's numbers.
#pragma once

#include <windows.h>

#include <string>

#include "saves/file_access.h"

namespace morvaken {

// The report's number for a GetLastError code.
int ErrorNumberForWin32(DWORD error);
// The system's words for it, in UTF-8, without the line break FormatMessage ends them with.
std::string Win32ErrorText(DWORD error);

std::wstring WidenUtf8(const std::string& text);
std::string NarrowToUtf8(const std::wstring& text);

class WindowsFiles : public FileAccess {
 public:
  std::unique_ptr<OpenFile> OpenExisting(const std::string& path, FileError& error) override;
  bool StateAt(const std::string& path, FileState& state, FileError& error) override;
  std::vector<std::string> ListDirectory(const std::string& dir) override;
  bool IsDirectory(const std::string& path) override;
  // In windows_backup.cpp.
  std::unique_ptr<PendingBackup> WriteBackup(const std::string& backup_path,
                                             std::span<const uint8_t> bytes,
                                             const std::string& save_path,
                                             FileError& error) override;
};

}  // namespace morvaken
