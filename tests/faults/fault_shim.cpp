// Preloaded into the program to make writes to one file fail as a full or read-only disk would,
// or its flush to disk fail as a failing disk would.
//
//   MORVAKEN_FAULT_FILE   the file name (last path component) whose writes fail; a shell
//                         pattern ("EOBDATA0.BAK.*") names every file it matches
//   MORVAKEN_FAULT_ERRNO  the error they fail with, as a number (28 ENOSPC, 30 EROFS, 5 EIO)
//   MORVAKEN_FAULT_ON     "write" (default): every write to that file fails, nothing written;
//                         "open": opening it for writing fails as well;
//                         "partial": the first write gets half its bytes through and the next
//                         fails, as a disk filling up in the middle of the head; later writes
//                         go through;
//                         "stuck": as "partial", but every later write fails too, so the old
//                         bytes cannot be put back either;
//                         "stuck-later": as "stuck", but the first write after the failing one
//                         (the first putting back) gets a quarter of its bytes through (one of
//                         two);
//                         "flush": writes go through, fsync and fdatasync of it fail;
//                         "none": nothing fails, for a test that only reads the log;
//                         "hold": nothing fails, but the first write waits (up to 20 s) after
//                         creating the file MORVAKEN_FAULT_HELD, so a test can strike while the
//                         program is in the middle of it
//   MORVAKEN_FAULT_ARMED_BY  when set, nothing fails until a file of this name exists, so a test
//                         can let the scan and the load through and strike later
//   MORVAKEN_FAULT_HOLD   once armed, holds the program once in the gap before a store's write,
//                         so a test can change the file there: "write", in the first write of that
//                         file; "check", in the first fstat of a descriptor of it that has been
//                         read and not yet written (the length check just before the write)
//   MORVAKEN_FAULT_HELD   the file the hold makes when it begins
//   MORVAKEN_FAULT_RELEASE  the file whose making ends the hold (after 10 s it ends anyway)
//   MORVAKEN_FAULT_LOG    when set, a file that gets one line per write ("write") and per fsync or
//                         fdatasync ("flush") of that file, in order, failed or not
//
// A failed write writes nothing, as on a file system that cannot allocate the page it needs.
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

bool Armed() {
  const char* trigger = Setting("MORVAKEN_FAULT_ARMED_BY");
  return trigger == nullptr || access(trigger, F_OK) == 0;
}

bool NamesFaultFile(const char* path) {
  const char* file = Setting("MORVAKEN_FAULT_FILE");
  if (file == nullptr || path == nullptr || !Armed()) return false;
  const char* base = std::strrchr(path, '/');
  return fnmatch(file, base != nullptr ? base + 1 : path, 0) == 0;
}

bool FdIsFaultFile(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  return NamesFaultFile(target);
}

int FaultErrno() {
  const char* text = Setting("MORVAKEN_FAULT_ERRNO");
  return text != nullptr ? std::atoi(text) : ENOSPC;
}

bool FailOpens() {
  const char* on = Setting("MORVAKEN_FAULT_ON");
  return on != nullptr && std::strcmp(on, "open") == 0;
}

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

bool FaultOn(const char* what) {
  const char* on = Setting("MORVAKEN_FAULT_ON");
  return on != nullptr && std::strcmp(on, what) == 0;
}

bool PartialWrites() {
  return FaultOn("partial");
}

// Writes that go through whatever happens to the flush.
bool WritesPass() {
  return FaultOn("flush") || FaultOn("none") || FaultOn("hold");
}

// Straight to the system, so the log's own writes are neither judged nor logged.
void Log(const char* event) {
  const char* path = Setting("MORVAKEN_FAULT_LOG");
  if (path == nullptr) return;
  using OpenFn = int (*)(const char*, int, ...);
  static OpenFn real_open = Next<OpenFn>("open");
  static auto real_write = Next<ssize_t (*)(int, const void*, size_t)>("write");
  static auto real_close = Next<int (*)(int)>("close");
  const int saved = errno;
  const int fd = real_open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) {
    char line[16];
    const int n = std::snprintf(line, sizeof line, "%s\n", event);
    [[maybe_unused]] const ssize_t w = real_write(fd, line, static_cast<size_t>(n));
    real_close(fd);
  }
  errno = saved;
}

// Straight to the system, the hold's own file neither judged nor logged.
void MakeFile(const char* path) {
  using OpenFn = int (*)(const char*, int, ...);
  static OpenFn real_open = Next<OpenFn>("open");
  static auto real_close = Next<int (*)(int)>("close");
  const int fd = real_open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) real_close(fd);
}

void Hold(const char* point) {
  const char* hold = Setting("MORVAKEN_FAULT_HOLD");
  if (hold == nullptr || std::strcmp(hold, point) != 0 || !Armed()) return;
  static bool held = false;
  if (held) return;
  held = true;
  const int saved = errno;
  if (const char* note = Setting("MORVAKEN_FAULT_HELD")) MakeFile(note);
  const char* release = Setting("MORVAKEN_FAULT_RELEASE");
  for (int i = 0; i < 1000 && release != nullptr && access(release, F_OK) != 0; ++i) usleep(10000);
  errno = saved;
}

// Which descriptors of the file have been read, and written, since they were opened.
constexpr int kFds = 1024;
bool g_read[kFds], g_written[kFds];

void Opened(int fd) {
  if (fd >= 0 && fd < kFds) g_read[fd] = g_written[fd] = false;
}

