// The backup on the POSIX file system: what stands at its name is replaced, never followed; it
// has the save's permission bits; a directory the user may not write asks, and S stores without.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "editor/store_check.h"
#include "key_script.h"
#include "picker/character_io.h"
#include "platform/platform.h"
#include "save_fixture.h"
#include "saves/backup.h"
#include "screen/scripted_terminal.h"
#include "session/session.h"
#include "store_route.h"

namespace morvaken {
namespace {

namespace fs = std::filesystem;
using fixture::At;
using fixture::Bytes;
namespace rec = fixture::rec;

// "Into the Darkmoon" with Vaelis (Strength 17) alone.
fixture::SaveFixture VaelisAlone() {
  fixture::SaveFixture save;
  save.SaveName("Into the Darkmoon").Member(0, "Vaelis").Strength(0, 17, 17);
  return save;
}

// Opens Vaelis in `dir`, sets Strength 16, "S" in the exit menu and `keys` for whatever asks;
// `asked` whether the backup window came up, `closing` the run's closing lines.
StoreChoice StoreIn(const std::string& dir, std::string_view keys, bool* asked = nullptr,
                    std::string* closing = nullptr) {
  struct Watching : ScriptedTerminal {
    void Show(const Console& console) override {
      ScriptedTerminal::Show(console);
      if (console.Text(8, 47, 75) == "The backup EOBDATA0.BAK could") Asked = true;
    }
    bool Asked = false;
  } term;
  Session s(term, PlatformFiles());
  s.SaveDir = dir;
  s.SaveNames[0] = "Into the Darkmoon";
  s.CharNames[0][0] = "Vaelis";
  LoadSaveImage(s);
  DecodeCharacter(s);
  s.WorkingCharacter.Strength = {16, 16};
  FeedKeys(term, keys);
  const StoreChoice choice = fixture::StoreThroughCheck(s, true);
  if (asked != nullptr) *asked = term.Asked;
  if (closing != nullptr) *closing = StoredLines(s.Stored);
  return choice;
}

TEST(PosixBackup, ALinkInItsPlaceIsReplacedAndItsTargetLeftAlone) {
  fixture::TempDir dir, elsewhere;
  const std::string save = VaelisAlone().WriteTo(dir.Path(), 0);
  const Bytes original = fixture::ReadFileBytes(save);
  const std::string target = elsewhere.Path() + "/precious";
  const Bytes precious = {'k', 'e', 'e', 'p'};
  fixture::WriteFileBytes(target, precious);
  const std::string bak = dir.Path() + "/EOBDATA0.BAK";
  fs::create_symlink(target, bak);
  const std::string dangling = dir.Path() + "/gone";

  ASSERT_EQ(StoreIn(dir.Path(), ""), StoreChoice::kStore);
  EXPECT_FALSE(fs::is_symlink(bak));
  EXPECT_TRUE(fixture::ReadFileBytes(bak) == original);
  EXPECT_TRUE(fixture::ReadFileBytes(target) == precious) << "written through the link";

  // A link to nowhere: not created through either.
  fs::remove(bak);
  fs::create_symlink(dangling, bak);
  ASSERT_EQ(StoreIn(dir.Path(), ""), StoreChoice::kStore);
  EXPECT_FALSE(fs::is_symlink(bak));
  EXPECT_FALSE(fs::exists(dangling));
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"EOBDATA0.BAK", "EOBDATA0.SAV"}));
}

