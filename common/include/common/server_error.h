// CServerError: one error line of a server answer: type, code and message,
// three narrow texts from the COM task allocator (null when empty).
#pragma once

#include "core/types.h"

namespace folio::common {

class CServerError {
 public:
  CServerError() = default;
  CServerError(const CServerError& other) { Copy(other); }
  CServerError& operator=(const CServerError& other) {
    if (this != &other) Copy(other);
    return *this;
  }
  ~CServerError() { Free(); }

  // Deep copy; empty texts become null. 0, or -1 when out of memory.
  int Copy(const CServerError& other);
  void Free();

  // Keep the first n characters of the source as the type or the code, and
  // the whole source as the message. 0 done, -1 no memory, -2 copy failed,
  // -3 n is 0 (for the message: the source is empty).
  int SetFirstText(int n, LPCSTR source) { return SetPart(m_type, n, source); }
  int SetSecondText(int n, LPCSTR source) { return SetPart(m_code, n, source); }
  int SetThirdText(LPCSTR source);

  LPCSTR Type() const { return m_type; }
  LPCSTR Code() const { return m_code; }
  LPCSTR Message() const { return m_message; }

 private:
  static int SetPart(LPSTR& part, int n, LPCSTR source);

  LPSTR m_type = nullptr;
  LPSTR m_code = nullptr;
  LPSTR m_message = nullptr;
};

}  // namespace folio::common
