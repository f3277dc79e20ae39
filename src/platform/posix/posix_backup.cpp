// PosixFiles::WriteBackup: a new file beside the backup's name, created exclusively, written,
// flushed and renamed over that name, then the directory flushed, so the name holds either the old
// backup or the whole new one, whatever happens and whatever was there (rename replaces a link
// rather than following it).
#include "platform/posix/posix_backup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/posix_files.h"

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

// A name no file in the directory is likely to have: the backup's, and a number made of the
// process and the clock. The exclusive create tells when it has one after all.
std::string TempName(const std::string& backup_path, unsigned attempt) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  const unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                            (static_cast<unsigned long>(getpid()) << 12) ^ (attempt * 0x9E3779B9u);
  char tail[16];
  std::snprintf(tail, sizeof tail, ".%06lX", mix & 0xFFFFFFul);
  return backup_path + tail;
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

}  // namespace

bool PosixFiles::WriteBackup(const std::string& backup_path, std::span<const uint8_t> bytes,
                             const std::string& save_path, FileError& error) {
  struct stat save {};
  const mode_t mode = ::stat(save_path.c_str(), &save) == 0 ? (save.st_mode & 0777) : 0600;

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
        return false;
      }
    }
  }
  if (fd < 0) {
    error = ErrorFrom(EEXIST, "");
    return false;
  }

  // The save's bits exactly, whatever the umask took away.
  bool ok = ::fchmod(fd, mode) == 0 || (error = ErrorFrom(errno, ""), false);
  ok = ok && WriteAll(fd, bytes, error);
  ok = ok && (::fsync(fd) == 0 || (error = ErrorFrom(errno, ""), false));
  if (::close(fd) != 0 && ok && errno != EINTR) {
    error = ErrorFrom(errno, "");
    ok = false;
  }
  ok = ok &&
       (::rename(temp.c_str(), backup_path.c_str()) == 0 || (error = ErrorFrom(errno, ""), false));
  if (!ok) {
    ::unlink(temp.c_str());
    posix::ClearPending();
    return false;
  }
  posix::ClearPending();

  // The rename reaches the disk with the directory.
  int dir;
  do dir = ::open(DirectoryOf(backup_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (dir < 0 && errno == EINTR);
  if (dir < 0) {
    error = ErrorFrom(errno, "the directory could not be flushed: ");
    return false;
  }
  // Some file systems cannot flush a directory (EINVAL); theirs is as flushed as it gets.
  const bool flushed = ::fsync(dir) == 0 || errno == EINVAL || errno == EROFS;
  if (!flushed) error = ErrorFrom(errno, "the directory could not be flushed: ");
  ::close(dir);
  return flushed;
}

}  // namespace morvaken
