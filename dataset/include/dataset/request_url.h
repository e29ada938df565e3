// The request a data-set load sends: its URL, built from DataID with the
// client mark first among the query parameters and the additions the
// properties ask for, and the bind flags of the download.
#pragma once

#include <string>
#include <string_view>

#include "common/request_stamps.h"
#include "core/guid.h"
#include "core/types.h"

namespace folio::dataset {

inline constexpr size_t kMaxDataIdLength = 2083;  // longest DataID and bound URL

// "X-UIClient=N40/D" and the data set's version as the first query
// parameter, unless the query already has the mark (ASCII case ignored):
// "data/list.asp?id=7" with "2,5,0,1" gives
// "data/list.asp?X-UIClient=N40/D2,5,0,1&id=7".
std::u16string AddClientMark(std::u16string_view dataId, std::u16string_view version);

// The UUID text and the run-time stamps are common's (request_stamps.h).
using common::RunTimeStamp;
using common::UuidKeyText;

// "&X-UUID=" and the text after a URL that has a query, else "?X-UUID=".
std::u16string AddUuidKey(std::u16string_view url, std::u16string_view uuid);

// The bind flags of a Reset (append false) or an Append download.
DWORD LoadBindFlags(bool append, bool syncLoad, bool cacheLoad);

// The routes a DataID names (prefixes compared without regard to ASCII
// case, trailing blanks and tabs ignored).
enum class LoadRoute { kDownload, kLocalDb, kXmlAdapter };
LoadRoute RouteOf(std::u16string_view url);

// "localdb://id?query" and "XMLAdapter://id?query": the element id and the
// query (empty when there is none).
struct PageSourceUrl {
  std::u16string elementId;
  std::u16string query;
};
PageSourceUrl SplitPageSourceUrl(std::u16string_view url);

// The items of an "XMLAdapter://" query: TableName and RowPath.
struct XmlAdapterItems {
  std::u16string tableName;
  std::u16string rowPath;
};
XmlAdapterItems ParseXmlAdapterQuery(std::u16string_view query);

}  // namespace folio::dataset
