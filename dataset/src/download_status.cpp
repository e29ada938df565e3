#include "dataset/download_status.h"

#include <cstdio>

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

BindingStop OnBindingStopped(HRESULT result, LPCWSTR text, bool timedOut, bool active) {
  BindingStop stop;
  if (timedOut) {
    stop.report = BindingStop::kStatus;
    stop.code = result;
    stop.text = u"TimeOut";
  } else if (FAILED(result) && result != E_ABORT) {
    stop.report = BindingStop::kStatus;
    stop.code = result;
    if (text && *text) {
      stop.text = text;
    } else {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(result));
      stop.text = core::Widen(hex);
    }
  } else if (active) {
    stop.report = BindingStop::kEndOfData;
  }
  return stop;
}

}  // namespace folio::dataset
