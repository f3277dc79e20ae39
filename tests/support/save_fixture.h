// Save files for tests, built byte by byte in memory and written to a scratch directory.
//
// The record offsets here are written out on their own, not taken from the program's layout table,
// so a wrong offset in that table shows up as a failing test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace morvaken::fixture {

using Bytes = std::vector<uint8_t>;

inline constexpr size_t kFileSize = 46897;  // a real save file
inline constexpr size_t kHeadSize = 2089;
inline constexpr size_t kScanSize = 1757;  // what the catalogue scan reads
inline constexpr int kRecordSize = 345;

// File offset of record offset `offset` of party slot k.
constexpr size_t At(int k, int offset) {
  return 19 + static_cast<size_t>(kRecordSize * k + offset);
}

// Record offsets of the named fields.
namespace rec {
inline constexpr int kByte0 = 0, kByte1 = 1, kInUse = 2, kName = 3, kByte13 = 13;
inline constexpr int kStrength = 14, kExtraStrength = 16, kIntelligence = 18, kWisdom = 20,
                     kDexterity = 22, kConstitution = 24, kCharisma = 26;
inline constexpr int kHitPoints = 28, kMaxHitPoints = 30, kByte32 = 32, kByte33 = 33;
inline constexpr int kRaceSex = 34, kClass = 35, kAlignment = 36, kPortrait = 37, kByte38 = 38;
inline constexpr int kLevel = 39, kExperience = 42, kBytes54 = 54;
inline constexpr int kSpellMask = 218, kBackpack = 226;
}  // namespace rec

// The byte the tail (offset 2089 on) of a fresh fixture holds at `offset`.
uint8_t TailByte(size_t offset);

class SaveFixture {
 public:
  // A head of zeros (no name, six empty slots), then the tail pattern.
  explicit SaveFixture(size_t length = kFileSize);

  SaveFixture& SaveName(std::string_view text);  // offsets 0..18, 0-filled
  SaveFixture& SaveNameBytes(const Bytes& raw);
  SaveFixture& CharName(int k, std::string_view text);  // record offsets 3..12, 0-filled
  SaveFixture& CharNameBytes(int k, const Bytes& raw);
  SaveFixture& InUse(int k, uint8_t value);
  // In use, with a name.
  SaveFixture& Member(int k, std::string_view name);

  SaveFixture& Byte(int k, int offset, uint8_t value);
  SaveFixture& Word(int k, int offset, uint16_t value);   // low byte first
  SaveFixture& Dword(int k, int offset, uint32_t value);  // low byte first
  SaveFixture& Pair(int k, int offset, uint8_t first, uint8_t second);

  SaveFixture& Strength(int k, uint8_t first, uint8_t second);
  SaveFixture& ExtraStrength(int k, uint8_t first, uint8_t second);
  SaveFixture& HitPoints(int k, int16_t current, int16_t max);
  SaveFixture& Class(int k, uint8_t value);
  SaveFixture& Level(int k, int column, uint8_t value);        // column 1..3
  SaveFixture& Experience(int k, int column, uint32_t value);  // column 1..3
  SaveFixture& BackpackWord(int k, int slot, uint16_t value);
  SaveFixture& SpellMask(int k, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3);
  // Every byte of record k from a pattern that differs per slot, for "left untouched" checks.
  SaveFixture& Scribble(int k);

  uint8_t RecordByte(int k, int offset) const { return bytes_[At(k, offset)]; }
  const Bytes& Data() const { return bytes_; }
  Bytes& Data() { return bytes_; }

  // Writes dir/EOBDATAn.SAV and returns its path.
  std::string WriteTo(const std::string& dir, int n) const;

 private:
  Bytes bytes_;
};

std::string SavePath(const std::string& dir, int n);
Bytes ReadFileBytes(const std::string& path);
// Where two byte strings differ (length, or each offset with both values), for a readable failure.
std::string Differences(const Bytes& want, const Bytes& got);
void WriteFileBytes(const std::string& path, const Bytes& bytes);

// A fresh directory under the system's temp directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  // The names of what it holds now (files, links, directories), without the path.
  std::set<std::string> Entries() const;

 private:
  std::string path_;
};

// File modes do not stop root, so read-only cases run as user and group 65534 ("nobody").
inline constexpr unsigned kNobody = 65534;
// When running as root, gives the file or directory to that user; otherwise does nothing.
void HandToNobody(const std::string& path);
// Runs body in a child process, as that user when running as root, and returns its result
// (0..253), or -1 when the child could not drop its privileges or did not end normally.
int RunAsNobody(const std::function<int()>& body);

}  // namespace morvaken::fixture
