// The notices of the file work, "Reading savefile..." and the "Saving character stats" box, are
// on the screen before the file is read or written, not only at the next key read: a slow disk
// or network share must not leave the old screen standing while the program works.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forwarding_files.h"
#include "picker/character_io.h"
#include "platform/platform.h"
#include "save_fixture.h"
#include "screen/scripted_terminal.h"
#include "session/session.h"
#include "store_route.h"

namespace morvaken {
namespace {

// Keeps a copy of what it was last asked to show.
class RecordingTerminal : public ScriptedTerminal {
 public:
  void Show(const Console& console) override {
    Shown = console;
    ScriptedTerminal::Show(console);
  }
  Console Shown;
};

// The platform's files, noting at every read and write what the terminal showed at that moment.
class WatchingFiles : public fixture::ForwardingFiles {
 public:
  struct SeenNotice {
    bool Write;
    std::string Row1, Row6;  // where the two notices go
  };

  explicit WatchingFiles(const RecordingTerminal& term) : term_(term) {}

  std::unique_ptr<OpenFile> OpenExisting(const std::string& path, FileError& error) override {
    std::unique_ptr<OpenFile> file = ForwardingFiles::OpenExisting(path, error);
    if (!file) return nullptr;
    return std::make_unique<Watched>(std::move(file), *this);
  }

  std::vector<SeenNotice> Seen;

 private:
  class Watched : public fixture::ForwardingFile {
   public:
    Watched(std::unique_ptr<OpenFile> file, WatchingFiles& files)
        : ForwardingFile(std::move(file)), files_(files) {}
    int64_t ReadAt(int64_t offset, std::span<uint8_t> out, FileError& error) override {
      files_.Note(false);
      return ForwardingFile::ReadAt(offset, out, error);
    }
    int64_t WriteAt(int64_t offset, std::span<const uint8_t> data, FileError& error) override {
      files_.Note(true);
      return ForwardingFile::WriteAt(offset, data, error);
    }

   private:
    WatchingFiles& files_;
  };

  void Note(bool write) {
    Seen.push_back({write, term_.Shown.Text(1, 1, 19), term_.Shown.Text(6, 31, 52)});
  }

  const RecordingTerminal& term_;
};

TEST(Notices, AreOnTheScreenBeforeTheFileWork) {
  struct Case {
    const char* What;
    std::function<void(Session&)> Operation;
    bool Write;  // which calls to look at
    int Row;
    std::string Notice;
  } cases[] = {
      {"load", [](Session& s) { LoadSaveImage(s); }, false, 1, "Reading savefile..."},
      {"store",
       [](Session& s) {
         LoadSaveImage(s);
         s.SaveImage[0] = 'X';
         fixture::StoreThroughCheck(s);
       },
       true, 6, "Saving character stats"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    fixture::TempDir dir;
    const std::string path = fixture::SaveFixture().SaveName("Slow Disk").WriteTo(dir.Path(), 0);
    RecordingTerminal term;
    WatchingFiles files(term);
    Session s(term, files);
    s.SaveDir = dir.Path();
    c.Operation(s);
    int looked = 0;
    for (const WatchingFiles::SeenNotice& seen : files.Seen) {
      if (seen.Write != c.Write) continue;
      ++looked;
      EXPECT_EQ(c.Row == 1 ? seen.Row1 : seen.Row6, c.Notice);
    }
    EXPECT_GT(looked, 0) << "no " << (c.Write ? "write" : "read");
    EXPECT_EQ(fixture::ReadFileBytes(path)[0], c.Write ? 'X' : 'S');
  }
}

}  // namespace
}  // namespace morvaken
