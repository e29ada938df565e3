#include "common/colors.h"

#include <climits>
#include <cstdio>

#include "core/ascii_text.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "win/commdlg.h"

namespace folio::common {
namespace {

// The table's values are written as HTML writes them (0xRRGGBB).
constexpr COLORREF Web(DWORD rgb) { return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16); }

struct ColorName {
  const char* name;
  COLORREF color;
};

// Searched in order. The spellings "cornflower", "fuchia" and "lightgrey"
// are the table's own: pages written for it use them.
constexpr ColorName kColorNames[] = {
    {"default", 0xFFFFFF},
    {"none", 0xFF0000},
    {"aliceblue", Web(0xF0F8FF)},
    {"antiquewhite", Web(0xFAEBD7)},
    {"aqua", Web(0x00FFFF)},
    {"aquamarine", Web(0x7FFFD4)},
    {"azure", Web(0xF0FFFF)},
    {"beige", Web(0xF5F5DC)},
    {"bisque", Web(0xFFE4C4)},
    {"black", Web(0x000000)},
    {"blanchedalmond", Web(0xFFEBCD)},
    {"blue", Web(0x0000FF)},
    {"blueviolet", Web(0x8A2BE2)},
    {"brown", Web(0xA52A2A)},
    {"burlywood", Web(0xDEB887)},
    {"cadetblue", Web(0x5F9EA0)},
    {"chartreuse", Web(0x7FFF00)},
    {"chocolate", Web(0xD2691E)},
    {"coral", Web(0xFF7F50)},
    {"cornflower", Web(0x6495ED)},
    {"cornsilk", Web(0xFFF8DC)},
    {"crimson", Web(0xDC143C)},
    {"cyan", Web(0x00FFFF)},
    {"darkblue", Web(0x00008B)},
    {"darkcyan", Web(0x008B8B)},
    {"darkgoldenrod", Web(0xB8860B)},
    {"darkgray", Web(0xA9A9A9)},
    {"darkgreen", Web(0x006400)},
    {"darkkhaki", Web(0xBDB76B)},
    {"darkmagenta", Web(0x8B008B)},
    {"darkolivegreen", Web(0x556B2F)},
    {"darkorange", Web(0xFF8C00)},
    {"darkorchid", Web(0x9932CC)},
    {"darkred", Web(0x8B0000)},
    {"darksalmon", Web(0xE9967A)},
    {"darkseagreen", Web(0x8FBC8F)},
    {"darkslateblue", Web(0x483D8B)},
    {"darkslategray", Web(0x2F4F4F)},
    {"darkturquoise", Web(0x00CED1)},
    {"darkviolet", Web(0x9400D3)},
    {"deeppink", Web(0xFF1493)},
    {"deepskyblue", Web(0x00BFFF)},
    {"dimgray", Web(0x696969)},
    {"dodgerblue", Web(0x1E90FF)},
    {"firebrick", Web(0xB22222)},
    {"floralwhite", Web(0xFFFAF0)},
    {"forestgreen", Web(0x228B22)},
    {"fuchia", Web(0xFF00FF)},
    {"gainsboro", Web(0xDCDCDC)},
    {"ghostwhite", Web(0xF8F8FF)},
    {"gold", Web(0xFFD700)},
    {"goldenrod", Web(0xDAA520)},
    {"gray", Web(0x808080)},
    {"green", Web(0x008000)},
    {"greenyellow", Web(0xADFF2F)},
    {"honeydew", Web(0xF0FFF0)},
    {"hotpink", Web(0xFF69B4)},
    {"indianred", Web(0xCD5C5C)},
    {"indigo", Web(0x4B0082)},
    {"ivory", Web(0xFFFFF0)},
    {"khaki", Web(0xF0E68C)},
    {"lavender", Web(0xE6E6FA)},
    {"lavenderblush", Web(0xFFF0F5)},
    {"lawngreen", Web(0x7CFC00)},
    {"lemonchiffon", Web(0xFFFACD)},
    {"lightblue", Web(0xADD8E6)},
    {"lightcoral", Web(0xF08080)},
    {"lightcyan", Web(0xE0FFFF)},
    {"lightgoldenrodyellow", Web(0xFAFAD2)},
    {"lightgreen", Web(0x90EE90)},
    {"lightgrey", Web(0xD3D3D3)},
    {"lightpink", Web(0xFFB6C1)},
    {"lightsalmon", Web(0xFFA07A)},
    {"lightseagreen", Web(0x20B2AA)},
    {"lightskyblue", Web(0x87CEFA)},
    {"lightslategray", Web(0x778899)},
    {"lightsteelblue", Web(0xB0C4DE)},
    {"lightyellow", Web(0xFFFFE0)},
    {"lime", Web(0x00FF00)},
    {"limegreen", Web(0x32CD32)},
    {"linen", Web(0xFAF0E6)},
    {"magenta", Web(0xFF00FF)},
    {"maroon", Web(0x800000)},
    {"mediumaquamarine", Web(0x66CDAA)},
    {"mediumblue", Web(0x0000CD)},
    {"mediumorchid", Web(0xBA55D3)},
    {"mediumpurple", Web(0x9370DB)},
    {"mediumseagreen", Web(0x3CB371)},
    {"mediumslateblue", Web(0x7B68EE)},
    {"mediumspringgreen", Web(0x00FA9A)},
    {"mediumturquoise", Web(0x48D1CC)},
    {"mediumvioletred", Web(0xC71585)},
    {"midnightblue", Web(0x191970)},
    {"mintcream", Web(0xF5FFFA)},
    {"mistyrose", Web(0xFFE4E1)},
    {"moccasin", Web(0xFFE4B5)},
    {"navajowhite", Web(0xFFDEAD)},
    {"navy", Web(0x000080)},
    {"oldlace", Web(0xFDF5E6)},
    {"olive", Web(0x808000)},
    {"olivedrab", Web(0x6B8E23)},
    {"orange", Web(0xFFA500)},
    {"orangered", Web(0xFF4500)},
    {"orchid", Web(0xDA70D6)},
    {"palegoldenrod", Web(0xEEE8AA)},
    {"palegreen", Web(0x98FB98)},
    {"paleturquoise", Web(0xAFEEEE)},
    {"palevioletred", Web(0xDB7093)},
    {"papayawhip", Web(0xFFEFD5)},
    {"peachpuff", Web(0xFFDAB9)},
    {"peru", Web(0xCD853F)},
    {"pink", Web(0xFFC0CB)},
    {"plum", Web(0xDDA0DD)},
    {"powderblue", Web(0xB0E0E6)},
    {"purple", Web(0x800080)},
    {"red", Web(0xFF0000)},
    {"rosybrown", Web(0xBC8F8F)},
    {"royalblue", Web(0x4169E1)},
    {"saddlebrown", Web(0x8B4513)},
    {"salmon", Web(0xFA8072)},
    {"sandybrown", Web(0xF4A460)},
    {"seagreen", Web(0x2E8B57)},
    {"seashell", Web(0xFFF5EE)},
    {"sienna", Web(0xA0522D)},
    {"silver", Web(0xC0C0C0)},
    {"skyblue", Web(0x87CEEB)},
    {"slateblue", Web(0x6A5ACD)},
    {"slategray", Web(0x708090)},
    {"snow", Web(0xFFFAFA)},
    {"springgreen", Web(0x00FF7F)},
    {"steelblue", Web(0x4682B4)},
    {"tan", Web(0xD2B48C)},
    {"teal", Web(0x008080)},
    {"thistle", Web(0xD8BFD8)},
    {"tomato", Web(0xFF6347)},
    {"turquoise", Web(0x40E0D0)},
    {"violet", Web(0xEE82EE)},
    {"wheat", Web(0xF5DEB3)},
    {"white", Web(0xFFFFFF)},
    {"whitesmoke", Web(0xF5F5F5)},
    {"yellow", Web(0xFFFF00)},
    {"yellowgreen", Web(0x9ACD32)},
};
static_assert(sizeof(kColorNames) / sizeof(kColorNames[0]) == 142);

bool LookupName(LPCWSTR text, COLORREF* color) {
  for (const ColorName& entry : kColorNames) {
    int i = 0;
    for (; entry.name[i] && text[i]; ++i)
      if (core::ToLowerAscii(text[i]) != static_cast<WCHAR>(entry.name[i])) break;
    if (!entry.name[i] && !text[i]) {
      *color = entry.color;
      return true;
    }
  }
  return false;
}

// Up to six digits in pairs red, green, blue, high nibble first.
COLORREF ReadHex(LPCWSTR digits, int count) {
  COLORREF color = 0;
  for (int i = 0; i < count; ++i) {
    int nibble = core::HexDigitValue(digits[i]);
    int byte = i / 2;
    int shift = byte * 8 + (i % 2 == 0 ? 4 : 0);
    color |= static_cast<COLORREF>(nibble) << shift;
  }
  return color;
}

// As the C library reads a leading decimal number into a 32-bit long: a
// value past its range saturates.
COLORREF ReadDecimal(LPCWSTR text) {
  long long value = 0;
  for (int i = 0; core::IsAsciiDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<COLORREF>(value);
}

}  // namespace

COLORREF ParseColor(LPCWSTR text, int wantError) {
  COLORREF unknown = wantError ? static_cast<COLORREF>(-1) : kNoColor;
  if (!text) return unknown;
  if (text[0] == '#') {
    int count = 0;
    while (count < 6 && core::HexDigitValue(text[1 + count]) >= 0) ++count;
    return ReadHex(text + 1, count);
  }
  if (core::IsAsciiDigit(text[0])) return ReadDecimal(text);
  COLORREF color;
  return LookupName(text, &color) ? color : unknown;
}

COLORREF ParseColorStrict(LPCWSTR text, int mode) {
  COLORREF color = kNoColor;
  if (text && text[0] == '#') {
    int count = 0;
    while (core::HexDigitValue(text[1 + count]) >= 0) ++count;
    if (count == 6 && !text[7]) color = ReadHex(text + 1, 6);
  } else if (text && core::IsAsciiDigit(text[0])) {
    int count = 0;
    while (core::IsAsciiDigit(text[count])) ++count;
    if (count <= 8 && !text[count]) color = ReadDecimal(text);
  } else if (text) {
    LookupName(text, &color);
  }
  if (color >= kNoColor) {
    if (mode == 0) return kNoColor;
    if (mode == 1) return static_cast<COLORREF>(-1);
  }
  return color;
}

BSTR ColorToHexText(COLORREF color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  OLECHAR wide[8];
  for (int i = 0; i < 8; ++i) wide[i] = static_cast<OLECHAR>(text[i]);
  return SysAllocString(wide);
}

int ColorNameCount() { return static_cast<int>(sizeof(kColorNames) / sizeof(kColorNames[0])); }

LPCSTR ColorNameAt(int index, COLORREF* color) {
  if (index < 0 || index >= ColorNameCount()) return nullptr;
  if (color) *color = kColorNames[index].color;
  return kColorNames[index].name;
}

bool GetCharsetName(UINT codePage, LPSTR buffer) {
  const char* name = nullptr;
  switch (codePage) {
    case 932: name = "Shift-JIS"; break;
    case 949: name = "KS_C_5601-1987"; break;
    case 50220:
    case 50221: name = "ISO-2022-JP"; break;
    case 51932: name = "EUC-JP"; break;
    case 51949: name = "EUC-KR"; break;
    default: return false;
  }
  if (buffer) std::snprintf(buffer, 16, "%s", name);
  return true;
}

}  // namespace folio::common

namespace folio::common {

// The chooser's own text: what a page writes is what its chooser showed.
std::u16string ColorToPageText(COLORREF color) {
  if (color > 0xFFFFFF) return {};
  return win::ColorChooserText(color);
}

}  // namespace folio::common
