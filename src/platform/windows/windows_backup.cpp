// WindowsFiles::WriteBackup: a new file beside the backup's name, created exclusively, written and
// flushed, and held open until it is placed: moved over that name with MoveFileEx (replace,
// write-through), so the name holds either the old backup or the whole new one. A link at the name
// is replaced, not followed. While the handle is open, a later run's clean-up cannot open the file
// for itself alone, and so leaves it; what a killed run left, it can, and removes.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/windows/windows_files.h"
#include "saves/backup.h"

namespace morvaken {
namespace {

FileError ErrorFor(DWORD code) {
  return FileError{ErrorNumberForWin32(code), Win32ErrorText(code)};
}

// The console's close and log-off events end the process from another thread: the temporary file
// being written is removed first (shared for deletion, it goes when the handle closes).
std::wstring g_pending;
CRITICAL_SECTION g_pending_lock;
INIT_ONCE g_pending_once = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK InitLock(PINIT_ONCE, PVOID, PVOID*) {
  InitializeCriticalSection(&g_pending_lock);
  return TRUE;
}

BOOL WINAPI RemovePendingOnEnd(DWORD type) {
  if (type == CTRL_C_EVENT) return FALSE;  // a key here, not an end
  EnterCriticalSection(&g_pending_lock);
  if (!g_pending.empty()) DeleteFileW(g_pending.c_str());
  g_pending.clear();
  LeaveCriticalSection(&g_pending_lock);
  return FALSE;  // the other handlers, and then the default one, go on
}

void NotePending(const std::wstring& path) {
  InitOnceExecuteOnce(&g_pending_once, InitLock, nullptr, nullptr);
  EnterCriticalSection(&g_pending_lock);
  g_pending = path;
  LeaveCriticalSection(&g_pending_lock);
}

void ClearPending() {
  EnterCriticalSection(&g_pending_lock);
  g_pending.clear();
  LeaveCriticalSection(&g_pending_lock);
}

// A name no file in the directory is likely to have, made of the process and the clock.
std::wstring TempName(const std::string& backup_path, unsigned attempt) {
  return WidenUtf8(BackupTempPath(
      backup_path, GetTickCount() ^ (GetCurrentProcessId() << 12) ^ (attempt * 0x9E3779B9u)));
}

// Removes the temporary files of `backup_path` that killed runs left: opened for this run alone,
// which fails while another run holds one, and deleted as that handle closes.
void RemoveLeftovers(WindowsFiles& files, const std::string& backup_path) {
  const size_t slash = backup_path.find_last_of("/\\");
  const std::string dir = slash == std::string::npos ? "." : backup_path.substr(0, slash);
  const std::string backup_name =
      slash == std::string::npos ? backup_path : backup_path.substr(slash + 1);
  for (const std::string& name : files.ListDirectory(dir)) {
    if (!IsBackupTempName(name, backup_name)) continue;
    const HANDLE handle =
        CreateFileW(WidenUtf8(dir + "\\" + name).c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
}

class WindowsPendingBackup : public PendingBackup {
 public:
  WindowsPendingBackup(HANDLE handle, std::wstring temp, std::wstring backup)
      : handle_(handle), temp_(std::move(temp)), backup_(std::move(backup)) {}
  ~WindowsPendingBackup() override {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    DeleteFileW(temp_.c_str());
    CloseHandle(handle_);
    Done();
  }
  WindowsPendingBackup(const WindowsPendingBackup&) = delete;
  WindowsPendingBackup& operator=(const WindowsPendingBackup&) = delete;

  BackupPlaced Place(FileError& error) override {
    if (!MoveFileExW(temp_.c_str(), backup_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error = ErrorFor(GetLastError());
      return BackupPlaced::kNo;
    }
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    Done();
    return BackupPlaced::kYes;
  }

 private:
  static void Done() {
    ClearPending();
    SetConsoleCtrlHandler(RemovePendingOnEnd, FALSE);
  }

  HANDLE handle_;
  std::wstring temp_;
  std::wstring backup_;
};

}  // namespace

std::unique_ptr<PendingBackup> WindowsFiles::WriteBackup(const std::string& backup_path,
                                                         std::span<const uint8_t> bytes,
                                                         const std::string&, FileError& error) {
  const std::wstring backup = WidenUtf8(backup_path);
  RemoveLeftovers(*this, backup_path);
  std::wstring temp;
  HANDLE handle = INVALID_HANDLE_VALUE;
  NotePending(L"");
  SetConsoleCtrlHandler(RemovePendingOnEnd, TRUE);
  for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temp = TempName(backup_path, attempt);
    NotePending(temp);
    // Shared for deletion only: the end handlers and the move may remove it, nobody else may open
    // it while it is held.
    handle = CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      ClearPending();
      if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
        SetConsoleCtrlHandler(RemovePendingOnEnd, FALSE);
        error = ErrorFor(code);
        return nullptr;
      }
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    SetConsoleCtrlHandler(RemovePendingOnEnd, FALSE);
    error = ErrorFor(ERROR_FILE_EXISTS);
    return nullptr;
  }
  auto pending = std::make_unique<WindowsPendingBackup>(handle, temp, backup);

  size_t done = 0;
  while (done < bytes.size()) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!WriteFile(handle, bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0) {
      error = wrote == 0 && GetLastError() == ERROR_SUCCESS
                  ? FileError{file_errors::kShortWrite, "nothing could be written"}
                  : ErrorFor(GetLastError());
      return nullptr;
    }
    done += wrote;
  }
  if (!FlushFileBuffers(handle)) {
    error = ErrorFor(GetLastError());
    return nullptr;
  }
  return pending;
}

}  // namespace morvaken
