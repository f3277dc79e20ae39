// The backup on the POSIX file system: what stands at its name is replaced, never followed; it
// has the save's permission bits; a directory the user may not write asks, and S stores without.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "editor/store_check.h"
#include "key_script.h"
#include "picker/character_io.h"
#include "platform/platform.h"
#include "save_fixture.h"
#include "screen/scripted_terminal.h"
#include "session/session.h"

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

// Opens Vaelis in `dir`, sets Strength 16, "S" in the exit menu and `keys` for whatever asks.
StoreChoice StoreIn(const std::string& dir, std::string_view keys, bool* asked = nullptr) {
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
  const StoreChoice choice = CheckStore(s);
  if (choice == StoreChoice::kStore) {
    EncodeCharacter(s);
    WriteSaveImage(s);
  }
  if (asked != nullptr) *asked = term.Asked;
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

}  // namespace
}  // namespace morvaken
