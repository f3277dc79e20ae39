#include "saves/save_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/program_end.h"
#include "saves/file_name.h"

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

FileError ShortRead() {
  return {file_errors::kShortRead, "the file is shorter than a saved game"};
}

}  // namespace

std::string WithThousands(int64_t size) {
  const std::string digits = std::to_string(size);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string RuntimeErrorReport(int number, FileSite site, uint32_t offset) {
  char text[48];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\n", number % 1000,
                static_cast<unsigned>(site), static_cast<unsigned>(offset & 0xFFFF));
  return text;
}

void EndWithRuntimeError(const FileError& error, FileSite site, uint32_t offset,
                         const std::string& path) {
  std::string detail = "morvaken: " + FileNameOf(path);
  if (!error.Reason.empty()) detail += ": " + error.Reason;
  throw ProgramEnd{error.Number, RuntimeErrorReport(error.Number, site, offset), detail + "\n"};
}

SaveFile::SaveFile(FileAccess& files, const std::string& path, FileUse use)
    : files_(files), path_(path), use_(use) {
  FileError error;
  file_ = files.OpenExisting(path, error);
  if (!file_) Fail(error, SitesFor(use_).Open, 0);
}

SaveFile::SaveFile(FileAccess& files, const std::string& path, FileUse use, IfPresent)
    : files_(files), path_(path), use_(use) {
  // A file that is merely absent leaves no trace, not even in errno.
  const int saved = errno;
  file_ = files.OpenExisting(path, missing_);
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
  // The caller read the head back through this open just now: the file was long enough then, it
  // is written only while its length is still that one, and nothing is done to make it longer.
  FileState before;
  CheckLengthBeforeWrite(before, data.size());
  std::vector<Run> written;
  size_t total = 0;
  size_t at = 0;
  while (at < data.size()) {
    if (data[at] == previous[at]) {
      ++at;
      continue;
    }
    Run run{at, at};
    while (at < data.size() && data[at] != previous[at]) ++at;
    const size_t end = at;
    while (run.To < end) {
      FileError error;
      const int64_t n =
          file_->WriteAt(static_cast<int64_t>(run.To), data.subspan(run.To, end - run.To), error);
      if (n <= 0) {
        // Once part of the head went through, whatever stopped the rest left a write short.
        if (n == 0 || total > 0) error.Number = file_errors::kShortWrite;
        if (n == 0) error.Reason = "nothing could be written";
        if (run.To > run.From) written.push_back(run);
        const size_t restored = PutBack(written, previous);
        if (restored < total) {
          char words[200];
          std::snprintf(words, sizeof words,
                        "; putting the old bytes back failed too: the save's first %zu bytes are "
                        "now partly old and partly new, %zu bytes of the new head reached the "
                        "file",
                        data.size(), total - restored);
          error.Reason += words;
        }
        Fail(error, FileSite::kStoreWrite, static_cast<uint32_t>(run.To));
      }
      run.To += static_cast<size_t>(n);
      total += static_cast<size_t>(n);
    }
    written.push_back(run);
  }

  reached_ = static_cast<uint32_t>(data.size());
  FileError error;
  if (!file_->Flush(error)) {
    error.Reason += "; the save holds the new head in its first " + std::to_string(data.size()) +
                    " bytes, but it may not have reached the disk";
    Fail(error, FileSite::kStoreFlush, reached_);
  }
  CheckAfterWrite(before, data, previous, written);
}

void SaveFile::CheckLengthBeforeWrite(FileState& before, size_t head_size) {
  FileError error;
  if (!file_->StateNow(before, error)) Fail(error, FileSite::kStoreWrite, 0);
  if (before.Length == Size()) return;
  // Shortened (or rewritten) since that read: writing the head now could make it longer again.
  const bool short_now = before.Length < static_cast<int64_t>(head_size);
  Fail({short_now ? file_errors::kShortRead : file_errors::kGeneralFailure,
        "the save changed during the store: it is " + WithThousands(before.Length) +
            " bytes long now, not " + WithThousands(Size()) +
            " as read just before; nothing was written into it"},
       FileSite::kStoreWrite, 0);
}

