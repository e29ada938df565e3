// Writing one change into the stored column layout, so that the next
// reading of the text (every rebuild reads it again) keeps the change.
#include "mgrid/layout/layout_rewrite.h"

#include <array>
#include <memory>
#include <string>

#include "core/bstr.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "layout_dom.h"
#include "mgrid/layout/item_layouts.h"
#include "mgrid/layout/layout_reader.h"
#include "mgrid/text_helpers.h"

namespace folio::mgrid {

namespace {

using layout::DomDocument;
using layout::DomNode;
using layout::DomNodeList;

constexpr std::array<std::u16string_view, 5> kColumnAttributes = {u"refcolid", u"referencecolumnid", u"xl_cellformat",
                                                                   u"view", u"index"};
// Attributes the reader takes as "true"/"false" only.
constexpr std::array<std::u16string_view, 7> kFlagAttributes = {u"view", u"fix",     u"check", u"sort",
                                                                u"select", u"hasline", u"expand"};

template <size_t N>
bool OneOf(const std::array<std::u16string_view, N>& names, std::u16string_view name) {
  for (std::u16string_view entry : names)
    if (entry == name) return true;
  return false;
}

std::u16string_view View(LPCWSTR text) { return text ? std::u16string_view(text) : std::u16string_view(); }

// The value as the reader reads it back; nothing for a type that has no text.
std::optional<std::u16string> ValueText(const VARIANT& value, bool flag) {
  switch (value.vt) {
    case VT_BOOL: return std::u16string(value.boolVal ? u"true" : u"false");
    case VT_I4:
      if (flag) return std::u16string(value.lVal ? u"true" : u"false");
      return core::FormatInt(value.lVal);
    case VT_BSTR: return std::u16string(value.bstrVal ? value.bstrVal : u"", SysStringLen(value.bstrVal));
    default: {
      core::Variant text;
      if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)) || text.vt != VT_BSTR) return std::nullopt;
      return std::u16string(text.bstrVal ? text.bstrVal : u"", SysStringLen(text.bstrVal));
    }
  }
}

bool SetAttribute(IXMLDOMDocument* document, IXMLDOMNode* element, std::u16string_view name,
                  std::u16string_view value) {
  com::ComPtr<IXMLDOMNamedNodeMap> attributes;
  if (FAILED(element->get_attributes(&attributes)) || !attributes) return false;
  const core::Variant text(value);
  DomNode existing;
  if (SUCCEEDED(attributes->getNamedItem(core::Bstr(name), &existing)) && existing)
    return SUCCEEDED(existing->put_nodeValue(text));
  com::ComPtr<IXMLDOMAttribute> attribute;
  if (FAILED(document->createAttribute(core::Bstr(name), &attribute)) || !attribute) return false;
  if (FAILED(attribute->put_nodeValue(text))) return false;
  DomNode added;
  return SUCCEEDED(attributes->setNamedItem(attribute.get(), &added));
}

std::optional<std::u16string> AttributeOf(IXMLDOMNode* element, const char16_t* name) {
  com::ComPtr<IXMLDOMNamedNodeMap> attributes;
  if (FAILED(element->get_attributes(&attributes)) || !attributes) return std::nullopt;
  DomNode item;
  core::Variant value;
  if (FAILED(attributes->getNamedItem(core::Bstr(name), &item)) || !item || FAILED(item->get_nodeValue(&value)) ||
      value.vt != VT_BSTR)
    return std::nullopt;
  return std::u16string(value.bstrVal ? value.bstrVal : u"", SysStringLen(value.bstrVal));
}

DomNode AppendElement(IXMLDOMDocument* document, IXMLDOMNode* parent, std::u16string_view name) {
  com::ComPtr<IXMLDOMElement> element;
  if (FAILED(document->createElement(core::Bstr(name), &element)) || !element) return {};
  DomNode added;
  if (FAILED(parent->appendChild(element.get(), &added))) return {};
  return added;
}

// Removes the children of the names, then appends one child per entry,
// each with its attributes.
struct NewChild {
  std::vector<std::pair<std::u16string_view, std::u16string>> attributes;
  std::u16string content;
};

