/*
 * Opens existing save files by UTF-8 path and reads, writes, flushes and closes them through Win32
 * handles. OpenExisting checks what it has opened before it hands the handle to a WindowsFile,
 * which owns it from then on and takes an offset with every transfer. File state comes either from
 * an open handle or from a path, and both ways fill it through StateOf. A failed call's
 * GetLastError code becomes a report number plus the system's words, and has to be fetched before
 * another Win32 call can overwrite it.
 */
#include "platform/windows/windows_files.h"

#include <algorithm>
#include <limits>

namespace morvaken {
namespace {

FileError ErrorFor(DWORD code) {
  return FileError{ErrorNumberForWin32(code), Win32ErrorText(code)};
}

// What a read or write can move in one call.
DWORD ChunkOf(size_t size) {
  // A larger buffer is cut, not refused: 5 GiB asks for 4294967295 bytes. The caller has to go by
  // the count returned and carry on from there.
  return static_cast<DWORD>(std::min<size_t>(size, std::numeric_limits<DWORD>::max()));
}

// Positioned, like pread / pwrite: the offset travels with each call, not in the handle.
OVERLAPPED At(int64_t offset) {
  // The offset is split into two 32-bit halves: 0x100000002 gives Offset 2 and OffsetHigh 1. The
  // handle is opened without FILE_FLAG_OVERLAPPED, so the call finishes before it returns and this
  // structure can be a local of the caller.
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
  where.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return where;
}

FileState StateOf(const BY_HANDLE_FILE_INFORMATION& info) {
  // Volume serial number and file index together tell whether two states are of the same file. The
  // high halves are widened before the shift, as shifting a 32-bit value by 32 is undefined; high
  // 1 and low 0 make 4294967296.
  return {
      info.dwVolumeSerialNumber,
      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, info.nNumberOfLinks,
      static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow)};
}

// Sole owner of the handle: copying is deleted because two owners would close it twice.
class WindowsFile : public OpenFile {
 public:
  WindowsFile(HANDLE handle, int64_t size) : handle_(handle), size_(size) {}
  ~WindowsFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  WindowsFile(const WindowsFile&) = delete;
  WindowsFile& operator=(const WindowsFile&) = delete;

  // The size found at opening; writes do not update it. StateNow asks the system for the present
  // one.
  int64_t Size() const override { return size_; }

  // Returns the bytes read, which may be fewer than asked for, or -1 with `error` set. With an
  // offset given, reading at or past the end makes ReadFile fail with ERROR_HANDLE_EOF; that is
  // turned into 0, with `error` left untouched.
  int64_t ReadAt(int64_t offset, std::span<uint8_t> out, FileError& error) override {
    OVERLAPPED where = At(offset);
    DWORD got = 0;
    if (!ReadFile(handle_, out.data(), ChunkOf(out.size()), &got, &where)) {
      const DWORD code = GetLastError();
      if (code == ERROR_HANDLE_EOF) return 0;
      error = ErrorFor(code);
      return -1;
    }
    return got;
  }

  int64_t WriteAt(int64_t offset, std::span<const uint8_t> data, FileError& error) override {
    OVERLAPPED where = At(offset);
    DWORD done = 0;
    if (!WriteFile(handle_, data.data(), ChunkOf(data.size()), &done, &where)) {
      error = ErrorFor(GetLastError());
      return -1;
    }
    return done;
  }

  // `state` is assigned on success alone, so after a failure the caller still has its old value.
  bool StateNow(FileState& state, FileError& error) override {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle_, &info)) {
      error = ErrorFor(GetLastError());
      return false;
    }
    state = StateOf(info);
    return true;
  }

  bool Flush(FileError& error) override {
    if (FlushFileBuffers(handle_)) return true;
    error = ErrorFor(GetLastError());
    return false;
  }

  bool Close(FileError& error) override {
    const HANDLE handle = handle_;
    // Forgotten before the close is tried, so that the destructor does not close the handle again,
    // even when CloseHandle reports a failure.
    handle_ = INVALID_HANDLE_VALUE;
    if (CloseHandle(handle)) return true;
    error = ErrorFor(GetLastError());
    return false;
  }

 private:
  HANDLE handle_;
  int64_t size_;
};

}  // namespace

