#include "dataset/download_status.h"

#include "core/wtext.h"
#include "dataset/load_events.h"

namespace folio::dataset {

DownloadError MapDownloadStatus(long code, std::u16string_view text) {
  constexpr long kRedirecting = 3;  // BINDSTATUS_REDIRECTING
  constexpr std::u16string_view kTimeOut = u"TimeOut";
  if (code == kRedirecting) return {kErrorRedirected, std::u16string(text)};
  if (text.size() >= kTimeOut.size() && core::WcsIEqualAscii(text.substr(0, kTimeOut.size()), kTimeOut))
    return {kErrorTimeOut, {}};
  return {kErrorLoading, std::u16string(text)};
}

}  // namespace folio::dataset
