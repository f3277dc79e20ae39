// Save files under names in another case: found, used under their own name, never renamed.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/main_cycle.h"
#include "platform/platform.h"
#include "save_fixture.h"
#include "saves/backup.h"
#include "saves/catalogue.h"
#include "session_rig.h"

namespace morvaken {
namespace {

namespace fs = std::filesystem;
using fixture::SaveFixture;
using fixture::TempDir;

void Put(const std::string& dir, const std::string& name, const std::string& save_name) {
  const std::string path = SaveFixture().SaveName(save_name).Member(0, "Aria").WriteTo(dir, 0);
  fs::rename(path, dir + "/" + name);
}

TEST(CaseSensitiveSaveNames, AnyCaseWhenTheProperNameIsMissing) {
  struct Case {
    const char* What;
    std::vector<std::string> Files;
    std::string Want;  // the file save 0 is read from
  } cases[] = {
      {"proper name", {"EOBDATA0.SAV"}, "EOBDATA0.SAV"},
      {"lower case", {"eobdata0.sav"}, "eobdata0.sav"},
      {"mixed case", {"EobData0.Sav"}, "EobData0.Sav"},
      {"the proper name wins", {"eobdata0.sav", "EOBDATA0.SAV"}, "EOBDATA0.SAV"},
      {"two others: absent", {"eobdata0.sav", "Eobdata0.sav"}, "EOBDATA0.SAV"},
      {"another slot does not count", {"eobdata1.sav"}, "EOBDATA0.SAV"},
      {"a longer name does not count", {"eobdata0.sav.bak"}, "EOBDATA0.SAV"},
      {"nor does a backup", {"EOBDATA0.BAK", "eobdata0.bak"}, "EOBDATA0.SAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    for (const std::string& name : c.Files) Put(dir.Path(), name, name);
    EXPECT_EQ(SavePath(PlatformFiles(), dir.Path(), 0), dir.Path() + "/" + c.Want);
  }
}

TEST(SaveNames, ALowerCaseSaveIsOfferedAndStoredUnderItsOwnName) {
  TempDir dir;
  Put(dir.Path(), "eobdata0.sav", "Lower Case");
  const std::set<std::string> before = dir.Entries();
  SessionRig<> rig;
  Session& s = rig.S;
  s.SaveDir = dir.Path();
  // Open the first member, rename it, store it, and leave the picker.
  rig.Keys("<Enter><Down>Bryn<Enter><Esc>S<Esc>");
  EXPECT_EQ(RunMainCycle(s), 0);
  EXPECT_EQ(s.SaveNames[0], "Lower Case");
  EXPECT_EQ(s.CharNames[0][0], "Bryn");
  // Nothing renamed; the one new file is the backup, in the save's own case (which a file
  // system that ignores case may have kept as it was).
  std::set<std::string> want = before;
  want.insert(BackupPath(*before.begin()));
  EXPECT_EQ(dir.Entries(), want);
  const fixture::Bytes stored = fixture::ReadFileBytes(dir.Path() + "/eobdata0.sav");
  const std::string name(stored.begin() + RecordOffset(0) + kCharNameOffset,
                         stored.begin() + RecordOffset(0) + kCharNameOffset + 4);
  EXPECT_EQ(name, "Bryn");
}

TEST(CaseSensitiveSaveNames, TwoNamesForOneSlotCountAsAbsent) {
  TempDir dir;
  Put(dir.Path(), "eobdata0.sav", "One");
  Put(dir.Path(), "EobData0.SAV", "Two");
  SaveCatalogue catalogue;
  EXPECT_FALSE(ScanSave(PlatformFiles(), SavePath(PlatformFiles(), dir.Path(), 0), 0, catalogue));
  EXPECT_EQ(catalogue.SaveNames[0], "");
}

}  // namespace
}  // namespace morvaken
