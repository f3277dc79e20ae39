// File access: which failures end the program with which report, and which files count as present.
#include "saves/save_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "base/program_end.h"
#include "forwarding_files.h"
#include "picker/character_io.h"
#include "platform/platform.h"
#include "platform/posix/posix_files.h"
#include "save_fixture.h"
#include "session_rig.h"
#include "store_route.h"

namespace morvaken {
namespace {

using fixture::At;
using fixture::Bytes;
using fixture::SaveFixture;
using fixture::TempDir;

struct Outcome {
  int Code = -1;
  std::string Words;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  *os << o.Code << " \"" << o.Words << "\"";
}

// Runs the operation on save 0 of dir and catches how the program would end.
Outcome EndOf(const std::string& dir, const std::function<void(Session&)>& operation) {
  SessionRig<> rig;
  Session& s = rig.S;
  s.SaveDir = dir;
  try {
    operation(s);
  } catch (const ProgramEnd& end) {
    return {end.ExitCode, end.Words};
  }
  return {0, ""};
}

void Load(Session& s) {
  LoadSaveImage(s);
}
void Store(Session& s) {
  fixture::StoreThroughCheck(s);
}
void LoadThenStore(Session& s) {
  LoadSaveImage(s);
  fixture::StoreThroughCheck(s);
}

TEST(SaveFile, FailuresEndWithTheRuntimeErrorReport) {
  struct Case {
    const char* What;
    std::function<void(const std::string& dir)> Make;
    void (*Operation)(Session&);
    Outcome Want;
  } cases[] = {
      {"missing file at load",
       [](const std::string&) {},
       Load,
       {2, "Runtime error 002 at 0B10:0000.\n"}},
      {"missing file at store",
       [](const std::string&) {},
       Store,
       {2, "Runtime error 002 at 0C10:0000.\n"}},
      {"a directory in its place",
       [](const std::string& dir) { std::filesystem::create_directory(fixture::SavePath(dir, 0)); },
       Load,
       {5, "Runtime error 005 at 0B10:0000.\n"}},
      {"a file one byte short of the head",
       [](const std::string& dir) { SaveFixture(kHeadSize - 1).WriteTo(dir, 0); },
       Load,
       {100, "Runtime error 100 at 0B11:0828.\n"}},
      {"an empty file",
       [](const std::string& dir) { SaveFixture(0).WriteTo(dir, 0); },
       Load,
       {100, "Runtime error 100 at 0B11:0000.\n"}},
      {"a file exactly the head's length",
       [](const std::string& dir) { SaveFixture(kHeadSize).WriteTo(dir, 0); },
       LoadThenStore,
       {0, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    c.Make(dir.Path());
    EXPECT_EQ(EndOf(dir.Path(), c.Operation), c.Want);
  }
}

// Writing the whole head over a file that has shrunk would make it longer again.
TEST(SaveFile, FileShrunkSinceReadingIsNotWritten) {
  TempDir dir;
  SaveFixture f;
  f.SaveName("Shrinking").Member(0, "Kai");
  const std::string path = f.WriteTo(dir.Path(), 0);
  const Outcome outcome = EndOf(dir.Path(), [&](Session& s) {
    LoadSaveImage(s);
    s.SaveImage[0] = 'X';
    ASSERT_EQ(truncate(path.c_str(), 2000), 0);
    fixture::StoreThroughCheck(s);
  });
  EXPECT_EQ(outcome, (Outcome{100, "Runtime error 100 at 0C11:07D0.\n"}));
  const Bytes want(f.Data().begin(), f.Data().begin() + 2000);
  EXPECT_EQ(fixture::ReadFileBytes(path), want);
}

// A file-size limit (ulimit -f) below the offset of a byte the store changes: the write there fails
// as the error it is (EFBIG, no space: 101), the bytes written before it are put back, and nothing
// ends the program halfway through the head, not even while the backup is written past the limit.
// Each case runs in a child process of its own, under a real limit.
TEST(PosixSaveFile, AWritePastTheFileSizeLimitIsPutBackAndReported) {
  struct Case {
    const char* What;
    bool Backup;
    const char* Keys;  // for the backup window, which the limit brings up
  } cases[] = {
      {"without a backup", false, ""},
      {"the backup refused by the limit, then S", true, "S"},
  };
  PlatformFiles();  // the program's files, set up before the limit as in the program
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    SaveFixture f;
    f.SaveName("Limited").Member(0, "Vaelis").Member(3, "Kestrel");
    const std::string path = f.WriteTo(dir.Path(), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0) << std::strerror(errno);
    if (child == 0) {
      const struct rlimit limit = {1024, 1024};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(90);
      SessionRig<> rig;
      Session& s = rig.S;
      s.SaveDir = dir.Path();
      s.KeepBackups = c.Backup;
      s.CurChar = 3;
      rig.Keys(c.Keys);
      try {
        LoadSaveImage(s);
        s.SaveImage[0] = 'M';                           // within the limit: written, then put back
        s.SaveImage[At(3, fixture::rec::kName)] = 'W';  // offset 1,057, past it
        fixture::StoreThroughCheck(s);
      } catch (const ProgramEnd& end) {
        _exit(end.Words == "Runtime error 101 at 0C12:0421.\n" && end.ExitCode == 101 ? 0 : 91);
      }
      _exit(92);  // stored, past the limit
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "90 no limit, 91 other words, 92 no error";
    EXPECT_TRUE(fixture::ReadFileBytes(path) == f.Data())
        << fixture::Differences(f.Data(), fixture::ReadFileBytes(path));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/EOBDATA0.BAK"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "a temporary file left";
  }
}

// The platform's files, but right after the store's flush, before the look after the write,
// `AtFlush` runs once, as another program would strike there; with `FailPutBack`, of the writes
// after it only the first goes through.
class StruckAfterWriteFiles : public fixture::ForwardingFiles {
 public:
  std::unique_ptr<OpenFile> OpenExisting(const std::string& path, FileError& error) override {
    std::unique_ptr<OpenFile> file = ForwardingFiles::OpenExisting(path, error);
    if (!file) return nullptr;
    return std::make_unique<StruckFile>(std::move(file), *this);
  }

  std::function<void()> AtFlush;
  bool FailPutBack = false;

 private:
  class StruckFile : public fixture::ForwardingFile {
   public:
    StruckFile(std::unique_ptr<OpenFile> file, StruckAfterWriteFiles& owner)
        : ForwardingFile(std::move(file)), owner_(owner) {}
    int64_t WriteAt(int64_t offset, std::span<const uint8_t> data, FileError& error) override {
      if (struck_ && owner_.FailPutBack && writes_after_++ > 0) {
        error = {file_errors::kShortWrite, "No space left on device"};
        return -1;
      }
      return ForwardingFile::WriteAt(offset, data, error);
    }
    bool Flush(FileError& error) override {
      const bool flushed = ForwardingFile::Flush(error);
      if (owner_.AtFlush && !struck_) {
        struck_ = true;
        std::exchange(owner_.AtFlush, nullptr)();
      }
      return flushed;
    }

   private:
    StruckAfterWriteFiles& owner_;
    bool struck_ = false;
    int writes_after_ = 0;
  };
};

// The look after the write says what it saw there: a head another program wrote over this
// store's, a name that became another user's link, old bytes that could be put back only in part.
TEST(PosixSaveFile, TheLookAfterTheWriteSaysWhatItSaw) {
  struct Case {
    const char* What;
    bool Root;  // gives a link to another user
    std::function<void(const std::string& dir, const std::string& path, StruckAfterWriteFiles&)>
        Strike;
    int Code;
    std::string Reason;  // after "morvaken: EOBDATA0.SAV: the save changed during the store: "
  };
  const std::string taken_out =
      "; the new head went into the file that was the save, and was taken out of it again";
  const Case cases[] = {
      {"rewritten shorter with another head", false,
       [](const std::string&, const std::string& path, StruckAfterWriteFiles&) {
         fixture::WriteFileBytes(path, SaveFixture(46000).SaveName("Theirs").Data());
       },
       162,
       "its length went from 46,897 to 46,000 bytes; its head is not the one this store wrote: "
       "another program wrote into it too"},
      {"cut short", false,
       [](const std::string&, const std::string& path, StruckAfterWriteFiles&) {
         ASSERT_EQ(truncate(path.c_str(), 2000), 0);
       },
       100,
       "its length went from 46,897 to 2,000 bytes; it holds the first 2,000 bytes of the new "
       "head"},
      {"its name became another user's link", true,
       [](const std::string& dir, const std::string& path, StruckAfterWriteFiles&) {
         std::filesystem::rename(path, dir + "/moved");
         ASSERT_EQ(symlink("moved", path.c_str()), 0);
         ASSERT_EQ(lchown(path.c_str(), fixture::kNobody, fixture::kNobody), 0);
       },
       162, "its name is now another user's link, which this store did not follow" + taken_out},
      {"another file renamed over it, and putting back fails halfway", false,
       [](const std::string& dir, const std::string& path, StruckAfterWriteFiles& files) {
         std::filesystem::create_hard_link(path, dir + "/kept");
         fixture::WriteFileBytes(dir + "/theirs", SaveFixture().SaveName("Theirs").Data());
         std::filesystem::rename(dir + "/theirs", path);
         files.FailPutBack = true;
       },
       162,
       "another file was put in its place, which this store did not touch; the new head went into "
       "the file that was the save, and is still in it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.Root && geteuid() != 0) {
      ADD_FAILURE() << "needs root to give a link to another user";
      continue;
    }
    TempDir dir;
    const std::string path =
        SaveFixture().SaveName("Ours").Member(3, "Kestrel").WriteTo(dir.Path(), 0);
    StruckAfterWriteFiles files;
    ScriptedTerminal term;
    Session s{term, files};
    s.SaveDir = dir.Path();
    s.KeepBackups = false;
    LoadSaveImage(s);
    s.SaveImage[0] = 'M';                           // two runs: the save name's first byte
    s.SaveImage[At(3, fixture::rec::kName)] = 'W';  // and the member's
    files.AtFlush = [&] { c.Strike(dir.Path(), path, files); };
    try {
      fixture::StoreThroughCheck(s);
      ADD_FAILURE() << "stored";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.ExitCode, c.Code);
      EXPECT_EQ(end.Detail,
                "morvaken: EOBDATA0.SAV: the save changed during the store: " + c.Reason + "\n");
    }
  }
}

TEST(PosixSaveFile, ReadOnlyFileIsAccessDenied) {
  TempDir dir;
  fixture::HandToNobody(dir.Path());
  const std::string path = SaveFixture().SaveName("Locked").WriteTo(dir.Path(), 0);
  fixture::HandToNobody(path);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  for (void (*operation)(Session&) : {Load, Store}) {
    const int code = fixture::RunAsNobody([&] {
      const Outcome o = EndOf(dir.Path(), operation);
      const bool report = o.Words == "Runtime error 005 at 0B10:0000.\n" ||
                          o.Words == "Runtime error 005 at 0C10:0000.\n";
      return report ? o.Code : 200;
    });
    EXPECT_EQ(code, 5);
  }
  EXPECT_EQ(fixture::ReadFileBytes(path), SaveFixture().SaveName("Locked").Data());
}

TEST(PosixSaveFile, PresentOnlyForRegularFilesOpenForWriting) {
  TempDir dir;
  fixture::HandToNobody(dir.Path());
  const std::string d = dir.Path();
  const std::string writable = SaveFixture().WriteTo(d, 0);
  const std::string read_only = SaveFixture().WriteTo(d, 1);
  const std::string fifo = d + "/fifo";
  const std::string subdir = d + "/sub";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  std::filesystem::create_directory(subdir);
  for (const std::string& p : {writable, read_only, fifo, subdir}) fixture::HandToNobody(p);
  ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);

  struct Case {
    std::string Path;
    bool Exists;
  } cases[] = {
      {writable, true}, {read_only, false}, {d + "/missing", false},
      {subdir, false},  {fifo, false},      {"", false},
  };
  for (const Case& c : cases) {
    const int seen = fixture::RunAsNobody([&] {
      errno = 0;
      const bool exists =
          SaveFile(PlatformFiles(), c.Path, FileUse::kScan, SaveFile::IfPresent{}).Present();
      return errno == 0 ? static_cast<int>(exists) : 100;  // no error state is left behind
    });
    EXPECT_EQ(seen, static_cast<int>(c.Exists)) << "path '" << c.Path << "'";
  }
}

// Root opens any file for writing; a save with no write permission bit is still read-only to it,
// both to the scan (absent) and to a store (error 5). This runs as whoever runs the tests: as root
// in CI, where file modes alone would not stop the program.
TEST(SaveFile, NoWritePermissionBitMeansReadOnlyForEveryUser) {
  struct Case {
    unsigned Mode;
    bool Present;
  } cases[] = {{0644, true}, {0600, true}, {0444, false}, {0400, false}, {0555, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.Mode);
    TempDir dir;
    const std::string path = SaveFixture().SaveName("Kept").WriteTo(dir.Path(), 0);
    ASSERT_EQ(chmod(path.c_str(), c.Mode), 0);
    EXPECT_EQ(SaveFile(PlatformFiles(), path, FileUse::kScan, SaveFile::IfPresent{}).Present(),
              c.Present);
    const Outcome store = EndOf(dir.Path(), [](Session& s) {
      LoadSaveImage(s);
      s.SaveImage[0] = 'X';
      fixture::StoreThroughCheck(s);
    });
    const Outcome refused{5, "Runtime error 005 at 0B10:0000.\n"};
    EXPECT_EQ(store, (c.Present ? Outcome{0, ""} : refused));
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    Bytes want = SaveFixture().SaveName("Kept").Data();
    if (c.Present) want[0] = 'X';
    EXPECT_EQ(fixture::ReadFileBytes(path), want);
  }
  // Made read-only between the load and the store.
  TempDir dir;
  const std::string path = SaveFixture().SaveName("Kept").WriteTo(dir.Path(), 0);
  const Outcome store = EndOf(dir.Path(), [&](Session& s) {
    LoadSaveImage(s);
    s.SaveImage[0] = 'X';
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    fixture::StoreThroughCheck(s);
  });
  EXPECT_EQ(store, (Outcome{5, "Runtime error 005 at 0C10:0000.\n"}));
  EXPECT_EQ(fixture::ReadFileBytes(path), SaveFixture().SaveName("Kept").Data());
}

// A symbolic link by a save's name stands for the file it points to only when it belongs to the
// user running the program; anyone else's is no save, to the scan, the load and the store alike,
// so a link planted in a directory others can write never leads a store (by root, say) to
// overwrite another file. Run as root in CI, which can give the link to another user.
TEST(PosixSaveFile, OnlyTheUsersOwnSymbolicLinkIsFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "own link" : "another user's link");
    TempDir dir, elsewhere;
    const std::string target = SaveFixture().SaveName("Pointed At").WriteTo(elsewhere.Path(), 3);
    const std::string link = fixture::SavePath(dir.Path(), 0);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    if (!own) {
      ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
    }

