#include "common/server_error.h"

#include "common/text_functions.h"

namespace folio::common {

int CServerError::Copy(const CServerError& other) {
  Free();
  m_type = TxtDupA(other.m_type);
  m_code = TxtDupA(other.m_code);
  m_message = TxtDupA(other.m_message);
  bool lost = (TxtLenA(other.m_type) && !m_type) || (TxtLenA(other.m_code) && !m_code) ||
              (TxtLenA(other.m_message) && !m_message);
  return lost ? -1 : 0;
}

void CServerError::Free() {
  TaskFree(m_type);
  TaskFree(m_code);
  TaskFree(m_message);
  m_type = m_code = m_message = nullptr;
}

int CServerError::SetPart(LPSTR& part, int n, LPCSTR source) {
  if (n <= 0) return -3;
  LPSTR text = TaskAlloc(n + 1);
  if (!text) return -1;
  TxtCopyNA(text, source, n);
  TaskFree(part);
  part = text;
  return 0;
}

int CServerError::SetThirdText(LPCSTR source) {
  if (TxtLenA(source) == 0) return -3;
  LPSTR text = TxtDupA(source);
  if (!text) return -1;
  TaskFree(m_message);
  m_message = text;
  return 0;
}

}  // namespace folio::common