TEST(PosixBackup, HasTheSavesPermissionBitsWhateverTheUmask) {
  for (const mode_t mode : {0600, 0640, 0664, 0666}) {
    SCOPED_TRACE(mode);
    fixture::TempDir dir;
    const std::string save = VaelisAlone().WriteTo(dir.Path(), 0);
    ASSERT_EQ(chmod(save.c_str(), mode), 0);
    const mode_t old_mask = umask(077);
    const StoreChoice choice = StoreIn(dir.Path(), "");
    umask(old_mask);
    ASSERT_EQ(choice, StoreChoice::kStore);
    struct stat st {};
    ASSERT_EQ(stat((dir.Path() + "/EOBDATA0.BAK").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
  }
}

// Run as user 65534 (root is not stopped by modes): the directory is read-only, the save is not.
TEST(PosixBackup, AReadOnlyDirectoryAsksAndSStoresWithoutOne) {
  for (const char* keys : {"S", "Q"}) {
    SCOPED_TRACE(keys);
    fixture::TempDir dir;
    const std::string save = VaelisAlone().WriteTo(dir.Path(), 0);
    const Bytes original = fixture::ReadFileBytes(save);
    fixture::HandToNobody(save);
    fixture::HandToNobody(dir.Path());
    ASSERT_EQ(chmod(dir.Path().c_str(), 0555), 0);
    const bool store = keys[0] == 'S';
    const int result = fixture::RunAsNobody([&] {
      bool asked = false;
      const StoreChoice choice = StoreIn(dir.Path(), keys, &asked);
      if (!asked) return 1;
      return choice == (store ? StoreChoice::kStore : StoreChoice::kQuit) ? 0 : 2;
    });
    chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(result, 0) << "1: not asked, 2: another choice, -1: could not run as the user";
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"EOBDATA0.SAV"});
    const Bytes now = fixture::ReadFileBytes(save);
    EXPECT_EQ(now[At(0, rec::kStrength)], store ? 16 : 17);
    if (!store) {
      EXPECT_TRUE(now == original);
    }
  }
}

// A backup whose name is, or leads to, the save's own file would take the save's name from it (a
// save that is a link to its own backup's name), so none is made: the window says why, S stores
// without one and Q leaves it all as it was. A save that is a link to a file elsewhere, or whose
// backup's name is another file, gets its backup.
TEST(PosixBackup, IsNotMadeWhenItsNameLeadsToTheSavesOwnFile) {
  enum Layout {
    kSaveLinksToBackup,
    kBackupLinksToSave,
    kBackupHardLinkToSave,
    kSaveLinksElsewhere,
    kSaveLinksElsewhereBesideABackup
  };
  struct Case {
    const char* What;
    Layout How;
    bool Refused;
  } cases[] = {
      {"EOBDATA0.SAV -> EOBDATA0.BAK", kSaveLinksToBackup, true},
      {"EOBDATA0.BAK -> EOBDATA0.SAV", kBackupLinksToSave, true},
      {"EOBDATA0.BAK a second name of the save", kBackupHardLinkToSave, true},
      {"EOBDATA0.SAV -> elsewhere", kSaveLinksElsewhere, false},
      {"EOBDATA0.SAV -> elsewhere, an old EOBDATA0.BAK beside it", kSaveLinksElsewhereBesideABackup,
       false},
  };
  const Bytes old_backup = {'o', 'l', 'd'};
  for (const Case& c : cases) {
    for (const char* keys : {"S", "Q"}) {
      SCOPED_TRACE(testing::Message() << c.What << ", " << keys);
      fixture::TempDir dir, elsewhere;
      const std::string sav = dir.Path() + "/EOBDATA0.SAV", bak = dir.Path() + "/EOBDATA0.BAK";
      std::string file = sav;  // the save's own file
      switch (c.How) {
        case kSaveLinksToBackup:
          file = bak;
          fixture::WriteFileBytes(bak, VaelisAlone().Data());
          fs::create_symlink("EOBDATA0.BAK", sav);
          break;
        case kBackupLinksToSave:
          VaelisAlone().WriteTo(dir.Path(), 0);
          fs::create_symlink("EOBDATA0.SAV", bak);
          break;
        case kBackupHardLinkToSave:
          VaelisAlone().WriteTo(dir.Path(), 0);
          fs::create_hard_link(sav, bak);
          break;
        case kSaveLinksElsewhere:
        case kSaveLinksElsewhereBesideABackup:
          file = VaelisAlone().WriteTo(elsewhere.Path(), 0);
          fs::create_symlink(file, sav);
          if (c.How == kSaveLinksElsewhereBesideABackup) fixture::WriteFileBytes(bak, old_backup);
          break;
      }
      bool asked = false;
      std::string closing;
      const StoreChoice choice = StoreIn(dir.Path(), keys, &asked, &closing);
      EXPECT_EQ(asked, c.Refused);
      const bool stored = !c.Refused || keys[0] == 'S';
      EXPECT_EQ(choice, stored ? StoreChoice::kStore : StoreChoice::kQuit);
      const Bytes now = fixture::ReadFileBytes(file);
      EXPECT_EQ(now[At(0, rec::kStrength)], stored ? 16 : 17) << "the save's own file";
      EXPECT_EQ(fs::is_symlink(sav), c.How == kSaveLinksToBackup || !c.Refused);
      if (c.Refused) {
        EXPECT_EQ(closing, stored ? "morvaken: stored EOBDATA0.SAV; no backup, EOBDATA0.BAK could "
                                    "not be made: its name leads to the save's own file\n"
                                  : "");
        EXPECT_EQ(fs::equivalent(sav, bak), true) << "the names no longer lead to one file";
      } else {
        EXPECT_FALSE(fs::is_symlink(bak));
        EXPECT_TRUE(fixture::ReadFileBytes(bak) == VaelisAlone().Data()) << "not the save as it was";
        EXPECT_EQ(closing,
                  "morvaken: stored EOBDATA0.SAV; the file as it was before is in EOBDATA0.BAK\n");
      }
    }
  }
}

