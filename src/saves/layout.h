// The head of a saved-game file: sizes, offsets and the in-memory forms of its contents.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace morvaken {

inline constexpr int kSaveSlots = 6;
inline constexpr int kPartySlots = 6;
inline constexpr int kHeadSize = 2089;       // bytes of a save file the program reads and writes
inline constexpr int kSaveNameSize = 19;     // file offsets 0..18
inline constexpr int kRecordSize = 345;
inline constexpr int kCharNameOffset = 3;    // record offsets 3..12
inline constexpr int kCharNameSize = 10;
inline constexpr int kBackpackSlots = 14;
inline constexpr int kByteBase = 256;

// File offset of the record of party slot k.
constexpr int RecordOffset(int k) { return kSaveNameSize + kRecordSize * k; }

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
  std::array<uint8_t, 3> Level{};        // class columns 1..3 at [0..2]
  std::array<int32_t, 3> Experience{};   // class columns 1..3 at [0..2]
  std::array<uint8_t, 4> RecordBytes54to57{};
  bool operator==(const Character&) const = default;
};

using SaveNameList = std::array<std::string, kSaveSlots>;
using CharNameTable = std::array<std::array<std::string, kPartySlots>, kSaveSlots>;
using BackpackWords = std::array<uint16_t, kBackpackSlots>;

// "EOBDATA<n>.SAV"
std::string SaveFileName(int n);

}  // namespace morvaken
