// WindowsFiles::WriteBackup: a new file beside the backup's name, created exclusively, written,
// flushed and moved over that name with MoveFileEx (replace, write-through), so the name holds
// either the old backup or the whole new one. A link at the name is replaced, not followed.
#include <algorithm>
#include <cstdio>

#include "platform/windows/windows_files.h"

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

std::wstring TempName(const std::wstring& backup, unsigned attempt) {
  wchar_t tail[16];
  const unsigned long mix =
      (GetTickCount() ^ (GetCurrentProcessId() << 12) ^ (attempt * 0x9E3779B9u)) & 0xFFFFFFul;
  std::swprintf(tail, sizeof tail / sizeof tail[0], L".%06lX", mix);
  return backup + tail;
}

}  // namespace

bool WindowsFiles::WriteBackup(const std::string& backup_path, std::span<const uint8_t> bytes,
                               const std::string&, FileError& error) {
  const std::wstring backup = WidenUtf8(backup_path);
  std::wstring temp;
  HANDLE handle = INVALID_HANDLE_VALUE;
  NotePending(L"");
  SetConsoleCtrlHandler(RemovePendingOnEnd, TRUE);
  for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temp = TempName(backup, attempt);
    NotePending(temp);
    handle = CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      ClearPending();
      if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
        SetConsoleCtrlHandler(RemovePendingOnEnd, FALSE);
        error = ErrorFor(code);
        return false;
      }
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    SetConsoleCtrlHandler(RemovePendingOnEnd, FALSE);
    error = ErrorFor(ERROR_FILE_EXISTS);
    return false;
  }

  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    DWORD wrote = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    if (!WriteFile(handle, bytes.data() + done, chunk, &wrote, nullptr) || wrote == 0) {
      error = wrote == 0 && GetLastError() == ERROR_SUCCESS
                  ? FileError{file_errors::kShortWrite, "nothing could be written"}
                  : ErrorFor(GetLastError());
      ok = false;
    }
    done += wrote;
  }
  if (ok && !FlushFileBuffers(handle)) {
    error = ErrorFor(GetLastError());
    ok = false;
  }
  if (!CloseHandle(handle) && ok) {
    error = ErrorFor(GetLastError());
    ok = false;
  }
  if (ok && !MoveFileExW(temp.c_str(), backup.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = ErrorFor(GetLastError());
    ok = false;
  }
  if (!ok) DeleteFileW(temp.c_str());
  ClearPending();
  SetConsoleCtrlHandler(RemovePendingOnEnd, FALSE);
  return ok;
}

}  // namespace morvaken