void Note(bool* seen, int fd) {
  if (fd >= 0 && fd < kFds) seen[fd] = true;
}

enum class Verdict { kPass, kFail, kHalf, kQuarter };

// The first write of "hold": tells the test it is here, then waits for it to strike.
void HoldFirstWrite() {
  static bool held = false;
  if (!FaultOn("hold") || held) return;
  held = true;
  const int saved = errno;
  if (const char* marker = Setting("MORVAKEN_FAULT_HELD")) {
    using OpenFn = int (*)(const char*, int, ...);
    static OpenFn real_open = Next<OpenFn>("open");
    static auto real_close = Next<int (*)(int)>("close");
    const int fd = real_open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) real_close(fd);
  }
  for (int i = 0; i < 2000; ++i) {
    const struct timespec tick = {0, 10 * 1000 * 1000};
    nanosleep(&tick, nullptr);
  }
  errno = saved;
}

// What happens to this write; errno is set for a failing one.
Verdict Judge(int fd) {
  if (!FdIsFaultFile(fd)) return Verdict::kPass;
  Log("write");
  HoldFirstWrite();
  if (WritesPass()) return Verdict::kPass;
  if (PartialWrites() || FaultOn("stuck") || FaultOn("stuck-later")) {
    static int writes = 0;
    switch (writes++) {
      case 0:
        return Verdict::kHalf;
      case 1:
        break;
      case 2:
        if (FaultOn("stuck-later")) return Verdict::kQuarter;
        [[fallthrough]];
      default:
        if (PartialWrites()) return Verdict::kPass;
        break;
    }
  }
  errno = FaultErrno();
  return Verdict::kFail;
}

bool Refuse(int fd) {
  return Judge(fd) == Verdict::kFail;
}

template <typename Fn>
ssize_t WriteAt(Fn real, int fd, const void* buf, size_t count, off_t offset) {
  if (FdIsFaultFile(fd)) {
    Hold("write");
    Note(g_written, fd);
  }
  switch (Judge(fd)) {
    case Verdict::kFail:
      return -1;
    case Verdict::kHalf:
      return real(fd, buf, count / 2, offset);
    case Verdict::kQuarter:
      return real(fd, buf, (count + 3) / 4, offset);
    case Verdict::kPass:
      break;
  }
  return real(fd, buf, count, offset);
}

template <typename Fn>
int FlushChecked(Fn real, int fd) {
  if (!FdIsFaultFile(fd)) return real(fd);
  Log("flush");
  if (!FaultOn("flush")) return real(fd);
  errno = FaultErrno();
  return -1;
}

int OpenChecked(const char* next, const char* path, int flags, mode_t mode) {
  if (FailOpens() && (flags & O_ACCMODE) != O_RDONLY && NamesFaultFile(path)) {
    errno = FaultErrno();
    return -1;
  }
  using OpenFn = int (*)(const char*, int, ...);
  static OpenFn real_open = Next<OpenFn>("open");
  static OpenFn real_open64 = Next<OpenFn>("open64");
  const int fd = (std::strcmp(next, "open64") == 0 ? real_open64 : real_open)(path, flags, mode);
  Opened(fd);
  return fd;
}

template <typename Fn>
ssize_t ReadAt(Fn real, int fd, void* buf, size_t count, off_t offset) {
  const ssize_t n = real(fd, buf, count, offset);
  if (n >= 0 && fd >= 0 && fd < kFds && !g_read[fd] && FdIsFaultFile(fd)) Note(g_read, fd);
  return n;
}

template <typename Fn, typename Stat>
int StatChecked(Fn real, int fd, Stat* st) {
  if (fd >= 0 && fd < kFds && g_read[fd] && !g_written[fd] && FdIsFaultFile(fd)) Hold("check");
  return real(fd, st);
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t count) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  return Refuse(fd) ? -1 : real(fd, buf, count);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  return WriteAt(real, fd, buf, count, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off_t offset) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  return WriteAt(real, fd, buf, count, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
  static auto real = Next<ssize_t (*)(int, const struct iovec*, int)>("writev");
  return Refuse(fd) ? -1 : real(fd, iov, count);
}

ssize_t pread(int fd, void* buf, size_t count, off_t offset) {
  static auto real = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  return ReadAt(real, fd, buf, count, offset);
}

ssize_t pread64(int fd, void* buf, size_t count, off_t offset) {
  static auto real = Next<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
  return ReadAt(real, fd, buf, count, offset);
}

int fstat(int fd, struct stat* st) {
  static auto real = Next<int (*)(int, struct stat*)>("fstat");
  return StatChecked(real, fd, st);
}

int fstat64(int fd, struct stat64* st) {
  static auto real = Next<int (*)(int, struct stat64*)>("fstat64");
  return StatChecked(real, fd, st);
}

int fsync(int fd) {
  static auto real = Next<int (*)(int)>("fsync");
  return FlushChecked(real, fd);
}

int fdatasync(int fd) {
  static auto real = Next<int (*)(int)>("fdatasync");
  return FlushChecked(real, fd);
}

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  return OpenChecked("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  return OpenChecked("open64", path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  if (FailOpens() && (flags & O_ACCMODE) != O_RDONLY && NamesFaultFile(path)) {
    errno = FaultErrno();
    return -1;
  }
  static auto real = Next<int (*)(int, const char*, int, ...)>("openat");
  const int fd = real(dir, path, flags, mode);
  Opened(fd);
  return fd;
}

}  // extern "C"
