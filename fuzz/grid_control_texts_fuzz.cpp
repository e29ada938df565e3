// Texts a page's script hands a grid object, read by the object itself:
// the selection colours (whole, one pair, one colour), the suppress lines
// and Rearrange orders. The first byte chooses the property, the rest is
// UTF-8. After a Rearrange every column must still be there once and
// every group must name columns inside the grid; suppress lines keep their
// ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "com/object.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "wgrid.h"

using namespace folio;
using namespace folio::grid;

namespace {

constexpr char16_t kFormat[] =
    u"<C> id=A, topid=T1 </C> <X> topid=T2, id=X1 <G> id=G1 <C> id=B </C> <C> id=C </C> </G> <C> id=D </C> </X>"
    u"<G> topid=T3, id=G2 <C> id=E </C> <C> id=F </C> </G> <C> id=H, topid=T4 </C>";

void CheckColumns(const CGridModel& model) {
  const int count = model.columns.GetCount();
  if (count != 7) std::abort();
  std::set<std::u16string> ids;
  for (int c = 0; c < count; ++c) {
    const CGridColumn* column = model.columns.GetAt(c);
    if (!column || !ids.insert(column->id).second) std::abort();
  }
  if (model.fixedColumnCount < 0 || model.fixedColumnCount > count) std::abort();
  for (const GroupArray* groups : {&model.topGroups, &model.groups})
    for (int g = 0; g < groups->GetCount(); ++g) {
      const CGridHeaderGroup* group = groups->GetAt(g);
      if (group->firstcolumn < 0 || group->lastcolumn >= count || group->firstcolumn > group->lastcolumn) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 16 * 1024) return 0;
  const std::u16string text = core::Utf8ToUtf16(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const core::Bstr value(text);
  auto grid = com::Make<CPaxelWGrid>();
  switch (data[0] % 5) {
    case 0: grid->put_SelectionColor(value.get()); break;
    case 1: {
      // "UseType|value"
      const size_t bar = text.find(u'|');
      const core::Bstr useType(text.substr(0, bar));
      const core::Bstr pair(bar == std::u16string::npos ? u"" : text.substr(bar + 1));
      grid->put_SingleSelectionColor(useType.get(), pair.get());
      BSTR back = nullptr;
      grid->get_SingleSelectionColor(useType.get(), &back);
      SysFreeString(back);
      break;
    }
    case 2: {
      const core::Bstr useType(u"CurRow"), property(data[0] & 8 ? u"TextColor" : u"BgColor");
      grid->put_SelectionColorProp(useType.get(), property.get(), value.get());
      break;
    }
    case 3:
      grid->put_SuppressLineExpr(value.get());
      for (const SuppressLine& line : grid->SuppressLines())
        if (line.level < 1 || line.level > 9999 || line.width < 1 || line.width > 3) std::abort();
      break;
    default: {
      const core::Bstr format(kFormat);
      grid->put_Format(format.get());
      CheckColumns(grid->Model());
      VARIANT_BOOL changed = VARIANT_FALSE;
      grid->Rearrange(value.get(), &changed);
      CheckColumns(grid->Model());
      break;
    }
  }
  return 0;
}
