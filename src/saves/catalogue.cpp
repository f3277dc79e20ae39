#include "saves/catalogue.h"

#include <array>
#include <span>

#include "saves/save_file.h"

namespace morvaken {

std::string SavePath(const std::string& dir, int n) {
  return dir + "/" + SaveFileName(n);
}

bool ScanSave(FileAccess& files, const std::string& dir, int n, SaveCatalogue& catalogue) {
  catalogue.SaveNames[n].clear();
  // One open serves as the existence test and the scan.
  SaveFile file(files, SavePath(dir, n), FileUse::kScan, SaveFile::IfPresent{});
  if (!file.Present()) return false;
  std::array<uint8_t, kScanSize> head{};
  file.ReadHead(head);
  file.Close();
  const std::span<const uint8_t> bytes(head);
  catalogue.SaveNames[n] = DecodeSaveName(bytes.first(kSaveNameSize));
  for (int k = 0; k < kPartySlots; ++k) {
    const auto record = bytes.subspan(static_cast<size_t>(RecordOffset(k)));
    const bool in_use = record[kInUseOffset] != 0;
    catalogue.CharNames[n][k] =
        in_use ? DecodeCharName(record.subspan(kCharNameOffset, kCharNameSize)) : std::string();
  }
  return true;
}

}  // namespace morvaken
