// The multi-row grid's layout texts under arbitrary text (UTF-8): the text
// is cleaned and read as a column layout against a stand-in grid, one
// attribute is rewritten into it (the first byte chooses which), and the
// rewritten text is read again; the same text is also read as an
// indicator, a background, a menu and a combo item list. Nothing may crash,
// leak or hang, and a rewrite that fails must leave the text as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/wtext.h"
#include "layout_test_host.h"
#include "mgrid/layout/item_layouts.h"
#include "mgrid/layout/layout_rewrite.h"

using namespace folio::mgrid;

namespace {

struct Change {
  LayoutAddress address;
  const char16_t* value;
  int number;  // used when value is null
};

const Change kChanges[] = {
    {{u"A", u"view", nullptr}, nullptr, 0},
    {{u"A", u"index", nullptr}, nullptr, 7},
    {{u"A", u"refcolid", nullptr}, u"X&<\"'", 0},
    {{u"A", u"<HEADER>", u"text"}, u"@1 + 2", 0},
    {{u"A", u"<VIEW>", u"sort"}, nullptr, 1},
    {{u"A", u"<GROUP>", u"text", 2}, u"bind", 0},
    {{u"A", u"<SUPPRESS>", nullptr}, u"A, B,,C", 0},
    {{u"A", u"<CHILD>", u"comboitemlist"}, u"<I><COMBOITEM code=\"1\" text=\"a\"/></I>", 0},
    {{u"A", u"<CHILD>", u"limitlength"}, nullptr, 10},
    {{u"A", u"<TREE>", u"type"}, nullptr, 2},
    {{u"B", u"<Header>", u"fix"}, nullptr, 1},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 16384) return 0;
  const Change& change = kChanges[data[0] % (sizeof kChanges / sizeof kChanges[0])];
  std::u16string text =
      folio::core::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  testing::LayoutTestHost host;
  std::vector<CMColumn> columns;
  ReadColumnLayout(host, text.c_str(), columns);
  {
    CIndicatorStyle indicator;
    ReadIndicatorLayout(host, text.c_str(), indicator);
    CBackgroundStyle background;
    int border = kWindowBorderSunken;
    bool present = false;
    ReadBackgroundLayout(host, text.c_str(), background, &border, &present);
    std::vector<CMenuItem> menu;
    ReadMenuLayout(text.c_str(), menu);
    std::vector<CComboItem> items;
    ReadComboItemList(text.c_str(), items);
  }

  const folio::core::Variant value =
      change.value ? folio::core::Variant(change.value) : folio::core::Variant(change.number);
  const std::u16string before = text;
  if (!SetColumnLayoutAttribute(&text, change.address, value)) {
    if (text != before) std::abort();
    return 0;
  }
  columns.clear();
  ReadColumnLayout(host, text.c_str(), columns);
  return 0;
}
