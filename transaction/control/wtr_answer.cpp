// The answer of a post as it arrives: copied into the diagnosis files,
// gathered while it belongs to the post under way, and ended once.
#include <new>

#include "wtr.h"

namespace folio::transaction {

void CPaxelWTR::OnResponseData(PostCallback* callback, const char* bytes, DWORD count) {
  const std::string_view chunk = bytes ? std::string_view(bytes, count) : std::string_view();
  if (m_sendDataHeader && m_stopOnError) return;
  AppendSaveData(chunk);
  AppendReceiveDump(chunk);
  if (!callback || callback != m_callback.get()) return;
  if (!m_receiving) return;
  if (bytes) {
    try {
      m_answer.append(chunk);
    } catch (const std::bad_alloc&) {
      m_answer.clear();
      m_bindResult = E_FAIL;
      SetError(kErrorNoResources);
      ReleaseCallback();
    }
    return;
  }
  // The end of the answer: the post's callback is done.
  m_receiving = false;
  ReleaseCallback();
}

}  // namespace folio::transaction
