#include "common/request_stamps.h"

#include <cstdio>

#include "core/wtext.h"

namespace folio::common {

std::u16string UuidKeyText(const GUID& g, LONG keyType) {
  char text[40];
  if (keyType == 2) {
    std::snprintf(text, sizeof text, "%.8X-%.4X-%.4X-%.2X%.2X-%.2X%.2X%.2X%.2X%.2X%.2X", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  } else {
    std::snprintf(text, sizeof text, "%.8X%.4X%.4X", g.Data1, g.Data2, g.Data3);
  }
  return core::Widen(text);
}

std::u16string RunTimeStamp(const SYSTEMTIME& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%d:%d:%d:%d", t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
  return core::Widen(text);
}

}  // namespace folio::common
