#include "builtin_classes.h"

#include "win/cursor.h"
#include "win/metrics.h"

namespace folio::win::detail {

std::vector<SystemClass> BuiltinClasses() {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  return {
      {u"#32769", 0, DefWindowProcW, 0, arrow, COLOR_BACKGROUND + 1},
      {u"Message", 0, DefWindowProcW, 0, nullptr, 0},
  };
}

}  // namespace folio::win::detail
