// The little-endian binary forms resources are kept in, and the text
// conversions the compiler needs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace folio::rc {

// UTF-8 script text as UTF-16; invalid UTF-8 is an error.
std::u16string Utf16(const std::string& s);

struct Bytes {
  std::vector<std::uint8_t> data;
  void Byte(unsigned v) { data.push_back(static_cast<std::uint8_t>(v)); }
  void Word(unsigned v) {
    Byte(v & 0xFF);
    Byte((v >> 8) & 0xFF);
  }
  void Dword(std::uint32_t v) {
    Word(v & 0xFFFF);
    Word(v >> 16);
  }
  void Text(const std::u16string& s) {
    for (char16_t c : s) Word(c);
    Word(0);
  }
  void Align(size_t n) {
    while (data.size() % n) Byte(0);
  }
};

std::vector<std::uint8_t> ReadBinary(const std::filesystem::path& path);
unsigned Le16(const std::vector<std::uint8_t>& d, size_t at);
std::uint32_t Le32(const std::vector<std::uint8_t>& d, size_t at);

}  // namespace folio::rc
