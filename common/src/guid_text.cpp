#include "common/guid_text.h"

#include <cstdio>

#include "core/guid.h"

namespace folio::common {

std::string MakeGuidText(int kind) {
  GUID g{};
  if (FAILED(CoCreateGuid(&g))) return {};
  char text[40];
  if (kind == 2)
    std::snprintf(text, sizeof text, "%.8X-%.4X-%.4X-%.2X%.2X-%.2X%.2X%.2X%.2X%.2X%.2X", g.Data1, g.Data2, g.Data3,
                  g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  else
    std::snprintf(text, sizeof text, "%.8X%.4X%.4X", g.Data1, g.Data2, g.Data3);
  return text;
}

}  // namespace folio::common
