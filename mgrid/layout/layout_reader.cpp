// Reading the column layout: every COLUMN element of the document, in
// document order, into a column record. Attributes are asked for in a fixed
// order per element, so where two act on one field the later one wins.
#include "mgrid/layout/layout_reader.h"

#include <memory>
#include <string>

#include "core/bstr.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "layout_dom.h"
#include "mgrid/layout/layout_words.h"

namespace folio::mgrid {

namespace {

using layout::DomNode;
using layout::DomNodeList;
using layout::ElementReader;

bool IsNone(std::u16string_view text) { return core::WcsIEqualAscii(text, u"none"); }

common::CWideString Wide(std::u16string_view text) { return common::CWideString(text); }

// A text value that may be "@expression": the expression binds the slot.
// Answers whether it was an expression.
bool IsExpressionText(std::u16string_view text) { return !text.empty() && text[0] == u'@'; }

// A cell's edges, each within kMaxLayoutCoordinate of the origin: a layout
// that places a cell further out fails, so that no sum of positions and
// widths the view makes can overflow.
bool ReadPosition(ElementReader& reader, int* left, int* right, int* top, int* bottom, int* origleft, int* origright) {
  int l = 0, r = 0, t = 0, b = 0;
  const bool hasLeft = reader.Integer(u"left", &l);
  const bool hasRight = hasLeft && reader.Integer(u"right", &r);
  const bool hasTop = hasRight && reader.Integer(u"top", &t);
  const bool hasBottom = hasTop && reader.Integer(u"bottom", &b);
  if (!hasBottom) return false;
  for (int edge : {l, r, t, b})
    if (edge < -kMaxLayoutCoordinate || edge > kMaxLayoutCoordinate) return false;
  *left = *origleft = l;
  *right = *origright = r;
  *top = t;
  *bottom = b;
  return true;
}

// The TEXT and DISPLAYFORMAT children of a cell element. `setText` takes a
// literal text or the text of an expression binding.
template <class SetText>
bool ReadTextChildren(ElementReader& reader, IXMLDOMNode* node, CCellStyle& style, SetText setText) {
  DomNodeList children;
  long count = 0;
  if (!layout::ChildNodes(node, std::addressof(children), &count)) return false;
  for (long i = 0; i < count; ++i) {
    DomNode child = layout::ItemAt(children.get(), i);
    if (!child) continue;
    std::u16string content, name;
    if (!layout::NodeText(child.get(), &content)) return false;
    if (!layout::NodeName(child.get(), &name)) continue;
    if (name == u"TEXT") {
      setText(content);
    } else if (name == u"DISPLAYFORMAT") {
      if (!reader.Expression(content, style, kSlotDisplayFormat)) style.displayformat = Wide(content);
    }
  }
  return true;
}

bool ReadHeader(CLayoutHost& host, IXMLDOMNode* node, CMColumn& column) {
  ElementReader reader(&host, node);
  if (!ReadPosition(reader, &column.left, &column.right, &column.top, &column.bottom, &column.origleft,
                    &column.origright))
    return false;
  reader.Boolean(u"fix", &column.fix);
  auto setText = [&](std::u16string_view text) {
    if (!reader.Expression(text, column, kSlotText)) column.SetText(Wide(text));
  };
  if (const auto text = reader.Value(u"text")) setText(*text);
  reader.CommonStyle(column, &column.cursor);
  if (const auto path = reader.Value(u"imagepath")) {
    if (path->empty()) return false;
    column.imagepath = Wide(*path);
    column.image = host.DownloadPicture(column.imagepath);
    if (column.image) host.KeepPicture(column.image);
    if (!(column.imagemode & (kImagePlaced | kImageStretched))) column.imagemode = kImagePlaced | kImageTransparent;
  }
  if (const auto type = reader.Value(u"imagetype"); type && !column.imagepath.IsEmpty() && *type == u"stretch")
    column.imagemode = kImageStretched | kImageTransparent;
  reader.Boolean(u"check", &column.check);
  if (reader.Failed()) return false;
  return ReadTextChildren(reader, node, column, setText);
}

bool ReadView(CLayoutHost& host, IXMLDOMNode* node, CViewCell& view) {
  ElementReader reader(&host, node);
  if (!ReadPosition(reader, &view.left, &view.right, &view.top, &view.bottom, &view.origleft, &view.origright))
    return false;
  // An expression keeps its whole text, "@" included, beside the binding.
  auto setText = [&](std::u16string_view text) {
    if (IsExpressionText(text)) {
      view.SetExpressionText(Wide(text));
      reader.Expression(text, view, kSlotText);
    } else {
      view.SetText(Wide(text));
    }
  };
  if (const auto text = reader.Value(u"text")) setText(*text);
  reader.CommonStyle(view, &view.cursor);
  if (const auto sort = reader.Value(u"sort")) view.sort = core::WcsIEqualAscii(*sort, u"true") ? 1 : 0;
  if (reader.Failed()) return false;
  return ReadTextChildren(reader, node, view, setText);
}

bool ReadTextCell(CLayoutHost& host, IXMLDOMNode* node, CTextCell& cell, bool keepExpressionText, int* level) {
  ElementReader reader(&host, node);
  auto setText = [&](std::u16string_view text) {
    if (IsExpressionText(text)) {
      if (keepExpressionText) cell.SetExpressionText(Wide(text));
      reader.Expression(text, cell, kSlotText);
    } else {
      cell.SetText(Wide(text));
    }
  };
  if (const auto text = reader.Value(u"text")) setText(*text);
  if (level) reader.Integer(u"level", level);
  reader.CommonStyle(cell, nullptr);
  if (reader.Failed()) return false;
  return ReadTextChildren(reader, node, cell, setText);
}

bool ReadSuppress(IXMLDOMNode* node, std::vector<CSuppressRef>& suppress) {
  DomNodeList children;
  long count = 0;
  if (!layout::ChildNodes(node, std::addressof(children), &count)) return false;
  for (long i = 0; i < count; ++i) {
    DomNode child = layout::ItemAt(children.get(), i);
    std::u16string name, content;
    if (!child || !layout::NodeName(child.get(), &name)) return false;
    if (name != u"REFCOLID" && name != u"REFERENCECOLUMNID") continue;
    if (!layout::NodeText(child.get(), &content)) return false;
    suppress.push_back({Wide(content)});
  }
  return true;
}

struct WordValue {
  std::u16string_view word;
  int value;
};

template <size_t N>
void ReadWord(ElementReader& reader, const char16_t* name, const WordValue (&table)[N], int* value) {
  const auto text = reader.Value(name);
  if (!text) return;
  for (const WordValue& entry : table) {
    if (core::WcsIEqualAscii(*text, entry.word)) {
      *value = entry.value;
      return;
    }
  }
}

constexpr WordValue kChildTypes[] = {{u"none", kChildNone},   {u"edit", kChildEdit},   {u"combo", kChildCombo},
                                     {u"lookup", kChildLookup}, {u"check", kChildCheck}, {u"image", kChildImage},
                                     {u"radio", kChildRadio}, {u"bar", kChildBar}};
constexpr WordValue kSubtypes[] = {{u"popup", kSubtypePopup}, {u"popupfix", kSubtypePopupFix}};
constexpr WordValue kImeWords[] = {{u"native", 1}, {u"english", 2}, {u"none", 0}};
constexpr WordValue kBarAligns[] = {{u"none", 0}, {u"left", 1}, {u"right", 4}, {u"top", 8}, {u"bottom", 32}};

void ReadNoneText(ElementReader& reader, const char16_t* name, common::CWideString* value) {
  if (const auto text = reader.Value(name)) *value = IsNone(*text) ? common::CWideString() : Wide(*text);
}

}  // namespace

int InputTypeOf(std::u16string_view text) {
  std::u16string words;
  for (char16_t c : text)
    if (c != u' ' && c != u'\t') words.push_back(c);
  int value = 0;
  size_t start = 0;
  for (;;) {
    const size_t comma = words.find(u',', start);
    const std::u16string_view word = std::u16string_view(words).substr(start, comma - start);
    if (core::WcsIEqualAscii(word, u"num") || core::WcsIEqualAscii(word, u"numeric"))
      value |= kInputNumeric;
    else if (core::WcsIEqualAscii(word, u"upper"))
      value |= kInputUpper;
    else if (core::WcsIEqualAscii(word, u"lower"))
      value |= kInputLower;
    else if (core::WcsIEqualAscii(word, u"pass") || core::WcsIEqualAscii(word, u"password"))
      value |= kInputPassword;
    if (comma == std::u16string::npos) return value;
    start = comma + 1;
  }
}

bool layout::ReadComboItems(IXMLDOMNode* node, std::vector<CComboItem>& items, bool needChildren) {
  DomNodeList children;
  long count = 0;
  if (!layout::ChildNodes(node, std::addressof(children), &count)) return !needChildren;
  for (long i = 0; i < count; ++i) {
    DomNode child = layout::ItemAt(children.get(), i);
    if (!child) continue;
    ElementReader reader(nullptr, child.get());
    std::u16string name;
    if (!reader.HasAttributes() || !layout::NodeName(child.get(), &name) || name != u"COMBOITEM") continue;
    CComboItem item;
    reader.Text(u"code", &item.code);
    reader.Text(u"text", &item.text);
    if (reader.Failed()) return false;
    items.push_back(std::move(item));
  }
  return true;
}

namespace {

bool ReadChild(CLayoutHost& host, IXMLDOMNode* node, CChildInfo& child) {
  ElementReader reader(&host, node);
  ReadWord(reader, u"type", kChildTypes, &child.type);
  if (const auto type = reader.Value(u"type")) {
    if (core::WcsIEqualAscii(*type, u"check")) {
      child.checkimages[0] = host.GetGridPicture(kPictureChecked);
      child.checkimages[1] = host.GetGridPicture(kPictureUnchecked);
    } else if (core::WcsIEqualAscii(*type, u"radio")) {
      child.radioimages[0] = host.GetGridPicture(kPictureRadioOn);
      child.radioimages[1] = host.GetGridPicture(kPictureRadioOff);
    }
  }
  ReadNoneText(reader, u"checktext", &child.checktext);
  ReadNoneText(reader, u"radiotext", &child.radiotext);
  ReadWord(reader, u"subtype", kSubtypes, &child.subtype);
  reader.Integer(u"limitlength", &child.limitlength);
  if (const auto text = reader.Value(u"inputtype")) child.inputtype = InputTypeOf(*text);
  ReadWord(reader, u"ime", kImeWords, &child.ime);
  reader.Boolean(u"select", &child.select);
  reader.Integer(u"decimal", &child.decimal);
  reader.Integer(u"showitemcount", &child.showitemcount);
  if (reader.Text(u"lookupdataid", &child.lookupdataid)) {
    if (com::ComPtr<IDataSet> dataSet = host.FindDataSetById(child.lookupdataid)) child.SetLookupDataSet(dataSet.get());
  }
  reader.Text(u"lookupcode", &child.lookupcode);
  reader.Text(u"lookuptext", &child.lookuptext);
  if (const auto editable = reader.Value(u"editable"); editable && !reader.Expression(*editable, child, kSlotText))
    child.SetEditable(Wide(*editable));
  reader.Integer(u"min", &child.min);
  reader.Integer(u"max", &child.max);
  ReadWord(reader, u"align", kBarAligns, &child.align);
  reader.Color(u"bgcolor", &child.bgcolor);
  reader.Color(u"color", &child.color);
  if (const auto text = reader.Value(u"text")) {
    if (IsExpressionText(*text)) {
      child.text = Wide(*text);
      reader.Expression(*text, child, kSlotText);
    } else {
      child.text = IsNone(*text) ? common::CWideString() : Wide(*text);
    }
  }
  if (reader.Failed()) return false;
  return layout::ReadComboItems(node, child.comboitems, false);
}

bool ReadTree(CLayoutHost& host, IXMLDOMNode* node) {
  ElementReader reader(&host, node);
  CTreeSettings& tree = host.GetTreeSettings();
  int value = 0;
  if (reader.Integer(u"type", &value) && value >= CTreeSettings::kPlain && value <= CTreeSettings::kLevel)
    tree.type = value;
  reader.Boolean(u"expand", &tree.expand);
  reader.Text(u"levelcolumn", &tree.levelcolumn);
  reader.Boolean(u"hasline", &tree.hasline);
  if (reader.Integer(u"indentwidth", &value) && value > 0) tree.indentwidth = value;
  if (reader.Integer(u"thumbsize", &value) && value > 0) tree.thumbsize = value;
  if (reader.Integer(u"iconsize", &value) && value > 0) tree.iconsize = value;
  reader.Text(u"imageccolumn", &tree.imageccolumn);
  reader.Text(u"imageecolumn", &tree.imageecolumn);
  return !reader.Failed();
}

bool ReadColumnElement(CLayoutHost& host, IXMLDOMNode* node, CMColumn& column) {
  ElementReader reader(&host, node);
  if (!reader.HasAttributes() || !reader.Text(u"id", &column.id)) return false;
  if (!reader.Text(u"referencecolumnid", &column.referencecolumnid))
    reader.Text(u"refcolid", &column.referencecolumnid);
  reader.Boolean(u"view", &column.visible);
  reader.Text(u"xl_cellformat", &column.xl_cellformat);
  reader.Integer(u"index", &column.index);
  if (reader.Failed()) return false;

  DomNodeList children;
  long count = 0;
  if (!layout::ChildNodes(node, std::addressof(children), &count)) return false;
  for (long i = 0; i < count; ++i) {
    DomNode child = layout::ItemAt(children.get(), i);
    std::u16string name;
    // Only elements belong directly inside a column: text, a comment or a
    // processing instruction there fails the layout.
    if (!child || !layout::IsElement(child.get()) || !layout::NodeName(child.get(), &name)) return false;
    bool ok = true;
    if (name == u"HEADER") {
      ok = ReadHeader(host, child.get(), column);
    } else if (name == u"VIEW") {
      ok = ReadView(host, child.get(), column.view);
    } else if (name == u"VIEWSUMMARY") {
      ok = ReadTextCell(host, child.get(), column.summary, true, nullptr);
    } else if (name == u"GROUP") {
      CGroupCell group;
      ok = ReadTextCell(host, child.get(), group, false, &group.level);
      if (ok) column.groups.push_back(group);
    } else if (name == u"SUPPRESS") {
      ok = ReadSuppress(child.get(), column.suppress);
    } else if (name == u"CHILD") {
      ok = ReadChild(host, child.get(), column.child);
    } else if (name == u"TREE") {
      column.tree = 1;
      ok = ReadTree(host, child.get());
    }
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool ReadColumnLayout(CLayoutHost& host, LPCWSTR text, std::vector<CMColumn>& columns) {
  layout::DomDocument document;
  if (!layout::LoadLayoutDocument(text ? std::u16string_view(text) : std::u16string_view(), true, std::addressof(document)))
    return false;
  DomNodeList list;
  if (FAILED(document->getElementsByTagName(core::Bstr(u"COLUMN"), &list)) || !list) return false;
  LONG count = 0;
  if (FAILED(list->get_length(&count))) return false;
  for (LONG i = 0; i < count; ++i) {
    DomNode node = layout::ItemAt(list.get(), i);
    if (!node) return false;
    CMColumn column;
    if (!ReadColumnElement(host, node.get(), column)) return false;
    columns.push_back(column);
  }
  return true;
}

}  // namespace folio::mgrid
