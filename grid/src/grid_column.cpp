#include "grid/grid_column.h"

#include "common/tokenizers.h"
#include "gdi/objects.h"
#include "win/metrics.h"

namespace folio::grid {

GridColumnFields::GridColumnFields()
    : headbgcolor(GetSysColor(COLOR_BTNFACE)),
      headcolor(GetSysColor(COLOR_BTNTEXT)),
      sumbgcolor(GetSysColor(COLOR_BTNFACE)),
      sumcolor(GetSysColor(COLOR_BTNTEXT)),
      sumbgcolor2(GetSysColor(COLOR_BTNFACE)),
      sumtextcolor2(GetSysColor(COLOR_BTNTEXT)) {}

CGridColumn& CGridColumn::operator=(const CGridColumn& other) {
  if (this == &other) return *this;
  static_cast<GridColumnFields&>(*this) = other;
  DropFonts();
  ReleaseLookup();
  BuildComboItems();
  BuildLookupSource();
  return *this;
}

CGridColumn::~CGridColumn() { DropFonts(); }

void CGridColumn::DropFonts() {
  for (HFONT* font : {&bodyfont, &headfont, &sumfont}) {
    if (*font) DeleteObject(*font);
    *font = nullptr;
  }
}

void CGridColumn::BuildComboItems() {
  comboitems.RemoveAll();
  if (editstyle == kStyleCombo && !data.empty())
    common::TxtSplitW(data.c_str(), comboitems, u",", u'\\', true, true, true, true);
}

void CGridColumn::BuildLookupSource() {
  if (editstyle != kStyleLookup || data.empty()) return;
  common::CTextArray parts;
  int count = common::TxtSplitW(data.c_str(), parts, u":", u'\\', true, true, true, true);
  if (count < 2) return;
  auto text = [](LPCWSTR t) { return std::u16string(t ? t : u""); };
  lookupdataid = text(parts.GetAt(0));
  lookupcodecolumn = text(parts.GetAt(1));
  ReleaseLookup();
  lookupcolumns.RemoveAll();
  if (count == 2) {
    lookupcolumns.Add(parts.GetAt(1));
  } else {
    for (int i = 2; i < count; ++i) lookupcolumns.Add(parts.GetAt(i));
  }
  int last = lookupcolumns.GetCount() - 1;
  common::CTextArray pieces;
  if (common::TxtSplitW(lookupcolumns.GetAt(last), pieces, u",", u'\\', true, true, true, true) == 2) {
    lookupcolumns.SetAtCopy(last, pieces.GetAt(0));
    lookupvaluecolumn = text(pieces.GetAt(1));
  }
}

GridHeaderGroupFields::GridHeaderGroupFields()
    : headbgcolor(GetSysColor(COLOR_BTNFACE)), headcolor(GetSysColor(COLOR_BTNTEXT)) {}

CGridHeaderGroup& CGridHeaderGroup::operator=(const CGridHeaderGroup& other) {
  if (this == &other) return *this;
  static_cast<GridHeaderGroupFields&>(*this) = other;
  if (headfont) DeleteObject(headfont);
  headfont = nullptr;
  return *this;
}

CGridHeaderGroup::~CGridHeaderGroup() {
  if (headfont) DeleteObject(headfont);
}

}  // namespace folio::grid