    EXPECT_EQ(SaveFile(PlatformFiles(), link, FileUse::kScan, SaveFile::IfPresent{}).Present(),
              own);
    if (!own) {
      EXPECT_EQ(
          SaveFile(PlatformFiles(), link, FileUse::kScan, SaveFile::IfPresent{}).Missing().Reason,
          "a link another user made, which is not followed");
    }
    EXPECT_EQ(EndOf(dir.Path(), Load),
              (own ? Outcome{0, ""} : Outcome{2, "Runtime error 002 at 0B10:0000.\n"}));
    // Loaded while the link was the user's own, then swapped for another user's.
    const Outcome store = EndOf(dir.Path(), [&](Session& s) {
      ASSERT_EQ(lchown(link.c_str(), 0, 0), 0);
      LoadSaveImage(s);
      s.SaveImage[0] = 'X';
      if (!own) {
        ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
      }
      fixture::StoreThroughCheck(s);
    });
    EXPECT_EQ(store, (own ? Outcome{0, ""} : Outcome{2, "Runtime error 002 at 0C10:0000.\n"}));
    Bytes want = SaveFixture().SaveName("Pointed At").Data();
    if (own) want[0] = 'X';
    EXPECT_TRUE(fixture::ReadFileBytes(target) == want);
  }
  // As an ordinary user: a link that root made in the directory is followed (root could put
  // anything there anyway), one of a third user's is not.
  struct Maker {
    unsigned Uid;
    int Present;
  } makers[] = {{0, 1}, {fixture::kNobody - 1, 0}};
  for (const Maker& m : makers) {
    SCOPED_TRACE(testing::Message()
                 << "link of user " << m.Uid << ", followed by " << fixture::kNobody);
    TempDir dir, elsewhere;
    fixture::HandToNobody(dir.Path());
    fixture::HandToNobody(elsewhere.Path());
    const std::string target = SaveFixture().SaveName("Pointed At").WriteTo(elsewhere.Path(), 3);
    fixture::HandToNobody(target);
    const std::string link = fixture::SavePath(dir.Path(), 0);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(link.c_str(), m.Uid, m.Uid), 0);
    const int seen = fixture::RunAsNobody([&] {
      return static_cast<int>(
          SaveFile(PlatformFiles(), link, FileUse::kScan, SaveFile::IfPresent{}).Present());
    });
    EXPECT_EQ(seen, m.Present);
  }
}

TEST(SaveFile, ErrorNumbersFromTheSystemsErrors) {
  struct Case {
    int Err, Number;
  } cases[] = {{ENOENT, 2},   {EACCES, 5},   {EPERM, 5},   {EISDIR, 5},
               {ENOSPC, 101}, {EDQUOT, 101}, {EFBIG, 101}, {EROFS, 150},
               {ENXIO, 152},  {ENODEV, 152}, {EIO, 162},   {EINVAL, 162}};
  for (const Case& c : cases) EXPECT_EQ(ErrorNumber(c.Err), c.Number) << c.Err;
}

}  // namespace
}  // namespace morvaken
