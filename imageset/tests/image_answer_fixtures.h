// Image-set answers built byte by byte: picture tables (a key, a size and
// the picture's bytes per row), and the three forms that carry them — the
// older framing in one unit (40) and in parts (4022), and data-set packets
// (50) — with their error blocks.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "common/binary_buffer.h"
#include "common/buffer_format.h"
#include "common/packet_format.h"
#include "core/taskmem.h"

namespace folio::imageset::testing {

struct PictureRow {
  std::string key;
  long long size;  // as the size column says (may differ from the bytes)
  std::string bytes;
};

// A whole table buffer, wrapped ("G").
inline std::string PictureTable(const std::vector<PictureRow>& rows) {
  common::CBinaryDataBuffer buffer;
  std::vector<common::WireColumn> columns(3);
  columns[0].id = "IMGKEY";
  columns[0].code = common::wire::kString;
  columns[0].size = 2048;
  columns[1].id = "IMGSIZE";
  columns[1].code = common::wire::kInt;
  columns[1].size = 4;
  columns[2].id = "IMGDATA";
  columns[2].code = common::wire::kAttached;
  columns[2].size = 1;
  buffer.SetColumns(columns);
  for (size_t i = 0; i < rows.size(); ++i) {
    buffer.ClearRowValues();
    buffer.SetBytes(0, rows[i].key + std::string(1, '\0'));
    buffer.SetInt(1, static_cast<std::int32_t>(rows[i].size));
    buffer.SetBytes(2, rows[i].bytes);
    buffer.AddRow(static_cast<int>(i + 1));
  }
  LPSTR data = nullptr;
  long size = 0;
  buffer.Pack(&data, &size);
  std::string wrapped(data, static_cast<size_t>(size));
  CoTaskMemFree(data);
  return wrapped;
}

// The table's body alone (a part of a table sent in parts, or a packet's).
inline std::string PictureBody(const std::vector<PictureRow>& rows) {
  return PictureTable(rows).substr(common::wire::kWrapperSize);
}

inline std::string Decimal(long long value, size_t width = 10) {
  char text[32];
  std::snprintf(text, sizeof text, "%*lld", static_cast<int>(width), value);
  return text;
}

// The error block of a unit: length L (the code's ten characters and the
// text), the code and the text.
inline std::string ErrorBlock(long long code, const std::string& text) {
  return std::string(1, '\xFF') + "E" + Decimal(static_cast<long long>(10 + text.size())) + "\xFF" + Decimal(code) + text;
}

// One unit of the older framing: total size, error block, ten digits, and
// the table buffer (its wrapper's kind letter, its body size, its body).
inline std::string OlderUnit(long long code, const std::string& text, char kind, const std::string& body) {
  std::string rest = ErrorBlock(code, text) + "\xFF" + Decimal(0) + "\xFF" + std::string(1, kind) +
                     Decimal(static_cast<long long>(body.size())) + "\xFF" + body;
  return std::string(1, '\xFF') + Decimal(static_cast<long long>(rest.size())) + rest;
}

// Form 40: one unit with a whole table.
inline std::string OlderAnswer(long long code, const std::string& text, const std::vector<PictureRow>& rows) {
  return OlderUnit(code, text, 'G', PictureBody(rows));
}

// A data-set packet.
inline std::string Packet(int type, const std::string& body) {
  std::string header(common::packet::kHeaderSize, ' ');
  header[0] = '\xFE';
  header.replace(1, common::packet::kMagic.size(), common::packet::kMagic);
  header.replace(common::packet::kVersionAt, 18, "02:002.005.000.001");
  char typeText[3];
  std::snprintf(typeText, sizeof typeText, "%02d", type);
  header.replace(common::packet::kTypeAt, 2, typeText);
  header.replace(common::packet::kNameAt, common::packet::kNameSize, std::string(common::packet::kNameSize, '\0'));
  header[common::packet::kPartAt] = 'S';
  header[common::packet::kKindAt] = 'A';
  header[common::packet::kCompressAt] = ' ';
  header.replace(common::packet::kBodySizeAt, 10, Decimal(static_cast<long long>(body.size())));
  return header + body;
}

// A server error list of type 99 (lines of three fields).
inline std::string ErrorListPacket(const std::string& lines) { return Packet(99, lines); }

}  // namespace folio::imageset::testing
