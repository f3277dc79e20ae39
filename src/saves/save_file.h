// Save files as the program uses them: opened only as existing files for reading and writing,
// never created, truncated or extended, read and written only in their head. Every failure ends the
// program with the run-time error report (thrown as ProgramEnd), so callers handle no errors.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "saves/file_access.h"

namespace morvaken {

// The fixed code-location numbers of the report, one per operation.
enum class FileSite : uint16_t {
  kScanOpen = 0x0A10,
  kScanRead = 0x0A11,
  kScanClose = 0x0A12,
  kLoadOpen = 0x0B10,
  kLoadRead = 0x0B11,
  kLoadClose = 0x0B12,
  kStoreOpen = 0x0C10,
  kStoreCheck = 0x0C11,
  kStoreWrite = 0x0C12,
  kStoreFlush = 0x0C13,
  kStoreClose = 0x0C14,
  kStoreLookAfter = 0x0C15,  // the look after the write: is the file at the path still the one
};

// What a file is opened for; picks the sites of its report.
enum class FileUse { kScan, kLoad, kStore };

// A file length as "46,897".
std::string WithThousands(int64_t size);

// "Runtime error NNN at SSSS:OOOO.\n"
std::string RuntimeErrorReport(int number, FileSite site, uint32_t offset);
// Throws ProgramEnd with the report, and the file's name and the reason for standard error.
[[noreturn]] void EndWithRuntimeError(const FileError& error, FileSite site, uint32_t offset,
                                      const std::string& path);

// One open save file. The destructor closes it quietly after a failure; Close() reports.
class SaveFile {
 public:
  SaveFile(FileAccess& files, const std::string& path, FileUse use);
  // Opens the file only when it can be, reporting nothing: Present() tells, and Missing() why not.
  struct IfPresent {};
  SaveFile(FileAccess& files, const std::string& path, FileUse use, IfPresent);
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // Reads file offsets 0 .. out.size()-1; a file shorter than that is error 100. A store reads
  // only to check what it is about to write over.
  void ReadHead(std::span<uint8_t> out);
  // Writes over file offsets 0 .. data.size()-1 only the bytes where `data` differs from
  // `previous` (as many bytes: the head as the file held it at the last look, read through this
  // open just now, so it never extends the file), one write for each run of them, and flushes it to
  // disk: a byte the store did not change is never written back over what another program wrote
  // there since. When a write stops partway, what the runs got through is put back from `previous`
  // and the error is reported as 101; one that fails before anything was written keeps its own
  // number. Should putting back fail as well, the report's reason says how much of the new head is
  // in the file. A file whose length is no longer the one that read found is not written; after the
  // write, a path that no longer names this file (deleted, renamed over), or a file whose length or
  // number of names changed meanwhile, ends the program too, saying what it holds.
  void WriteHead(std::span<const uint8_t> data, std::span<const uint8_t> previous);
  void Close();
  bool Present() const { return file_ != nullptr; }
  const FileError& Missing() const { return missing_; }
  // The file's length when it was opened.
  int64_t Size() const { return file_->Size(); }

 private:
  [[noreturn]] void Fail(const FileError& error, FileSite site, uint32_t offset);
  // A stretch of the head that a store wrote, [From, To).
  struct Run {
    size_t From = 0, To = 0;
  };
  // The number of bytes of `runs` that got their old bytes back from `previous`.
  size_t PutBack(const std::vector<Run>& runs, std::span<const uint8_t> previous);
  // Ends the program when the file changed between the last look and the write, or during it.
  void CheckLengthBeforeWrite(FileState& before, size_t head_size);
  void CheckAfterWrite(const FileState& before, std::span<const uint8_t> data,
                       std::span<const uint8_t> previous, const std::vector<Run>& written);

  FileAccess& files_;
  std::unique_ptr<OpenFile> file_;
  FileError missing_;
  std::string path_;
  FileUse use_;
  uint32_t reached_ = 0;  // the file offset the last read or write got to
};

}  // namespace morvaken
