// The grid's Format language under arbitrary text (UTF-8), against a data
// set with two cross-tab key columns: every parse ends, binds, and leaves
// records whose group indexes and group spans lie inside the lists.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "com/ptr.h"
#include "core/wtext.h"
#include "fake_dataset.h"
#include "grid/grid_model.h"

using folio::common::testing::FakeDataSet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto ds = [] {
    auto d = folio::com::Make<FakeDataSet>();
    for (const char16_t* id : {u"CODE", u"xkeyname_1", u"xkeyname_2", u"VAL_1", u"VAL_2"}) d->AddColumn(id);
    return d;
  }();
  std::string input(reinterpret_cast<const char*>(data), size);
  std::u16string format = folio::core::Utf8ToUtf16(input.substr(0, input.find('\0')));
  folio::grid::CGridModel model;
  model.SetDataSet(ds.get());
  model.ParseFormat(format);
  model.BindColumnsToDataSet();
  const int columns = model.columns.GetCount();
  for (int i = 0; i < columns; ++i) {
    const folio::grid::CGridColumn* c = model.columns.GetAt(i);
    if (c->groupindex >= model.groups.GetCount() || c->topgroupindex >= model.topGroups.GetCount()) std::abort();
  }
  for (const auto* list : {&model.groups, &model.topGroups})
    for (int i = 0; i < list->GetCount(); ++i) {
      const folio::grid::CGridHeaderGroup* g = list->GetAt(i);
      if (g->firstcolumn < 0 || g->firstcolumn > columns || (g->lastcolumn >= columns && g->lastcolumn != g->firstcolumn))
        std::abort();
    }
  if (model.fixedColumnCount < 0 || model.fixedColumnCount > columns) std::abort();
  return 0;
}
