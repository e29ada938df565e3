#include "imageset/picture_table.h"

#include <algorithm>
#include <vector>

#include "common/buffer_format.h"

namespace folio::imageset {

namespace wire = common::wire;

namespace {

bool SameName(std::string_view key, std::string_view name) {
  if (key.size() != name.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    char a = key[i], b = name[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

}  // namespace

void CPictureTable::Clear() {
  m_buffer.Free();
  std::string().swap(m_bytes);
}

bool CPictureTable::Load(std::string wrapped) {
  Clear();
  m_bytes = std::move(wrapped);
  if (m_buffer.LoadWrapped(m_bytes.data(), m_bytes.size()) < 0) {
    Clear();
    return false;
  }
  return true;
}

std::optional<std::string> CPictureTable::FindPicture(std::string_view name) {
  const std::vector<common::WireColumn>& columns = m_buffer.Columns();
  std::vector<common::WireValue> values;
  for (int row = 1; row <= m_buffer.RowCount(); ++row) {
    if (m_buffer.GetRow(row, values) < 0) continue;
    bool match = false;
    long long size = 0;
    for (std::size_t c = 0; c < columns.size() && c < values.size(); ++c) {
      const int code = wire::BaseCode(columns[c].code);
      if (code != wire::kString && code != wire::kInt) continue;
      if (match && size > 0) break;
      if (code == wire::kString) match = SameName(wire::TextOf(values[c].bytes), name);
      else size = values[c].integer;
    }
    if (!match || size <= 0) continue;
    const common::WireValue* picture = nullptr;
    for (std::size_t c = 0; !picture && c < columns.size() && c < values.size(); ++c)
      if (wire::BaseCode(columns[c].code) == wire::kAttached) picture = &values[c];
    if (!picture) continue;  // a row without pictures is passed over
    const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(size), picture->bytes.size());
    return std::string(picture->bytes.substr(0, take));
  }
  return std::nullopt;
}

}  // namespace folio::imageset
