// Fuzz target: decode one party slot of any head, encode it back, and check that the head changed
// only where the save format allows, exactly as its normalisation rules say.
//
// The decoder and the encoder walk one table, so a field at a wrong offset survives the round trip;
// the placements below are this target's own, and the decoded character must agree with them.
//
// Input: one byte choosing the party slot (low bits) and whether all mage spells are granted (top
// bit), then the head, cut or zero-padded to 2,089 bytes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "picker/character_io.h"
#include "platform/platform.h"
#include "screen/scripted_terminal.h"
#include "session/session.h"

namespace {

using morvaken::BackpackWords;
using morvaken::Character;
using morvaken::HeadImage;

constexpr int kHead = 2089;
constexpr int kRecord = 345;
constexpr int kSaveName = 19;

[[noreturn]] void Fail(const char* what, int offset, int got, int want) {
  std::fprintf(stderr, "codec fuzz: %s at offset %d: got %d, want %d\n", what, offset, got, want);
  std::abort();
}

void Check(bool ok, const char* what) {
  if (!ok) Fail(what, -1, 0, 1);
}

// The names as the catalogue scan reads them from a head.
std::string ScanSaveName(const HeadImage& head) {
  std::string name;
  for (int i = 0; i < kSaveName; ++i)
    if (head[i] != 0) name += static_cast<char>(head[i]);
  return name;
}

std::string ScanCharName(const HeadImage& head, int k) {
  const int base = kSaveName + kRecord * k;
  std::string name;
  if (head[base + 2] == 0) return name;
  for (int r = 3; r <= 12; ++r) {
    const uint8_t b = head[base + r];
    if (b >= 32 && b <= 126) name += static_cast<char>(b);
  }
  return name;
}

// The head that decoding slot k and encoding it straight back must give: every byte as it was,
// except the re-encoded names, offset 38, exceptional strength and (when granted) the spell mask.
HeadImage Normalised(const HeadImage& in, int k, bool grant) {
  HeadImage out = in;
  const std::string save_name = ScanSaveName(in);
  for (int i = 0; i < kSaveName; ++i)
    out[i] = i < static_cast<int>(save_name.size()) ? static_cast<uint8_t>(save_name[i]) : 0;
  const int base = kSaveName + kRecord * k;
  const std::string char_name = ScanCharName(in, k);
  for (int r = 3; r <= 12; ++r) {
    const int i = r - 3;
    out[base + r] = i < static_cast<int>(char_name.size()) ? static_cast<uint8_t>(char_name[i]) : 0;
  }
  if (in[base + 14] != 18) out[base + 16] = 0;
  if (in[base + 15] != 18) out[base + 17] = 0;
  out[base + 38] = 100;
  if (grant)
    for (int r = 218; r <= 221; ++r) out[base + r] = 255;
  return out;
}

// Where each decoded value lies in the record: offset, size in bytes (little endian), signed.
struct Placement {
  const char* What;
  int Offset;
  int Size;
  bool IsSigned;
  int64_t (*Get)(const Character&, const BackpackWords&);
};

using C = const Character&;
using B = const BackpackWords&;
const Placement kPlacements[] = {
    {"RecordByte0", 0, 1, false, [](C c, B) -> int64_t { return c.RecordByte0; }},
    {"RecordByte1", 1, 1, false, [](C c, B) -> int64_t { return c.RecordByte1; }},
    {"InUse", 2, 1, false, [](C c, B) -> int64_t { return c.InUse; }},
    {"RecordByte13", 13, 1, false, [](C c, B) -> int64_t { return c.RecordByte13; }},
    {"Strength first", 14, 1, false, [](C c, B) -> int64_t { return c.Strength.First; }},
    {"Strength second", 15, 1, false, [](C c, B) -> int64_t { return c.Strength.Second; }},
    {"ExtraStrength first", 16, 1, false, [](C c, B) -> int64_t { return c.ExtraStrength.First; }},
    {"ExtraStrength second", 17, 1, false,
     [](C c, B) -> int64_t { return c.ExtraStrength.Second; }},
    {"Intelligence first", 18, 1, false, [](C c, B) -> int64_t { return c.Intelligence.First; }},
    {"Intelligence second", 19, 1, false, [](C c, B) -> int64_t { return c.Intelligence.Second; }},
    {"Wisdom first", 20, 1, false, [](C c, B) -> int64_t { return c.Wisdom.First; }},
    {"Wisdom second", 21, 1, false, [](C c, B) -> int64_t { return c.Wisdom.Second; }},
    {"Dexterity first", 22, 1, false, [](C c, B) -> int64_t { return c.Dexterity.First; }},
    {"Dexterity second", 23, 1, false, [](C c, B) -> int64_t { return c.Dexterity.Second; }},
    {"Constitution first", 24, 1, false, [](C c, B) -> int64_t { return c.Constitution.First; }},
    {"Constitution second", 25, 1, false, [](C c, B) -> int64_t { return c.Constitution.Second; }},
    {"Charisma first", 26, 1, false, [](C c, B) -> int64_t { return c.Charisma.First; }},
    {"Charisma second", 27, 1, false, [](C c, B) -> int64_t { return c.Charisma.Second; }},
    {"HitPoints", 28, 2, true, [](C c, B) -> int64_t { return c.HitPoints; }},
    {"MaxHitPoints", 30, 2, true, [](C c, B) -> int64_t { return c.MaxHitPoints; }},
    {"RecordByte32", 32, 1, true, [](C c, B) -> int64_t { return c.RecordByte32; }},
    {"RecordByte33", 33, 1, false, [](C c, B) -> int64_t { return c.RecordByte33; }},
    {"RaceSex", 34, 1, false, [](C c, B) -> int64_t { return c.RaceSex; }},
    {"Class", 35, 1, false, [](C c, B) -> int64_t { return c.Class; }},
    {"Alignment", 36, 1, false, [](C c, B) -> int64_t { return c.Alignment; }},
    {"Portrait", 37, 1, false, [](C c, B) -> int64_t { return c.Portrait; }},
    {"RecordByte38", 38, 1, false, [](C c, B) -> int64_t { return c.RecordByte38; }},
    {"Level[1]", 39, 1, false, [](C c, B) -> int64_t { return c.Level[0]; }},
    {"Level[2]", 40, 1, false, [](C c, B) -> int64_t { return c.Level[1]; }},
    {"Level[3]", 41, 1, false, [](C c, B) -> int64_t { return c.Level[2]; }},
    {"Experience[1]", 42, 4, true, [](C c, B) -> int64_t { return c.Experience[0]; }},
    {"Experience[2]", 46, 4, true, [](C c, B) -> int64_t { return c.Experience[1]; }},
    {"Experience[3]", 50, 4, true, [](C c, B) -> int64_t { return c.Experience[2]; }},
    {"RecordByte54", 54, 1, false, [](C c, B) -> int64_t { return c.RecordBytes54to57[0]; }},
    {"RecordByte55", 55, 1, false, [](C c, B) -> int64_t { return c.RecordBytes54to57[1]; }},
    {"RecordByte56", 56, 1, false, [](C c, B) -> int64_t { return c.RecordBytes54to57[2]; }},
    {"RecordByte57", 57, 1, false, [](C c, B) -> int64_t { return c.RecordBytes54to57[3]; }},
    {"Backpack[0]", 226, 2, false, [](C, B b) -> int64_t { return b[0]; }},
    {"Backpack[1]", 228, 2, false, [](C, B b) -> int64_t { return b[1]; }},
    {"Backpack[2]", 230, 2, false, [](C, B b) -> int64_t { return b[2]; }},
    {"Backpack[3]", 232, 2, false, [](C, B b) -> int64_t { return b[3]; }},
    {"Backpack[4]", 234, 2, false, [](C, B b) -> int64_t { return b[4]; }},
    {"Backpack[5]", 236, 2, false, [](C, B b) -> int64_t { return b[5]; }},
    {"Backpack[6]", 238, 2, false, [](C, B b) -> int64_t { return b[6]; }},
    {"Backpack[7]", 240, 2, false, [](C, B b) -> int64_t { return b[7]; }},
    {"Backpack[8]", 242, 2, false, [](C, B b) -> int64_t { return b[8]; }},
    {"Backpack[9]", 244, 2, false, [](C, B b) -> int64_t { return b[9]; }},
    {"Backpack[10]", 246, 2, false, [](C, B b) -> int64_t { return b[10]; }},
    {"Backpack[11]", 248, 2, false, [](C, B b) -> int64_t { return b[11]; }},
    {"Backpack[12]", 250, 2, false, [](C, B b) -> int64_t { return b[12]; }},
    {"Backpack[13]", 252, 2, false, [](C, B b) -> int64_t { return b[13]; }},
};

int64_t ValueAt(const HeadImage& head, int at, int size, bool is_signed) {
  uint32_t bits = 0;
  for (int i = size - 1; i >= 0; --i) bits = bits << 8 | head[at + i];
  if (!is_signed) return bits;
  const int shift = 32 - 8 * size;
  return static_cast<int32_t>(bits << shift) >> shift;
}

// Record k starts at file offset 19 + 345k.
void CheckPlacements(const HeadImage& head, int k, const Character& c, const BackpackWords& b) {
  const int base = 19 + 345 * k;
  for (const Placement& p : kPlacements) {
    const int64_t want = ValueAt(head, base + p.Offset, p.Size, p.IsSigned);
    const int64_t got = p.Get(c, b);
    if (got != want) Fail(p.What, base + p.Offset, static_cast<int>(got), static_cast<int>(want));
  }
}

void CheckSame(const HeadImage& got, const HeadImage& want, const char* what) {
  for (int i = 0; i < kHead; ++i)
    if (got[i] != want[i]) Fail(what, i, got[i], want[i]);
}

struct Codec {
  morvaken::ScriptedTerminal Term;
  morvaken::Session S{Term, morvaken::PlatformFiles()};

