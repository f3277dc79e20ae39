#include "platform/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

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

  bool StateNow(FileState& state, FileError& error) override;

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

// How many links a save's name may lead through, the system's own limit.
constexpr int kMaxLinks = 40;

// Directories are held open only to look names up in them.
#if defined(O_PATH) && !defined(__EMSCRIPTEN__)
constexpr int kDirFlags = O_PATH | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;
#elif defined(O_SEARCH)
constexpr int kDirFlags = O_SEARCH | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;
#else
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;
#endif

// A link is followed only when the user running the program made it, or root, who could put
// anything anywhere anyway; anyone else's could lead a store (by root, say) to another file.
bool Trusted(const struct stat& link) {
  return link.st_uid == ::geteuid() || link.st_uid == 0;
}

// The same link both times: its text cannot change, so the same inode, owner and change time
// mean the text read between the two looks is this link's.
bool SameLink(const struct stat& a, const struct stat& b) {
  return S_ISLNK(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
         a.st_uid == b.st_uid && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The names of `path` as a stack: the next one last.
void PushNames(std::string_view path, std::vector<std::string>& names) {
  std::vector<std::string> these;
  size_t at = 0;
  while (at <= path.size()) {
    const size_t slash = std::min(path.find('/', at), path.size());
    if (slash > at && path.substr(at, slash - at) != ".")
      these.emplace_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  names.insert(names.end(), these.rbegin(), these.rend());
}

class HeldDir {
 public:
  ~HeldDir() { Set(AT_FDCWD); }
  int Fd() const { return fd_; }
  void Set(int fd) {
    if (fd_ != AT_FDCWD) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = AT_FDCWD;
};

// Goes down `path` one name at a time, from directories held open, so that each name is looked up
// exactly once, in the directory where the one before it led; every link on the way (the name's
// own, one in the middle of a chain, one naming a directory) is read here, and must be trusted.
// `last(dir, name)` does the work on the last name without following it: >= 0 when done, or -1
// with errno set, ELOOP when the name is a link after all. A link not trusted, or a chain too long,
// ends it as ENOENT (with `foreign` set) or ELOOP.
template <typename Last>
int Follow(const std::string& path, const Last& last, bool& foreign) {
  foreign = false;
  std::vector<std::string> names;
  PushNames(path, names);
  HeldDir dir;
  if (path.front() == '/') {
    const int root = ::open("/", kDirFlags);
    if (root < 0) return -1;
    dir.Set(root);
  }
  int links = 0;
  while (!names.empty()) {
    const std::string name = std::move(names.back());
    names.pop_back();
    if (names.empty()) {
      const int done = last(dir.Fd(), name.c_str());
      if (done >= 0 || errno != ELOOP) return done;
    } else {
      const int next = ::openat(dir.Fd(), name.c_str(), kDirFlags);
      if (next >= 0) {
        dir.Set(next);
        continue;
      }
      if (errno != ELOOP && errno != ENOTDIR && errno != EINTR) return -1;
    }
    // A link, or a name that was one a moment ago (then it is looked up again).
    struct stat link {};
    if (::fstatat(dir.Fd(), name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (++links > kMaxLinks) {
      errno = ELOOP;
      return -1;
    }
    if (!S_ISLNK(link.st_mode)) {
      if (!names.empty() && !S_ISDIR(link.st_mode)) {
        errno = ENOTDIR;
        return -1;
      }
      names.push_back(name);
      continue;
    }
    if (!Trusted(link)) {
      foreign = true;
      errno = ENOENT;
      return -1;
    }
    char target[4096];
    const ssize_t n = ::readlinkat(dir.Fd(), name.c_str(), target, sizeof target);
    if (n < 0) return -1;
    if (n == 0 || static_cast<size_t>(n) == sizeof target) {
      errno = n == 0 ? ENOENT : ENAMETOOLONG;
      return -1;
    }
    struct stat again {};
    if (::fstatat(dir.Fd(), name.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (!SameLink(link, again)) {
      names.push_back(name);  // replaced in between: look again
      continue;
    }
    const std::string_view text(target, static_cast<size_t>(n));
    PushNames(text, names);
    if (text.front() == '/') {
      const int root = ::open("/", kDirFlags);
      if (root < 0) return -1;
      dir.Set(root);
    }
    if (names.empty()) names.emplace_back(".");  // a link to "/" or "."; a directory, no save
  }
  errno = EISDIR;  // the path names a directory
  return -1;
}

// Opens `path` as a save may be opened, following only trusted links. -1 with errno set otherwise
// (ENOENT for a link not trusted, with `foreign` set).
int OpenSave(const std::string& path, bool& foreign) {
  return Follow(
      path,
      [](int dir, const char* name) {
        // O_NONBLOCK keeps a FIFO or device from stalling the open; regular files ignore it.
        constexpr int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
        int fd;
        do fd = ::openat(dir, name, flags);
        while (fd < 0 && errno == EINTR);
        return fd;
      },
      foreign);
}

// The reason for a name that leads through another user's link, which is not followed: the file
// is as good as absent, but not for want of a name.
constexpr const char* kForeignLink = "a link another user made, which is not followed";

FileState StateOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<uint64_t>(st.st_nlink), static_cast<int64_t>(st.st_size)};
}

bool PosixFile::StateNow(FileState& state, FileError& error) {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    error = ErrorFrom(errno);
    return false;
  }
  state = StateOf(st);
  return true;
}

}  // namespace

bool PosixFiles::StateAt(const std::string& path, FileState& state, FileError& error) {
  struct stat st {};
  bool foreign = false;
  const int done = path.empty() ? (errno = ENOENT, -1)
                                : Follow(
                                      path,
                                      [&st](int dir, const char* name) {
                                        if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                                          return -1;
                                        if (!S_ISLNK(st.st_mode)) return 0;
                                        errno = ELOOP;
                                        return -1;
                                      },
                                      foreign);
  if (done < 0) {
    error = ErrorFrom(errno);
    if (foreign) {
      error.Reason = kForeignLink;
      error.ForeignLink = true;
    }
    return false;
  }
  state = StateOf(st);
  return true;
}

std::unique_ptr<OpenFile> PosixFiles::OpenExisting(const std::string& path, FileError& error) {
  if (path.empty()) {
    error = ErrorFrom(ENOENT);
    return nullptr;
  }
  bool foreign = false;
  const int fd = OpenSave(path, foreign);
  if (fd < 0) {
    error = ErrorFrom(errno);
    error.NotAFile = errno == EISDIR;
    if (foreign) {
      error.Reason = kForeignLink;
      error.ForeignLink = true;
    }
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
    error.NotAFile = !S_ISREG(st.st_mode);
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