bool ReplaceChildren(IXMLDOMDocument* document, IXMLDOMNode* parent, std::initializer_list<std::u16string_view> old,
                     std::u16string_view name, const std::vector<NewChild>& entries) {
  DomNodeList children;
  long count = 0;
  if (!layout::ChildNodes(parent, std::addressof(children), &count)) return false;
  std::vector<DomNode> doomed;
  for (long i = 0; i < count; ++i) {
    DomNode child = layout::ItemAt(children.get(), i);
    std::u16string childName;
    if (!child || !layout::IsElement(child.get()) || !layout::NodeName(child.get(), &childName)) continue;
    for (std::u16string_view o : old)
      if (childName == o) doomed.push_back(child);
  }
  for (DomNode& child : doomed) {
    DomNode removed;
    if (FAILED(parent->removeChild(child.get(), &removed))) return false;
  }
  for (const NewChild& entry : entries) {
    DomNode element = AppendElement(document, parent, name);
    if (!element) return false;
    for (const auto& [attribute, value] : entry.attributes)
      if (!SetAttribute(document, element.get(), attribute, value)) return false;
    if (!entry.content.empty() && FAILED(element->put_text(core::Bstr(entry.content)))) return false;
  }
  return true;
}

// What a section element receives.
class SectionChange {
 public:
  SectionChange(const LayoutAddress& address, std::u16string value) : m_address(address), m_value(std::move(value)) {}

  // Prepared once: the entries of a list value; false when the list text
  // cannot be read.
  bool Prepare() {
    const std::u16string_view key = View(m_address.key);
    if (key == u"<SUPPRESS>") {
      common::CTextArray ids;
      SplitText(ids, m_value.c_str(), u",", u" \t\r\n", 0);
      for (int i = 0; i < ids.GetCount(); ++i) {
        LPCWSTR id = ids.GetAt(i);
        if (id && *id) m_entries.push_back({{}, id});
      }
      m_list = kSuppressList;
    } else if (key == u"<CHILD>" && View(m_address.attribute) == u"comboitemlist") {
      std::vector<CComboItem> items;
      if (!ReadComboItemList(m_value.c_str(), items)) return false;
      for (const CComboItem& item : items)
        m_entries.push_back({{{u"code", std::u16string(item.code.view())}, {u"text", std::u16string(item.text.view())}}, {}});
      m_list = kComboList;
    }
    return true;
  }

  bool Matches(IXMLDOMNode* element) const {
    if (View(m_address.key) != u"<GROUP>") return true;
    const auto level = AttributeOf(element, u"level");
    return (level ? core::WToI(level->c_str()) : 0) == m_address.groupLevel;
  }

  bool Apply(IXMLDOMDocument* document, IXMLDOMNode* element) const {
    switch (m_list) {
      case kSuppressList: return ReplaceChildren(document, element, {u"REFCOLID", u"REFERENCECOLUMNID"}, u"REFCOLID", m_entries);
      case kComboList: return ReplaceChildren(document, element, {u"COMBOITEM"}, u"COMBOITEM", m_entries);
      default: return SetAttribute(document, element, View(m_address.attribute), m_value);
    }
  }

  // A new section element: a new GROUP carries its level.
  bool Initialise(IXMLDOMDocument* document, IXMLDOMNode* element) const {
    if (View(m_address.key) != u"<GROUP>") return true;
    return SetAttribute(document, element, u"level", core::FormatInt(m_address.groupLevel));
  }

 private:
  enum List { kNoList, kSuppressList, kComboList };
  const LayoutAddress& m_address;
  std::u16string m_value;
  std::vector<NewChild> m_entries;
  List m_list = kNoList;
};

