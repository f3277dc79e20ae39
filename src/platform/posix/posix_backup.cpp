// PosixFiles::WriteBackup: a new file beside the backup's name, created exclusively, locked,
// written and flushed; placed, it is renamed over that name and the directory flushed, so the name
// holds either the old backup or the whole new one, whatever happens and whatever was there (rename
// replaces a link rather than following it). The lock, held while the file exists, tells a later
// run's clean-up a temporary file in use from one a killed run left.
#include "platform/posix/posix_backup.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/posix_files.h"
#include "saves/backup.h"

namespace morvaken {
namespace posix {
namespace {

// The temporary file's name while it may exist, for RemovePendingTemp. Set before the file is
// created and cleared once it has been renamed or removed, so a signal at any moment between
// finds the name there.
char g_pending[4096];
volatile sig_atomic_t g_has_pending = 0;

// Signals that end the process wait while the name is being changed, so a handler never sees it
// half-written.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_;
};

void NotePending(const std::string& path) {
  SignalsHeld held;
  const size_t n = std::min(path.size(), sizeof g_pending - 1);
  std::memcpy(g_pending, path.data(), n);
  g_pending[n] = '\0';
  g_has_pending = 1;
}

void ClearPending() {
  g_has_pending = 0;
}

}  // namespace

void RemovePendingTemp() {
  if (g_has_pending) unlink(g_pending);
  g_has_pending = 0;
}

}  // namespace posix

namespace {

FileError ErrorFrom(int err, const char* what) {
  return {ErrorNumber(err), std::string(what) + std::strerror(err)};
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A name no file in the directory is likely to have, made of the process and the clock.
std::string TempName(const std::string& backup_path, unsigned attempt) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return BackupTempPath(backup_path, static_cast<unsigned long>(now.tv_nsec) ^
                                         (static_cast<unsigned long>(getpid()) << 12) ^
                                         (attempt * 0x9E3779B9u));
}

bool WriteAll(int fd, std::span<const uint8_t> bytes, FileError& error) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? ErrorFrom(errno, "")
                    : FileError{file_errors::kShortWrite, "nothing could be written"};
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

int CreateExclusive(const std::string& path, mode_t mode) {
  int fd;
  do
    fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// A lock of `type` on the whole file, waited for with `wait`. The writer of a backup waits for its
// write lock, as a run removing the file as a leftover holds a read lock for a moment; false where
// the system keeps no locks, which then guard nothing.
bool LockWhole(int fd, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  int done;
  do done = ::fcntl(fd, wait ? F_SETLKW : F_SETLK, &lock);
  while (done != 0 && errno == EINTR);
  return done == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name still leads to the file open as `fd` (no other run removed it as a leftover first).
bool StillNamed(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(open, named);
}

// Removes the temporary files of `backup_path` that runs killed while writing a backup left: only
// this user's regular files, and only those no running instance holds a lock on.
void RemoveLeftovers(const std::string& backup_path) {
  const size_t slash = backup_path.find_last_of('/');
  const std::string backup_name =
      slash == std::string::npos ? backup_path : backup_path.substr(slash + 1);
  const std::string dir = DirectoryOf(backup_path);
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(d))
    if (IsBackupTempName(entry->d_name, backup_name)) found.emplace_back(entry->d_name);
  ::closedir(d);
  for (const std::string& name : found) {
    const std::string path = dir + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    struct stat st {};
    // A lock refused, or no locks at all, means it may be in use: left alone.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        LockWhole(fd, F_RDLCK, false) && StillNamed(fd, path))
      ::unlink(path.c_str());
    ::close(fd);
  }
}

class PosixPendingBackup : public PendingBackup {
 public:
  PosixPendingBackup(int fd, std::string temp, std::string backup_path)
      : fd_(fd), temp_(std::move(temp)), backup_path_(std::move(backup_path)) {}
  ~PosixPendingBackup() override {
    if (fd_ < 0) return;
    ::unlink(temp_.c_str());
    posix::ClearPending();
    ::close(fd_);
  }
  PosixPendingBackup(const PosixPendingBackup&) = delete;
  PosixPendingBackup& operator=(const PosixPendingBackup&) = delete;

  BackupPlaced Place(FileError& error) override {
    if (::rename(temp_.c_str(), backup_path_.c_str()) != 0) {
      error = ErrorFrom(errno, "");
      return BackupPlaced::kNo;
    }
    posix::ClearPending();
    ::close(fd_);
    fd_ = -1;
    // The rename reaches the disk with the directory.
    int dir;
    do dir = ::open(DirectoryOf(backup_path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (dir < 0 && errno == EINTR);
    if (dir < 0) {
      error = ErrorFrom(errno, "the directory could not be flushed: ");
      return BackupPlaced::kUnflushed;
    }
    // Some file systems cannot flush a directory (EINVAL); theirs is as flushed as it gets.
    const bool flushed = ::fsync(dir) == 0 || errno == EINVAL || errno == EROFS;
    if (!flushed) error = ErrorFrom(errno, "the directory could not be flushed: ");
    ::close(dir);
    return flushed ? BackupPlaced::kYes : BackupPlaced::kUnflushed;
  }

 private:
  int fd_;
  std::string temp_;
  std::string backup_path_;
};

}  // namespace

std::unique_ptr<PendingBackup> PosixFiles::WriteBackup(const std::string& backup_path,
                                                       std::span<const uint8_t> bytes,
                                                       const std::string& save_path,
                                                       FileError& error) {
  struct stat save {};
  const mode_t mode = ::stat(save_path.c_str(), &save) == 0 ? (save.st_mode & 0777) : 0600;
  RemoveLeftovers(backup_path);

  std::string temp;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TempName(backup_path, attempt);
    posix::NotePending(temp);
    fd = CreateExclusive(temp, mode);
    if (fd < 0) {
      const int err = errno;
      posix::ClearPending();
      if (err != EEXIST) {
        error = ErrorFrom(err, "");
        return nullptr;
      }
      continue;
    }
    // Held before anything is written; a run that took it for a leftover in the moment before
    // has removed it, and another name is taken.
    LockWhole(fd, F_WRLCK, true);
    if (!StillNamed(fd, temp)) {
      posix::ClearPending();
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    error = ErrorFrom(EEXIST, "");
    return nullptr;
  }
  auto pending = std::make_unique<PosixPendingBackup>(fd, temp, backup_path);
  // The save's bits exactly, whatever the umask took away.
  const bool written = (::fchmod(fd, mode) == 0 || (error = ErrorFrom(errno, ""), false)) &&
                       WriteAll(fd, bytes, error) &&
                       (::fsync(fd) == 0 || (error = ErrorFrom(errno, ""), false));
  if (!written) return nullptr;
  return pending;
}

}  // namespace morvaken
