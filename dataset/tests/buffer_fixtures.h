// Small tables and hand-built images of the data-set buffer, shared by the
// buffer tests and the fuzzers' seed corpus. No test framework here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "dataset/buffer_context.h"
#include "dataset/buffer_interface.h"
#include "dataset/record_store.h"

namespace folio::dataset::fixtures {

// Big-endian bytes, written as a peer would write them.
struct Bytes {
  std::string s;
  Bytes& u32(std::uint32_t v) {
    for (int k = 3; k >= 0; --k) s.push_back(static_cast<char>(v >> (8 * k)));
    return *this;
  }
  Bytes& u64(std::uint64_t v) { return u32(static_cast<std::uint32_t>(v >> 32)).u32(static_cast<std::uint32_t>(v)); }
  Bytes& raw(std::string_view bytes) {
    s.append(bytes);
    return *this;
  }
  // A text NUL-padded to a width.
  Bytes& text(std::string_view t, std::size_t width) {
    s.append(t.substr(0, width));
    s.append(width - std::min(width, t.size()), '\0');
    return *this;
  }
};

struct Column {
  std::string id;
  int code, flags, size, decimals;
  std::uint32_t constLength = 0;
};

inline std::string Header(std::string_view name, std::uint32_t dataSize, std::uint32_t indexCount, std::uint32_t rows,
                          std::uint32_t columns, std::uint32_t trailer) {
  Bytes b;
  b.text(name, 40).u32(0).u32(0).u32(0).u32(0).u32(dataSize).u32(dataSize).u32(indexCount).u32(rows).u32(columns).u32(
      trailer);
  return b.s;
}

inline std::string Entry(const Column& c) {
  Bytes b;
  b.text(c.id, 40).u32(0).u32(c.constLength).u32(c.code).u32(c.flags).u32(c.size).u32(c.decimals);
  return b.s;
}

// One record: the status, the offsets of the values, the values.
inline std::string Record(std::uint32_t status, std::initializer_list<std::string> values) {
  Bytes b;
  b.u32(status);
  std::uint32_t offset = 0;
  for (const auto& v : values) b.u32(offset), offset += static_cast<std::uint32_t>(v.size());
  for (const auto& v : values) b.raw(v);
  return b.s;
}

// A body from its parts; the index is computed from the records.
inline std::string Body(std::string_view name, std::initializer_list<Column> columns,
                        const std::vector<std::string>& records, std::string_view trailer = {}) {
  std::string table, index, data;
  for (const auto& c : columns) table += Entry(c);
  for (const auto& r : records) {
    index += Bytes().u32(static_cast<std::uint32_t>(data.size())).u32(static_cast<std::uint32_t>(r.size())).s;
    data += r;
  }
  auto count = static_cast<std::uint32_t>(records.size());
  return Header(name, static_cast<std::uint32_t>(data.size()), count, count, static_cast<std::uint32_t>(columns.size()),
                static_cast<std::uint32_t>(trailer.size())) +
         table + index + data + std::string(trailer);
}

inline std::string Wrap(char kind, std::string_view body) {
  char size[16];
  std::snprintf(size, sizeof size, "%10d", static_cast<int>(body.size()));
  return std::string("\xFF") + kind + size + "\xFF" + std::string(body);
}

inline std::string Int(std::uint32_t v) { return Bytes().u32(v).s; }
inline std::string Terminated(std::string_view t) { return std::string(t) + '\0'; }

// A body as a server sends it: constants in the trailing section, a url as
// text (code 10), data of any length (code 11) and attached data (code 9).
inline std::string ServerBody() {
  std::string trailer = Bytes().text("12.5", 32).u32(7).u64(1ull << 40).raw("KR").s;
  return Body("answer",
              {{"id", 1, 3, 11, 0},
               {"qty", 2, 0, 10, 0},
               {"link", 10, 0, 65, 0},
               {"memo", 11, 0, 1, 0},
               {"blob", 9, 0, 10, 0},
               {"rate", 4, 15, 10, 2, 32},
               {"n", 2, 15, 10, 0, 4},
               {"big", 13, 15, 20, 0, 8},
               {"land", 1, 15, 3, 0, 2}},
              {Record(2, {Terminated("a1"), Int(5), Terminated("http://x/a.jpg"), std::string("long memo\0", 10), "\x01\x02"}),
               Record(2, {Terminated("a2"), "", "", "", ""})},
              trailer);
}

// A table of every column type that travels as itself: k (string, key), name
// (string), qty (int), price (decimal 10.2), day (date), big (bigint), code
// (char 4).
inline void AddMixedColumns(RowStore& store) {
  store.AddColumn(u"k", kTypeString, kPropKeyValue, 10, 0);
  store.AddColumn(u"name", kTypeString, kPropNormal, 20, 0);
  store.AddColumn(u"qty", kTypeInt, kPropNotNull, 10, 0);
  store.AddColumn(u"price", kTypeDecimal, kPropNormal, 10, 2);
  store.AddColumn(u"day", kTypeDate, kPropNormal, 0, 0);
  store.AddColumn(u"big", kTypeBigint, kPropSequence, 20, 0);
  store.AddColumn(u"code", kTypeChar, kPropNormal, 4, 0);
  store.AddKey(u"k", 1);
}

inline void AddMixedRows(RowStore& store, int first, int count) {
  for (int i = first; i < first + count; ++i) {
    std::u16string n = core::FormatInt(i);
    std::u16string line = u"k" + n + u",\"이름 " + n + u", \\\"q\\\"\"," + n + u"," + n + u".25,2024010" +
                          core::FormatInt(i % 9 + 1) + u",-" + n + u"000000000,C" + n;
    store.AppendRowTextW(line.c_str(), kRowNormal, 0);
  }
}

// A codec that stands for the security plug-in: hex text, and a record of
// what it was given to encode.
class HexCodec : public IValueCodec {
 public:
  bool ready = true;
  std::vector<std::string> seen;
  bool Ready() override { return ready; }
  bool Encode(std::string_view bytes, std::string& text) override {
    seen.emplace_back(bytes);
    static const char* digits = "0123456789abcdef";
    for (unsigned char b : bytes) text += digits[b >> 4], text += digits[b & 15];
    return true;
  }
  bool Decode(std::string_view text, std::string& bytes) override {
    auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
    if (text.size() % 2) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
      int high = digit(text[i]), low = digit(text[i + 1]);
      if (high < 0 || low < 0) return false;
      bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return true;
  }
};

// The wrapped image of a store, as GetBuffer2 gives it ("" when it fails).
inline std::string ImageOf(CPaxelRecord& store, BufferContext& context, long* rows = nullptr, HRESULT* hr = nullptr) {
  long size = 0, written = 0;
  LPSTR data = nullptr;
  HRESULT result = BuildDataSetBuffer(store, context, &size, &data, &written);
  if (hr) *hr = result;
  if (rows) *rows = written;
  std::string image = data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
  CoTaskMemFree(data);
  return image;
}

// The narrow send text of a store, as GetBuffer gives it.
inline std::string SendTextOf(CPaxelRecord& store, const BufferContext& context, HRESULT* hr = nullptr) {
  long size = 0;
  LPSTR data = nullptr;
  HRESULT result = BuildSendText(store, context, &size, &data);
  if (hr) *hr = result;
  std::string text = data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
  CoTaskMemFree(data);
  return text;
}

}  // namespace folio::dataset::fixtures
