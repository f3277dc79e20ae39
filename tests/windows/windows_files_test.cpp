// Save-file access on the Windows file system, on files each test makes in a directory of its own.
#include "platform/windows/windows_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace morvaken {
namespace {

// Checks the save-file layer against the real file system: each test gets a fresh directory, fills
// it through raw Win32 calls, acts through `files_`, and looks at the outcome through raw calls
// again. `MakeFile` and `Contents` bypass the code under test, so a fault there cannot hide itself
// on both sides. Names are joined in UTF-8 by `Path` and widened at the Win32 boundary. SetUp has
// to create the directory before a helper is used, and handles a test opens have to be closed
// before TearDown can clear it.
class WindowsFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
    const std::wstring base = std::wstring(temp) + L"morvaken-files-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount64());
    // CreateDirectoryW fails on a name that exists, so the test takes only a directory it made
    // itself, and TearDown deletes nothing that was there before. A collision moves on to the next
    // suffix, -0 to -99.
    for (int n = 0; n < 100 && dir_.empty(); ++n) {
      const std::wstring tried = base + L"-" + std::to_wstring(n);
      if (CreateDirectoryW(tried.c_str(), nullptr)) dir_ = tried;
    }
    ASSERT_FALSE(dir_.empty());
  }

  void TearDown() override {
    if (!dir_.empty()) Remove(dir_);
  }

  // Depth first, since RemoveDirectoryW takes only an empty directory. A path that does not exist
  // is quietly passed over, and failures to delete are not reported.
  static void Remove(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      // DeleteFileW refuses a file with the read-only attribute, which READONLY.SAV still has when
      // its test ends.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(path.c_str());
      return;
    }
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        // The search returns the directory itself and its parent too; following them would recurse
        // without end or climb out of the test's directory.
        if (name != L"." && name != L"..") Remove(path + L"\\" + name);
      } while (FindNextFileW(search, &found));
      // An open search handle would keep the directory from being removed below.
      FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
  }

  // The UTF-8 path of `name` in the test's directory.
  std::string Path(const std::string& name) const { return NarrowToUtf8(dir_) + "\\" + name; }

  // CREATE_NEW makes a name already present a failure instead of overwriting it. The handle shares
  // nothing, so it must be closed before the code under test can open the file.
  void MakeFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const HANDLE file = CreateFileW(WidenUtf8(Path(name)).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr));
    ASSERT_EQ(done, bytes.size());
    CloseHandle(file);
  }

  // Reads at most 4096 bytes, so larger files cannot be compared with it. A file that cannot be
  // opened gives an empty vector, the same as an empty file.
  std::vector<uint8_t> Contents(const std::string& name) const {
    const HANDLE file =
        CreateFileW(WidenUtf8(Path(name)).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::vector<uint8_t> bytes(4096);
    DWORD got = 0;
    if (file == INVALID_HANDLE_VALUE) return {};
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    bytes.resize(got);
    return bytes;
  }

  // Byte i holds i modulo 256, so in a file of up to 256 bytes a value read back tells the offset
  // it came from: 10 to 14 means offset 10.
  static std::vector<uint8_t> Counting(size_t n) {
    std::vector<uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), uint8_t{0});
    return bytes;
  }

  // Empty until SetUp has created the directory; that ends SetUp's loop and tells TearDown whether
  // there is something to remove.
  std::wstring dir_;
  WindowsFiles files_;
};

