// Formulas under arbitrary text (UTF-8): compiled once and evaluated at rows
// 0, 1 and -1 of a small data set with a subtotal row, in both modes. No
// text may crash, hang, leak or exhaust the stack; a formula either
// compiles or evaluates to the text "Error".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "com/ptr.h"
#include "common/expr_evaluator.h"
#include "core/wtext.h"
#include "fake_dataset.h"

using folio::common::testing::FakeDataSet;
using folio::core::Variant;

namespace {

folio::com::ComPtr<FakeDataSet> Table() {
  auto ds = folio::com::Make<FakeDataSet>();
  for (const char16_t* id : {u"a", u"b", u"name", u"xkeyname_1", u"q_1", u"q_2"}) ds->AddColumn(id);
  ds->AppendRow({Variant(1), Variant(2.5), Variant(u"x"), Variant(u"K"), Variant(3), Variant(4LL)}, 0, 1);
  ds->AppendRow({Variant(-7), Variant(0.0), Variant(u""), Variant(), Variant(u"9"), Variant()}, 0, 3);
  ds->AppendRow({Variant(-6), Variant(2.5)}, 1, 0);
  return ds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto ds = Table();
  std::string input(reinterpret_cast<const char*>(data), size);
  std::u16string formula = folio::core::Utf8ToUtf16(input.substr(0, input.find('\0')));
  folio::common::CExprEvaluator e(formula.c_str());
  for (int row : {0, 1, -1})
    for (int detail : {0, 1}) {
      Variant v;
      e.Evaluate(ds.get(), nullptr, row, 0, 0, &v, detail);
      if (e.GetCompileResult() < 0 && (v.vt != VT_BSTR || folio::core::BstrView(v.bstrVal) != u"Error"))
        std::abort();
    }
  return 0;
}
