#include "dataset/request_url.h"

#include <cstdio>

#include "core/ascii_text.h"
#include "core/wtext.h"
#include "net/bind_status.h"

namespace folio::dataset {

namespace {

constexpr std::u16string_view kClientMark = u"X-UIClient=N40/D";
constexpr std::u16string_view kLocalDbPrefix = u"localdb://";
constexpr std::u16string_view kXmlAdapterPrefix = u"XMLAdapter://";

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && core::WcsIEqualAscii(text.substr(0, prefix.size()), prefix);
}

bool ContainsNoCase(std::u16string_view text, std::u16string_view part) {
  if (part.size() > text.size()) return false;
  for (size_t i = 0; i + part.size() <= text.size(); ++i)
    if (core::WcsIEqualAscii(text.substr(i, part.size()), part)) return true;
  return false;
}

}  // namespace

std::u16string AddClientMark(std::u16string_view dataId, std::u16string_view version) {
  const size_t question = dataId.find(u'?');
  std::u16string_view address = dataId.substr(0, question);
  std::u16string_view query = question == std::u16string_view::npos ? std::u16string_view() : dataId.substr(question + 1);
  if (ContainsNoCase(query, kClientMark)) return std::u16string(address) + u"?" + std::u16string(query);
  std::u16string url = std::u16string(address) + u"?" + std::u16string(kClientMark) + std::u16string(version);
  if (!query.empty()) url += u"&" + std::u16string(query);
  return url;
}

std::u16string AddUuidKey(std::u16string_view url, std::u16string_view uuid) {
  const bool hasQuery = url.find(u'?') != std::u16string_view::npos;
  return std::u16string(url) + (hasQuery ? u"&X-UUID=" : u"?X-UUID=") + std::u16string(uuid);
}

DWORD LoadBindFlags(bool append, bool syncLoad, bool cacheLoad) {
  DWORD flags = append ? 0 : BINDF_DIRECT_READ;
  if (!syncLoad) flags |= BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE;
  if (!cacheLoad)
    flags |= BINDF_PRAGMA_NO_CACHE | BINDF_NOWRITECACHE | BINDF_GETNEWESTVERSION;
  else
    flags |= append ? (BINDF_GETFROMCACHE_IF_NET_FAIL | BINDF_NEEDFILE) : BINDF_FWD_BACK;
  return flags;
}

LoadRoute RouteOf(std::u16string_view url) {
  url = core::Trim(url);
  if (StartsWithNoCase(url, kLocalDbPrefix)) return LoadRoute::kLocalDb;
  if (StartsWithNoCase(url, kXmlAdapterPrefix)) return LoadRoute::kXmlAdapter;
  return LoadRoute::kDownload;
}

PageSourceUrl SplitPageSourceUrl(std::u16string_view url) {
  PageSourceUrl parts;
  const size_t scheme = url.find(u"://");
  std::u16string_view rest = scheme == std::u16string_view::npos ? url : url.substr(scheme + 3);
  const size_t question = rest.find(u'?');
  parts.elementId = std::u16string(rest.substr(0, question));
  if (question != std::u16string_view::npos) parts.query = std::u16string(rest.substr(question + 1));
  return parts;
}

XmlAdapterItems ParseXmlAdapterQuery(std::u16string_view query) {
  XmlAdapterItems items;
  std::u16string compact;
  for (char16_t c : query)
    if (c != u' ' && c != u'\t') compact += c;
  std::u16string_view rest = compact;
  while (!rest.empty()) {
    const size_t amp = rest.find(u'&');
    std::u16string_view item = rest.substr(0, amp);
    const size_t eq = item.find(u'=');
    // Exactly two parts: a name and a value.
    if (eq != std::u16string_view::npos && item.find(u'=', eq + 1) == std::u16string_view::npos) {
      std::u16string_view name = item.substr(0, eq), value = item.substr(eq + 1);
      if (StartsWithNoCase(name, u"TableName"))
        items.tableName = std::u16string(value);
      else if (name == u"RowPath")
        items.rowPath = std::u16string(value);
    }
    if (amp == std::u16string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return items;
}

}  // namespace folio::dataset
