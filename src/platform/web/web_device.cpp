#include "platform/web/web_device.h"

#include <emscripten.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/web/web_keys.h"
#include "screen/cp437.h"

// The page's side (page_library.js).
extern "C" {
void morvaken_web_show(const uint32_t* cells, int column, int row);
void morvaken_web_cursor(int visible);
int morvaken_web_wait_key();
int morvaken_web_key_waiting();
void morvaken_web_leave();
void morvaken_web_editing(int open);
void morvaken_web_speak(const char* text);
void morvaken_web_choices(const char* list);
}

namespace morvaken {

namespace {

// A line a choice: its key, 1 where it throws away the edits, its rectangle, its words.
std::string ChoiceList(const Console& console) {
  std::string list;
  for (const Choice& c : console.Choices()) {
    for (const int n : {int{c.Key}, c.Discards ? 1 : 0, c.X1, c.Y1, c.X2, c.Y2})
      list.append(std::to_string(n)).push_back(' ');
    for (const char ch : c.Label) list.push_back(ch == '\n' ? ' ' : ch);
    list.push_back('\n');
  }
  return list;
}

}  // namespace

WebDevice::WebDevice() {
  morvaken_web_cursor(1);
}

WebDevice::~WebDevice() {
  Leave();
}

void WebDevice::PaintCells(const Console& console, int /*rows*/, int cursor_column,
                           int cursor_row) {
  if (!active_) return;
  for (int row = 1; row <= Console::kRows; ++row)
    for (int column = 1; column <= Console::kCols; ++column) {
      const Cell& cell = console.At(column, row);
      const uint32_t attr = (cell.Fg & 15u) | (cell.Bg & 7u) << 4 | (cell.Blink ? 0x80u : 0u);
      const uint32_t typing = console.TargetAt(column, row).TakesText ? 1u << 23 : 0u;
      cells_[static_cast<size_t>((row - 1) * Console::kCols + column - 1)] =
          static_cast<uint32_t>(cp437::ToUnicode(cell.Ch)) | typing | attr << 24;
    }
  SendChoices(ChoiceList(console));
  morvaken_web_show(cells_.data(), cursor_column, cursor_row);
}

void WebDevice::PaintNotice(const std::vector<std::string>& lines) {
  if (!active_) return;
  // Plain light grey on black, as a blank cell; the notice is ASCII.
  constexpr uint32_t kBlank = 0x07000000u | ' ';
  cells_.fill(kBlank);
  SendChoices({});
  for (size_t row = 0; row < lines.size() && row < Console::kRows; ++row)
    for (size_t col = 0; col < lines[row].size() && col < Console::kCols; ++col)
      cells_[row * Console::kCols + col] =
          0x07000000u | static_cast<unsigned char>(lines[row][col]);
  morvaken_web_show(cells_.data(), 1, 1);
}

DeviceInput WebDevice::Next(int wait_ms) {
  if (!active_) return device_input::Ended{"the terminal has been left"};
  // The page has no events but keys and presses to queue: only they can be waiting.
  if (wait_ms >= 0 && morvaken_web_key_waiting() == 0) return device_input::Nothing{};
  const int got = morvaken_web_wait_key();
  if (got < 0) return device_input::Ended{};
  // A pointer press is action << 16 | column << 8 | row (page/pointer.js), above every key.
  if (got > 0xFFFF) {
    const int action = got >> 16;
    if (action < static_cast<int>(Pointer::Action::kClick) ||
        action > static_cast<int>(Pointer::Action::kWheelDown))
      return device_input::Nothing{};
    return Pointer{static_cast<Pointer::Action>(action), static_cast<uint8_t>(got >> 8 & 0xFF),
                   static_cast<uint8_t>(got & 0xFF)};
  }
  return KeyPress{static_cast<uint8_t>(got & 0xFF), static_cast<uint8_t>(got >> 8)};
}

// The page offers the window's choices apart from the grid too; told only when they change.
void WebDevice::SendChoices(std::string list) {
  if (list == choices_) return;
  choices_ = std::move(list);
  morvaken_web_choices(choices_.c_str());
}

void WebDevice::SetEditing(bool editing) {
  morvaken_web_editing(editing ? 1 : 0);
}

void WebDevice::Speak(std::string_view text) {
  // The glyphs of code page 437, as the grid shows them, in UTF-8; a 0 byte ends no text here.
  std::string utf8;
  for (const char c : text) {
    const char32_t u = cp437::ToUnicode(static_cast<uint8_t>(c));
    if (u < 0x80) {
      utf8 += static_cast<char>(u == 0 ? ' ' : u);
    } else if (u < 0x800) {
      utf8 += static_cast<char>(0xC0 | u >> 6);
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | u >> 12);
      utf8 += static_cast<char>(0x80 | (u >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  morvaken_web_speak(utf8.c_str());
}

void WebDevice::ShowCursor(bool visible) {
  if (!active_) return;
  morvaken_web_cursor(visible ? 1 : 0);
}

void WebDevice::Leave() {
  if (!active_) return;
  active_ = false;
  morvaken_web_leave();
}

}  // namespace morvaken

// For the page's key handler, which must know at once whether the program takes a key (and so
// keep the browser from acting on it too): the key's name and place, written by the page here.
namespace {
char key_buffer[128];
}

extern "C" {

EMSCRIPTEN_KEEPALIVE char* morvaken_key_buffer() {
  return key_buffer;
}

// The key as the program reads it, LastKey | LastScan << 8, or -1 for a key it has no use for.
// The buffer holds the event's key, a NUL, its code, a NUL.
EMSCRIPTEN_KEEPALIVE int morvaken_decode_key(unsigned mods) {
  key_buffer[sizeof key_buffer - 1] = '\0';
  const std::string_view key(key_buffer);
  const size_t code_at = key.size() + 1 < sizeof key_buffer ? key.size() + 1 : key.size();
  const std::string_view code(key_buffer + code_at);
  const std::optional<morvaken::KeyPress> press = morvaken::DecodeBrowserKey(key, code, mods);
  if (!press) return -1;
  return press->LastKey | press->LastScan << 8;
}
}
