#include "platform/web/web_files.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

// The page's side (page_library.js). Both wait for the browser's file system.
extern "C" {
// 0 once the in-memory copy is the file as it is where the user keeps it (or is gone, as the file
// is); otherwise the report's error number, with the browser's reason in `reason`.
int morvaken_web_refresh(const char* path, char* reason, int size);
// 0 once bytes [from, to) of the file are where the user keeps it; -1 when the file there changed
// since the last look and nothing was written; otherwise the report's error number, with the
// browser's reason in `reason`.
int morvaken_web_stored(const char* path, double from, double to, char* reason, int size);
// 0 once `size` bytes at `data` are kept as the backup of the save at `save_path`; otherwise the
// report's error number, with the browser's reason in `reason`.
int morvaken_web_backup(const char* save_path, const char* backup_path, const uint8_t* data,
                        double size, char* reason, int reason_size);
}

namespace morvaken {
namespace {

class WebFile : public OpenFile {
 public:
  WebFile(std::unique_ptr<OpenFile> file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {}

  int64_t Size() const override { return file_->Size(); }
  int64_t ReadAt(int64_t offset, std::span<uint8_t> out, FileError& error) override {
    return file_->ReadAt(offset, out, error);
  }
  int64_t WriteAt(int64_t offset, std::span<const uint8_t> data, FileError& error) override {
    const int64_t n = file_->WriteAt(offset, data, error);
    if (n > 0) {
      from_ = written_ ? std::min(from_, offset) : offset;
      to_ = written_ ? std::max(to_, offset + n) : offset + n;
      written_ = true;
    }
    return n;
  }
  bool StateNow(FileState& state, FileError& error) override {
    return file_->StateNow(state, error);
  }
  bool Flush(FileError& error) override {
    if (!file_->Flush(error)) return false;
    stored_ = true;
    return true;
  }
  bool Close(FileError& error) override {
    if (!file_->Close(error)) return false;
    // A store flushes, though it writes only the bytes that changed, which may be none: the page
    // is told of it all the same (an empty range), so that the player is offered the file they
    // asked to store. A load neither writes nor flushes.
    if (!written_ && !stored_) return true;
    std::array<char, 256> reason{};
    const int number =
        morvaken_web_stored(path_.c_str(), static_cast<double>(from_), static_cast<double>(to_),
                            reason.data(), static_cast<int>(reason.size()));
    if (number == 0) return true;
    if (number < 0) throw ChangedDuringStore{};
    reason.back() = '\0';
    error = {number, reason.data()};
    return false;
  }

 private:
  std::unique_ptr<OpenFile> file_;
  std::string path_;
  bool written_ = false;
  bool stored_ = false;  // flushed: a store, whether or not it wrote a byte
  int64_t from_ = 0, to_ = 0;
};

}  // namespace

std::unique_ptr<OpenFile> WebFiles::OpenExisting(const std::string& path, FileError& error) {
  std::array<char, 256> reason{};
  if (const int number =
          morvaken_web_refresh(path.c_str(), reason.data(), static_cast<int>(reason.size()))) {
    reason.back() = '\0';
    error = {number, reason.data()};
    return nullptr;
  }
  std::unique_ptr<OpenFile> file = files_.OpenExisting(path, error);
  if (!file) return nullptr;
  return std::make_unique<WebFile>(std::move(file), path);
}

namespace {

// The page writes a whole file or nothing, so its backup needs no temporary name: until it is
// placed, the bytes wait here.
class WebPendingBackup : public PendingBackup {
 public:
  WebPendingBackup(std::string backup_path, std::span<const uint8_t> bytes, std::string save_path)
      : backup_path_(std::move(backup_path)),
        bytes_(bytes.begin(), bytes.end()),
        save_path_(std::move(save_path)) {}

  BackupPlaced Place(FileError& error) override {
    std::array<char, 256> reason{};
    const int number = morvaken_web_backup(save_path_.c_str(), backup_path_.c_str(), bytes_.data(),
                                           static_cast<double>(bytes_.size()), reason.data(),
                                           static_cast<int>(reason.size()));
    if (number == 0) return BackupPlaced::kYes;
    reason.back() = '\0';
    error = {number, reason.data()};
    return BackupPlaced::kNo;
  }

 private:
  std::string backup_path_;
  std::vector<uint8_t> bytes_;
  std::string save_path_;
};

}  // namespace

std::unique_ptr<PendingBackup> WebFiles::WriteBackup(const std::string& backup_path,
                                                     std::span<const uint8_t> bytes,
                                                     const std::string& save_path, FileError&) {
  return std::make_unique<WebPendingBackup>(backup_path, bytes, save_path);
}

}  // namespace morvaken
