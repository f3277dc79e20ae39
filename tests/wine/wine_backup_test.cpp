// The backup of the Windows build under Wine: made in the save's own letter case, holding the file
// as it was; the window when a directory stands in its place, and S storing without one. The
// closing lines are looked for, as Wine may print them over the last screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "pty_harness.h"
#include "save_fixture.h"

namespace morvaken::e2e {
namespace {

namespace fs = std::filesystem;
using fixture::Bytes;

constexpr int kStartMs = 60000;
constexpr int kKeyMs = 10000;
constexpr int kExitMs = 30000;

std::unique_ptr<PtyProgram> StartUnderWine(const std::string& dir) {
  Launch launch;
  launch.Path = WINE_RUN;
  launch.Args = {"--prefix", WINE_PREFIX, MORVAKEN_WINDOWS_EXE};
  launch.WorkingDir = dir;
  launch.Env = TerminalEnv();
  return std::make_unique<PtyProgram>(launch);
}

// Opens Vaelis and answers the exit menu with S, then `answers` to whatever asks; back in the
// picker, Esc. The exit code.
int StoreAndLeave(PtyProgram& p, const char* asks = nullptr) {
  EXPECT_TRUE(p.WaitForText("Vaelis", kStartMs)) << p.ScreenText();
  p.WaitSettled(300, kKeyMs);
  p.SendKey(Key::kEnter);
  EXPECT_TRUE(p.WaitForText("Character Stats Window", kKeyMs)) << p.ScreenText();
  p.WaitSettled(300, kKeyMs);
  p.SendKey(Key::kEsc);
  EXPECT_TRUE(p.WaitForText("ave and exit this character", kKeyMs)) << p.ScreenText();
  p.WaitSettled(300, kKeyMs);
  p.SendKeys("S");
  if (asks != nullptr) {
    EXPECT_TRUE(p.WaitForText(asks, kKeyMs)) << p.ScreenText();
    p.WaitSettled(300, kKeyMs);
    EXPECT_NE(p.FindRow("Store without a backup"), 0) << p.ScreenText();
    p.SendKeys("S");
  }
  EXPECT_TRUE(p.WaitForText("Eye of the Beholder II", kKeyMs)) << p.ScreenText();
  p.WaitSettled(300, kKeyMs);
  p.SendKey(Key::kEsc);
  const auto status = p.WaitExit(kExitMs);
  EXPECT_TRUE(status.has_value()) << p.ScreenText();
  return status ? status->Code : -1;
}

TEST(WineBackup, IsMadeInTheSavesOwnCaseWithTheFileAsItWas) {
  fixture::TempDir dir;
  const std::string save = dir.Path() + "/eobdata0.sav";
  fixture::SaveFixture().SaveName("Lower Case").Member(0, "Vaelis").WriteTo(dir.Path(), 0);
  fs::rename(fixture::SavePath(dir.Path(), 0), save);
  const Bytes before = fixture::ReadFileBytes(save);
  auto p = StartUnderWine(dir.Path());
  EXPECT_EQ(StoreAndLeave(*p), 0);
  EXPECT_NE(p->FindRow("morvaken: stored eobdata0.sav; the file as it was before is in"), 0)
      << p->ScreenText();
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"eobdata0.bak", "eobdata0.sav"}));
  EXPECT_TRUE(fixture::ReadFileBytes(dir.Path() + "/eobdata0.bak") == before);
  EXPECT_FALSE(fixture::ReadFileBytes(save) == before) << "nothing stored";
}

TEST(WineBackup, ThatCannotBeMadeAsksAndSStoresWithoutOne) {
  fixture::TempDir dir;
  fixture::SaveFixture().SaveName("Blocked").Member(0, "Vaelis").WriteTo(dir.Path(), 0);
  fs::create_directory(dir.Path() + "/EOBDATA0.BAK");
  const Bytes before = fixture::ReadFileBytes(fixture::SavePath(dir.Path(), 0));
  auto p = StartUnderWine(dir.Path());
  EXPECT_EQ(StoreAndLeave(*p, "The backup EOBDATA0.BAK could"), 0);
  EXPECT_NE(p->FindRow("morvaken: stored EOBDATA0.SAV; no backup, EOBDATA0.BAK could not be"), 0)
      << p->ScreenText();
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"EOBDATA0.BAK", "EOBDATA0.SAV"}));
  EXPECT_TRUE(fs::is_directory(dir.Path() + "/EOBDATA0.BAK"));
  EXPECT_FALSE(fixture::ReadFileBytes(fixture::SavePath(dir.Path(), 0)) == before);
}

}  // namespace
}  // namespace morvaken::e2e
