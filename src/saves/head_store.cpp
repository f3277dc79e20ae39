/*
 * Compares heads, and stores one through a single open whose head, read at construction, stays in
 * memory as the write's baseline.
 */
#include "saves/head_store.h"

#include <algorithm>

namespace morvaken {

HeadChange CompareHeads(const HeadImage& as_loaded, const HeadImage& now, int k) {
  if (as_loaded == now) return HeadChange::kNone;
  // For k = 2 the record is bytes 709 to 1053; a difference there outranks others.
  const auto from = static_cast<std::ptrdiff_t>(RecordOffset(k));
  const bool own = !std::equal(as_loaded.begin() + from, as_loaded.begin() + from + kRecordSize,
                               now.begin() + from);
  return own ? HeadChange::kOwnRecord : HeadChange::kElsewhere;
}

HeadStore::HeadStore(FileAccess& files, const std::string& path)
    : file_(files, path, FileUse::kStore) {
  file_.ReadHead(current_);
}

void HeadStore::Write(const HeadImage& head) {
  // current_ is left alone, so Current() still gives the old head afterwards.
  file_.WriteHead(head, current_);
  file_.Close();
}

void HeadStore::Close() {
  file_.Close();
}

HeadImage ReadHeadForStore(FileAccess& files, const std::string& path) {
  HeadStore store(files, path);
  // Closing loses nothing: the head is already in memory.
  store.Close();
  return store.Current();
}

}  // namespace morvaken
