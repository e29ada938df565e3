// Reading a transaction's request as the local database answers it: the
// multipart body with its "control" part (the key-value binding and the
// parameters) and its "dataset" part (the request tables). Every count and
// size is checked against the bytes given before it is used.
#include <cstring>
#include <optional>
#include <string_view>

#include "common/buffer_format.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "localdb/local_db.h"

namespace folio::localdb {

namespace {

namespace wire = common::wire;

constexpr std::string_view kBoundaryLine = "--mellow77&quartzel&tavrel&pilgor&rondel&19981231\r\n";
constexpr std::string_view kNameMarker = "name=\"";
constexpr unsigned char kFrame = 0xFF;

// The first occurrence of `what` in `text` from `from`, ASCII case ignored.
size_t FindNoCase(std::string_view text, std::string_view what, size_t from) {
  if (what.empty() || from > text.size() || text.size() - from < what.size()) return std::string_view::npos;
  for (size_t i = from; i + what.size() <= text.size(); ++i)
    if (core::StrIEqualAscii(text.substr(i, what.size()), what)) return i;
  return std::string_view::npos;
}

// Ten characters of a decimal count: leading blanks or zeros, then digits.
std::optional<long long> TenDigits(std::string_view text, size_t at) {
  if (at > text.size() || text.size() - at < 10) return std::nullopt;
  long long value = 0;
  size_t i = at;
  while (i < at + 10 && text[i] == ' ') ++i;
  if (i == at + 10) return std::nullopt;
  for (; i < at + 10; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The content of the part named `name`, searched from `from`: its bytes
// after the name's marker, the frame byte, the ten-digit count and a second
// frame byte. `count` is what the count says.
struct Part {
  size_t content = 0;
  long long count = 0;
};
std::optional<Part> FindPart(std::string_view request, std::string_view name, size_t from) {
  const size_t marker = FindNoCase(request, kNameMarker, from);
  if (marker == std::string_view::npos) return std::nullopt;
  const size_t at = marker + kNameMarker.size();
  if (request.substr(at, name.size()) != name) return std::nullopt;
  const size_t frame = request.find(static_cast<char>(kFrame), at);
  if (frame == std::string_view::npos) return std::nullopt;
  const std::optional<long long> count = TenDigits(request, frame + 1);
  if (!count || frame + 12 > request.size()) return std::nullopt;
  return Part{frame + 12, *count};
}

}  // namespace

bool XDataSet::LoadRequestTables(const char* buffers, size_t size, long count) {
  const std::string_view bytes(buffers, size);
  const int before = m_tables.GetSize();
  auto undo = [&] {
    m_tables.RemoveAt(before, m_tables.GetSize() - before);
    return false;
  };
  size_t at = 0;
  for (long n = 0; n < count; ++n) {
    if (size - at < wire::kWrapperSize) return undo();
    if (static_cast<unsigned char>(bytes[at]) != wire::kMarker || static_cast<unsigned char>(bytes[at + 12]) != wire::kMarker)
      return undo();
    const char kind = bytes[at + 1];
    const std::optional<long long> bodySize = TenDigits(bytes, at + 2);
    if (!bodySize || static_cast<unsigned long long>(*bodySize) > size - at - wire::kWrapperSize) return undo();
    const char* body = buffers + at + wire::kWrapperSize;
    if (kind == wire::kWhole) {
      if (*bodySize < static_cast<long long>(wire::kHeaderSize)) return undo();
      const std::string_view name = wire::TextOf({body, wire::kNameSize});
      // The table added is the one loaded, even when another has its name.
      XDataTable* table = AddTable(core::ToWide(name, m_codePage));
      if (!table || !table->LoadBuffer(body, static_cast<size_t>(*bodySize))) return undo();
    }
    at += wire::kWrapperSize + static_cast<size_t>(*bodySize);
  }
  return true;
}

bool CLocalDB::ParseRequest(const char* data, size_t size) {
  m_controlText.clear();
  m_parameterText.reset();
  const std::string_view request(data, size);
  if (request.substr(0, kBoundaryLine.size()) != kBoundaryLine) return false;

  // The control part: the binding, then after the first line feed the
  // parameters. Its count is the content's length and one byte more.
  const std::optional<Part> control = FindPart(request, "control", kBoundaryLine.size());
  if (!control || control->count < 1 || static_cast<unsigned long long>(control->count) > size - control->content)
    return false;
  const size_t controlEnd = control->content + static_cast<size_t>(control->count);
  const std::u16string text =
      core::ToWide(request.substr(control->content, controlEnd - control->content), m_tables.CodePage());
  const size_t lf = text.find(u'\n');
  if (lf != std::u16string::npos && lf > 0) {
    m_controlText = text.substr(0, lf);
    m_parameterText = text.substr(lf + 1);
  } else {
    m_controlText = text;
  }

  // The dataset part: 'E', the error's length N and its bytes, then the
  // number of buffers G and the buffers. Compressed or enciphered parts are
  // not read.
  const size_t boundary = FindNoCase(request, kBoundaryLine, controlEnd);
  if (boundary == std::string_view::npos) return false;
  const std::optional<Part> dataset = FindPart(request, "dataset", boundary + kBoundaryLine.size());
  if (!dataset || dataset->count < 1 || static_cast<unsigned long long>(dataset->count - 1) > size - dataset->content)
    return false;
  const size_t end = dataset->content + static_cast<size_t>(dataset->count - 1);
  size_t at = dataset->content;
  if (at >= end || request[at] != 'E') return false;
  const std::optional<long long> errorLength = TenDigits(request.substr(0, end), at + 1);
  if (!errorLength) return false;
  at += 12;  // 'E', ten digits, the frame byte
  if (*errorLength > 0) {
    if (static_cast<unsigned long long>(*errorLength) + 1 > end - std::min(at, end)) return false;
    at += static_cast<size_t>(*errorLength) + 1;
  }
  // A part too short to hold a buffer carries no tables.
  if (at > end || end - at <= 10) return true;
  const std::optional<long long> buffers = TenDigits(request.substr(0, end), at);
  if (!buffers) return false;
  at += 10;
  return m_tables.LoadRequestTables(data + at, end - at, static_cast<long>(*buffers));
}

}  // namespace folio::localdb
