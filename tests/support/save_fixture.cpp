/*
 * Builds a save image in memory through chained setters, writes it to disk, and gives tests a
 * scratch directory and a child process with reduced rights. The setters end in PutRaw or Byte,
 * which write at the computed offset with no range check, so slot and offset must lie inside the
 * image. Later calls overwrite earlier ones, so the order of a chain matters.
 */
#include "save_fixture.h"

#ifndef _WIN32
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace morvaken::fixture {

uint8_t TailByte(size_t offset) {
  // Neighbouring bytes step by 7 modulo 251, so the pattern repeats after 251 bytes and data
  // shifted by less than that shows up. Offset 2089 gives 14713 % 251 = 155.
  return static_cast<uint8_t>((offset * 7 + 0x5A) % 251);
}

SaveFixture::SaveFixture(size_t length) : bytes_(length, 0) {
  // A length of kHeadSize or less leaves zeros alone, with no tail.
  for (size_t i = kHeadSize; i < length; ++i) bytes_[i] = TailByte(i);
}

// Fills exactly `size` bytes: longer input is cut, shorter input is padded with zeros, which also
// clears an older, longer value. Input that fills the field leaves no terminating zero.
static void PutRaw(Bytes& bytes, size_t at, size_t size, const uint8_t* raw, size_t count) {
  for (size_t i = 0; i < size; ++i) bytes[at + i] = i < count ? raw[i] : 0;
}

SaveFixture& SaveFixture::SaveName(std::string_view text) {
  PutRaw(bytes_, 0, 19, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return *this;
}

SaveFixture& SaveFixture::SaveNameBytes(const Bytes& raw) {
  PutRaw(bytes_, 0, 19, raw.data(), raw.size());
  return *this;
}

SaveFixture& SaveFixture::CharName(int k, std::string_view text) {
  PutRaw(bytes_, At(k, rec::kName), 10, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  return *this;
}

SaveFixture& SaveFixture::CharNameBytes(int k, const Bytes& raw) {
  PutRaw(bytes_, At(k, rec::kName), 10, raw.data(), raw.size());
  return *this;
}

SaveFixture& SaveFixture::InUse(int k, uint8_t value) {
  return Byte(k, rec::kInUse, value);
}

SaveFixture& SaveFixture::Member(int k, std::string_view name) {
  return InUse(k, 1).CharName(k, name);
}

SaveFixture& SaveFixture::Byte(int k, int offset, uint8_t value) {
  bytes_[At(k, offset)] = value;
  return *this;
}

SaveFixture& SaveFixture::Word(int k, int offset, uint16_t value) {
  Byte(k, offset, static_cast<uint8_t>(value & 0xFF));
  return Byte(k, offset + 1, static_cast<uint8_t>(value >> 8));
}

// Lowest byte first: 0x00012345 is stored as 45 23 01 00.
SaveFixture& SaveFixture::Dword(int k, int offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) Byte(k, offset + i, static_cast<uint8_t>(value >> (8 * i)));
  return *this;
}

SaveFixture& SaveFixture::Pair(int k, int offset, uint8_t first, uint8_t second) {
  return Byte(k, offset, first).Byte(k, offset + 1, second);
}

SaveFixture& SaveFixture::Strength(int k, uint8_t first, uint8_t second) {
  return Pair(k, rec::kStrength, first, second);
}

SaveFixture& SaveFixture::ExtraStrength(int k, uint8_t first, uint8_t second) {
  return Pair(k, rec::kExtraStrength, first, second);
}

// Negative values keep their two's complement bits: -1 is stored as FF FF.
SaveFixture& SaveFixture::HitPoints(int k, int16_t current, int16_t max) {
  Word(k, rec::kHitPoints, static_cast<uint16_t>(current));
  return Word(k, rec::kMaxHitPoints, static_cast<uint16_t>(max));
}

SaveFixture& SaveFixture::Class(int k, uint8_t value) {
  return Byte(k, rec::kClass, value);
}

// Columns count from 1: column 3 is record offset 41, and a 4 would land on the first experience
// byte.
SaveFixture& SaveFixture::Level(int k, int column, uint8_t value) {
  return Byte(k, rec::kLevel + column - 1, value);
}

SaveFixture& SaveFixture::Experience(int k, int column, uint32_t value) {
  return Dword(k, rec::kExperience + 4 * (column - 1), value);
}

// Unlike columns, slots count from 0: slot 3 starts at record offset 232.
SaveFixture& SaveFixture::BackpackWord(int k, int slot, uint16_t value) {
  return Word(k, rec::kBackpack + 2 * slot, value);
}

SaveFixture& SaveFixture::SpellMask(int k, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  return Pair(k, rec::kSpellMask, b0, b1).Pair(k, rec::kSpellMask + 2, b2, b3);
}

// Overwrites the whole record, name and in-use byte included (27 for slot 0), so call it before
// the setters whose values must survive.
SaveFixture& SaveFixture::Scribble(int k) {
  for (int r = 0; r < kRecordSize; ++r)
    Byte(k, r, static_cast<uint8_t>((r * 13 + k * 31 + 1) % 256));
  return *this;
}

std::string SaveFixture::WriteTo(const std::string& dir, int n) const {
  std::string path = SavePath(dir, n);
  WriteFileBytes(path, bytes_);
  return path;
}

std::string SavePath(const std::string& dir, int n) {
  return dir + "/EOBDATA" + std::to_string(n) + ".SAV";
}

// An empty result means the two are equal. A length mismatch is reported alone, without comparing
// bytes.
std::string Differences(const Bytes& want, const Bytes& got) {
  if (want.size() != got.size())
    return "length " + std::to_string(got.size()) + " instead of " + std::to_string(want.size());
  std::string out;
  for (size_t i = 0; i < want.size(); ++i)
    if (want[i] != got[i])
      out += " @" + std::to_string(i) + ": " + std::to_string(got[i]) + " not " +
             std::to_string(want[i]);
  return out;
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("fixture: cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Also catches a failed open, since the stream is then already in a failed state.
  if (!out) throw std::runtime_error("fixture: cannot write " + path);
}

#ifdef _WIN32
// No mkdtemp: a random name, taken only if no directory of that name exists yet.
TempDir::TempDir() {
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("morvaken-" + std::to_string(seed()));
    // Returns false when the directory already exists, and the loop then tries another name; other
    // errors throw.
    if (std::filesystem::create_directory(dir)) {
      path_ = dir.string();
      return;
    }
  }
  throw std::runtime_error("fixture: cannot make a temp directory");
}
#else
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "morvaken-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so `pattern` holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("fixture: mkdtemp failed");
  path_ = pattern;
}
#endif

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::set<std::string> TempDir::Entries() const {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_))
    names.insert(e.path().filename().string());
  return names;
}

// Windows has no user 65534: the tests that need it are not built there.
#ifndef _WIN32
void HandToNobody(const std::string& path) {
  if (geteuid() != 0) return;
  if (chown(path.c_str(), kNobody, kNobody) != 0)
    throw std::runtime_error("fixture: cannot chown " + path);
}

int RunAsNobody(const std::function<int()>& body) {
  // Empties the stdio buffers before the fork, or the child could print the parent's pending text
  // a second time.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (geteuid() == 0) {
      const gid_t none[] = {kNobody};
      // Groups go first and the user last: after giving up root, the process could no longer
      // change its groups.
      if (setgroups(1, none) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
          setresuid(kNobody, kNobody, kNobody) != 0)
        _exit(255);
    }
    // Stays 254 when `body` throws, so an exception reads as a result of 254 in the parent.
    int result = 254;
    try {
      result = body();
    } catch (...) {
    }
    // _exit skips the exit handlers and static destructors the child inherited from the test
    // process. Only the low eight bits survive, so 256 would come back as 0.
    _exit(result & 0xFF);
  }
  int status = 0;
  // A signal can interrupt the wait, which is then simply repeated.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}
#endif

}  // namespace morvaken::fixture
