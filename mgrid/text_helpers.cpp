#include "mgrid/text_helpers.h"

#include <cstring>

#include "core/codepage.h"
#include "core/wtext.h"

namespace folio::mgrid {

char* TxtKeepLettersA(const char* text) {
  if (!text) text = "";
  char* out = new char[std::strlen(text) + 1];
  char* at = out;
  for (; *text; ++text)
    if ((*text >= 'A' && *text <= 'Z') || (*text >= 'a' && *text <= 'z')) *at++ = *text;
  *at = 0;
  return out;
}

WCHAR TxtLowerCharW(WCHAR ch) { return core::ToLowerAscii(ch); }

char* TxtToAnsiNew(LPCWSTR text, UINT codePage) {
  if (!text) return nullptr;
  int size = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return nullptr;
  char* out = new char[size];
  if (WideCharToMultiByte(codePage, 0, text, -1, out, size, nullptr, nullptr) != size) {
    delete[] out;
    return nullptr;
  }
  return out;
}

WCHAR* TxtToWideNew(const char* text, UINT codePage) {
  if (!text) return nullptr;
  int size = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
  if (size <= 0) return nullptr;
  WCHAR* out = new WCHAR[size];
  if (MultiByteToWideChar(codePage, 0, text, -1, out, size) != size) {
    delete[] out;
    return nullptr;
  }
  return out;
}

void TxtFreeNew(char* text) { delete[] text; }
void TxtFreeNew(WCHAR* text) { delete[] text; }

}  // namespace folio::mgrid
