#include "binary.h"

#include <fstream>

#include "source.h"

namespace folio::rc {

std::u16string Utf16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    unsigned code;
    int extra;
    if (c < 0x80) code = c, extra = 0;
    else if ((c & 0xE0) == 0xC0) code = c & 0x1F, extra = 1;
    else if ((c & 0xF0) == 0xE0) code = c & 0x0F, extra = 2;
    else code = c & 0x07, extra = 3;
    if (i + static_cast<size_t>(extra) >= s.size() + (extra ? 0 : 1)) throw Error("a text is not valid UTF-8");
    for (int k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    i += static_cast<size_t>(extra) + 1;
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}


std::vector<std::uint8_t> ReadBinary(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error("cannot read " + path.string());
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

unsigned Le16(const std::vector<std::uint8_t>& d, size_t at) { return d[at] | (d[at + 1] << 8u); }
std::uint32_t Le32(const std::vector<std::uint8_t>& d, size_t at) {
  return static_cast<std::uint32_t>(Le16(d, at) | (Le16(d, at + 2) << 16u));
}

}  // namespace folio::rc
