// make_demo_saves DIR: writes a directory of demo save files to try the editor on.
//
// Five saves (EOBDATA3.SAV is left out on purpose), each 46,897 bytes like a real one, with a few
// plausible parties; save 0 has party slots 4 and 5 empty. The records are encoded through the
// program's own layout table.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "saves/layout.h"

namespace {

using namespace morvaken;

// Turns two tables, the members and the saves that point to them, into files on disk. For each
// entry of kSaves, main calls MakeSaveFile, which has PutMember encode the taken slots into a
// HeadImage and then fills up to this size with generated bytes. That filler is seeded from the
// save's number, so it is the same on every run. main starts only on a directory that is new or
// empty, and stops at the first file it cannot write.
constexpr size_t kDemoFileSize = 46897;

// An ability has one value here, which PutMember stores in both halves of its pair; hit points
// have a separate maximum, so a member can be shown wounded.
struct Member {
  std::string Name;
  uint8_t RaceSex, Class, Alignment, Portrait;  // indexes into the program's name tables
  std::array<uint8_t, 7> Abilities;             // Str, ExtraStr, Int, Wis, Dex, Con, Cha
  int16_t HitPoints, MaxHitPoints;
  std::array<uint8_t, 3> Level;
  std::array<int32_t, 3> Experience;
  std::vector<uint16_t> Backpack;
  std::array<uint8_t, 4> SpellMask;
};

// Number picks the file name and is not the index in kSaves: 4 follows 2. The pointers refer to
// the constants below, and one member may stand in several saves, as Vaelis does in 0 and 2.
struct Save {
  int Number;
  std::string Name;
  std::array<const Member*, kPartySlots> Party;  // nullptr: empty slot
};

// clang-format off
//                   name  race cls aln por    Str ExS Int Wis Dex Con Cha       hp  max
//                    levels      experience           backpack words       mage spell mask
const Member kVaelis {"Vaelis",  0,  2, 0,  3, {18, 76, 10, 15, 13, 17, 17},  78,  78,
                      {9, 0, 0},  {275000, 0, 0},       {0x0112, 0x0027, 0x0027, 0x0105}, {}};
const Member kIlsabet{"Ilsabet", 3,  3, 4, 21, { 9,  0, 18, 12, 16, 14, 13},  31,  31,
                      {10, 0, 0}, {250000, 0, 0},       {0x0203, 0x0203, 0x0031, 0x0A01},
                      {0xFF, 0x3F, 0x07, 0x00}};
const Member kOdo    {"Odo",     6,  4, 3, 34, {16,  0, 11, 18,  9, 17, 10},  64,  66,
                      {10, 0, 0}, {225000, 0, 0},       {0x0044, 0x0044, 0x0044}, {}};
const Member kKestrel{"Kestrel", 5,  7, 4, 27, {18, 23, 13, 10, 18, 15, 14},  58,  58,
                      {8, 9, 0},  {130000, 130000, 0},  {0x0151, 0x0008, 0x0009}, {}};
const Member kTorvald{"Torvald", 6,  0, 3, 36, {18, 91,  8,  9, 12, 18,  7}, 104, 104,
                      {11, 0, 0}, {500000, 0, 0},       {0x0117, 0x0027}, {}};
const Member kMirren {"Mirren",  9, 10, 5, 48, {11,  0, 17, 10, 18, 12, 15},  29,  34,
                      {9, 9, 0},  {110000, 110000, 0},  {0x0300, 0x0031},
                      {0xFF, 0xFF, 0xFF, 0xFF}};
const Member kAshwin {"Ashwin",  4, 12, 0, 17, {18,  5, 17, 16, 14, 16, 12},  47,  47,
                      {7, 7, 7},  {85000, 85000, 85000}, {0x0106, 0x0203, 0x0044},
                      {0x7F, 0x0F, 0x00, 0x00}};
// Hit points may be below zero, here -4 of 25, so the field has to be signed.
const Member kSela   {"Sela",   11,  5, 6, 52, {12,  0, 13,  9, 18, 11, 16},  -4,  25,
                      {10, 0, 0}, {220000, 0, 0},       {0x0008, 0x0151, 0x0C02}, {}};
const Member kBrannoc{"Brannoc", 2,  1, 1,  8, {17,  0, 12, 14, 17, 16, 11},  72,  72,
                      {9, 0, 0},  {300000, 0, 0},       {0x0112, 0x0112, 0x0027, 0x0027, 0x0027},
                      {}};
const Member kHesper {"Hesper",  1, 14, 0, 40, {10,  0, 16, 17, 12, 13, 14},  36,  40,
                      {8, 8, 0},  {140000, 140000, 0},  {0x0203, 0x0044},
                      {0x1F, 0x00, 0x00, 0x00}};

// Empty slots may lie between taken ones: save 2 leaves slots 2 and 4 free.
const std::vector<Save> kSaves = {
    {0, "Into the Darkmoon", {&kVaelis,  &kIlsabet, &kOdo,     &kKestrel, nullptr,   nullptr}},
    {1, "Temple Catacombs",  {&kTorvald, &kMirren,  &kAshwin,  &kSela,    &kBrannoc, &kHesper}},
    {2, "Silver Tower",      {&kVaelis,  &kIlsabet, nullptr,   &kKestrel, nullptr,   &kHesper}},
    {4, "Azure Tower",       {&kTorvald, nullptr,   &kAshwin,  &kSela,    &kMirren,  nullptr}},
    {5, "Dran's Lair",       {&kBrannoc, &kOdo,     &kIlsabet, &kKestrel, &kTorvald, &kAshwin}},
};
// clang-format on

void PutMember(HeadImage& head, int k, const Member& m) {
  // Fields not set below keep what NewCharacter gives them.
  Character c = NewCharacter(k);
  c.InUse = 1;
  c.RaceSex = m.RaceSex;
  c.Class = m.Class;
  c.Alignment = m.Alignment;
  c.Portrait = m.Portrait;
  const auto& a = m.Abilities;
  c.Strength = {a[0], a[0]};
  c.ExtraStrength = {a[1], a[1]};
  c.Intelligence = {a[2], a[2]};
  c.Wisdom = {a[3], a[3]};
  c.Dexterity = {a[4], a[4]};
  c.Constitution = {a[5], a[5]};
  c.Charisma = {a[6], a[6]};
  c.HitPoints = m.HitPoints;
  c.MaxHitPoints = m.MaxHitPoints;
  c.Level = m.Level;
  c.Experience = m.Experience;
  BackpackWords backpack{};
  // Stops at the shorter of the two: surplus words are dropped, and places without a word stay 0.
  // Vaelis fills the first four.
  for (size_t i = 0; i < m.Backpack.size() && i < backpack.size(); ++i) backpack[i] = m.Backpack[i];

  // A view into head, so what is written through it lands in the image itself.
  const RecordBytes record = RecordOf(head, k);
  EncodeRecord(c, backpack, record);
  // The name and the spell mask are not passed to EncodeRecord. They go in after it, so they stand
  // whatever it wrote there.
  EncodeName(m.Name, record.subspan<kCharNameOffset, kCharNameSize>());
  for (int i = 0; i < kMageSpellMaskSize; ++i)
    record[static_cast<size_t>(kMageSpellMaskOffset + i)] = m.SpellMask[static_cast<size_t>(i)];
}

std::vector<uint8_t> MakeSaveFile(const Save& save) {
  HeadImage head{};
  EncodeName(save.Name, std::span(head).first<kSaveNameSize>());
  // A nullptr slot is skipped, and its record stays all zeros from the initialization of head.
  for (int k = 0; k < kPartySlots; ++k)
    if (const Member* m = save.Party[static_cast<size_t>(k)]) PutMember(head, k, *m);

  std::vector<uint8_t> bytes(kDemoFileSize);
  std::copy(head.begin(), head.end(), bytes.begin());
  // The rest stands in for the game's own state: the editor must leave it alone.
  uint32_t x = 2463534242u + static_cast<uint32_t>(save.Number);
  // Starts right behind the head, so the encoded records are not touched.
  for (size_t i = kHeadSize; i < bytes.size(); ++i) {
    // A xorshift generator: a state other than 0 never becomes 0, and the seed is not 0 for any
    // number in kSaves. Each step gives one byte, the low eight bits of x.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] = static_cast<uint8_t>(x);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_saves DIR   (DIR must not exist or be empty)\n");
    return 2;
  }
  const fs::path dir = argv[1];
  std::error_code ec;
  // An error in is_directory or is_empty counts as "not empty", so the program refuses rather than
  // write among files it could not see.
  if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec))) {
    std::fprintf(stderr, "make_demo_saves: %s exists and is not an empty directory\n", argv[1]);
    return 1;
  }
  // Makes missing parents too. It returns false for a directory that already exists, so ec is what
  // tells a failure.
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "make_demo_saves: cannot create %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }
  for (const Save& save : kSaves) {
    const fs::path path = dir / SaveFileName(save.Number);
    const std::vector<uint8_t> bytes = MakeSaveFile(save);
    // Without binary mode, Windows would write each 0x0A byte as two bytes, and the file would
    // grow past its size.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows only now; a failed open is caught by
    // the same check. Files written before the failure stay, and another run then refuses the
    // directory.
    out.close();
    if (!out) {
      std::fprintf(stderr, "make_demo_saves: cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  std::printf("Wrote %zu demo saves to %s\n", kSaves.size(), argv[1]);
  return 0;
}
