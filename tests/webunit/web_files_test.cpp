#include "platform/web/web_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "save_fixture.h"

namespace morvaken {
namespace {

using namespace fixture;

extern "C" {
char* morvaken_test_take_calls();
void morvaken_test_answer_stores(int number, const char* reason);
void morvaken_test_answer_refreshes(int number, const char* reason);
}

// What the file access told the page (node_library.js), and forgets it.
std::vector<std::string> TakeCalls() {
  char* joined = morvaken_test_take_calls();
  const std::string all(joined);
  std::free(joined);
  std::vector<std::string> calls;
  for (size_t at = 0; !all.empty() && at <= all.size();) {
    const size_t end = std::min(all.find('\n', at), all.size());
    calls.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return calls;
}

void AnswerStores(int number, const char* reason) {
  morvaken_test_answer_stores(number, reason);
}

class WebFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.Path() + "/EOBDATA0.SAV";
    WriteFileBytes(path_, Bytes(3000, 0x11));
    TakeCalls();
    AnswerStores(0, "");
  }
  void TearDown() override {
    AnswerStores(0, "");
    morvaken_test_answer_refreshes(0, "");
  }

  std::unique_ptr<OpenFile> Open() {
    FileError error;
    std::unique_ptr<OpenFile> file = files_.OpenExisting(path_, error);
    EXPECT_NE(file, nullptr) << error.Reason;
    return file;
  }

  TempDir dir_;
  std::string path_;
  WebFiles files_;
};

// The page refreshes its copy before every open, and hears of a store only once the file is
// closed after a store's flush, with the span of the bytes written: none, for a store that
// changed no byte (the player is still offered the file). A load neither writes nor flushes.
TEST_F(WebFilesTest, ThePageHearsOfEachOpenAndOfEachCompletedStore) {
  const uint8_t head[4] = {1, 2, 3, 4};
  struct Case {
    const char* What;
    std::vector<std::pair<int64_t, size_t>> Writes;  // offset, length
    bool Flushes;
    std::string Stored;  // empty: no store reported
  } cases[] = {
      {"read only", {}, false, ""},
      {"one write", {{0, 4}}, true, "0-4"},
      {"two writes, the span of both", {{100, 4}, {10, 2}}, true, "10-104"},
      {"two writes, the later further on", {{10, 2}, {100, 4}}, true, "10-104"},
      {"a write inside an earlier one", {{0, 4}, {1, 2}}, true, "0-4"},
      {"a store that changed no byte", {}, true, "0-0"},
      {"a store of a write of nothing", {{50, 0}}, true, "0-0"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<OpenFile> file = Open();
    ASSERT_NE(file, nullptr);
    FileError error;
    for (const auto& [offset, length] : c.Writes)
      ASSERT_EQ(file->WriteAt(offset, std::span(head, length), error),
                static_cast<int64_t>(length));
    if (c.Flushes) ASSERT_TRUE(file->Flush(error)) << error.Reason;
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"refresh " + path_}) << c.What;
    ASSERT_TRUE(file->Close(error)) << c.What << ": " << error.Reason;
    std::vector<std::string> want;
    if (!c.Stored.empty()) want.push_back("stored " + path_ + " " + c.Stored);
    EXPECT_EQ(TakeCalls(), want) << c.What;
  }
}

// A file dropped without Close (an exception unwinding) is no store to tell the page of.
TEST_F(WebFilesTest, AFileNotClosedIsNoStore) {
  const uint8_t head[2] = {9, 9};
  {
    std::unique_ptr<OpenFile> file = Open();
    ASSERT_NE(file, nullptr);
    FileError error;
    ASSERT_EQ(file->WriteAt(0, head, error), 2);
  }
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"refresh " + path_});
}

// When the browser cannot write the user's file, Close fails with the page's number and reason,
// which the store reports as a run-time error.
TEST_F(WebFilesTest, TheBrowsersFailureIsTheClosesError) {
  AnswerStores(101, "The disk is full.");
  std::unique_ptr<OpenFile> file = Open();
  ASSERT_NE(file, nullptr);
  const uint8_t head[2] = {9, 9};
  FileError error;
  ASSERT_EQ(file->WriteAt(0, head, error), 2);
  EXPECT_FALSE(file->Close(error));
  EXPECT_EQ(error.Number, 101);
  EXPECT_EQ(error.Reason, "The disk is full.");
}

// When the page cannot read the user's file afresh, the open fails: a store must never check
// against bytes that may be old.
TEST_F(WebFilesTest, AFileThePageCannotReadAfreshIsNotOpened) {
  morvaken_test_answer_refreshes(162, "The file could not be read.");
  FileError error;
  EXPECT_EQ(files_.OpenExisting(path_, error), nullptr);
  EXPECT_EQ(error.Number, 162);
  EXPECT_EQ(error.Reason, "The file could not be read.");
}

TEST_F(WebFilesTest, AMissingFileIsNotOpened) {
  FileError error;
  EXPECT_EQ(files_.OpenExisting(dir_.Path() + "/EOBDATA5.SAV", error), nullptr);
  EXPECT_EQ(error.Number, file_errors::kNoSuchFile);
}

// When the page found the user's file changed by another program since the store's last look, it
// wrote nothing there: the close throws for the store to ask about it, rather than fail as a
// write that went wrong.
TEST_F(WebFilesTest, AFileChangedBeforeTheWriteWasInPlaceIsAskedAbout) {
  AnswerStores(-1, "");
  std::unique_ptr<OpenFile> file = Open();
  ASSERT_NE(file, nullptr);
  const uint8_t head[2] = {9, 9};
  FileError error;
  ASSERT_EQ(file->WriteAt(0, head, error), 2);
  EXPECT_THROW(file->Close(error), ChangedDuringStore);
}

}  // namespace
}  // namespace morvaken
