// The record codec: names, the field table, the normalisations, new characters and the grant.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "picker/character_io.h"
#include "save_fixture.h"
#include "saves/layout.h"
#include "session_rig.h"
#include "store_route.h"

namespace morvaken {
namespace {

using fixture::At;
using fixture::Bytes;
using fixture::SaveFixture;
namespace rec = fixture::rec;

// Encoding is compared on the head alone, since that is all the session's image holds.
Bytes Head(const Bytes& file) {
  return Bytes(file.begin(), file.begin() + kHeadSize);
}

// A session holding the head of `file` and the catalogue names the scan would give it.
struct Loaded : SessionRig<> {
  // Fills the session straight from the fixture, without a file. The names must be set too,
  // because EncodeCharacter writes them from the catalogue into the image; a slot whose in-use
  // byte is 0 gets an empty name.
  explicit Loaded(const SaveFixture& file, int save = 0, int slot = 0) {
    std::copy_n(file.Data().begin(), kHeadSize, S.SaveImage.begin());
    S.CurSave = save;
    S.CurChar = slot;
    S.SaveNames[save] = DecodeSaveName(std::span(S.SaveImage).first(kSaveNameSize));
    for (int k = 0; k < kPartySlots; ++k) {
      const auto record = RecordOf(S.SaveImage, k);
      S.CharNames[save][k] = record[kInUseOffset]
                                 ? DecodeCharName(record.subspan(kCharNameOffset, kCharNameSize))
                                 : "";
    }
  }
  Bytes Image() const { return Bytes(S.SaveImage.begin(), S.SaveImage.end()); }
};

// A save name loses its 0 bytes but keeps the others tried here, such as 233. A character name
// also loses control codes, 127 and bytes above it. What follows a skipped byte closes up, so 65
// 66 0 67 68 reads "ABCD".
TEST(Names, DecodeSkipsBytesWithoutEndingTheName) {
  struct Case {
    Bytes Raw;
    std::string SaveName, CharName;
  } cases[] = {
      {{65, 66, 0, 67, 68}, "ABCD", "ABCD"},
      {{65, 114, 233, 105, 97}, "Ar\xE9ia", "Aria"},
      {{1, 31, 127, 200, 255}, "\x01\x1F\x7F\xC8\xFF", ""},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeSaveName(c.Raw), c.SaveName);
    EXPECT_EQ(DecodeCharName(c.Raw), c.CharName);
  }
  // A name that fills its field has no terminating 0, and decoding must stop at the field's end.
  const Bytes full(19, 'x');
  EXPECT_EQ(DecodeSaveName(full), std::string(19, 'x'));
}

TEST(Names, EncodeZeroFillsAndKeepsTheBeginning) {
  // The 0xEE filling reveals bytes that EncodeName fails to clear. Twelve letters into ten bytes
  // keep the first ten, with no 0 at the end.
  Bytes out(10, 0xEE);
  EncodeName("Aria", out);
  EXPECT_EQ(out, (Bytes{65, 114, 105, 97, 0, 0, 0, 0, 0, 0}));
  EncodeName("Abcdefghijkl", out);
  EXPECT_EQ(out, (Bytes{'A', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}));
}

TEST(Codec, DecodesEveryFieldFromItsOffset) {
  SaveFixture f;
  // A slot other than 0 makes a wrong record offset show. Paired values mostly differ, so swapped
  // halves show as well.
  const int k = 4;
  f.Member(k, "Tess").Byte(k, rec::kByte0, 7).Byte(k, rec::kByte1, 9).Byte(k, rec::kByte13, 13);
  f.Strength(k, 18, 17).ExtraStrength(k, 45, 46).Pair(k, rec::kIntelligence, 11, 12);
  f.Pair(k, rec::kWisdom, 13, 14).Pair(k, rec::kDexterity, 15, 16);
  f.Pair(k, rec::kConstitution, 17, 3).Pair(k, rec::kCharisma, 4, 5);
  f.HitPoints(k, -10, 850).Byte(k, rec::kByte32, 200).Byte(k, rec::kByte33, 33);
  f.Byte(k, rec::kRaceSex, 11).Class(k, 9).Byte(k, rec::kAlignment, 8);
  f.Byte(k, rec::kPortrait, 250).Byte(k, rec::kByte38, 0);
  f.Level(k, 1, 5).Level(k, 2, 6).Level(k, 3, 7);
  f.Experience(k, 1, 0x7FFFFFFF).Experience(k, 2, 0x80000000u).Experience(k, 3, 2000000);
  f.Pair(k, rec::kBytes54, 1, 2).Pair(k, rec::kBytes54 + 2, 3, 4);
  for (int i = 0; i < kBackpackSlots; ++i)
    f.BackpackWord(k, i, static_cast<uint16_t>(0x1111 * i + 0xA0));
  f.SpellMask(k, 255, 255, 255, 255);

  Loaded l(f, 2, k);
  DecodeCharacter(l.S);

  Character want;
  want.RecordByte0 = 7;
  want.RecordByte1 = 9;
  want.InUse = 1;
  want.RecordByte13 = 13;
  want.Strength = {18, 17};
  want.ExtraStrength = {45, 46};
  want.Intelligence = {11, 12};
  want.Wisdom = {13, 14};
  want.Dexterity = {15, 16};
  want.Constitution = {17, 3};
  want.Charisma = {4, 5};
  want.HitPoints = -10;
  want.MaxHitPoints = 850;
  // The byte is signed: 200 is read as 200 - 256 = -56.
  want.RecordByte32 = -56;
  want.RecordByte33 = 33;
  want.RaceSex = 11;
  want.Class = 9;
  want.Alignment = 8;
  want.Portrait = 250;
  // Decoding keeps the 0 as it is; the change to 100 comes with encoding.
  want.RecordByte38 = 0;
  // The fixture numbers levels and experience from 1, the character's arrays from 0.
  want.Level = {5, 6, 7};
  want.Experience = {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(),
                     2000000};
  want.RecordBytes54to57 = {1, 2, 3, 4};
  EXPECT_EQ(l.S.WorkingCharacter, want);
  for (int i = 0; i < kBackpackSlots; ++i)
    EXPECT_EQ(l.S.Backpack[static_cast<size_t>(i)], 0x1111 * i + 0xA0) << i;
  EXPECT_TRUE(l.S.SpellbookFull);
  EXPECT_EQ(l.S.CharNames[2][k], "Tess");
}

TEST(Codec, SpellbookFullOnlyWithFourFullMaskBytes) {
  SaveFixture f;
  f.Member(0, "M").SpellMask(0, 255, 255, 255, 254);
  Loaded l(f);
  // Starts from true, so decoding has to clear the flag and not merely leave it. The last mask
  // byte, 254, lacks a single bit.
  l.S.SpellbookFull = true;
  DecodeCharacter(l.S);
  EXPECT_FALSE(l.S.SpellbookFull);
}

TEST(Codec, NotInUseEmptiesTheCatalogueName) {
  SaveFixture f;
  f.CharName(1, "Ghost");
  Loaded l(f, 0, 1);
  // The constructor leaves this name empty because the slot is not in use, so it is put back to
  // give DecodeCharacter something to clear.
  l.S.CharNames[0][1] = "Ghost";
  DecodeCharacter(l.S);
  EXPECT_EQ(l.S.CharNames[0][1], "");
}

// Decoding and encoding without edits: which record bytes come back different, and how.
TEST(Codec, SavingWithoutEditsChangesOnlyWhatIsNormalised) {
  // Offsets 16 and 17 are the extra strength bytes. Each survives only if the strength at the same
  // position is 18, so 17/18 with 50/60 loses the 50 and keeps the 60.
  struct Case {
    const char* What;
    std::function<void(SaveFixture&)> Set;
    std::vector<std::pair<int, uint8_t>> Changed;  // record offset, new byte
  } cases[] = {
      {"strength 17/17 drops both extra bytes",
       [](SaveFixture& f) { f.Strength(0, 17, 17).ExtraStrength(0, 50, 50); },
       {{16, 0}, {17, 0}}},
      {"strength 17/18 keeps the second extra byte",
       [](SaveFixture& f) { f.Strength(0, 17, 18).ExtraStrength(0, 50, 60); },
       {{16, 0}}},
      {"strength 18/17 keeps the first extra byte",
       [](SaveFixture& f) { f.Strength(0, 18, 17).ExtraStrength(0, 50, 60); },
       {{17, 0}}},
      {"strength 18/18 keeps both",
       [](SaveFixture& f) { f.Strength(0, 18, 18).ExtraStrength(0, 50, 60); },
       {}},
      {"offset 38 becomes 100", [](SaveFixture& f) { f.Byte(0, rec::kByte38, 0); }, {{38, 100}}},
      {"hit points -10", [](SaveFixture& f) { f.HitPoints(0, -10, -10); }, {}},
      {"experience 2^31-1 and -2^31",
       [](SaveFixture& f) { f.Experience(0, 1, 0x7FFFFFFF).Experience(0, 2, 0x80000000u); },
       {}},
      {"name with a skipped byte is re-packed",
       [](SaveFixture& f) {
         // Decoding drops 233, leaving four letters, so encoding moves the last two forward and
         // zeroes offset 7.
         f.CharNameBytes(0, {65, 114, 233, 105, 97});
       },
       {{3, 65}, {4, 114}, {5, 105}, {6, 97}, {7, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    SaveFixture f;
    f.Scribble(0).Scribble(1).Scribble(2).Scribble(3).Scribble(4).Scribble(5);
    // The baseline already has strength 18/18 and 100 at offset 38, so neither rule changes
    // anything until c.Set, which must run last, overrides it.
    f.InUse(0, 1).CharName(0, "Kept").Strength(0, 18, 18).Byte(0, rec::kByte38, 100);
    f.SaveNameBytes({65, 66, 0, 67, 68});
    c.Set(f);
    Loaded l(f);
    DecodeCharacter(l.S);
    EncodeCharacter(l.S);

    Bytes want = Head(f.Data());
    for (auto [offset, value] : c.Changed) want[At(0, offset)] = value;
    // The saved-game name is written back without its skipped 0 byte.
    const Bytes name = {65, 66, 67, 68, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(name.begin(), name.end(), want.begin());
    EXPECT_EQ(l.Image(), want);
    // Encoding puts the 100 into the working character as well as the image, so the two agree
    // after a save.
    EXPECT_EQ(l.S.WorkingCharacter.RecordByte38, 100);
  }
}

TEST(Codec, NewCharacterInSlotThreeSavedWithoutEdits) {
  // With the records scribbled over first, bytes the new character fails to overwrite show up in
  // the comparison.
  SaveFixture f;
  f.Scribble(0).Scribble(1).Scribble(2).Scribble(3).Scribble(4).Scribble(5).SaveName("Party");
  Loaded l(f, 1, 3);
  l.S.CharNames[1][3] = "";
  CreateCharacter(l.S);
  EXPECT_EQ(l.S.CharNames[1][3], "No Name");
  EXPECT_TRUE(l.S.SpellbookFull);
  EncodeCharacter(l.S);

  // The name takes offsets 3 to 12 and strength 14 and 15. Extending to 28 with 19 fills the other
  // five ability pairs.
  Bytes record = {0, 3, 1, 'N', 'o', ' ', 'N', 'a', 'm', 'e', 0, 0, 0, 0, 22, 22, 0, 0};
  record.resize(28, 19);
  // Numbers are low byte first: 82, 3 is 3 * 256 + 82 = 850 hit points, and 128, 132, 30, 0 is
  // 2,000,000 experience, given three times after the three levels of 13.
  const Bytes rest = {82, 3,   82,  3,  0, 0,   0,   12, 0, 0,   100, 13, 13,
                      13, 128, 132, 30, 0, 128, 132, 30, 0, 128, 132, 30, 0};
  record.insert(record.end(), rest.begin(), rest.end());
  record.resize(218, 0);
  // Offsets 218 to 221 are the full spell mask, in line with SpellbookFull being set; the record
  // ends at 345 bytes.
  record.resize(222, 255);
  record.resize(345, 0);

  Bytes want = Head(f.Data());
  std::copy(record.begin(), record.end(), want.begin() + static_cast<long>(At(3, 0)));
  EXPECT_EQ(l.Image(), want);
}

TEST(Codec, GrantWritesAFullSpellMaskOnlyWhenSet) {
  for (bool grant : {false, true}) {
    SaveFixture f;
    f.Member(2, "Mage").Byte(2, rec::kByte38, 100).SpellMask(2, 1, 2, 3, 4);
    Loaded l(f, 0, 2);
    DecodeCharacter(l.S);
    EXPECT_FALSE(l.S.SpellbookFull);
    // Without the grant the partial mask 1, 2, 3, 4 must survive encoding, although the session
    // keeps just a full-or-not flag from it.
    l.S.GrantAllMageSpells = grant;
    EncodeCharacter(l.S);
    Bytes want = Head(f.Data());
    if (grant) std::fill_n(want.begin() + static_cast<long>(At(2, rec::kSpellMask)), 4, 255);
    EXPECT_EQ(l.Image(), want) << "grant " << grant;
  }
}

TEST(Codec, EditedValuesAreWrittenAsTwosComplementLowByteFirst) {
  SaveFixture f;
  f.Member(0, "Old").Byte(0, rec::kByte38, 100);
  Loaded l(f);
  DecodeCharacter(l.S);
  // As two bytes -2 is 254, 255, and as four bytes 254, 255, 255, 255. The word 0xBEEF is stored
  // as 0xEF, 0xBE.
  l.S.WorkingCharacter.HitPoints = -2;
  l.S.WorkingCharacter.RecordByte32 = -1;
  l.S.WorkingCharacter.Experience[2] = -2;
  l.S.Backpack[13] = 0xBEEF;
  // The field holds 19 bytes, so the name is cut after "sav" and has no terminating 0.
  l.S.SaveNames[0] = "A much too long save name";
  l.S.CharNames[0][0] = "Renamed";
  EncodeCharacter(l.S);
  SaveFixture want = f;
  want.SaveName("A much too long sav").CharName(0, "Renamed").HitPoints(0, -2, 0);
  want.Byte(0, rec::kByte32, 255).Experience(0, 3, 0xFFFFFFFE).BackpackWord(0, 13, 0xBEEF);
  EXPECT_EQ(l.Image(), Head(want.Data()));
}

// Through the file: load, decode, encode, write. Only the head changes, by the normalisations.
TEST(Codec, FileRoundTripKeepsTailAndLength) {
  fixture::TempDir dir;
  SaveFixture f;
  f.SaveName("Darkmoon").Member(1, "Aria").Strength(1, 17, 17).ExtraStrength(1, 9, 9);
  f.Byte(1, rec::kByte38, 100).Scribble(4);
  const std::string path = f.WriteTo(dir.Path(), 2);

  SessionRig<> rig;
  Session& s = rig.S;
  // Loading needs the folder and indexes, and encoding needs the names, so all are set before the
  // first call.
  s.SaveDir = dir.Path();
  s.CurSave = 2;
  s.CurChar = 1;
  s.SaveNames[2] = "Darkmoon";
  s.CharNames[2][1] = "Aria";
  LoadSaveImage(s);
  EXPECT_EQ(s.Con.Text(1, 1, 19), std::string(19, ' ')) << "cleared after reading";
  DecodeCharacter(s);
  EncodeCharacter(s);
  fixture::StoreThroughCheck(s);

  // Strength 17/17 clears both extra bytes, and offset 38 is 100 already. Comparing the whole file
  // also covers its tail and length.
  Bytes want = f.Data();
  want[At(1, 16)] = want[At(1, 17)] = 0;
  EXPECT_EQ(fixture::ReadFileBytes(path), want);

  // The saving message stays on screen after the store, framed from column 29, row 5 to column 54,
  // row 7.
  EXPECT_EQ(s.Con.Text(6, 31, 52), "Saving character stats");
  EXPECT_EQ(s.Con.At(31, 6), (Cell{'S', 15, 0, true}));
  EXPECT_EQ(s.Con.At(29, 5), (Cell{201, 4, 0, false}));
  EXPECT_EQ(s.Con.At(54, 7), (Cell{188, 4, 0, false}));
}

}  // namespace
}  // namespace morvaken
