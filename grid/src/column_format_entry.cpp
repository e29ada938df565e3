// The property page's column record with its defaults.
#include "grid/column_format_entry.h"

#include "common/colors.h"
#include "win/metrics.h"

namespace folio::grid {

namespace {
core::Bstr ColorText(COLORREF color) { return core::Bstr::Attach(common::ColorToHexText(color)); }
}  // namespace

COLUMN_FORMAT_ENTRY::COLUMN_FORMAT_ENTRY()
    : align(u""),
      bgColor(u"#ffffff"),
      checkBoxText(u""),
      color(u"#000000"),
      cursor(u""),
      data(u""),
      dec(u""),
      edit(u""),
      editStyle(u""),
      fontStyle(u""),
      headAlign(u""),
      headBgColor(ColorText(GetSysColor(COLOR_BTNFACE))),
      headColor(ColorText(GetSysColor(COLOR_BTNTEXT))),
      id(u""),
      listCount(u""),
      mask(u""),
      name(u""),
      nameMask(u""),
      subBgColor(u"#000000"),
      subColor(u"#000000"),
      subSumText(u""),
      sumBgColor(ColorText(GetSysColor(COLOR_BTNFACE))),
      sumColor(ColorText(GetSysColor(COLOR_BTNTEXT))),
      sumText(u""),
      suppress(u""),
      value(u""),
      width(u""),
      language(u""),
      sort(u"") {}

void COLUMN_FORMAT_ENTRY::Reset() {
  core::Bstr kept = language;
  *this = COLUMN_FORMAT_ENTRY();
  language = kept;
}

}  // namespace folio::grid