bool ChangeSections(IXMLDOMDocument* document, IXMLDOMNode* column, const SectionChange& change,
                    std::u16string_view key) {
  DomNodeList children;
  long count = 0;
  if (!layout::ChildNodes(column, std::addressof(children), &count)) return false;
  bool matched = false;
  for (long i = 0; i < count; ++i) {
    DomNode child = layout::ItemAt(children.get(), i);
    std::u16string name;
    if (!child || !layout::IsElement(child.get()) || !layout::NodeName(child.get(), &name)) continue;
    if (u"<" + name + u">" != key || !change.Matches(child.get())) continue;
    if (!change.Apply(document, child.get())) return false;
    matched = true;
  }
  if (matched) return true;

  // The element's name is the key's letters ("<HEADER>" gives "HEADER").
  const std::string ansiKey = core::ToNarrow(key, CP_THREAD_ACP);
  std::unique_ptr<char, void (*)(char*)> letters(TxtKeepLettersA(ansiKey.c_str()), TxtFreeNew);
  const std::u16string name = core::ToWide(letters ? letters.get() : "", CP_THREAD_ACP);
  DomNode element = AppendElement(document, column, name);
  if (!element || !change.Initialise(document, element.get())) return false;
  if (!layout::ChildNodes(column, std::addressof(children), &count)) return false;
  for (long i = 0; i < count; ++i) {
    DomNode child = layout::ItemAt(children.get(), i);
    std::u16string childName;
    if (!child || !layout::IsElement(child.get()) || !layout::NodeName(child.get(), &childName)) continue;
    if (childName == name && change.Matches(child.get()) && !change.Apply(document, child.get())) return false;
  }
  return true;
}

}  // namespace

bool SetColumnLayoutAttribute(std::u16string* text, const LayoutAddress& address, const VARIANT& value) {
  DomDocument document;
  if (!layout::LoadLayoutDocument(*text, true, std::addressof(document))) return false;
  DomNodeList columns;
  if (FAILED(document->getElementsByTagName(core::Bstr(u"COLUMN"), &columns)) || !columns) return false;
  LONG count = 0;
  if (FAILED(columns->get_length(&count))) return false;

  const std::u16string_view key = View(address.key);
  const bool columnAttribute = OneOf(kColumnAttributes, key);
  const std::u16string_view attribute = columnAttribute ? key : View(address.attribute);
  const auto valueText = ValueText(value, OneOf(kFlagAttributes, attribute));
  if (!valueText) return false;
  SectionChange change(address, *valueText);
  if (!columnAttribute && !change.Prepare()) return false;

  for (LONG i = 0; i < count; ++i) {
    DomNode column = layout::ItemAt(columns.get(), i);
    if (!column) return false;
    const auto id = AttributeOf(column.get(), u"id");
    if (!id) return false;
    if (*id != View(address.columnId)) continue;
    const bool done = columnAttribute ? SetAttribute(document.get(), column.get(), key, *valueText)
                                      : ChangeSections(document.get(), column.get(), change, key);
    if (!done) return false;
  }
  core::Bstr xml;
  if (FAILED(document->get_xml(&xml))) return false;
  *text = xml.view();
  return true;
}

int SplitText(common::CTextArray& pieces, LPCWSTR text, LPCWSTR separator, LPCWSTR trimSet, WCHAR escape) {
  pieces.RemoveAll();
  std::u16string rest(View(text));
  const std::u16string_view sep = View(separator);
  const std::u16string_view trim = View(trimSet);
  for (;;) {
    size_t found = sep.empty() ? std::u16string::npos : rest.find(sep);
    while (found != std::u16string::npos && escape && found > 0 && rest[found - 1] == escape) {
      rest.erase(found - 1, 1);
      found = rest.find(sep, found - 1 + sep.size());
    }
    std::u16string_view piece = std::u16string_view(rest).substr(0, found);
    while (!piece.empty() && trim.find(piece.front()) != std::u16string_view::npos) piece.remove_prefix(1);
    while (!piece.empty() && trim.find(piece.back()) != std::u16string_view::npos) piece.remove_suffix(1);
    pieces.Add(std::u16string(piece).c_str());
    if (found == std::u16string::npos) return pieces.GetCount();
    rest.erase(0, found + sep.size());
  }
}

}  // namespace folio::mgrid
