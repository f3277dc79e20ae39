#include "saves/layout.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>
#include <variant>

namespace morvaken {

std::string SaveFileName(int n) {
  return "EOBDATA" + std::to_string(n) + ".SAV";
}

namespace {

using C = Character;

// Where a field's value lives: a WorkingCharacter member or the backpack beside it, reached from
// a character and backpack that may be const (encoding) or not (decoding, creating).
template <typename T>
struct FieldRef {
  T& (*Get)(Character&, BackpackWords&);
  const T& (*GetConst)(const Character&, const BackpackWords&);
};

// Accessors for the table: a member, one byte of an ability pair, the first element of an array.
template <auto Member>
struct Plain {
  static auto& Get(auto& c, auto&) { return c.*Member; }
};
template <auto Pair, auto Byte>
struct Ability {
  static auto& Get(auto& c, auto&) { return (c.*Pair).*Byte; }
};
template <auto Array>
struct FirstOf {
  static auto& Get(auto& c, auto&) { return (c.*Array)[0]; }
};
struct Backpack {
  static auto& Get(auto&, auto& b) { return b[0]; }
};

template <typename Accessor>
constexpr auto Ref() {
  using T = std::remove_reference_t<decltype(Accessor::Get(std::declval<Character&>(),
                                                           std::declval<BackpackWords&>()))>;
  return FieldRef<T>{
      [](Character& c, BackpackWords& b) -> T& { return Accessor::Get(c, b); },
      [](const Character& c, const BackpackWords& b) -> const T& { return Accessor::Get(c, b); }};
}

// How a field's bytes encode its value; multi-byte values are little endian.
enum class FieldEncoding { kU8, kS8, kS16, kU16, kS32 };
using E = FieldEncoding;

int EncodedSize(FieldEncoding encoding) {
  switch (encoding) {
    case FieldEncoding::kU8:
    case FieldEncoding::kS8:
      return 1;
    case FieldEncoding::kS16:
    case FieldEncoding::kU16:
      return 2;
    case FieldEncoding::kS32:
      break;
  }
  return 4;
}

// One row of the record layout. The decoder, the encoder and the creator all walk the same table.
struct RecordField {
  int Offset;  // record offset of the first element
  FieldEncoding Encoding;
  int Count;  // consecutive elements (level and experience columns, backpack slots)
  std::variant<FieldRef<uint8_t>, FieldRef<int16_t>, FieldRef<uint16_t>, FieldRef<int32_t>> Ref;
  int32_t NewValue;  // what CreateCharacter puts in every element
  // Written only when the record byte at this offset (already written) is 18; else 0. -1: always.
  int OnlyIfStrength18At = -1;
  bool AlwaysRecordByte38 = false;  // written as kRecordByte38Value, whatever the member holds
};

constexpr auto kFirst = &AbilityPair::First;
constexpr auto kSecond = &AbilityPair::Second;

// In record order: the encoder relies on offsets 14 and 15 being written before 16 and 17.
// Columns: record offset, encoding, elements, member, new-character value, special rule.
const std::array<RecordField, 31> kFields = {{
    {0, E::kU8, 1, Ref<Plain<&C::RecordByte0>>(), 0},
    {1, E::kU8, 1, Ref<Plain<&C::RecordByte1>>(), 0},  // a new character gets its party slot
    {2, E::kU8, 1, Ref<Plain<&C::InUse>>(), 1},
    {13, E::kU8, 1, Ref<Plain<&C::RecordByte13>>(), 0},
    {14, E::kU8, 1, Ref<Ability<&C::Strength, kFirst>>(), 22},
    {15, E::kU8, 1, Ref<Ability<&C::Strength, kSecond>>(), 22},
    {16, E::kU8, 1, Ref<Ability<&C::ExtraStrength, kFirst>>(), 0, 14},
    {17, E::kU8, 1, Ref<Ability<&C::ExtraStrength, kSecond>>(), 0, 15},
    {18, E::kU8, 1, Ref<Ability<&C::Intelligence, kFirst>>(), 19},
    {19, E::kU8, 1, Ref<Ability<&C::Intelligence, kSecond>>(), 19},
    {20, E::kU8, 1, Ref<Ability<&C::Wisdom, kFirst>>(), 19},
    {21, E::kU8, 1, Ref<Ability<&C::Wisdom, kSecond>>(), 19},
    {22, E::kU8, 1, Ref<Ability<&C::Dexterity, kFirst>>(), 19},
    {23, E::kU8, 1, Ref<Ability<&C::Dexterity, kSecond>>(), 19},
    {24, E::kU8, 1, Ref<Ability<&C::Constitution, kFirst>>(), 19},
    {25, E::kU8, 1, Ref<Ability<&C::Constitution, kSecond>>(), 19},
    {26, E::kU8, 1, Ref<Ability<&C::Charisma, kFirst>>(), 19},
    {27, E::kU8, 1, Ref<Ability<&C::Charisma, kSecond>>(), 19},
    {28, E::kS16, 1, Ref<Plain<&C::HitPoints>>(), 850},
    {30, E::kS16, 1, Ref<Plain<&C::MaxHitPoints>>(), 850},
    {32, E::kS8, 1, Ref<Plain<&C::RecordByte32>>(), 0},
    {33, E::kU8, 1, Ref<Plain<&C::RecordByte33>>(), 0},
    {34, E::kU8, 1, Ref<Plain<&C::RaceSex>>(), 0},
    {35, E::kU8, 1, Ref<Plain<&C::Class>>(), 12},
    {36, E::kU8, 1, Ref<Plain<&C::Alignment>>(), 0},
    {37, E::kU8, 1, Ref<Plain<&C::Portrait>>(), 0},
    {38, E::kU8, 1, Ref<Plain<&C::RecordByte38>>(), kRecordByte38Value, -1, true},
    {39, E::kU8, 3, Ref<FirstOf<&C::Level>>(), 13},
    {42, E::kS32, 3, Ref<FirstOf<&C::Experience>>(), 2000000},
    {54, E::kU8, 4, Ref<FirstOf<&C::RecordBytes54to57>>(), 0},
    {226, E::kU16, kBackpackSlots, Ref<Backpack>(), 0},
}};

int64_t ReadValue(FieldEncoding encoding, const uint8_t* p) {
  switch (encoding) {
    case E::kU8:
      return p[0];
    case E::kS8:
      return static_cast<int8_t>(p[0]);
    case E::kS16:
      return static_cast<int16_t>(p[0] | p[1] << 8);
    case E::kU16:
      return static_cast<uint16_t>(p[0] | p[1] << 8);
    case E::kS32:
      break;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 |
                              static_cast<uint32_t>(p[3]) << 24);
}

void WriteValue(FieldEncoding encoding, int64_t value, uint8_t* p) {
  // Two's complement, low byte first.
  const auto bits = static_cast<uint64_t>(value);
  for (int i = 0; i < EncodedSize(encoding); ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Calls fn(element, index) for every element of the field, as a reference to its member; const
// when the character is.
template <typename Char, typename Pack, typename Fn>
void ForEachElement(const RecordField& field, Char& c, Pack& b, Fn fn) {
  std::visit(
      [&](auto ref) {
        auto* first = [&] {
          if constexpr (std::is_const_v<Char>)
            return &ref.GetConst(c, b);
          else
            return &ref.Get(c, b);
        }();
        // The field's elements are consecutive array elements.
        for (int i = 0; i < field.Count; ++i) fn(first[i], i);
      },
      field.Ref);
}

template <typename T>
void Assign(T& slot, int64_t value) {
  slot = static_cast<std::remove_reference_t<T>>(value);
}

}  // namespace

void DecodeRecord(ConstRecordBytes record, Character& c, BackpackWords& backpack) {
  for (const RecordField& field : kFields) {
    const int size = EncodedSize(field.Encoding);
    ForEachElement(field, c, backpack, [&](auto& slot, int i) {
      Assign(slot,
             ReadValue(field.Encoding, &record[static_cast<size_t>(field.Offset + size * i)]));
    });
  }
}

void EncodeRecord(const Character& c, const BackpackWords& backpack, RecordBytes record) {
  for (const RecordField& field : kFields) {
    const int size = EncodedSize(field.Encoding);
    ForEachElement(field, c, backpack, [&](const auto& slot, int i) {
      int64_t value = field.AlwaysRecordByte38 ? kRecordByte38Value : slot;
      if (field.OnlyIfStrength18At >= 0 &&
          record[static_cast<size_t>(field.OnlyIfStrength18At)] != 18)
        value = 0;
      WriteValue(field.Encoding, value, &record[static_cast<size_t>(field.Offset + size * i)]);
    });
  }
}

Character NewCharacter(int k) {
  Character c;
  BackpackWords unused{};
  for (const RecordField& field : kFields)
    ForEachElement(field, c, unused, [&](auto& slot, int) { Assign(slot, field.NewValue); });
  c.RecordByte1 = static_cast<uint8_t>(k);
  return c;
}

void EncodeCharacterIntoHead(HeadImage& head, int k, std::string_view save_name,
                             std::string_view char_name, const Character& c,
                             const BackpackWords& backpack, bool grant_all_mage_spells) {
  EncodeName(save_name, std::span(head).first<kSaveNameSize>());
  const RecordBytes record = RecordOf(head, k);
  EncodeRecord(c, backpack, record);
  EncodeName(char_name, record.subspan<kCharNameOffset, kCharNameSize>());
  if (grant_all_mage_spells) FillMageSpellMask(record);
}

bool MageSpellMaskFull(ConstRecordBytes record) {
  const auto mask = record.subspan<kMageSpellMaskOffset, kMageSpellMaskSize>();
  return std::all_of(mask.begin(), mask.end(), [](uint8_t b) { return b == 255; });
}

void FillMageSpellMask(RecordBytes record) {
  const auto mask = record.subspan<kMageSpellMaskOffset, kMageSpellMaskSize>();
  std::fill(mask.begin(), mask.end(), uint8_t{255});
}

std::string DecodeSaveName(std::span<const uint8_t> bytes) {
  std::string name;
  for (uint8_t b : bytes)
    if (b != 0 && name.size() < static_cast<size_t>(kSaveNameSize)) name += static_cast<char>(b);
  return name;
}

std::string DecodeCharName(std::span<const uint8_t> bytes) {
  std::string name;
  for (uint8_t b : bytes)
    if (b >= 32 && b <= 126 && name.size() < static_cast<size_t>(kCharNameSize))
      name += static_cast<char>(b);
  return name;
}

void EncodeName(std::string_view name, std::span<uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 0;
}

}  // namespace morvaken
