// The seam between the save files and an operating system's file system. Each platform folder
// implements it; tests may implement it too. Only save files go through it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace morvaken {

// The report's error numbers, which a platform maps its own errors onto.
namespace file_errors {
inline constexpr int kNoSuchFile = 2;    // no such file or directory
inline constexpr int kAccessDenied = 5;  // permission denied, not permitted, a directory, read-only
inline constexpr int kShortRead = 100;   // a read got fewer bytes than asked
inline constexpr int kShortWrite = 101;  // a write got fewer bytes than asked, no space
inline constexpr int kWriteProtected = 150;
inline constexpr int kNotReady = 152;        // no such device
inline constexpr int kGeneralFailure = 162;  // I/O error, anything else
}  // namespace file_errors

// What went wrong: the error number and the system's own words for it ("No space left on device").
struct FileError {
  int Number = 0;
  std::string Reason;
  bool NotAFile = false;     // the name is there, but for no regular file (a directory, a device)
  bool ForeignLink = false;  // the name leads through another user's link, which is not followed
};

// Which file it is (device and file number), how many names it has, and its length: enough to tell
// whether the file at a path is still the one an open writes, as it was.
struct FileState {
  uint64_t Device = 0;
  uint64_t Number = 0;
  uint64_t Links = 0;
  int64_t Length = 0;
};

// Thrown by a platform's Close when it found, right before putting what was written in place, that
// another program had changed the file since the store last read it: nothing was written. Only a
// platform that writes into a copy and puts it in place at close (the web page's folders) can.
struct ChangedDuringStore {};

// How far putting a backup in place got.
enum class BackupPlaced {
  kNo,         // it is not in place: whatever was at the backup's name is still there
  kUnflushed,  // it is in place, but the directory could not be flushed: a crash may lose it
  kYes,
};

// A backup written and flushed under a temporary name beside the backup's own, and held there (a
// lock, or an open handle that shares no deletion) so that another run never takes it for a
// leftover. Nothing is at the backup's name until Place; dropped unplaced, the file is removed.
class PendingBackup {
 public:
  virtual ~PendingBackup() = default;
  // Renames it over the backup's name (whatever is there is replaced, never followed or written
  // through) and flushes the directory; with kNo or kUnflushed, `error` says why.
  virtual BackupPlaced Place(FileError& error) = 0;
};

// One open save file: an existing regular file, open for reading and writing.
class OpenFile {
 public:
  virtual ~OpenFile() = default;  // closes it quietly if Close() was not called
  // The file's length when it was opened.
  virtual int64_t Size() const = 0;
  // Up to out.size() bytes from `offset`: the number read (0 at the end of the file), or -1 with
  // `error` set. Interrupted calls are retried inside.
  virtual int64_t ReadAt(int64_t offset, std::span<uint8_t> out, FileError& error) = 0;
  // Up to data.size() bytes at `offset`: the number written, or -1 with `error` set.
  virtual int64_t WriteAt(int64_t offset, std::span<const uint8_t> data, FileError& error) = 0;
  // The file as it is now, through this open.
  virtual bool StateNow(FileState& state, FileError& error) = 0;
  // Makes what was written reach the disk.
  virtual bool Flush(FileError& error) = 0;
  // Closes it; false with `error` set when the system reports a failure (it is closed anyway).
  virtual bool Close(FileError& error) = 0;
};

// A platform's file system, as far as save files need it.
class FileAccess {
 public:
  virtual ~FileAccess() = default;
  // Opens an existing regular file for reading and writing; never creates, truncates or extends
  // it, and never blocks on a FIFO or a device. A file that nobody may write (no write permission
  // bit, the read-only attribute) is refused as access denied, whoever runs the program.
  virtual std::unique_ptr<OpenFile> OpenExisting(const std::string& path, FileError& error) = 0;
  // The file now at `path`, reached as OpenExisting reaches it (the same links followed): false
  // with `error` set when there is none (2) or it cannot be looked at.
  virtual bool StateAt(const std::string& path, FileState& state, FileError& error) = 0;
  // The names in a directory, without "." and ".."; empty when it cannot be read.
  virtual std::vector<std::string> ListDirectory(const std::string& dir) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  // Writes `bytes` for the file `backup_path`, beside the save at `save_path` and with its
  // permission bits, under a new name in the same directory, and flushes it: the backup pending,
  // to be put in place once the store goes ahead. First it removes what killed runs left of such
  // temporary files for `backup_path`, unless another run still holds them. Null with `error`
  // set when that fails; no temporary file is left then.
  virtual std::unique_ptr<PendingBackup> WriteBackup(const std::string& backup_path,
                                                     std::span<const uint8_t> bytes,
                                                     const std::string& save_path,
                                                     FileError& error) = 0;
};

}  // namespace morvaken
