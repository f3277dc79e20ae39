// A save's name may lead through a chain of symbolic links, and through links that name
// directories on the way. Every one of them must be the user's own or root's: one of another user's
// anywhere on the way could point the rest of the chain at any file, so the save counts as absent,
// to the scan, the load and the store alike. Run as root in CI, which can hand links to others.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "base/program_end.h"
#include "picker/character_io.h"
#include "platform/platform.h"
#include "save_fixture.h"
#include "saves/save_file.h"
#include "session_rig.h"
#include "store_route.h"

namespace morvaken {
namespace {

using fixture::Bytes;
using fixture::SaveFixture;
using fixture::TempDir;

// The report the operation on save 0 of `dir` ends with; "" when it ends well.
template <typename Operation>
std::string ReportOf(const std::string& dir, const Operation& operation) {
  SessionRig<> rig;
  rig.S.SaveDir = dir;
  try {
    operation(rig.S);
  } catch (const ProgramEnd& end) {
    return end.Words;
  }
  return "";
}

enum class Middle {
  kFileLink,       // the save's link points at a link to the file
  kDirectoryLink,  // the save's link points into a directory reached through a link
  kRelative,       // as kFileLink, the first link's text relative ("../between/mid")
};

struct ChainCase {
  const char* What;
  Middle Kind;
  unsigned MiddleOwner;  // the first link is root's (the test's) in every case
  bool Followed;
};

TEST(PosixLinkChain, EveryLinkOnTheWayMustBeTheUsersOrRoots) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  const ChainCase cases[] = {
      {"root's link to root's link", Middle::kFileLink, 0, true},
      {"root's link to another user's link", Middle::kFileLink, fixture::kNobody, false},
      {"root's link into another user's directory link", Middle::kDirectoryLink, fixture::kNobody,
       false},
      {"root's link into root's directory link", Middle::kDirectoryLink, 0, true},
      {"a relative link to another user's link", Middle::kRelative, fixture::kNobody, false},
      {"a relative link to root's link", Middle::kRelative, 0, true},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir root, elsewhere;
    const std::string dir = root.Path() + "/games";
    const std::string between = root.Path() + "/between";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(between.c_str(), 0777), 0);
    const std::string target = SaveFixture().SaveName("Pointed At").WriteTo(elsewhere.Path(), 3);
    const Bytes before = fixture::ReadFileBytes(target);

    std::string middle, first_text;
    if (c.Kind == Middle::kDirectoryLink) {
      middle = between + "/sub";
      ASSERT_EQ(symlink(elsewhere.Path().c_str(), middle.c_str()), 0);
      first_text = middle + "/EOBDATA3.SAV";
    } else {
      middle = between + "/mid";
      ASSERT_EQ(symlink(target.c_str(), middle.c_str()), 0);
      first_text = c.Kind == Middle::kRelative ? "../between/mid" : middle;
    }
    const std::string link = fixture::SavePath(dir, 0);
    ASSERT_EQ(symlink(first_text.c_str(), link.c_str()), 0);
    ASSERT_EQ(lchown(middle.c_str(), c.MiddleOwner, c.MiddleOwner), 0);

    EXPECT_EQ(SaveFile(PlatformFiles(), link, FileUse::kScan, SaveFile::IfPresent{}).Present(),
              c.Followed);
    EXPECT_EQ(ReportOf(dir, [](Session& s) { LoadSaveImage(s); }),
              c.Followed ? "" : "Runtime error 002 at 0B10:0000.\n");
    // Loaded while the whole chain was root's; the middle link handed over before "S".
    const std::string store = ReportOf(dir, [&](Session& s) {
      ASSERT_EQ(lchown(middle.c_str(), 0, 0), 0);
      LoadSaveImage(s);
      s.SaveImage[0] = 'X';
      ASSERT_EQ(lchown(middle.c_str(), c.MiddleOwner, c.MiddleOwner), 0);
      fixture::StoreThroughCheck(s);
    });
    EXPECT_EQ(store, c.Followed ? "" : "Runtime error 002 at 0C10:0000.\n");
    Bytes want = before;
    if (c.Followed) want[0] = 'X';
    EXPECT_TRUE(fixture::ReadFileBytes(target) == want) << "the file at the chain's end";
  }
}

// A chain that never ends, or runs longer than the system's own limit, leads to no save.
TEST(LinkChain, EndlessOrOverlongChainIsNoSave) {
  struct Case {
    const char* What;
    int Links;  // 0: the link points at itself
  } cases[] = {{"a link to itself", 0}, {"41 links", 41}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    const std::string target = SaveFixture().SaveName("Far Away").WriteTo(dir.Path(), 3);
    const std::string link = fixture::SavePath(dir.Path(), 0);
    if (c.Links == 0) {
      ASSERT_EQ(symlink(link.c_str(), link.c_str()), 0);
    } else {
      std::string next = target;
      for (int i = 1; i < c.Links; ++i) {
        const std::string name = dir.Path() + "/link" + std::to_string(i);
        ASSERT_EQ(symlink(next.c_str(), name.c_str()), 0);
        next = name;
      }
      ASSERT_EQ(symlink(next.c_str(), link.c_str()), 0);
    }
    EXPECT_FALSE(SaveFile(PlatformFiles(), link, FileUse::kScan, SaveFile::IfPresent{}).Present());
    EXPECT_EQ(ReportOf(dir.Path(), [](Session& s) { LoadSaveImage(s); }),
              "Runtime error 162 at 0B10:0000.\n");
  }
}

}  // namespace
}  // namespace morvaken
