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

std::unique_ptr<OpenFile> PosixFiles::OpenExisting(const std::string& path, FileError& error) {
  if (path.empty()) {
    error = ErrorFrom(ENOENT);
    return nullptr;
  }
  // O_NONBLOCK keeps a FIFO or device from stalling the open; regular files ignore it.
  int fd;
  do fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  while (fd < 0 && errno == EINTR);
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
