#include "common/base64.h"

#include <array>

namespace folio::common {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kNotInAlphabet = -1;

constexpr std::array<int, 256> MakeDecodeTable() {
  std::array<int, 256> table{};
  table.fill(kNotInAlphabet);
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr std::array<int, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::span<const BYTE> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const DWORD group = (DWORD{bytes[i]} << 16) | (DWORD{bytes[i + 1]} << 8) | DWORD{bytes[i + 2]};
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += kAlphabet[(group >> 6) & 63];
    out += kAlphabet[group & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    DWORD group = DWORD{bytes[i]} << 16;
    if (rest == 2) group |= DWORD{bytes[i + 1]} << 8;
    out += kAlphabet[(group >> 18) & 63];
    out += kAlphabet[(group >> 12) & 63];
    out += rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  return Base64Encode(std::span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
}

Base64Decoded Base64Decode(std::span<const BYTE> text) {
  Base64Decoded result;
  result.bytes.reserve(text.size() / 4 * 3 + 2);
  DWORD group = 0;
  int count = 0;
  for (BYTE c : text) {
    if (c == '=') break;
    const int value = kDecode[c];
    if (value == kNotInAlphabet) {
      if (c != '\r' && c != '\n') result.badCharacter = true;
      continue;
    }
    group = (group << 6) | static_cast<DWORD>(value);
    if (++count == 4) {
      result.bytes.push_back(static_cast<BYTE>(group >> 16));
      result.bytes.push_back(static_cast<BYTE>(group >> 8));
      result.bytes.push_back(static_cast<BYTE>(group));
      group = 0;
      count = 0;
    }
  }
  if (count >= 2) {
    group <<= 6 * (4 - count);
    result.bytes.push_back(static_cast<BYTE>(group >> 16));
    if (count == 3) result.bytes.push_back(static_cast<BYTE>(group >> 8));
  }
  return result;
}

Base64Decoded Base64Decode(std::string_view text) {
  return Base64Decode(std::span(reinterpret_cast<const BYTE*>(text.data()), text.size()));
}

}  // namespace folio::common
