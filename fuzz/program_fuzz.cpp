// Fuzz target: the whole program in-process, on a save directory and a key sequence made from the
// input. Beyond crashes and undefined behaviour it checks what the program may do to the saves: a
// file is written only right after "S" in the exit menu, only the save being edited, only the bytes
// of its head that a save may change; no save is ever created, removed, truncated or extended. The
// one new file is a save's backup, made with its first store in a run: it holds the file as it was
// right before that store, and no temporary file is left behind.
//
// Another program may write a save while the program runs (the game saving from DOSBox): then the
// store may leave that save only as the other program left it, or differ from it only in the
// record stored and the saved-game name; nothing the other program wrote is ever undone.
//
// Input: bits 0..5 of byte 0 say which of the six saves exist; bytes 1..6 give each one's kind and
// length; bytes 7..8 (low first) the length H of the head data that follows, which fills the heads
// over and over; every byte after it is a key (0 followed by a code is an extended key; 0, then
// 0xF0..0xFF and two bytes is a pointer event: the code's low two bits a click, a double click,
// the wheel up or down, the bytes its column mod 82 and row mod 27, off the grid too). When bits
// 6..7 of byte 0 hold n (1..3), another program changes one byte of the save being worked on at
// the n-th "S" key read, before the program gets the key; byte 9 then says which byte (see
// ChangedOffset) and the head data starts at byte 10.
#include <dirent.h>
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/main_cycle.h"
#include "base/program_end.h"
#include "platform/platform.h"
#include "saves/backup.h"
#include "saves/layout.h"
#include "screen/scripted_terminal.h"
#include "session/session.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kHead = morvaken::kHeadSize;
constexpr size_t kScanNeeds = morvaken::kScanSize;
constexpr int kRecord = morvaken::kRecordSize;
constexpr size_t kRealSize = 46897;

const std::string& ScratchDir();

// Removes the scratch directory; also on the way out after a sanitizer report.
void RemoveScratchDir() {
  const std::string cmd = "rm -rf '" + ScratchDir() + "'";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", cmd.c_str());
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "program fuzz: %s\n", what.c_str());
  RemoveScratchDir();
  std::abort();
}

void Check(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

// A scratch directory for the saves, on tmpfs when there is one: the cycle writes to it a lot.
const std::string& ScratchDir() {
  // Never destroyed: the exit handler that removes the directory runs after static destructors.
  static const std::string& dir = *new std::string([] {
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    if (const char* tmp = std::getenv("MORVAKEN_FUZZ_DIR")) pattern = tmp;
    pattern += "/morvaken-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("program fuzz: cannot make a scratch directory");
      std::abort();
    }
    std::atexit(RemoveScratchDir);
    __sanitizer_set_death_callback(RemoveScratchDir);
    return pattern;
  }());
  return dir;
}

std::string PathOf(int n) {
  return ScratchDir() + "/" + morvaken::SaveFileName(n);
}

std::string BackupNameOf(int n) {
  return morvaken::BackupPath(morvaken::SaveFileName(n));
}

Bytes ReadAll(const std::string& path) {
  Bytes out;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot read back " + path + ": " + std::strerror(errno));
  uint8_t buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  close(fd);
  return out;
}

void WriteAll(const std::string& path, const Bytes& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    Fail("cannot write " + path);
  close(fd);
}

