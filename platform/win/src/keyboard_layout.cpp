#include "keyboard_layout.h"

#include <array>

#include "win/input.h"

namespace folio::win::detail {

namespace {

struct Key {
  BYTE vk;
  WORD scan;
  bool extended;
  char16_t plain;
  char16_t shifted;
};

// Set-1 scan codes of a 101-key US keyboard.
constexpr Key kKeys[] = {
    {VK_ESCAPE, 0x01, false, 0x1B, 0x1B},
    {'1', 0x02, false, u'1', u'!'},
    {'2', 0x03, false, u'2', u'@'},
    {'3', 0x04, false, u'3', u'#'},
    {'4', 0x05, false, u'4', u'$'},
    {'5', 0x06, false, u'5', u'%'},
    {'6', 0x07, false, u'6', u'^'},
    {'7', 0x08, false, u'7', u'&'},
    {'8', 0x09, false, u'8', u'*'},
    {'9', 0x0A, false, u'9', u'('},
    {'0', 0x0B, false, u'0', u')'},
    {VK_OEM_MINUS, 0x0C, false, u'-', u'_'},
    {VK_OEM_PLUS, 0x0D, false, u'=', u'+'},
    {VK_BACK, 0x0E, false, 0x08, 0x08},
    {VK_TAB, 0x0F, false, u'\t', u'\t'},
    {'Q', 0x10, false, u'q', u'Q'},
    {'W', 0x11, false, u'w', u'W'},
    {'E', 0x12, false, u'e', u'E'},
    {'R', 0x13, false, u'r', u'R'},
    {'T', 0x14, false, u't', u'T'},
    {'Y', 0x15, false, u'y', u'Y'},
    {'U', 0x16, false, u'u', u'U'},
    {'I', 0x17, false, u'i', u'I'},
    {'O', 0x18, false, u'o', u'O'},
    {'P', 0x19, false, u'p', u'P'},
    {VK_OEM_4, 0x1A, false, u'[', u'{'},
    {VK_OEM_6, 0x1B, false, u']', u'}'},
    {VK_RETURN, 0x1C, false, u'\r', u'\r'},
    {VK_CONTROL, 0x1D, false, 0, 0},
    {VK_LCONTROL, 0x1D, false, 0, 0},
    {VK_RCONTROL, 0x1D, true, 0, 0},
    {'A', 0x1E, false, u'a', u'A'},
    {'S', 0x1F, false, u's', u'S'},
    {'D', 0x20, false, u'd', u'D'},
    {'F', 0x21, false, u'f', u'F'},
    {'G', 0x22, false, u'g', u'G'},
    {'H', 0x23, false, u'h', u'H'},
    {'J', 0x24, false, u'j', u'J'},
    {'K', 0x25, false, u'k', u'K'},
    {'L', 0x26, false, u'l', u'L'},
    {VK_OEM_1, 0x27, false, u';', u':'},
    {VK_OEM_7, 0x28, false, u'\'', u'"'},
    {VK_OEM_3, 0x29, false, u'`', u'~'},
    {VK_SHIFT, 0x2A, false, 0, 0},
    {VK_LSHIFT, 0x2A, false, 0, 0},
    {VK_OEM_5, 0x2B, false, u'\\', u'|'},
    {'Z', 0x2C, false, u'z', u'Z'},
    {'X', 0x2D, false, u'x', u'X'},
    {'C', 0x2E, false, u'c', u'C'},
    {'V', 0x2F, false, u'v', u'V'},
    {'B', 0x30, false, u'b', u'B'},
    {'N', 0x31, false, u'n', u'N'},
    {'M', 0x32, false, u'm', u'M'},
    {VK_OEM_COMMA, 0x33, false, u',', u'<'},
    {VK_OEM_PERIOD, 0x34, false, u'.', u'>'},
    {VK_OEM_2, 0x35, false, u'/', u'?'},
    {VK_RSHIFT, 0x36, false, 0, 0},
    {VK_MULTIPLY, 0x37, false, u'*', u'*'},
    {VK_MENU, 0x38, false, 0, 0},
    {VK_LMENU, 0x38, false, 0, 0},
    {VK_RMENU, 0x38, true, 0, 0},
    {VK_SPACE, 0x39, false, u' ', u' '},
    {VK_CAPITAL, 0x3A, false, 0, 0},
    {VK_F1, 0x3B, false, 0, 0},
    {VK_F2, 0x3C, false, 0, 0},
    {VK_F3, 0x3D, false, 0, 0},
    {VK_F4, 0x3E, false, 0, 0},
    {VK_F5, 0x3F, false, 0, 0},
    {VK_F6, 0x40, false, 0, 0},
    {VK_F7, 0x41, false, 0, 0},
    {VK_F8, 0x42, false, 0, 0},
    {VK_F9, 0x43, false, 0, 0},
    {VK_F10, 0x44, false, 0, 0},
    {VK_NUMLOCK, 0x45, true, 0, 0},
    {VK_SCROLL, 0x46, false, 0, 0},
    {VK_HOME, 0x47, true, 0, 0},
    {VK_UP, 0x48, true, 0, 0},
    {VK_PRIOR, 0x49, true, 0, 0},
    {VK_SUBTRACT, 0x4A, false, u'-', u'-'},
    {VK_LEFT, 0x4B, true, 0, 0},
    {VK_CLEAR, 0x4C, false, 0, 0},
    {VK_RIGHT, 0x4D, true, 0, 0},
    {VK_ADD, 0x4E, false, u'+', u'+'},
    {VK_END, 0x4F, true, 0, 0},
    {VK_DOWN, 0x50, true, 0, 0},
    {VK_NEXT, 0x51, true, 0, 0},
    {VK_INSERT, 0x52, true, 0, 0},
    {VK_DELETE, 0x53, true, 0, 0},
    {VK_F11, 0x57, false, 0, 0},
    {VK_F12, 0x58, false, 0, 0},
    {VK_NUMPAD7, 0x47, false, u'7', u'7'},
    {VK_NUMPAD8, 0x48, false, u'8', u'8'},
    {VK_NUMPAD9, 0x49, false, u'9', u'9'},
    {VK_NUMPAD4, 0x4B, false, u'4', u'4'},
    {VK_NUMPAD5, 0x4C, false, u'5', u'5'},
    {VK_NUMPAD6, 0x4D, false, u'6', u'6'},
    {VK_NUMPAD1, 0x4F, false, u'1', u'1'},
    {VK_NUMPAD2, 0x50, false, u'2', u'2'},
    {VK_NUMPAD3, 0x51, false, u'3', u'3'},
    {VK_NUMPAD0, 0x52, false, u'0', u'0'},
    {VK_DECIMAL, 0x53, false, u'.', u'.'},
    {VK_DIVIDE, 0x35, true, u'/', u'/'},
    {VK_LWIN, 0x5B, true, 0, 0},
    {VK_RWIN, 0x5C, true, 0, 0},
    {VK_APPS, 0x5D, true, 0, 0},
    {VK_HANGUL, 0x72, false, 0, 0},
    {VK_HANJA, 0x71, false, 0, 0},
    {VK_CANCEL, 0x46, true, 0x03, 0x03},
};

const Key* Find(BYTE vk) {
  for (const Key& k : kKeys)
    if (k.vk == vk) return &k;
  return nullptr;
}

bool Down(const BYTE* state, BYTE vk) { return state && (state[vk] & 0x80); }

}  // namespace

WORD ScanCodeOf(BYTE vk) {
  const Key* k = Find(vk);
  return k ? k->scan : 0;
}

bool IsExtendedKey(BYTE vk) {
  const Key* k = Find(vk);
  return k && k->extended;
}

BYTE VirtualKeyOfScan(WORD scan) {
  // The main block's key, not the numeric pad's, for shared codes.
  for (const Key& k : kKeys)
    if (k.scan == scan && !k.extended && !(k.vk >= VK_NUMPAD0 && k.vk <= VK_DIVIDE) && k.vk != VK_LSHIFT &&
        k.vk != VK_LCONTROL && k.vk != VK_LMENU)
      return k.vk;
  for (const Key& k : kKeys)
    if (k.scan == scan) return k.vk;
  return 0;
}

WCHAR PlainCharacterOf(BYTE vk) {
  const Key* k = Find(vk);
  if (!k || !k->plain) return 0;
  if (vk >= 'A' && vk <= 'Z') return vk;
  return k->plain;
}

std::u16string CharactersOf(BYTE vk, const BYTE* state) {
  const Key* k = Find(vk);
  if (!k || !k->plain) return {};
  const bool shift = Down(state, VK_SHIFT) || Down(state, VK_LSHIFT) || Down(state, VK_RSHIFT);
  const bool ctrl = Down(state, VK_CONTROL) || Down(state, VK_LCONTROL) || Down(state, VK_RCONTROL);
  const bool alt = Down(state, VK_MENU) || Down(state, VK_LMENU) || Down(state, VK_RMENU);
  const bool caps = state && (state[VK_CAPITAL] & 0x01);
  if (ctrl && alt) return {};  // AltGr combinations make nothing on this layout
  if (ctrl) {
    if (vk >= 'A' && vk <= 'Z') return std::u16string(1, static_cast<char16_t>(vk - 'A' + 1));
    switch (vk) {
      case VK_OEM_4: return u"\x1B";
      case VK_OEM_5: return u"\x1C";
      case VK_OEM_6: return u"\x1D";
      case VK_RETURN: return u"\n";
      case VK_BACK: return u"\x7F";
      case VK_SPACE: return u" ";
      case VK_CANCEL: return u"\x03";
      default: return {};
    }
  }
  bool upper = shift;
  if (vk >= 'A' && vk <= 'Z' && caps) upper = !upper;
  return std::u16string(1, upper ? k->shifted : k->plain);
}

}  // namespace folio::win::detail
