// File access for tests that watch or bend what the program does to its files: every call goes on
// to the platform's own, and a test overrides only the calls it is about.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "saves/file_access.h"

namespace morvaken::fixture {

// Wraps one already open file and hands its calls to that file, while ForwardingFiles does the
// same for whole-directory operations by asking PlatformFiles() on each call. The two are not
// linked: OpenExisting returns the platform's file unwrapped. A test that wants to see reads or
// writes derives from both classes and overrides OpenExisting to return its own wrapper around the
// base result.
class ForwardingFile : public OpenFile {
 public:
  // Takes ownership of the file, which must not be null: the calls dereference it unchecked.
  explicit ForwardingFile(std::unique_ptr<OpenFile> file) : file_(std::move(file)) {}
  int64_t Size() const override { return file_->Size(); }
  int64_t ReadAt(int64_t offset, std::span<uint8_t> out, FileError& error) override {
    return file_->ReadAt(offset, out, error);
  }
  int64_t WriteAt(int64_t offset, std::span<const uint8_t> data, FileError& error) override {
    return file_->WriteAt(offset, data, error);
  }
  bool StateNow(FileState& state, FileError& error) override {
    return file_->StateNow(state, error);
  }
  bool Flush(FileError& error) override { return file_->Flush(error); }
  bool Close(FileError& error) override { return file_->Close(error); }

 protected:
  // Lets a derived class reach the wrapped file directly, past its own overrides. The reference
  // lasts as long as this object.
  OpenFile& Inner() { return *file_; }

 private:
  std::unique_ptr<OpenFile> file_;
};

class ForwardingFiles : public FileAccess {
 public:
  std::unique_ptr<OpenFile> OpenExisting(const std::string& path, FileError& error) override {
    return PlatformFiles().OpenExisting(path, error);
  }
  bool StateAt(const std::string& path, FileState& state, FileError& error) override {
    return PlatformFiles().StateAt(path, state, error);
  }
  std::vector<std::string> ListDirectory(const std::string& dir) override {
    return PlatformFiles().ListDirectory(dir);
  }
  bool IsDirectory(const std::string& path) override { return PlatformFiles().IsDirectory(path); }
  // The backup's bytes go straight to the platform, so a ForwardingFile wrapper never sees them.
  std::unique_ptr<PendingBackup> WriteBackup(const std::string& backup_path,
                                             std::span<const uint8_t> bytes,
                                             const std::string& save_path,
                                             FileError& error) override {
    return PlatformFiles().WriteBackup(backup_path, bytes, save_path, error);
  }
};

}  // namespace morvaken::fixture
