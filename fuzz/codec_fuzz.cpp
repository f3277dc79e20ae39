// Fuzz target: decode one party slot of any head, encode it back, and check that the head changed
// only where the save format allows, exactly as its normalisation rules say.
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

void CheckSame(const HeadImage& got, const HeadImage& want, const char* what) {
  for (int i = 0; i < kHead; ++i)
    if (got[i] != want[i]) Fail(what, i, got[i], want[i]);
}

struct Codec {
  morvaken::ScriptedTerminal term;
  morvaken::Session s{term, morvaken::PlatformFiles()};

  // Sets the session up as the main cycle has it after the scan and the load.
  Codec(const HeadImage& head, int save, int k, bool grant) {
    s.SaveImage = head;
    s.CurSave = save;
    s.CurChar = k;
    s.SaveNames[save] = ScanSaveName(head);
    s.CharNames[save][k] = ScanCharName(head, k);
    s.GrantAllMageSpells = grant;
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
  morvaken::DecodeCharacter(first.s);
  const int base = kSaveName + kRecord * k;
  Check(first.s.SpellbookFull == (head[base + 218] == 255 && head[base + 219] == 255 &&
                                  head[base + 220] == 255 && head[base + 221] == 255),
        "SpellbookFull disagrees with the spell mask");
  Check(head[base + 2] != 0 || first.s.CharNames[save][k].empty(),
        "a slot not in use kept a character name");
  Check(first.s.SaveImage == head, "decoding changed the head");

  morvaken::EncodeCharacter(first.s);
  const HeadImage once = first.s.SaveImage;
  CheckSame(once, Normalised(head, k, grant), "decode+encode");
  Check(first.s.WorkingCharacter.RecordByte38 == 100, "encoding left RecordByte38 unset");

  // Encoding again, and a fresh decode and encode of the result, change nothing more.
  morvaken::EncodeCharacter(first.s);
  CheckSame(first.s.SaveImage, once, "second encode");
  Codec second(once, save, k, grant);
  morvaken::DecodeCharacter(second.s);
  morvaken::EncodeCharacter(second.s);
  CheckSame(second.s.SaveImage, once, "decode+encode of an encoded head");
  morvaken::Character want = first.s.WorkingCharacter;  // as written: exceptional strength cut
  if (want.Strength.First != 18) want.ExtraStrength.First = 0;
  if (want.Strength.Second != 18) want.ExtraStrength.Second = 0;
  Check(second.s.WorkingCharacter == want, "an encoded head decodes to another character");
  Check(second.s.Backpack == first.s.Backpack, "an encoded head decodes to another backpack");
  return 0;
}
