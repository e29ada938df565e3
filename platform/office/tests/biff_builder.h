// Workbook streams made record by record for the .xls reader's tests, and
// the compound files that hold them: regular sectors as our writer lays
// them out, sectors out of order, or the mini stream of small files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "compound_file.h"

namespace folio::office::testing::biff {

inline std::string U8(unsigned v) { return std::string(1, static_cast<char>(v)); }
inline std::string U16(unsigned v) { return U8(v & 0xFF) + U8((v >> 8) & 0xFF); }
inline std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
inline std::string F64(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  return U32(static_cast<std::uint32_t>(bits)) + U32(static_cast<std::uint32_t>(bits >> 32));
}
inline std::string Wide(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += U16(c);
  return out;
}
inline std::string Record(unsigned id, const std::string& data) { return U16(id) + U16(static_cast<unsigned>(data.size())) + data; }
// The head of a cell record: its row, column and cell format (XF).
inline std::string CellHead(unsigned row, unsigned column, unsigned xf) { return U16(row) + U16(column) + U16(xf); }
inline std::uint32_t Rk(int value) { return (static_cast<std::uint32_t>(value) << 2) | 2; }

// A book of one sheet "S" whose records can be changed one at a time.
struct Stream {
  unsigned version = 0x0600;
  std::string globals;  // records after the cell formats
  std::string sst = Record(0x00FC, U32(3) + U32(2) +
                                       // "abcd" one byte a character, then in
                                       // the CONTINUE "é서울fgh" two bytes each.
                                       U16(10) + U8(0) + "abcd") +
                    Record(0x003C, U8(1) + Wide(u"é서울fgh") +
                                       // Starts in the record, no flag byte; a
                                       // formatting run after the characters.
                                       U16(2) + U8(0x09) + U16(1) + Wide(u"東京") + U32(0));
  std::string cells =
      Record(0x00FD, CellHead(0, 0, 0) + U32(0)) + Record(0x00FD, CellHead(0, 1, 0) + U32(1)) +
      // Integers, a hundredth, a double's high bits; under General, a date
      // and a time format.
      Record(0x00BD, U16(1) + U16(0) + U16(0) + U32(Rk(7)) + U16(0) + U32(Rk(1234) | 1) + U16(0) +
                         U32(0x3FF40000) + U16(1) + U32(Rk(40238)) + U16(2) + U32(Rk(0)) + U16(4)) +
      Record(0x0203, CellHead(2, 0, 3) + F64(40238.5)) + Record(0x0203, CellHead(2, 1, 2) + F64(0.75)) +
      Record(0x0205, CellHead(3, 0, 0) + U8(1) + U8(0)) + Record(0x0205, CellHead(3, 1, 0) + U8(0x2A) + U8(1)) +
      // Formulas: a number, a boolean, an error, an empty text, and a text
      // in a STRING record that goes on in a CONTINUE.
      Record(0x0006, CellHead(4, 0, 0) + F64(2.5) + U16(0) + U32(0) + U16(0)) +
      Record(0x0006, CellHead(4, 1, 0) + U8(1) + U8(0) + U8(1) + U8(0) + U16(0) + U16(0xFFFF) + U16(0) + U32(0) + U16(0)) +
      Record(0x0006, CellHead(4, 2, 0) + U8(2) + U8(0) + U8(7) + U8(0) + U16(0) + U16(0xFFFF) + U16(0) + U32(0) + U16(0)) +
      Record(0x0006, CellHead(4, 3, 0) + U8(3) + U8(0) + U16(0) + U16(0) + U16(0xFFFF) + U16(0) + U32(0) + U16(0)) +
      Record(0x0006, CellHead(4, 4, 0) + U8(0) + U8(0) + U16(0) + U16(0) + U16(0xFFFF) + U16(0) + U32(0) + U16(0)) +
      Record(0x0207, U16(5) + U8(0) + "ab") + Record(0x003C, U8(1) + Wide(u"c한d")) +
      Record(0x0204, CellHead(5, 0, 0) + U16(2) + U8(1) + Wide(u"라벨"));
  std::string sheetEnd = Record(0x000A, "");
  bool twoNamesOnePlace = false;  // a second sheet "T" where "S" is