void EmptyScratchDir() {
  DIR* d = opendir(ScratchDir().c_str());
  if (d == nullptr) Fail("cannot list the scratch directory");
  std::vector<std::string> names;
  while (dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.push_back(e->d_name);
  closedir(d);
  for (const std::string& name : names) {
    const std::string path = ScratchDir() + "/" + name;
    if (unlink(path.c_str()) != 0 && rmdir(path.c_str()) != 0) Fail("cannot remove " + path);
  }
}

std::set<std::string> ListScratchDir() {
  std::set<std::string> names;
  DIR* d = opendir(ScratchDir().c_str());
  if (d == nullptr) Fail("cannot list the scratch directory");
  while (dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names.insert(e->d_name);
  closedir(d);
  return names;
}

enum class Kind { kAbsent, kFile, kDirectory };

struct SaveSetup {
  Kind What = Kind::kAbsent;
  Bytes Content;  // for a file: what it holds now, as far as the program may have changed it
};

// A byte of the file's tail: anything the program must leave alone.
uint8_t TailByte(int n, size_t offset) {
  return static_cast<uint8_t>(offset * 7 + n * 31 + 5);
}

size_t LengthFor(uint8_t selector) {
  const unsigned hi = selector >> 3;
  switch (selector & 7) {
    case 5:
      return kHead - 1;  // the scan works, the load is short
    case 6:
      return kScanNeeds + hi * 10;  // enough to scan, not to load
    case 7:
      return (hi & 3) == 3 ? kRealSize : (hi >> 2) * 230;  // real size, or too short to scan
    default:
      return kHead + hi;  // a head and a short tail
  }
}

// A party slot holds a character when its in-use byte is set, whatever its name bytes hold; only
// an empty one gets a new character.
bool SlotInUse(const Bytes& head, int k) {
  return head[static_cast<size_t>(morvaken::RecordOffset(k)) + 2] != 0;
}

// The classes with mage spells: Mage, Fighter/Mage, Fighter/Mage/Thief, Thief/Mage,
// Fighter/Cleric/Mage, Cleric/Mage.
bool MageClass(uint8_t cls) {
  return cls == 3 || cls == 8 || cls == 9 || cls == 10 || cls == 12 || cls == 14;
}

// Bytes name[0..size) hold characters of `ok` from the start, then only 0 bytes; at least `min`.
template <typename Ok>
bool NamePacked(const Bytes& b, size_t from, size_t size, size_t min, Ok ok) {
  size_t i = 0;
  while (i < size && b[from + i] != 0 && ok(b[from + i])) ++i;
  const size_t length = i;
  while (i < size && b[from + i] == 0) ++i;
  return i == size && length >= min;
}

std::string Show(const Bytes& b, size_t from, size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text += (i ? " " : "") + std::to_string(b[from + i]);
  return text;
}

// The record's mage spell mask (record offsets 218..221) is all 255.
bool SpellMaskFull(const Bytes& head, size_t record) {
  return std::all_of(head.begin() + static_cast<std::ptrdiff_t>(record + 218),
                     head.begin() + static_cast<std::ptrdiff_t>(record + 222),
                     [](uint8_t b) { return b == 255; });
}

// The record offsets a store writes from the character's fields: 0..57 and the backpack.
bool WrittenField(size_t r) {
  return r <= 57 || (r >= 226 && r <= 253);
}

// A store after another program wrote the save since it was loaded: it differs from what that
// program left only in the saved-game name and record k, and in record k only in the fields the
// editor writes (the spell mask only when it was granted whole). A character made in an empty
// slot (`created`) is a whole new record: zeros beside its fields, the spell mask full.
void CheckStoredOver(const Bytes& other, const Bytes& after, int k, bool created,
                     const std::string& file) {
  const size_t base = static_cast<size_t>(morvaken::RecordOffset(k));
  const bool mask_granted = SpellMaskFull(after, base);
  if (created) Check(mask_granted, file + ": a new character without the full spell mask");
  for (size_t i = morvaken::kSaveNameSize; i < kHead; ++i) {
    const bool in_record = i >= base && i < base + kRecord;
    const size_t r = i - base;
    if (in_record && WrittenField(r)) continue;
    if (in_record && r >= 218 && r <= 221 && mask_granted) {
      if (!created && after[i] != other[i])
        Check(MageClass(after[base + 35]), file + ": spells granted to a class without them");
      continue;
    }
    if (in_record && created) {
      if (after[i] != 0)
        Fail(file + " offset " + std::to_string(i) + ": " + std::to_string(after[i]) +
             " in a new character's record (slot " + std::to_string(k) + ")");
      continue;
    }
    if (after[i] != other[i])
      Fail(file + " offset " + std::to_string(i) + ": what another program wrote (" +
           std::to_string(other[i]) + ") was undone to " + std::to_string(after[i]) + " (slot " +
           std::to_string(k) + ")");
  }
}

// The file offset another program changes, from the input's change byte and the party slot the
// program is on: bits 0..1 choose that slot's record, another slot's, the saved-game name or the
// tail; the rest where in it.
size_t ChangedOffset(uint8_t change, int slot) {
  const size_t pick = static_cast<size_t>(change >> 2) * 37;
  const auto record = [](int k) { return static_cast<size_t>(morvaken::RecordOffset(k)); };
  switch (change & 3) {
    case 0:
      return record(slot) + pick % kRecord;
    case 1:
      return record((slot + 1 + (change >> 2) % 5) % 6) + pick % kRecord;
    case 2:
      return pick % 19;
    default:
      return kHead + pick;
  }
}

// What a store of party slot k may do to a head: the save name and the slot's written fields,
// normalised; in a slot that was empty (and so got a new character) the rest of the record as a
// new record holds it; nothing else.
void CheckStoredHead(const Bytes& before, const Bytes& after, int k, const std::string& file) {
  const auto where = [&](size_t i) { return file + " offset " + std::to_string(i); };
  Check(NamePacked(after, 0, 19, 1, [](uint8_t) { return true; }),
        file + ": save name not packed and 0-filled, or empty: " + Show(after, 0, 19));
  const size_t base = static_cast<size_t>(morvaken::RecordOffset(k));
  // What the scan keeps of a name, and what the line editor takes for one: 32..126.
  Check(NamePacked(after, base + 3, 10, 0, [](uint8_t c) { return c >= 32 && c <= 126; }),
        file + ": character name not packed and 0-filled: " + Show(after, base + 3, 10));
  Check(after[base + 38] == 100, where(base + 38) + ": not 100 after a store");
  Check(after[base + 14] == 18 || after[base + 16] == 0, where(base + 16) + ": strength not 18");
  Check(after[base + 15] == 18 || after[base + 17] == 0, where(base + 17) + ": strength not 18");
  const bool created = !SlotInUse(before, k);
  const bool mask_granted = SpellMaskFull(after, base);
  if (created) Check(mask_granted, file + ": a new character without the full spell mask");
  for (size_t i = morvaken::kSaveNameSize; i < kHead; ++i) {
    const bool in_record = i >= base && i < base + kRecord;
    const size_t r = i - base;
    if (in_record && WrittenField(r)) continue;
    if (in_record && r >= 218 && r <= 221) {
      if (!created && after[i] != before[i]) {
        Check(mask_granted, where(i) + ": mask half changed");
        Check(MageClass(after[base + 35]), where(i) + ": spells granted to a class without them");
      }
      continue;
    }
    const uint8_t want = in_record && created ? 0 : before[i];
    if (after[i] != want)
      Fail(where(i) + ": changed from " + std::to_string(before[i]) + " to " +
           std::to_string(after[i]) + " (slot " + std::to_string(k) + ")");
  }
}

// Watches the scratch directory and, at every key read, accounts for what happened to the saves
// since the last one.
class Watcher {
 public:
  Watcher() {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) Fail("inotify_init1 failed");
    if (inotify_add_watch(fd_, ScratchDir().c_str(),
                          IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                              IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF) < 0)
      Fail("inotify_add_watch failed");
  }

  void Reset(std::array<SaveSetup, 6>* saves) {
    saves_ = nullptr;  // what the setup did is not the program's doing
    Drain();
    saves_ = saves;
    modified_.clear();
    backup_events_.clear();
    backed_up_.clear();
    stores_ = 0;
    other_wrote_ = false;
  }

  // The program read save n's head: a change made before is simply what it loaded.
  void Loaded(int n) {
    other_wrote_ = false;
    loaded_ = (*saves_)[static_cast<size_t>(n)].Content;
  }

  // Another program writes one byte of save n: not the program's doing, but every store from now
  // on must keep it.
  void OtherWrite(int n, size_t offset) {
    SaveSetup& setup = (*saves_)[static_cast<size_t>(n)];
    if (setup.What != Kind::kFile || offset >= setup.Content.size()) return;
    Drain();
    std::array<SaveSetup, 6>* const saves = saves_;
    saves_ = nullptr;
    const uint8_t byte = static_cast<uint8_t>(setup.Content[offset] ^ 0xA5);
    const int fd = open(PathOf(n).c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || pwrite(fd, &byte, 1, static_cast<off_t>(offset)) != 1)
      Fail("the other writer cannot write " + PathOf(n));
    close(fd);
    Drain();
    saves_ = saves;
    setup.Content[offset] = byte;
    // A change past the head does not concern the store, which goes on as if there were none
    // (the tail check still sees that it is kept).
    if (offset < kHead) other_wrote_ = true;
  }

  // Called before every key read and at the end. `last_key_s` tells whether the last key read
  // was "S" or "s" (as a character, not as an extended code).
  void Account(const morvaken::Session& s, bool last_key_s, int save, int slot) {
    Drain();
    if (modified_.empty()) {
      if (backup_events_.empty()) return;
      // A store writes only the bytes it changes: one that changes none leaves the save as it was,
      // and only its backup tells of it. It is held to everything a store is.
      modified_.insert(morvaken::SaveFileName(save));
    }
    Check(modified_.size() == 1, "more than one save written at once");
    const std::string name = *modified_.begin();
    modified_.clear();
    Check(last_key_s, name + " written, but not after \"S\"");
    Check(s.SaveOnExit, name + " written without SaveOnExit");
    Check(name == morvaken::SaveFileName(save), name + " written while editing another save");
    SaveSetup& setup = (*saves_)[static_cast<size_t>(save)];
    Check(setup.What == Kind::kFile, name + " written, but it is not a save file");
    const Bytes now = ReadAll(PathOf(save));
    Check(now.size() == setup.Content.size(), name + ": length changed by a store");
    Check(now.size() >= kHead, name + ": a file shorter than a head was written");
    Check(std::equal(now.begin() + kHead, now.end(), setup.Content.begin() + kHead),
          name + ": bytes past the head changed");
    if (other_wrote_)
      CheckStoredOver(setup.Content, now, slot, !SlotInUse(loaded_, slot), name);
    else
      CheckStoredHead(setup.Content, now, slot, name);
    other_wrote_ = false;
    Check(std::equal(s.SaveImage.begin(), s.SaveImage.end(), now.begin()),
          name + ": the head on disk is not the SaveImage");
    AccountForBackup(save, setup.Content);
    setup.Content = now;
    ++stores_;
  }

  // The backups made in this run, by save number.
  const std::set<int>& BackedUp() const { return backed_up_; }

  int Stores() const { return stores_; }

 private:
  void Drain() {
    alignas(inotify_event) char buf[8192];
    for (;;) {
      const ssize_t n = read(fd_, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
        const std::string name = e->len > 0 ? e->name : "";
        if (saves_ != nullptr && IsBackupName(name)) {
          backup_events_.insert(name);
        } else if (saves_ != nullptr) {
          if (e->mask & IN_MODIFY) {
            modified_.insert(name);
          } else if (e->mask & (IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                IN_DELETE_SELF | IN_MOVE_SELF)) {
            Fail("the program changed the directory or a file's attributes: " + name);
          } else if (e->mask & IN_Q_OVERFLOW) {
            Fail("inotify queue overflow");
          }
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
  }

  // EOBDATAn.BAK, or a temporary name it is made under (EOBDATAn.BAK.XXXXXX).
  static bool IsBackupName(const std::string& name) {
    for (int n = 0; n < 6; ++n) {
      const std::string backup = BackupNameOf(n);
      if (name == backup || name.rfind(backup + ".", 0) == 0) return true;
    }
    return false;
  }

  // A store into `save` may come with its backup, only the run's first: what it holds is the file
  // as it was before the store, and only the backup itself is left in the directory.
  void AccountForBackup(int save, const Bytes& before) {
    if (backup_events_.empty()) return;
    const std::string backup = BackupNameOf(save);
    for (const std::string& name : backup_events_)
      Check(name.rfind(backup, 0) == 0, name + " made while storing another save");
    backup_events_.clear();
    Check(backed_up_.insert(save).second, backup + " made again in the same run");
    Check(ReadAll(ScratchDir() + "/" + backup) == before,
          backup + " does not hold the save as it was before the store");
    for (const std::string& entry : ListScratchDir())
      Check(entry.rfind(backup + ".", 0) != 0, entry + ": a temporary file left behind");
  }

  int fd_ = -1;
  std::array<SaveSetup, 6>* saves_ = nullptr;
  std::set<std::string> modified_;
  std::set<std::string> backup_events_;  // names of backup files touched since the last account
  std::set<int> backed_up_;
  int stores_ = 0;
  bool other_wrote_ = false;  // since the last load or store
  Bytes loaded_;              // the save as the last load found it
};

Watcher& TheWatcher() {
  static Watcher watcher;
  return watcher;
}

// The scripted terminal, with the watcher looking on at every key read.
class WatchedTerminal : public morvaken::ScriptedTerminal {
 public:
  void Attach(const morvaken::Session* s) { session_ = s; }
  // Another program changes a byte at the n-th "S" read (0: never).
  void OtherWriterAt(unsigned nth_s, uint8_t change) {
    other_at_ = nth_s;
    change_ = change;
  }

  void Show(const morvaken::Console& console) override {
    if (console.Text(1, 1, 19) == "Reading savefile...") TheWatcher().Loaded(session_->CurSave);
    ScriptedTerminal::Show(console);
  }

  morvaken::KeyPress ReadKey() override {
    Account();
    const morvaken::KeyPress key = ScriptedTerminal::ReadKey();
    // A click on the S line of a menu is an S.
    const uint8_t typed =
        key.IsPointer() ? session_->Con.TargetAt(key.Point.Column, key.Point.Row).Key : key.LastKey;
    last_key_s_ = typed == 'S' || typed == 's';
    save_ = session_->CurSave;
    slot_ = session_->CurChar;
    if (last_key_s_ && ++s_reads_ == other_at_)
      TheWatcher().OtherWrite(save_, ChangedOffset(change_, slot_));
    return key;
  }

  void Account() { TheWatcher().Account(*session_, last_key_s_, save_, slot_); }

 private:
  const morvaken::Session* session_ = nullptr;
  bool last_key_s_ = false;
  int save_ = 0;
  int slot_ = 0;
  unsigned other_at_ = 0;
  uint8_t change_ = 0;
  unsigned s_reads_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const unsigned other_at = data[0] >> 6;
  const size_t head_from = other_at != 0 ? 10 : 9;
  if (size < head_from) return 0;
  const uint8_t present = data[0] & 0x3F;
  const uint8_t change = other_at != 0 ? data[9] : 0;
  const size_t head_len =
      std::min<size_t>(static_cast<size_t>(data[7] | data[8] << 8), size - head_from);
  const uint8_t* head_data = data + head_from;
  const uint8_t* keys = head_data + head_len;
  const size_t key_count = size - head_from - head_len;

  EmptyScratchDir();
  std::array<SaveSetup, 6> saves;
  bool short_file = false;  // some present file the scan reads cannot hold a whole head
  std::set<std::string> too_short_to_scan;
  for (int n = 0; n < 6; ++n) {
    if (!(present & (1 << n))) continue;
    const uint8_t selector = data[1 + n];
    SaveSetup& setup = saves[static_cast<size_t>(n)];
    if ((selector & 7) == 7 && ((selector >> 3) & 3) == 2) {
      setup.What = Kind::kDirectory;
      if (mkdir(PathOf(n).c_str(), 0755) != 0) Fail("cannot make a directory");
      continue;
    }
    setup.What = Kind::kFile;
    const size_t length = LengthFor(selector);
    setup.Content.resize(length);
    for (size_t i = 0; i < length; ++i)
      setup.Content[i] = i >= kHead ? TailByte(n, i)
                         : head_len == 0
                             ? 0
                             : head_data[(static_cast<size_t>(n) * kHead + i) % head_len];
    short_file = short_file || (length >= kScanNeeds && length < kHead);
    if (length < kScanNeeds) too_short_to_scan.insert(morvaken::SaveFileName(n));
    WriteAll(PathOf(n), setup.Content);
  }
  const std::set<std::string> entries = ListScratchDir();

  WatchedTerminal term;
  for (size_t i = 0; i < key_count; ++i) {
    if (keys[i] == 0 && i + 3 < key_count && keys[i + 1] >= 0xF0) {
      constexpr morvaken::Pointer::Action kActions[] = {
          morvaken::Pointer::Action::kClick, morvaken::Pointer::Action::kDoubleClick,
          morvaken::Pointer::Action::kWheelUp, morvaken::Pointer::Action::kWheelDown};
      term.Point(kActions[keys[i + 1] & 3], keys[i + 2] % 82, keys[i + 3] % 27);
      i += 3;
    } else if (keys[i] == 0 && i + 1 < key_count) {
      term.Extended(keys[++i]);
    } else {
      term.Key(keys[i]);
    }
  }
  morvaken::Session s(term, morvaken::PlatformFiles());
  s.SaveDir = ScratchDir();
  term.Attach(&s);
  term.OtherWriterAt(other_at, change);
  TheWatcher().Reset(&saves);

  try {
    const int code = morvaken::RunMainCycle(s);
    Check(code == 0, "the main cycle ended with exit code " + std::to_string(code));
    Check(s.Key.LastKey == 27, "the main cycle ended without Esc in the picker");
  } catch (const morvaken::ScriptExhausted&) {
  } catch (const morvaken::ProgramEnd& end) {
    if (end.ExitCode != 0) {
      // Every present file is a readable, writable regular file: only a short one can fail.
      Check(end.ExitCode == 100 && short_file, "unexpected file error: " + end.Words +
                                                   " (exit code " + std::to_string(end.ExitCode) +
                                                   ")");
      int number = 0;
      unsigned site = 0, offset = 0;
      char dot = 0;
      Check(std::sscanf(end.Words.c_str(), "Runtime error %3d at %4X:%4X%c", &number, &site,
                        &offset, &dot) == 4 &&
                number == end.ExitCode && dot == '.' &&
                end.Words.size() == std::string("Runtime error 100 at 0000:0000.\n").size(),
            "malformed report: " + end.Words);
    }
  } catch (const std::exception& e) {
    Fail(std::string("exception: ") + e.what());
  }
  term.Account();

  // The scan ran before any key was read: every file too short for it was passed over and noted.
  std::set<std::string> noted;
  for (const auto& [file, why] : s.PassedOver) noted.insert(file);
  Check(noted == too_short_to_scan, "the saves passed over are not the ones too short to scan");

  std::set<std::string> expected = entries;
  for (int n : TheWatcher().BackedUp()) expected.insert(BackupNameOf(n));
  Check(ListScratchDir() == expected, "files were created or removed");
  for (int n = 0; n < 6; ++n) {
    const SaveSetup& setup = saves[static_cast<size_t>(n)];
    if (setup.What != Kind::kFile) continue;
    Check(ReadAll(PathOf(n)) == setup.Content,
          morvaken::SaveFileName(n) + " differs from what the stores account for");
  }
  return 0;
}
