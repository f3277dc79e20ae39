#include "platform/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace morvaken {
namespace {

FileError ErrorFrom(int err) {
  return {ErrorNumber(err), std::strerror(err)};
}

class PosixFile : public OpenFile {
 public:
  PosixFile(int fd, int64_t size) : fd_(fd), size_(size) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  int64_t Size() const override { return size_; }

  int64_t ReadAt(int64_t offset, std::span<uint8_t> out, FileError& error) override {
    for (;;) {
      const ssize_t n = ::pread(fd_, out.data(), out.size(), static_cast<off_t>(offset));
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      error = ErrorFrom(errno);
      return -1;
    }
  }

  int64_t WriteAt(int64_t offset, std::span<const uint8_t> data, FileError& error) override {
    for (;;) {
      const ssize_t n = ::pwrite(fd_, data.data(), data.size(), static_cast<off_t>(offset));
      if (n >= 0) return n;
      if (errno == EINTR) continue;
      error = ErrorFrom(errno);
      return -1;
    }
  }

  bool Flush(FileError& error) override {
    if (::fsync(fd_) == 0) return true;
    error = ErrorFrom(errno);
    return false;
  }

  bool Close(FileError& error) override {
    const int fd = fd_;
    fd_ = -1;
    // EINTR from close still releases the descriptor on Linux; retrying could close another file.
    if (::close(fd) == 0 || errno == EINTR) return true;
    error = ErrorFrom(errno);
    return false;
  }

 private:
  int fd_;
  int64_t size_;
};

}  // namespace

int ErrorNumber(int err) {
  using namespace file_errors;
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

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int OpenRetrying(const char* path, int flags) {
  int fd;
  do fd = ::open(path, flags);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens `path` as a save may be opened: a symbolic link only when the user running the program
// owns it, as if it were the file it points to; anyone else's link is as good as no file, so a
// link planted in a directory others can write never leads a store to another file. -1 with errno
// set otherwise (ENOENT for such a link).
int OpenSave(const char* path) {
  // O_NONBLOCK keeps a FIFO or device from stalling the open; regular files ignore it.
  const int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  for (int tries = 0; tries < 3; ++tries) {
    // Whatever the name is, unless it is a link.
    int fd = OpenRetrying(path, flags | O_NOFOLLOW);
    if (fd >= 0 || errno != ELOOP) return fd;
    struct stat link {};
    if (::lstat(path, &link) != 0) return -1;
    if (!S_ISLNK(link.st_mode)) continue;  // replaced since the open: look again
    if (link.st_uid != ::geteuid()) {
      errno = ENOENT;
      return -1;
    }
    fd = OpenRetrying(path, flags);
    if (fd < 0) return -1;
    // The link may have been swapped for another between the look and the open: the file opened
    // must be the one this same link leads to now.
    struct stat opened {};
    struct stat again {};
    struct stat target {};
    if (::fstat(fd, &opened) == 0 && ::lstat(path, &again) == 0 && S_ISLNK(again.st_mode) &&
        SameFile(again, link) && again.st_uid == link.st_uid && ::stat(path, &target) == 0 &&
        SameFile(target, opened))
      return fd;
    ::close(fd);
  }
  errno = ENOENT;
  return -1;
}

}  // namespace

std::unique_ptr<OpenFile> PosixFiles::OpenExisting(const std::string& path, FileError& error) {
  if (path.empty()) {
    error = ErrorFrom(ENOENT);
    return nullptr;
  }
  const int fd = OpenSave(path.c_str());
  if (fd < 0) {
    error = ErrorFrom(errno);
    return nullptr;
  }
  struct stat st {};
  // Root opens a file with no write permission bit all the same; the user made it read-only to
  // keep it as it is, so it counts as read-only for everyone.
  const bool fits = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  if (!fits) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    ::close(fd);
    error = ErrorFrom(err);
    return nullptr;
  }
  return std::make_unique<PosixFile>(fd, static_cast<int64_t>(st.st_size));
}

std::vector<std::string> PosixFiles::ListDirectory(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* entry = ::readdir(d)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

bool PosixFiles::IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace morvaken
