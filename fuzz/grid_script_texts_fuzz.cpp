// Texts and numbers a page's script hands the grid: the popup menu's
// MenuData (UTF-8, up to the first zero byte), and after it moves and swaps
// of column blocks (4 bytes each: first, count, target, kind) on a Format
// with groups, after which every group must still name columns inside
// the grid.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/wtext.h"
#include "grid/grid_model.h"
#include "grid/menu_data.h"

using namespace folio::grid;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t zero = input.find('\0');
  const std::u16string menu = folio::core::Utf8ToUtf16(input.substr(0, zero));
  for (const MenuDataItem& item : ParseMenuData(menu))
    if (item.caption.size() > menu.size()) std::abort();
  if (zero == std::string::npos) return 0;

  CGridModel model;
  model.ParseFormat(
      u"<C> id=A </C> <X> id=X1 <G> id=G1 <C> id=B </C> <C> id=C </C> </G> <C> id=D </C> </X>"
      u"<G> id=G2 <C> id=E </C> <C> id=F </C> </G> <C> id=H </C>");
  const int count = model.columns.GetCount();
  for (size_t at = zero + 1; at + 4 <= input.size(); at += 4) {
    const int first = static_cast<signed char>(input[at]), length = static_cast<signed char>(input[at + 1]);
    const int target = static_cast<signed char>(input[at + 2]);
    if (input[at + 3] & 1) model.SwapColumnBlocks(first, length, target, 1 + (input[at + 3] >> 1 & 3));
    else model.MoveColumnBlock(first, length, target);
    model.RenumberGroups();
  }
  if (model.columns.GetCount() != count) std::abort();
  for (int c = 0; c < count; ++c)
    if (!model.columns.GetAt(c)) std::abort();
  for (const GroupArray* groups : {&model.topGroups, &model.groups})
    for (int g = 0; g < groups->GetCount(); ++g) {
      const CGridHeaderGroup* group = groups->GetAt(g);
      if (group->firstcolumn < 0 || group->lastcolumn >= count || group->firstcolumn > group->lastcolumn) std::abort();
    }
  return 0;
}
