#include <cstdio>

#include "installer/bind_callback.h"

namespace folio::installer {

std::u16string BindStatusErrorText(HRESULT result) {
  struct Row {
    unsigned code;
    const char16_t* text;
  };
  static const Row kRows[] = {
      {0x80004004, u"0x80004004 사용자에 의해 작업이 중단 되었습니다."},
      {0x800C0002, u"0x800C0002 잘못된 URL입니다."},
      {0x800C0003, u"0x800C0003 설정된 인터넷 세션이 없습니다. "},
      {0x800C0004, u"0x800C0004 대상 서버에 연결할 수 없습니다."},
      {0x800C0005, u"0x800c0005 지정한 리소스를 찾을 수 없습니다. "},
      {0x800C0006, u"0x800c0006 지정한 개체를 찾을 수 없습니다."},
      {0x800C0007, u"0x800C0007 요청한 리소스가 사용할 수 있는 데이터가 없습니다. "},
      {0x800C0008, u"0x800C0008 지정한 리소스 다운로드에 실패했습니다."},
      {0x800C0009, u"0x800C0009 이 리소스는 액세스 권한이 필요합니다."},
      {0x800C000A, u"0x800C000A 제공한 MIME 형식을 서버가 인식할 수 없습니다. "},
      {0x800C000B, u"0x800C000B 시간을 초과했습니다. "},
      {0x800C000C, u"0x800C000C 잘못된 요청이거나 요청 내용을 서버가 인식할 수 없습니다.  "},
      {0x800C000D, u"0x800C000D 알 수 없는 프로토콜을 지정했습니다.  "},
      {0x800C000E, u"0x800C000E 보안 문제가 발생했습니다. "},
      {0x800C000F, u"0x800C000F 데이터를 로드할 수 없습니다."},
      {0x800C0010, u"0x800C0010 개체를 확인할 수 없습니다. "},
      {0x800C0014, u"0x800C0014 리디렉션 문제가 발생했습니다."},
      {0x800C0015, u"0x800C0015 INET_E_REDIRECT_TO_DIR Error"},
  };
  const unsigned code = static_cast<unsigned>(result);
  for (const auto& row : kRows)
    if (row.code == code) return row.text;
  char text[48];
  std::snprintf(text, sizeof text, "0x%x Unknown Error", code);
  return std::u16string(text, text + std::strlen(text));
}

unsigned long long ReadLeadingNumber(const BYTE* text, size_t length) {
  unsigned long long n = 0;
  for (size_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (n > (~0ull - 9) / 10) break;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

}  // namespace folio::installer