TEST_F(WindowsFilesTest, RefusedOpensGiveTheReportsNumbers) {
  MakeFile("READONLY.SAV", Counting(16));
  ASSERT_TRUE(SetFileAttributesW(WidenUtf8(Path("READONLY.SAV")).c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CreateDirectoryW(WidenUtf8(Path("FOLDER.SAV")).c_str(), nullptr));

  // Windows itself opens NUL without complaint, so its refusal cannot come from a failed open
  // alone. A missing file and a missing directory are different Win32 errors but share one number
  // here.
  const struct {
    const char* What;
    std::string Path;
    int Number;
  } cases[] = {
      {"missing file", Path("EOBDATA0.SAV"), file_errors::kNoSuchFile},
      {"missing directory", Path("nowhere\\EOBDATA0.SAV"), file_errors::kNoSuchFile},
      {"empty name", "", file_errors::kNoSuchFile},
      {"read-only attribute", Path("READONLY.SAV"), file_errors::kAccessDenied},
      {"directory", Path("FOLDER.SAV"), file_errors::kAccessDenied},
      {"device", "NUL", file_errors::kAccessDenied},
  };
  for (const auto& c : cases) {
    // New for each case, so a number or reason left by the case before cannot satisfy the checks.
    FileError error;
    EXPECT_EQ(files_.OpenExisting(c.Path, error), nullptr) << c.What;
    EXPECT_EQ(error.Number, c.Number) << c.What;
    EXPECT_FALSE(error.Reason.empty()) << c.What;
  }
  // Refused, and left as it was.
  EXPECT_EQ(Contents("READONLY.SAV"), Counting(16));
}

TEST_F(WindowsFilesTest, AFileAnotherProgramHoldsExclusivelyIsAccessDenied) {
  MakeFile("EOBDATA1.SAV", Counting(8));
  // Share mode 0 makes any further open a sharing violation, which is reported under the same
  // number as a denied access.
  const HANDLE held = CreateFileW(WidenUtf8(Path("EOBDATA1.SAV")).c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  FileError error;
  EXPECT_EQ(files_.OpenExisting(Path("EOBDATA1.SAV"), error), nullptr);
  EXPECT_EQ(error.Number, file_errors::kAccessDenied);
  CloseHandle(held);
}

TEST_F(WindowsFilesTest, ReadsAndWritesAtOffsetsWithoutGrowingTheFile) {
  MakeFile("EOBDATA2.SAV", Counting(100));
  FileError error;
  auto file = files_.OpenExisting(Path("EOBDATA2.SAV"), error);
  ASSERT_NE(file, nullptr) << error.Reason;
  EXPECT_EQ(file->Size(), 100);

  std::array<uint8_t, 5> got{};
  ASSERT_EQ(file->ReadAt(10, got, error), 5) << error.Reason;
  EXPECT_EQ(got, (std::array<uint8_t, 5>{10, 11, 12, 13, 14}));

  const std::array<uint8_t, 3> data{0xA1, 0xB2, 0xC3};
  ASSERT_EQ(file->WriteAt(50, data, error), 3) << error.Reason;
  // Positioned: the write did not move where the next read starts.
  ASSERT_EQ(file->ReadAt(0, got, error), 5);
  EXPECT_EQ(got, (std::array<uint8_t, 5>{0, 1, 2, 3, 4}));
  ASSERT_EQ(file->ReadAt(49, got, error), 5);
  // The read straddles the write: 49 and 53 are the untouched neighbours of the three bytes stored
  // at 50 to 52.
  EXPECT_EQ(got, (std::array<uint8_t, 5>{49, 0xA1, 0xB2, 0xC3, 53}));

  // Past the end: what there is, then nothing.
  ASSERT_EQ(file->ReadAt(98, got, error), 2);
  // Only two of the five bytes exist (100 - 98), so the rest of `got` is not looked at.
  EXPECT_EQ(got[0], 98);
  EXPECT_EQ(got[1], 99);
  // Reading exactly at the end is a count of 0, not an error.
  EXPECT_EQ(file->ReadAt(100, got, error), 0);

  EXPECT_TRUE(file->Flush(error)) << error.Reason;
  EXPECT_TRUE(file->Close(error)) << error.Reason;

  std::vector<uint8_t> expected = Counting(100);
  std::copy(data.begin(), data.end(), expected.begin() + 50);
  EXPECT_EQ(Contents("EOBDATA2.SAV"), expected);
}

TEST_F(WindowsFilesTest, OpensANameThatIsNotAscii) {
  // The second escape ends at the r, which is not a hex digit, so the literal holds the two bytes
  // C3 A9.
  MakeFile("h\xC3\xA9ros.sav", Counting(3));  // "héros.sav" in UTF-8
  FileError error;
  auto file = files_.OpenExisting(Path("h\xC3\xA9ros.sav"), error);
  ASSERT_NE(file, nullptr) << error.Reason;
  EXPECT_EQ(file->Size(), 3);
}

TEST_F(WindowsFilesTest, ListsTheDirectoryWithoutDotEntries) {
  MakeFile("EOBDATA0.SAV", {});
  MakeFile("h\xC3\xA9ros.sav", {});
  ASSERT_TRUE(CreateDirectoryW(WidenUtf8(Path("sub")).c_str(), nullptr));
  std::vector<std::string> names = files_.ListDirectory(NarrowToUtf8(dir_));
  // The file system decides the order of a listing, so it is sorted before comparing. Bytewise,
  // capitals come before small letters.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"EOBDATA0.SAV", "h\xC3\xA9ros.sav", "sub"}));
  EXPECT_TRUE(files_.ListDirectory(Path("sub")).empty());
  // A missing directory lists as empty, just like an existing one with nothing in it.
  EXPECT_TRUE(files_.ListDirectory(Path("missing")).empty());
}

TEST_F(WindowsFilesTest, TellsDirectoriesFromFiles) {
  MakeFile("EOBDATA0.SAV", {});
  EXPECT_TRUE(files_.IsDirectory(NarrowToUtf8(dir_)));
  EXPECT_FALSE(files_.IsDirectory(Path("EOBDATA0.SAV")));
  EXPECT_FALSE(files_.IsDirectory(Path("missing")));
}

// What the look after a store's write compares: the file at the path and the open one are the same
// (volume, file number), and the open one's links and length follow what happens to it.
TEST_F(WindowsFilesTest, TellsWhetherThePathStillNamesTheOpenFile) {
  MakeFile("EOBDATA0.SAV", Counting(100));
  MakeFile("EOBDATA1.SAV", Counting(10));
  FileError error;
  auto file = files_.OpenExisting(Path("EOBDATA0.SAV"), error);
  ASSERT_NE(file, nullptr) << error.Reason;
  FileState open{}, at_path{}, other{};
  ASSERT_TRUE(file->StateNow(open, error)) << error.Reason;
  ASSERT_TRUE(files_.StateAt(Path("EOBDATA0.SAV"), at_path, error)) << error.Reason;
  EXPECT_EQ(at_path.Device, open.Device);
  EXPECT_EQ(at_path.Number, open.Number);
  EXPECT_EQ(open.Links, 1u);
  EXPECT_EQ(open.Length, 100);
  ASSERT_TRUE(files_.StateAt(Path("EOBDATA1.SAV"), other, error)) << error.Reason;
  EXPECT_NE(other.Number, open.Number);
  EXPECT_EQ(other.Length, 10);

  // A second name for the same file: the link count goes from 1 to 2 while the file number stays.
  ASSERT_TRUE(CreateHardLinkW(WidenUtf8(Path("EOBDATA0.LNK")).c_str(),
                              WidenUtf8(Path("EOBDATA0.SAV")).c_str(), nullptr));
  // Another program cuts the file short through a handle of its own.
  const HANDLE cutter = CreateFileW(WidenUtf8(Path("EOBDATA0.SAV")).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(cutter, INVALID_HANDLE_VALUE);
  LARGE_INTEGER at{};
  at.QuadPart = 40;
  ASSERT_TRUE(SetFilePointerEx(cutter, at, nullptr, FILE_BEGIN));
  // Cuts the file at the handle's current position, so the move to 40 has to come first: 100 bytes
  // become 40.
  ASSERT_TRUE(SetEndOfFile(cutter));
  CloseHandle(cutter);
  FileState now{};
  // Asked through the object opened before the cut, so the new length and link count show that the
  // state is fetched afresh.
  ASSERT_TRUE(file->StateNow(now, error)) << error.Reason;
  EXPECT_EQ(now.Number, open.Number);
  EXPECT_EQ(now.Links, 2u);
  EXPECT_EQ(now.Length, 40);

  EXPECT_FALSE(files_.StateAt(Path("missing"), other, error));
  EXPECT_EQ(error.Number, file_errors::kNoSuchFile);
}

// A backup waits under its temporary name until placed; dropped, it is gone, and the name holds
// what it held. Before writing one, what a killed run left of its temporary files goes, but not
// one another instance holds open, nor a name of another making.
TEST_F(WindowsFilesTest, ABackupIsPlacedOrDroppedAndOnlyUnheldLeftoversGo) {
  MakeFile("EOBDATA0.SAV", Counting(64));
  MakeFile("EOBDATA0.BAK", {'o', 'l', 'd'});
  for (const char* name : {"EOBDATA0.BAK.1A2B3C", "EOBDATA0.BAK.ABCDEF", "EOBDATA0.BAK.12345"})
    MakeFile(name, {'l', 'e', 'f', 't'});
  // Deletion is shared, so a bare DeleteFileW would go through despite this handle. The file stays
  // only if WriteBackup notices that someone holds it.
  const HANDLE held =
      CreateFileW(WidenUtf8(Path("EOBDATA0.BAK.ABCDEF")).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  const std::vector<uint8_t> bytes = Counting(64);
  FileError error;
  std::unique_ptr<PendingBackup> pending =
      files_.WriteBackup(Path("EOBDATA0.BAK"), bytes, Path("EOBDATA0.SAV"), error);
  ASSERT_NE(pending, nullptr) << error.Reason;
  // Released only after the first WriteBackup has cleared leftovers; the second one finds this
  // file unheld.
  CloseHandle(held);
  auto names = [&] {
    std::vector<std::string> listed = files_.ListDirectory(NarrowToUtf8(dir_));
    std::sort(listed.begin(), listed.end());
    return listed;
  };
  // The save, the old backup, the held leftover, the one ending in .12345 and the new pending
  // file; .1A2B3C has been removed.
  EXPECT_EQ(names().size(), 5u) << "the pending file is beside the others";
  EXPECT_EQ(Contents("EOBDATA0.BAK"), (std::vector<uint8_t>{'o', 'l', 'd'}));
  // Destroying the pending backup without placing it is what drops it.
  pending.reset();
  // The ending .12345 is one character shorter than the other two, so it does not count as a
  // temporary name and outlives both calls.
  EXPECT_EQ(names(), (std::vector<std::string>{"EOBDATA0.BAK", "EOBDATA0.BAK.12345",
                                               "EOBDATA0.BAK.ABCDEF", "EOBDATA0.SAV"}));
  EXPECT_EQ(Contents("EOBDATA0.BAK"), (std::vector<uint8_t>{'o', 'l', 'd'}));

  pending = files_.WriteBackup(Path("EOBDATA0.BAK"), bytes, Path("EOBDATA0.SAV"), error);
  ASSERT_NE(pending, nullptr) << error.Reason;
  EXPECT_EQ(pending->Place(error), BackupPlaced::kYes) << error.Reason;
  EXPECT_EQ(Contents("EOBDATA0.BAK"), bytes);
  EXPECT_EQ(names(),
            (std::vector<std::string>{"EOBDATA0.BAK", "EOBDATA0.BAK.12345", "EOBDATA0.SAV"}))
      << "the leftover no longer held goes too";
}

// Several Win32 codes fold into one number. The numbers are written out instead of taken from
// `file_errors`, so a changed constant cannot shift the expectation along with the result.
TEST(Win32Errors, MapOntoTheReportsNumbers) {
  const struct {
    DWORD Code;
    int Number;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, 2},     {ERROR_PATH_NOT_FOUND, 2},
      {ERROR_ACCESS_DENIED, 5},      {ERROR_SHARING_VIOLATION, 5},
      {ERROR_LOCK_VIOLATION, 5},     {ERROR_DISK_FULL, 101},
      {ERROR_HANDLE_DISK_FULL, 101}, {ERROR_WRITE_PROTECT, 150},
      {ERROR_NOT_READY, 152},        {ERROR_CRC, 162},
      {ERROR_GEN_FAILURE, 162},      {ERROR_INVALID_FUNCTION, 162},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorNumberForWin32(c.Code), c.Number) << c.Code;
}

// System message texts normally end in a line break, which has to be gone for the reason to fit on
// one line.
TEST(Win32Errors, ReasonIsTheSystemsOneLine) {
  for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL}) {
    const std::string reason = Win32ErrorText(code);
    ASSERT_FALSE(reason.empty()) << code;
    EXPECT_EQ(reason.find_first_of("\r\n"), std::string::npos) << reason;
  }
  // Two codes have to give different texts, which a single catch-all message would not.
  EXPECT_NE(Win32ErrorText(ERROR_FILE_NOT_FOUND), Win32ErrorText(ERROR_ACCESS_DENIED));
}

}  // namespace
}  // namespace morvaken