// A temporary file of the backup's naming that a killed run left is removed by the next store;
// one that a running instance holds (here a child process, with a lock), and names of another
// making, are left alone.
TEST(PosixBackup, AKilledRunsTemporaryFileIsRemovedAndAHeldOneKept) {
  fixture::TempDir dir;
  VaelisAlone().WriteTo(dir.Path(), 0);
  const Bytes left = {'l', 'e', 'f', 't'};
  for (const char* name : {"EOBDATA0.BAK.1A2B3C", "EOBDATA0.BAK.ABCDEF", "EOBDATA0.BAK.12345",
                           "EOBDATA0.BAK.12345G", "EOBDATA0.BAK.abcdef", "EOBDATA1.BAK.1A2B3C"})
    fixture::WriteFileBytes(dir.Path() + "/" + name, left);

  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    // The parent's ends closed, so that the read below ends with the parent, whatever happens.
    close(ready[0]);
    close(done[1]);
    const int fd = open((dir.Path() + "/EOBDATA0.BAK.ABCDEF").c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const char ok = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    char end;
    _exit(read(done[0], &end, 1) == 1 ? 0 : 1);
  }
  close(ready[1]);
  close(done[0]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, 'y') << "the holder has no lock";

  EXPECT_EQ(StoreIn(dir.Path(), ""), StoreChoice::kStore);
  const char end = 'x';
  EXPECT_EQ(write(done[1], &end, 1), 1);
  int status = 0;
  waitpid(holder, &status, 0);
  close(ready[0]);
  close(done[1]);
  EXPECT_EQ(dir.Entries(),
            (std::set<std::string>{"EOBDATA0.BAK", "EOBDATA0.BAK.12345", "EOBDATA0.BAK.12345G",
                                   "EOBDATA0.BAK.ABCDEF", "EOBDATA0.BAK.abcdef", "EOBDATA0.SAV",
                                   "EOBDATA1.BAK.1A2B3C"}));
}

// A save over 64 MiB is no saved game the backup keeps a copy of: none is made, rather than one of
// its head only, and the window says so.
TEST(PosixBackup, ASaveTooLargeToCopyGetsNoneAndAsks) {
  fixture::TempDir dir;
  const std::string save = VaelisAlone().WriteTo(dir.Path(), 0);
  const auto size = (std::uintmax_t{64} << 20) + 1;
  fs::resize_file(save, size);
  bool asked = false;
  std::string closing;
  EXPECT_EQ(StoreIn(dir.Path(), "S", &asked, &closing), StoreChoice::kStore);
  EXPECT_TRUE(asked);
  EXPECT_EQ(closing,
            "morvaken: stored EOBDATA0.SAV; no backup, EOBDATA0.BAK could not be made: the file is "
            "too large to keep a copy of\n");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"EOBDATA0.SAV"});
  EXPECT_EQ(fs::file_size(save), size);
}

}  // namespace
}  // namespace morvaken
