// The install information's receiver and envelope: any bytes, in chunks the
// input chooses, are stored or refused, and deciphering them answers within
// the buffer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "installer/security.h"

using namespace folio::installer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // The first byte: how the size is announced; the second: the chunk size.
  const uint8_t mode = data[0];
  const size_t chunk = static_cast<size_t>(data[1] % 64) + 1;
  data += 2;
  size -= 2;
  CSecurity security;
  security.OnBindProgress(0, mode & 1 ? static_cast<ULONG>(size) : static_cast<ULONG>(size / 2), BINDSTATUS_BEGINDOWNLOADDATA,
                          nullptr);
  if (mode & 2) security.OnBindData(0, size, nullptr, nullptr, nullptr, 0);
  for (size_t at = 0; at < size; at += chunk) {
    const size_t n = std::min(chunk, size - at);
    std::string piece(reinterpret_cast<const char*>(data + at), n);
    piece.push_back('\0');
    DWORD flags = at == 0 ? BSCF_FIRSTDATANOTIFICATION : BSCF_INTERMEDIATEDATANOTIFICATION;
    security.OnBindData(flags, size, nullptr, nullptr, reinterpret_cast<const BYTE*>(piece.data()), n);
  }
  security.OnBindStop(S_OK, u"");
  if (security.Decipher(nullptr, u"http://example.test/info.enc", mode & 4 ? "example.test" : "")) {
    const BYTE* text = security.GetPlainText();
    const unsigned long long length = security.GetPlainLength();
    volatile BYTE sum = 0;
    for (unsigned long long i = 0; text && i < length; ++i) sum = static_cast<BYTE>(sum + text[i]);
    DetectTextEncoding(text, static_cast<size_t>(length));
  }
  return 0;
}