  std::string Bytes() const {
    std::string head = Record(0x0809, U16(version) + U16(0x0005) + U32(0) + U32(0) + U32(0)) +
                       Record(0x041E, U16(164) + U16(5) + U8(0) + "hh:mm");
    // Cell formats 0 to 3: General, yyyy-mm-dd (14), hh:mm (164) and
    // m/d/yy h:mm (22).
    for (unsigned format : {0u, 14u, 164u, 22u}) head += Record(0x00E0, U16(0) + U16(format) + std::string(16, '\0'));
    head += globals;
    const std::string boundSheet = U32(0) + U8(0) + U8(0) + U8(1) + U8(0) + "S";
    const size_t sheets = twoNamesOnePlace ? 2 : 1;
    const size_t sheetAt = head.size() + sheets * (4 + boundSheet.size()) + sst.size() + 4;
    for (const char* name : {"S", "T"}) {
      if (name[0] == 'T' && !twoNamesOnePlace) break;
      head += Record(0x0085, U32(static_cast<std::uint32_t>(sheetAt)) + boundSheet.substr(4, 4) + name);
    }
    head += sst + Record(0x000A, "");
    return head + Record(0x0809, U16(0x0600) + U16(0x0010) + U32(0) + U32(0) + U32(0)) + cells + sheetEnd;
  }
};

// The stream in a compound file as our writer makes it (regular sectors).
inline std::string Compound(const std::string& stream, const char* name = "Workbook") {
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* file = ::open_memstream(&buffer, &size);
  EXPECT_TRUE(WriteCompoundFile(file, name, stream));
  std::fclose(file);
  std::string bytes(buffer, size);
  std::free(buffer);
  return bytes;
}

// A file of Compound's layout for a stream of 4,096 bytes (the stream in
// sectors 0 to 7, the directory in 8, the FAT in 9) with the stream's first
// two sectors swapped: its chain runs 1 0 2 3 ..., so the reader must
// gather the sectors rather than read them in place.
inline std::string Scattered(std::string bytes) {
  auto at = [](size_t sector) { return 512 * (sector + 1); };
  const std::string first = bytes.substr(at(0), 512);
  bytes.replace(at(0), 512, bytes.substr(at(1), 512));
  bytes.replace(at(1), 512, first);
  bytes.replace(at(9) + 4 * 1, 4, U32(0));
  bytes.replace(at(9) + 4 * 0, 4, U32(2));
  bytes.replace(at(8) + 128 + 116, 4, U32(1));  // the Workbook entry's first sector
  return bytes;
}

// The stream, under 4,096 bytes, in the mini stream: sector 0 the FAT, 1
// the directory, 2 the mini FAT, 3 on the root's stream that holds it.
inline std::string MiniCompound(const std::string& stream) {
  const size_t minis = (stream.size() + 63) / 64;
  const size_t sectors = (minis * 64 + 511) / 512;
  std::string header = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(16, '\0') + U16(0x3E) +
                       U16(3) + U16(0xFFFE) + U16(9) + U16(6) + std::string(10, '\0') + U32(1) + U32(1) + U32(0) +
                       U32(4096) + U32(2) + U32(1) + U32(0xFFFFFFFE) + U32(0) + U32(0);
  for (int i = 1; i < 109; ++i) header += U32(0xFFFFFFFF);
  std::string fat = U32(0xFFFFFFFD) + U32(0xFFFFFFFE) + U32(0xFFFFFFFE);
  for (size_t s = 0; s < sectors; ++s) fat += U32(s + 1 < sectors ? static_cast<std::uint32_t>(4 + s) : 0xFFFFFFFE);
  fat.resize(512, '\xFF');
  auto entry = [](std::u16string_view name, unsigned type, std::uint32_t child, std::uint32_t start, size_t size) {
    std::string e = Wide(name);
    e.resize(64, '\0');
    e += U16(static_cast<unsigned>(2 * (name.size() + 1))) + U8(type) + U8(1) + U32(0xFFFFFFFF) + U32(0xFFFFFFFF) +
         U32(child) + std::string(36, '\0') + U32(start) + U32(static_cast<std::uint32_t>(size)) + U32(0);
    return e;
  };
  std::string directory = entry(u"Root Entry", 5, 1, 3, minis * 64) + entry(u"WORKBOOK", 2, 0xFFFFFFFF, 0, stream.size());
  directory.resize(512, '\0');
  std::string miniFat;
  for (size_t m = 0; m < minis; ++m) miniFat += U32(m + 1 < minis ? static_cast<std::uint32_t>(m + 1) : 0xFFFFFFFE);
  miniFat.resize(512, '\xFF');
  std::string data = stream;
  data.resize(sectors * 512, '\0');
  return header + fat + directory + miniFat + data;
}

}  // namespace folio::office::testing::biff
