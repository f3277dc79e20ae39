#include "saves/save_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/program_end.h"

namespace morvaken {
namespace {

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
  // A store reads only to check the head before writing it.
  return {FileSite::kStoreOpen, FileSite::kStoreCheck, FileSite::kStoreClose};
}

// The name the user knows the file by: the path without its directory.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileError ShortRead() {
  return {file_errors::kShortRead, "the file is shorter than a saved game"};
}

}  // namespace

std::string RuntimeErrorReport(int number, FileSite site, uint32_t offset) {
  char text[48];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\n", number % 1000,
                static_cast<unsigned>(site), static_cast<unsigned>(offset & 0xFFFF));
  return text;
}

void EndWithRuntimeError(const FileError& error, FileSite site, uint32_t offset,
                         const std::string& path) {
  std::string detail = "morvaken: " + BaseName(path);
  if (!error.Reason.empty()) detail += ": " + error.Reason;
  throw ProgramEnd{error.Number, RuntimeErrorReport(error.Number, site, offset), detail + "\n"};
}

SaveFile::SaveFile(FileAccess& files, const std::string& path, FileUse use)
    : path_(path), use_(use) {
  FileError error;
  file_ = files.OpenExisting(path, error);
  if (!file_) Fail(error, SitesFor(use_).Open, 0);
}

SaveFile::SaveFile(FileAccess& files, const std::string& path, FileUse use, IfPresent)
    : path_(path), use_(use) {
  // A file that is merely absent leaves no trace, not even in errno.
  const int saved = errno;
  FileError ignored;
  file_ = files.OpenExisting(path, ignored);
  errno = saved;
}

SaveFile::~SaveFile() = default;

void SaveFile::Fail(const FileError& error, FileSite site, uint32_t offset) {
  file_.reset();
  EndWithRuntimeError(error, site, offset, path_);
}

void SaveFile::ReadHead(std::span<uint8_t> out) {
  const FileSite site = SitesFor(use_).Read;
  size_t got = 0;
  while (got < out.size()) {
    FileError error;
    const int64_t n = file_->ReadAt(static_cast<int64_t>(got), out.subspan(got), error);
    if (n < 0) Fail(error, site, static_cast<uint32_t>(got));
    if (n == 0) Fail(ShortRead(), site, static_cast<uint32_t>(got));
    got += static_cast<size_t>(n);
  }
  reached_ = static_cast<uint32_t>(got);
}

void SaveFile::WriteHead(std::span<const uint8_t> data, std::span<const uint8_t> previous) {
  // The caller read the head back through this open just now: the file was long enough then, and
  // nothing is done to make it longer.
  size_t done = 0;
  while (done < data.size()) {
    FileError error;
    const int64_t n = file_->WriteAt(static_cast<int64_t>(done), data.subspan(done), error);
    if (n <= 0) {
      // Once part of the head went through, whatever stopped the rest left a write short.
      if (n == 0 || done > 0) error.Number = file_errors::kShortWrite;
      if (n == 0) error.Reason = "nothing could be written";
      const size_t restored = PutBack(previous.first(std::min(done, previous.size())));
      if (restored < done) {
        char words[200];
        std::snprintf(words, sizeof words,
                      "; putting the old bytes back failed too: the save's first %zu bytes are "
                      "now partly old and partly new, %zu bytes of the new head reached the file",
                      data.size(), done - restored);
        error.Reason += words;
      }
      Fail(error, FileSite::kStoreWrite, static_cast<uint32_t>(done));
    }
    done += static_cast<size_t>(n);
  }

  reached_ = static_cast<uint32_t>(done);
  FileError error;
  if (!file_->Flush(error)) Fail(error, FileSite::kStoreFlush, reached_);
}

size_t SaveFile::PutBack(std::span<const uint8_t> old_bytes) {
  // A write that stopped partway would leave a head that is half old, half new, which the game
  // cannot make sense of. Those blocks are already allocated, so writing the old bytes back over
  // them works even on a full disk; when it fails too, the caller says what the file now holds.
  size_t done = 0;
  FileError ignored;
  while (done < old_bytes.size()) {
    const int64_t n = file_->WriteAt(static_cast<int64_t>(done), old_bytes.subspan(done), ignored);
    if (n <= 0) return done;
    done += static_cast<size_t>(n);
  }
  if (done > 0) file_->Flush(ignored);
  return done;
}

void SaveFile::Close() {
  std::unique_ptr<OpenFile> file = std::move(file_);
  FileError error;
  if (!file->Close(error)) EndWithRuntimeError(error, SitesFor(use_).Close, reached_, path_);
}

}  // namespace morvaken
