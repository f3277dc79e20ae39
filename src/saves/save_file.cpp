#include "saves/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "app/program_end.h"

namespace morvaken {
namespace {

constexpr int kNoSuchFile = 2;
constexpr int kAccessDenied = 5;
constexpr int kShortRead = 100;
constexpr int kShortWrite = 101;
constexpr int kWriteProtected = 150;
constexpr int kNotReady = 152;
constexpr int kGeneralFailure = 162;

struct Sites {
  FileSite Open, Read, Close;
};

Sites SitesFor(FileUse use) {
  switch (use) {
    case FileUse::kScan:
      return {FileSite::kScanOpen, FileSite::kScanRead, FileSite::kScanClose};
    case FileUse::kLoad:
      return {FileSite::kLoadOpen, FileSite::kLoadRead, FileSite::kLoadClose};
    case FileUse::kStore:
      break;
  }
  return {FileSite::kStoreOpen, FileSite::kStoreWrite, FileSite::kStoreClose};
}

// Opens an existing regular file for reading and writing, or returns -1 with errno set; `size`
// receives its length. O_NONBLOCK keeps a FIFO or device from stalling the open; regular files
// ignore it.
int OpenExisting(const std::string& path, off_t& size) {
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  int fd;
  do fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    ::close(fd);
    errno = err;
    return -1;
  }
  size = st.st_size;
  return fd;
}

}  // namespace

int ErrorNumber(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return kNoSuchFile;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kShortWrite;
    case EROFS:
      return kWriteProtected;
    case ENXIO:
    case ENODEV:
      return kNotReady;
    default:
      return kGeneralFailure;
  }
}

std::string RuntimeErrorReport(int number, FileSite site, uint32_t offset) {
  char text[48];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\n", number % 1000,
                static_cast<unsigned>(site), static_cast<unsigned>(offset & 0xFFFF));
  return text;
}

void EndWithRuntimeError(int number, FileSite site, uint32_t offset) {
  throw ProgramEnd{number, RuntimeErrorReport(number, site, offset)};
}


SaveFile::SaveFile(const std::string& path, FileUse use) : use_(use) {
  fd_ = OpenExisting(path, size_);
  if (fd_ < 0) Fail(ErrorNumber(errno), SitesFor(use_).Open, 0);
}

SaveFile::SaveFile(const std::string& path, FileUse use, IfPresent) : use_(use) {
  const int saved = errno;
  fd_ = OpenExisting(path, size_);
  errno = saved;
}

bool FileExists(const std::string& path) {
  return SaveFile(path, FileUse::kScan, SaveFile::IfPresent{}).Present();
}

SaveFile::~SaveFile() {
  if (fd_ >= 0) ::close(fd_);
}

void SaveFile::Fail(int number, FileSite site, uint32_t offset) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  EndWithRuntimeError(number, site, offset);
}

void SaveFile::ReadHead(std::span<uint8_t> out) {
  const FileSite site = SitesFor(use_).Read;
  size_t got = 0;
  while (got < out.size()) {
    const ssize_t n = ::pread(fd_, out.data() + got, out.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(ErrorNumber(errno), site, static_cast<uint32_t>(got));
    if (n == 0) Fail(kShortRead, site, static_cast<uint32_t>(got));
    got += static_cast<size_t>(n);
  }
  reached_ = static_cast<uint32_t>(got);
}

void SaveFile::WriteHead(std::span<const uint8_t> data, std::span<const uint8_t> previous) {
  // The length was taken when the file was opened, just now, inside this same store.
  if (size_ < static_cast<off_t>(data.size()))
    Fail(kShortRead, FileSite::kStoreCheck, static_cast<uint32_t>(size_));

  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n =
        ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int number = n < 0 ? ErrorNumber(errno) : kShortWrite;
      PutBack(previous.first(std::min(done, previous.size())));
      Fail(number, FileSite::kStoreWrite, static_cast<uint32_t>(done));
    }
    done += static_cast<size_t>(n);
  }

  reached_ = static_cast<uint32_t>(done);
  if (::fsync(fd_) != 0) Fail(ErrorNumber(errno), FileSite::kStoreFlush, reached_);
}

void SaveFile::PutBack(std::span<const uint8_t> old_bytes) {
  // A write that stopped partway would leave a head that is half old, half new, which the game
  // cannot make sense of. Those blocks are already allocated, so writing the old bytes back over
  // them works even on a full disk; if it fails too there is nothing better left to do.
  size_t done = 0;
  while (done < old_bytes.size()) {
    const ssize_t n =
        ::pwrite(fd_, old_bytes.data() + done, old_bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
  if (done > 0) ::fsync(fd_);
}

void SaveFile::Close() {
  const int fd = fd_;
  fd_ = -1;
  // EINTR from close still releases the descriptor on Linux; retrying could close another file.
  if (::close(fd) != 0 && errno != EINTR)
    EndWithRuntimeError(ErrorNumber(errno), SitesFor(use_).Close, reached_);
}

}  // namespace morvaken