// Several codes share one number, so a file locked by another program reports the same as one
// without permission. The difference survives in the text, which ErrorFor takes from the original
// code.
int ErrorNumberForWin32(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:  // a name no file can have is a file that is not there
      return file_errors::kNoSuchFile;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return file_errors::kAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return file_errors::kShortWrite;
    case ERROR_WRITE_PROTECT:
      return file_errors::kWriteProtected;
    case ERROR_NOT_READY:
      return file_errors::kNotReady;
    default:
      return file_errors::kGeneralFailure;
  }
}

std::string Win32ErrorText(DWORD error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
  // pointer, hence the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 as they are,
  // since no arguments are passed for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring words = length > 0 && text != nullptr ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) LocalFree(text);
  while (!words.empty() && (words.back() == L'\r' || words.back() == L'\n')) words.pop_back();
  // Also reached when the system has no message for the code: 12345 would then give "system error
  // 12345".
  if (words.empty()) return "system error " + std::to_string(error);
  return NarrowToUtf8(words);
}

std::wstring WidenUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call measures, the second fills. Passing the size keeps a terminator out of the
  // count: the two bytes of "é" give length 1. A size of 0 is an error to this function, so empty
  // text returns earlier.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(std::max(length, 0)), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string NarrowToUtf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(std::max(length, 0)), '\0');
  if (length > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::unique_ptr<OpenFile> WindowsFiles::OpenExisting(const std::string& path, FileError& error) {
  if (path.empty()) {
    error = ErrorFor(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  // Others may read and write the file meanwhile, but without FILE_SHARE_DELETE they cannot delete
  // or rename it while this handle is open.
  const HANDLE handle = CreateFileW(WidenUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = ErrorFor(GetLastError());
    // Asked after the code is saved, because IsDirectory makes a system call of its own. A
    // directory fails to open here, as the flag that StateAt uses for it is not given.
    error.NotAFile = IsDirectory(path);
    return nullptr;
  }
  // Only a file on a disk: a device (CON, NUL, a serial port) or a pipe is not a save file. The
  // read-only attribute refuses writing whoever runs the program; opening for writing usually
  // fails on it already, but not everywhere (a file system that ignores the attribute).
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  // The order matters: file information is requested for disk handles alone, and the attributes
  // are looked at once they have been filled in.
  if (!disk || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
    CloseHandle(handle);
    error = ErrorFor(ERROR_ACCESS_DENIED);
    error.NotAFile = !disk || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return nullptr;
  }
  const int64_t size =
      static_cast<int64_t>((static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  return std::make_unique<WindowsFile>(handle, size);
}

// Works on directories too, which CreateFileW opens only with FILE_FLAG_BACKUP_SEMANTICS.
bool WindowsFiles::StateAt(const std::string& path, FileState& state, FileError& error) {
  // Only the file's attributes, and no share refused, so that no other program is kept out.
  const HANDLE handle = CreateFileW(WidenUtf8(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = ErrorFor(GetLastError());
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  if (!known) error = ErrorFor(GetLastError());
  CloseHandle(handle);
  if (known) state = StateOf(info);
  return known;
}

// Names come without their directory, in the order the system gives them, subdirectories included.
// A directory that cannot be searched gives an empty list, with no error to tell it from an empty
// one.
std::vector<std::string> WindowsFiles::ListDirectory(const std::string& dir) {
  std::wstring pattern = WidenUtf8(dir.empty() ? std::string(".") : dir);
  if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(NarrowToUtf8(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

bool WindowsFiles::IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WidenUtf8(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // for a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace morvaken
