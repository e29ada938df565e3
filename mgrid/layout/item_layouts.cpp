// The indicator, background, menu and combo item layouts.
#include "mgrid/layout/item_layouts.h"

#include <memory>
#include <string>

#include "common/colors.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "layout_dom.h"
#include "mgrid/layout/layout_words.h"

namespace folio::mgrid {

namespace {

using layout::DomNode;
using layout::DomNodeList;
using layout::ElementReader;

std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// The document's first node, which must be the layout's element.
DomNode FirstNode(LPCWSTR text, bool clean) {
  layout::DomDocument document;
  if (!layout::LoadLayoutDocument(View(text), clean, std::addressof(document))) return {};
  DomNode first;
  if (FAILED(document->get_firstChild(&first))) return {};
  return first;
}

// The first of two attribute names that is present.
std::optional<std::u16string> EitherOf(ElementReader& reader, const char16_t* first, const char16_t* second) {
  if (auto value = reader.Value(first)) return value;
  return reader.Value(second);
}

bool ReadMenuItem(IXMLDOMNode* node, CMenuItem& item, int depth) {
  ElementReader reader(nullptr, node);
  if (!reader.HasAttributes()) return false;
  const auto text = reader.Value(u"text");
  if (!text) return false;
  item.text = common::CWideString(std::u16string_view(*text));
  if (item.IsSeparator()) return !reader.Failed();
  int code = 0;
  if (!reader.Integer(u"code", &code)) return false;
  item.code = code;
  if (const auto enable = reader.Value(u"enable"); enable && core::WcsIEqualAscii(*enable, u"false")) item.enable = 0;
  if (reader.Failed()) return false;
  DomNodeList children;
  long count = 0;
  if (!layout::ChildNodes(node, std::addressof(children), &count)) return false;
  if (count == 0) return true;
  // Page text decides the nesting: a menu deeper than any real one is
  // refused instead of reading it recursively without end.
  if (depth >= kMenuDepthLimit) return false;
  item.subitems.resize(static_cast<size_t>(count));
  for (long i = 0; i < count; ++i) {
    DomNode child = layout::ItemAt(children.get(), i);
    if (!child || !ReadMenuItem(child.get(), item.subitems[static_cast<size_t>(i)], depth + 1)) return false;
  }
  return true;
}

}  // namespace

bool CMenuItem::IsSeparator() const { return core::WcsIEqualAscii(text.view(), u"separator"); }

bool ReadIndicatorLayout(CLayoutHost& host, LPCWSTR text, CIndicatorStyle& indicator) {
  DomNode element = FirstNode(text, true);
  if (!element) return false;
  ElementReader reader(&host, element.get());
  if (!reader.HasAttributes()) return false;
  reader.Integer(u"width", &indicator.width);
  reader.Color(u"color", &indicator.color, &indicator, kSlotColor);
  reader.Color(u"bgcolor", &indicator.bgcolor, &indicator, kSlotBgColor);
  reader.BorderStyle(indicator);
  reader.Color(u"bordercolor", &indicator.bordercolor, &indicator, kSlotBorderColor);
  reader.FontStyle(indicator);
  reader.FontSize(indicator);
  reader.FontName(indicator);
  reader.Align(u"align", &indicator.align);
  reader.Boolean(u"indexnumber", &indicator.indexnumber);
  return !reader.Failed();
}

bool WindowBorderWordToValue(std::u16string_view word, int* value) {
  static constexpr std::pair<std::u16string_view, int> kWords[] = {
      {u"line", 1}, {u"sunken", 2}, {u"raised", 3}, {u"frame", 4}, {u"none", 0}};
  for (const auto& [name, border] : kWords) {
    if (core::WcsIEqualAscii(word, name)) {
      *value = border;
      return true;
    }
  }
  return false;
}

bool ReadBackgroundLayout(CLayoutHost& host, LPCWSTR text, CBackgroundStyle& background, int* windowBorder,
                          bool* borderPresent) {
  *borderPresent = false;
  DomNode element = FirstNode(text, true);
  if (!element) return false;
  ElementReader reader(&host, element.get());
  if (!reader.HasAttributes()) return false;
  reader.Color(u"bgcolor", &background.bgcolor, &background, kSlotBgColor);
  if (const auto border = reader.Value(u"borderstyle")) {
    *borderPresent = true;
    WindowBorderWordToValue(*border, windowBorder);
  }
  reader.Color(u"bordercolor", &background.bordercolor, &background, kSlotBorderColor);
  reader.Boolean(u"backimage", &background.backimage);
  if (const auto path = reader.Value(u"imagepath")) background.SetImage(host.DownloadPicture(path->c_str()));
  reader.Align(u"align", &background.align);
  if (const auto rate = EitherOf(reader, u"alphablendrate", u"alpharate")) background.alpharate = core::WToI(rate->c_str());
  if (const auto flag = EitherOf(reader, u"transparent", u"trans")) {
    int value = 0;
    if (BooleanWord(*flag, &value)) background.transparent = value;
  }
  if (const auto colour = EitherOf(reader, u"transparentcolor", u"transcolor"))
    background.transcolor = common::ParseColor(colour->c_str(), 1);
  return !reader.Failed();
}

bool ReadMenuLayout(LPCWSTR text, std::vector<CMenuItem>& items) {
  DomNode root = FirstNode(text, false);
  if (!root) return false;
  DomNodeList children;
  long count = 0;
  if (!layout::ChildNodes(root.get(), std::addressof(children), &count)) return false;
  for (long i = 0; i < count; ++i) {
    DomNode child = layout::ItemAt(children.get(), i);
    CMenuItem item;
    if (!child || !ReadMenuItem(child.get(), item, 1)) return false;
    items.push_back(std::move(item));
  }
  return true;
}

bool ReadComboItemList(LPCWSTR text, std::vector<CComboItem>& items) {
  DomNode root = FirstNode(text, false);
  if (!root) return false;
  return layout::ReadComboItems(root.get(), items, true);
}

}  // namespace folio::mgrid