void SaveFile::CheckAfterWrite(const FileState& before, std::span<const uint8_t> data,
                               std::span<const uint8_t> previous, const std::vector<Run>& written) {
  const std::string unchecked =
      "; the new head was written, but whether the file is still the save could not be checked";
  FileState after;
  FileError error;
  if (!file_->StateNow(after, error)) {
    error.Reason += unchecked;
    Fail(error, FileSite::kStoreLookAfter, reached_);
  }
  FileState at_path;
  const bool there = files_.StateAt(path_, at_path, error);
  if (!there && error.Number != file_errors::kNoSuchFile) {
    error.Reason += unchecked;
    Fail(error, FileSite::kStoreLookAfter, reached_);
  }
  const bool same_file = there && at_path.Device == after.Device && at_path.Number == after.Number;
  if (same_file && after.Links == before.Links && after.Length == Size()) return;

  std::string what = "the save changed during the store: ";
  int number = file_errors::kGeneralFailure;
  if (!same_file) {
    // The head went into a file that is no longer the save (moved away, or replaced by a rename),
    // which may live on under another name: it gets back what it held.
    size_t total = 0;
    for (const Run& run : written) total += run.To - run.From;
    const bool restored = PutBack(written, previous) == total;
    what += there ? "another file was put in its place, which this store did not touch"
            : error.ForeignLink ? "its name is now another user's link, which this store did not "
                                  "follow"
                                : "no file by its name is left (deleted or moved away)";
    what += restored ? "; the new head went into the file that was the save, and was taken out "
                       "of it again"
                     : "; the new head went into the file that was the save, and is still in it";
    if (!there && !error.ForeignLink) number = file_errors::kNoSuchFile;
  } else {
    std::string changes;
    if (after.Length != Size())
      changes = "its length went from " + WithThousands(Size()) + " to " +
                WithThousands(after.Length) + " bytes";
    if (after.Links != before.Links)
      changes += (changes.empty() ? "" : " and ") + std::string("its number of links went from ") +
                 std::to_string(before.Links) + " to " + std::to_string(after.Links);
    what += changes;
    // What the file holds is told from a look at it now: another program may have written its
    // own head after this store's write.
    const size_t kept = static_cast<size_t>(
        std::clamp<int64_t>(after.Length, 0, static_cast<int64_t>(data.size())));
    std::vector<uint8_t> now(kept);
    size_t got = 0;
    while (got < kept) {
      const int64_t n =
          file_->ReadAt(static_cast<int64_t>(got), std::span(now).subspan(got), error);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    if (got < kept) {
      Fail({number, what + "; what it holds now could not be read"}, FileSite::kStoreLookAfter,
           reached_);
    }
    if (after.Length < static_cast<int64_t>(data.size())) number = file_errors::kShortRead;
    if (!std::equal(now.begin(), now.end(), data.begin())) {
      what += "; its head is not the one this store wrote: another program wrote into it too";
    } else if (after.Length < static_cast<int64_t>(data.size())) {
      what += "; it holds the first " + WithThousands(after.Length) + " bytes of the new head";
    } else {
      what += "; it holds the new head";
    }
  }
  Fail({number, what}, FileSite::kStoreLookAfter, reached_);
}

size_t SaveFile::PutBack(const std::vector<Run>& runs, std::span<const uint8_t> previous) {
  // A write that stopped partway would leave a head that is half old, half new, which the game
  // cannot make sense of. Those blocks are already allocated, so writing the old bytes back over
  // them works even on a full disk; when it fails too, the caller says what the file now holds.
  size_t restored = 0;
  FileError ignored;
  for (const Run& run : runs) {
    size_t at = run.From;
    while (at < run.To) {
      const int64_t n =
          file_->WriteAt(static_cast<int64_t>(at), previous.subspan(at, run.To - at), ignored);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    restored += at - run.From;
  }
  if (restored > 0) file_->Flush(ignored);
  return restored;
}

void SaveFile::Close() {
  std::unique_ptr<OpenFile> file = std::move(file_);
  FileError error;
  if (!file->Close(error)) EndWithRuntimeError(error, SitesFor(use_).Close, reached_, path_);
}

}  // namespace morvaken