  // Sets the session up as the main cycle has it after the scan and the load.
  Codec(const HeadImage& head, int save, int k, bool grant) {
    S.SaveImage = head;
    S.CurSave = save;
    S.CurChar = k;
    S.SaveNames[save] = ScanSaveName(head);
    S.CharNames[save][k] = ScanCharName(head, k);
    S.GrantAllMageSpells = grant;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int k = (data[0] & 0x7F) % 6;
  const int save = (data[0] & 0x7F) / 6 % 6;
  const bool grant = (data[0] & 0x80) != 0;
  HeadImage head{};
  for (size_t i = 1; i < size && i <= static_cast<size_t>(kHead); ++i) head[i - 1] = data[i];

  Codec first(head, save, k, grant);
  morvaken::DecodeCharacter(first.S);
  CheckPlacements(head, k, first.S.WorkingCharacter, first.S.Backpack);
  const int base = kSaveName + kRecord * k;
  Check(first.S.SpellbookFull == (head[base + 218] == 255 && head[base + 219] == 255 &&
                                  head[base + 220] == 255 && head[base + 221] == 255),
        "SpellbookFull disagrees with the spell mask");
  Check(head[base + 2] != 0 || first.S.CharNames[save][k].empty(),
        "a slot not in use kept a character name");
  Check(first.S.SaveImage == head, "decoding changed the head");

  morvaken::EncodeCharacter(first.S);
  const HeadImage once = first.S.SaveImage;
  CheckSame(once, Normalised(head, k, grant), "decode+encode");
  Check(first.S.WorkingCharacter.RecordByte38 == 100, "encoding left RecordByte38 unset");

  // Encoding again, and a fresh decode and encode of the result, change nothing more.
  morvaken::EncodeCharacter(first.S);
  CheckSame(first.S.SaveImage, once, "second encode");
  Codec second(once, save, k, grant);
  morvaken::DecodeCharacter(second.S);
  morvaken::EncodeCharacter(second.S);
  CheckSame(second.S.SaveImage, once, "decode+encode of an encoded head");
  morvaken::Character want = first.S.WorkingCharacter;  // as written: exceptional strength cut
  if (want.Strength.First != 18) want.ExtraStrength.First = 0;
  if (want.Strength.Second != 18) want.ExtraStrength.Second = 0;
  Check(second.S.WorkingCharacter == want, "an encoded head decodes to another character");
  Check(second.S.Backpack == first.S.Backpack, "an encoded head decodes to another backpack");
  return 0;
}
