// The multi-row grid's expression language under arbitrary text (UTF-8):
// compiling either succeeds or throws the engine's exception, and a module
// runs at rows 0, 1 and -1 of a small fake without leaving the engine by
// anything but that exception.
#include <cstdint>
#include <string>

#include "core/wtext.h"
#include "expr_test_host.h"

using namespace folio::mgrid;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  std::u16string text = folio::core::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  testing::ExprFixture f;
  f.host.rows = {{folio::core::Variant(3.0), folio::core::Variant(0.0), folio::core::Variant(u"abc"),
                  folio::core::Variant(true), folio::core::Variant(-1.5), folio::core::Variant(1234.5),
                  folio::core::Variant(u"pear")}};
  f.host.systemVariables[1] = folio::core::Variant(1.0);
  f.host.systemVariables[8] = folio::core::Variant(u"U");
  XExprModule module;
  if (!f.Compile(text, module).empty()) return 0;
  for (long row : {0L, 1L, -1L}) {
    f.host.evaluationRow = row;
    folio::core::Variant value;
    EvaluateExpression(&module, &value);
  }
  return 0;
}
