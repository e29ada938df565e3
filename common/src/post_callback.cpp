#include "common/post_callback.h"

#include "core/wtext.h"

namespace folio::common {

std::u16string PostRequestHeaders(std::u16string_view clientVersion) {
  return u"Content-Type:multipart/form-data; boundary=" + core::Widen(kTransactionBoundary) + u"\r\nX-UIClient:N40/T" +
         std::u16string(clientVersion) + u"\r\n";
}

}  // namespace folio::common
