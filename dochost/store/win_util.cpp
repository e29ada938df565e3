#include "dochost/store/win_util.h"

#include <cstring>
#include <optional>
#include <string>

#include "common/browser_window.h"
#include "core/ascii_text.h"
#include "core/wtext.h"
#include "win/resource.h"

namespace folio::dochost {

namespace {

struct KeyName {
  const char* name;
  BYTE code;
};

// The names a key map may use: the virtual-key constants without "VK_"
// (LALT and RALT for the left and right Alt keys), digits, letters and the
// US keyboard's punctuation keys. First match wins.
constexpr KeyName kKeyNames[] = {
    {"LBUTTON", 0x01},   {"RBUTTON", 0x02},    {"CANCEL", 0x03},     {"MBUTTON", 0x04},  {"BACK", 0x08},
    {"TAB", 0x09},       {"CLEAR", 0x0C},      {"RETURN", 0x0D},     {"PAUSE", 0x13},    {"CAPITAL", 0x14},
    {"ESCAPE", 0x1B},    {"CONVERT", 0x1C},    {"NONCONVERT", 0x1D}, {"ACCEPT", 0x1E},   {"MODECHANGE", 0x1F},
    {"SPACE", 0x20},     {"PRIOR", 0x21},      {"NEXT", 0x22},       {"END", 0x23},      {"HOME", 0x24},
    {"LEFT", 0x25},      {"UP", 0x26},         {"RIGHT", 0x27},      {"DOWN", 0x28},     {"SELECT", 0x29},
    {"PRINT", 0x2A},     {"EXECUTE", 0x2B},    {"SNAPSHOT", 0x2C},   {"INSERT", 0x2D},   {"DELETE", 0x2E},
    {"HELP", 0x2F},      {"LWIN", 0x5B},       {"RWIN", 0x5C},       {"APPS", 0x5D},     {"NUMPAD0", 0x60},
    {"NUMPAD1", 0x61},   {"NUMPAD2", 0x62},    {"NUMPAD3", 0x63},    {"NUMPAD4", 0x64},  {"NUMPAD5", 0x65},
    {"NUMPAD6", 0x66},   {"NUMPAD7", 0x67},    {"NUMPAD8", 0x68},    {"NUMPAD9", 0x69},  {"MULTIPLY", 0x6A},
    {"ADD", 0x6B},       {"SEPARATOR", 0x6C},  {"SUBTRACT", 0x6D},   {"DECIMAL", 0x6E},  {"DIVIDE", 0x6F},
    {"F1", 0x70},        {"F2", 0x71},         {"F3", 0x72},         {"F4", 0x73},       {"F5", 0x74},
    {"F6", 0x75},        {"F7", 0x76},         {"F8", 0x77},         {"F9", 0x78},       {"F10", 0x79},
    {"F11", 0x7A},       {"F12", 0x7B},        {"F13", 0x7C},        {"F14", 0x7D},      {"F15", 0x7E},
    {"F16", 0x7F},       {"F17", 0x80},        {"F18", 0x81},        {"F19", 0x82},      {"F20", 0x83},
    {"F21", 0x84},       {"F22", 0x85},        {"F23", 0x86},        {"F24", 0x87},      {"NUMLOCK", 0x90},
    {"SCROLL", 0x91},    {"LSHIFT", 0xA0},     {"RSHIFT", 0xA1},     {"LCONTROL", 0xA2}, {"RCONTROL", 0xA3},
    {"LALT", 0xA4},      {"RALT", 0xA5},       {"PROCESSKEY", 0xE5}, {"ATTN", 0xF6},     {"CRSEL", 0xF7},
    {"EXSEL", 0xF8},     {"EREOF", 0xF9},      {"PLAY", 0xFA},       {"ZOOM", 0xFB},     {"NONAME", 0xFC},
    {"PA1", 0xFD},       {"OEM_CLEAR", 0xFE},  {"0", 0x30},          {"1", 0x31},        {"2", 0x32},
    {"3", 0x33},         {"4", 0x34},          {"5", 0x35},          {"6", 0x36},        {"7", 0x37},
    {"8", 0x38},         {"9", 0x39},          {"A", 0x41},          {"B", 0x42},        {"C", 0x43},
    {"D", 0x44},         {"E", 0x45},          {"F", 0x46},          {"G", 0x47},        {"H", 0x48},
    {"I", 0x49},         {"J", 0x4A},          {"K", 0x4B},          {"L", 0x4C},        {"M", 0x4D},
    {"N", 0x4E},         {"O", 0x4F},          {"P", 0x50},          {"Q", 0x51},        {"R", 0x52},
    {"S", 0x53},         {"T", 0x54},          {"U", 0x55},          {"V", 0x56},        {"W", 0x57},
    {"X", 0x58},         {"Y", 0x59},          {"Z", 0x5A},          {";", 0xBA},        {"=", 0xBB},
    {",", 0xBC},         {"-", 0xBD},          {".", 0xBE},          {"/", 0xBF},        {"`", 0xC0},
    {"[", 0xDB},         {"\\", 0xDC},         {"]", 0xDD},          {"'", 0xDE},
};
static_assert(sizeof kKeyNames / sizeof kKeyNames[0] == 139);

bool FindKey(const std::u16string& name, BYTE* code) {
  for (const KeyName& k : kKeyNames) {
    if (core::WcsIEqualAscii(name, core::Widen(k.name))) {
      *code = k.code;
      return true;
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<BYTE[]> XWinUtil::LoadResourceBytes(HMODULE module, int id, DWORD* size) const {
  if (size) *size = 0;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), kResourceType);
  if (!found) return nullptr;
  const DWORD bytes = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data || bytes == 0) return nullptr;
  std::unique_ptr<BYTE[]> copy(new (std::nothrow) BYTE[bytes + 1]);
  if (!copy) return nullptr;
  std::memcpy(copy.get(), data, bytes);
  copy[bytes] = 0;
  if (size) *size = bytes;
  return copy;
}

std::optional<std::u16string> XWinUtil::BrowserVersion() const {
  std::u16string text;
  if (!common::ReadBrowserVersionText(&text)) return std::nullopt;
  return text;
}

std::optional<KeyCombination> XWinUtil::ParseKeyNames(std::u16string_view text) const {
  KeyCombination keys;
  std::u16string name;
  for (size_t i = 0; i <= text.size(); ++i) {
    const WCHAR c = i < text.size() ? text[i] : u'+';
    if (core::IsLineBlank(c)) continue;
    if (c != u'+') {
      name += c;
      if (name.size() > kMaxKeyName) return std::nullopt;
      continue;
    }
    BYTE code = 0;
    if (name.empty() || !FindKey(name, &code)) return std::nullopt;
    if (keys.count == kMaxKeys) return std::nullopt;
    keys.codes[keys.count++] = code;
    name.clear();
  }
  return keys;
}

}  // namespace folio::dochost
