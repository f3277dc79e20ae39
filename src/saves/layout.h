// The head of a saved-game file: sizes, offsets and the in-memory forms of its contents.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace morvaken {

inline constexpr int kSaveSlots = 6;
inline constexpr int kPartySlots = 6;
inline constexpr int kHeadSize = 2089;    // bytes of a save file the program reads and writes
inline constexpr int kSaveNameSize = 19;  // file offsets 0..18
inline constexpr int kRecordSize = 345;
inline constexpr int kCharNameOffset = 3;  // record offsets 3..12
inline constexpr int kCharNameSize = 10;
inline constexpr int kBackpackSlots = 14;

// File offset of the record of party slot k.
constexpr int RecordOffset(int k) {
  return kSaveNameSize + kRecordSize * k;
}

// SaveImage: the head of one file; element i holds file offset i.
using HeadImage = std::array<uint8_t, kHeadSize>;

// An ability as the record holds it: the second byte is the one shown and typed.
struct AbilityPair {
  uint8_t First = 0;
  uint8_t Second = 0;
  bool operator==(const AbilityPair&) const = default;
};

// WorkingCharacter: the decoded fields of one character record.
struct Character {
  uint8_t RecordByte0 = 0;
  uint8_t RecordByte1 = 0;
  uint8_t InUse = 0;
  uint8_t RecordByte13 = 0;
  AbilityPair Strength, ExtraStrength, Intelligence, Wisdom, Dexterity, Constitution, Charisma;
  int16_t HitPoints = 0;
  int16_t MaxHitPoints = 0;
  int16_t RecordByte32 = 0;  // a signed byte, held widened
  uint8_t RecordByte33 = 0;
  uint8_t RaceSex = 0;
  uint8_t Class = 0;
  uint8_t Alignment = 0;
  uint8_t Portrait = 0;
  uint8_t RecordByte38 = 0;
  std::array<uint8_t, 3> Level{};       // class columns 1..3 at [0..2]
  std::array<int32_t, 3> Experience{};  // class columns 1..3 at [0..2]
  std::array<uint8_t, 4> RecordBytes54to57{};
  bool operator==(const Character&) const = default;
};

using SaveNameList = std::array<std::string, kSaveSlots>;
using CharNameTable = std::array<std::array<std::string, kPartySlots>, kSaveSlots>;
using BackpackWords = std::array<uint16_t, kBackpackSlots>;

// "EOBDATA<n>.SAV"
std::string SaveFileName(int n);

inline constexpr int kInUseOffset = 2;            // record offset; 0 marks an empty party slot
inline constexpr int kMageSpellMaskOffset = 218;  // record offsets 218..221
inline constexpr int kMageSpellMaskSize = 4;
inline constexpr uint8_t kRecordByte38Value = 100;  // every encoding writes this at offset 38
inline constexpr std::string_view kNewCharacterName = "No Name";
// The catalogue scan reads up to the end of the last party slot's name.
inline constexpr int kScanSize = RecordOffset(kPartySlots - 1) + kCharNameOffset + kCharNameSize;

using RecordBytes = std::span<uint8_t, kRecordSize>;
using ConstRecordBytes = std::span<const uint8_t, kRecordSize>;
inline RecordBytes RecordOf(HeadImage& head, int k) {
  return RecordBytes(head.data() + RecordOffset(k), kRecordSize);
}

// The record's fields -> character and backpack. Names and the spell mask are not fields.
void DecodeRecord(ConstRecordBytes record, Character& c, BackpackWords& backpack);
// Character and backpack -> the record's fields; offset 38 always receives kRecordByte38Value.
// Other bytes stay as they are.
void EncodeRecord(const Character& c, const BackpackWords& backpack, RecordBytes record);
// The ready-made character for party slot k.
Character NewCharacter(int k);

// The saved-game name, and party slot k's name and record, into the head; with
// `grant_all_mage_spells` the record's mage spell mask is filled. Nothing else changes.
void EncodeCharacterIntoHead(HeadImage& head, int k, std::string_view save_name,
                             std::string_view char_name, const Character& c,
                             const BackpackWords& backpack, bool grant_all_mage_spells);

bool MageSpellMaskFull(ConstRecordBytes record);
void FillMageSpellMask(RecordBytes record);

// Saved-game name (file offsets 0..18): every non-zero byte counts; a 0 does not end the name.
std::string DecodeSaveName(std::span<const uint8_t> bytes);
// Character name (record offsets 3..12): bytes 32..126 count; others are skipped.
std::string DecodeCharName(std::span<const uint8_t> bytes);
// The name's first bytes.size() characters, then 0 bytes.
void EncodeName(std::string_view name, std::span<uint8_t> bytes);

}  // namespace morvaken
