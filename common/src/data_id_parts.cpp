#include "common/data_id_parts.h"

#include <algorithm>

#include "core/wtext.h"

namespace folio::common {

namespace {

// The first position of `needle` in `text`, ASCII case ignored.
size_t FindNoCase(std::u16string_view text, std::u16string_view needle) {
  if (needle.size() > text.size()) return std::u16string_view::npos;
  for (size_t i = 0; i + needle.size() <= text.size(); ++i)
    if (core::WcsIEqualAscii(text.substr(i, needle.size()), needle)) return i;
  return std::u16string_view::npos;
}

}  // namespace

bool HasDataIdMarker(std::u16string_view text) {
  return FindNoCase(text, u"?paxel_dataid") != std::u16string_view::npos;
}

void SplitServerAndAgent(std::u16string_view base, std::u16string& server, std::u16string& agent) {
  server.clear();
  agent.clear();
  constexpr std::u16string_view kScheme = u"http://";
  size_t from = base.size() >= kScheme.size() && core::WcsIEqualAscii(base.substr(0, kScheme.size()), kScheme)
                    ? kScheme.size()
                    : 0;
  size_t slash = base.find(u'/', from);
  if (slash == std::u16string_view::npos) return;
  server = base.substr(0, slash);
  agent = base.substr(slash + 1);
}

bool ParseDataID(std::u16string_view text, CDataIDParts& parts) {
  parts = CDataIDParts{};
  size_t question = FindNoCase(text, u"?paxel_dataid4");
  if (question == std::u16string_view::npos) question = FindNoCase(text, u"?paxel_dataid");
  if (question == std::u16string_view::npos) return false;
  SplitServerAndAgent(text.substr(0, question), parts.server, parts.agent);

  std::u16string_view query = text.substr(question + 1);
  size_t amp = query.find(u'&');
  std::u16string_view key = query.substr(0, amp);
  std::u16string_view rest = amp == std::u16string_view::npos ? std::u16string_view() : query.substr(amp + 1);
  size_t equals = key.find(u'=');
  if (equals == std::u16string_view::npos) return false;
  parts.marker = key.substr(0, equals);
  parts.service = key.substr(equals + 1);
  if (amp == std::u16string_view::npos) return true;

  for (;;) {
    size_t next = rest.find(u'&');
    std::u16string_view piece = rest.substr(0, next);
    if (std::count(piece.begin(), piece.end(), u'=') != 1) return false;
    size_t at = piece.find(u'=');
    parts.ids.emplace_back(piece.substr(0, at));
    parts.values.emplace_back(piece.substr(at + 1));
    if (next == std::u16string_view::npos) return true;
    rest = rest.substr(next + 1);
  }
}

}  // namespace folio::common
