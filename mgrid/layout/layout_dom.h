// What every layout reader of the grid does with its XML document: load a
// text, walk nodes, read attributes by the value kinds of the layout
// language. Internal to the layout readers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/ptr.h"
#include "mgrid/layout/layout_reader.h"
#include "xml/msxml.h"

namespace folio::mgrid::layout {

using DomDocument = com::ComPtr<IXMLDOMDocument2>;
using DomNode = com::ComPtr<IXMLDOMNode>;
using DomNodeList = com::ComPtr<IXMLDOMNodeList>;

// A new document with the text loaded (cleaned first when asked); false
// when the document cannot be made or the text does not load.
bool LoadLayoutDocument(std::u16string_view text, bool clean, DomDocument* document);

// The child nodes of a node and their count; false when they cannot be had.
bool ChildNodes(IXMLDOMNode* node, DomNodeList* list, long* count);
DomNode ItemAt(IXMLDOMNodeList* list, long index);
bool NodeName(IXMLDOMNode* node, std::u16string* name);
bool NodeText(IXMLDOMNode* node, std::u16string* text);
bool IsElement(IXMLDOMNode* node);

// Appends the COMBOITEM children of a node ({code, text}); other names and
// nodes without attributes (text between the items) are skipped. False when
// an attribute cannot be read, or when needChildren is set and the child
// list cannot be had.
bool ReadComboItems(IXMLDOMNode* node, std::vector<CComboItem>& items, bool needChildren);

// The attributes of one element, read by kind. A present attribute whose
// value cannot be read marks the reading failed (Failed()); absent ones are
// skipped.
class ElementReader {
 public:
  // Without a host, no value is an expression and the font name is taken in
  // the system ANSI code page.
  ElementReader(CLayoutHost* host, IXMLDOMNode* node);
  // The node has an attribute map.
  bool HasAttributes() const { return static_cast<bool>(m_attributes); }
  bool Failed() const { return m_failed; }
  void Fail() { m_failed = true; }

  std::optional<std::u16string> Value(const char16_t* name);
  // Whether the attribute was present (and then read).
  bool Integer(const char16_t* name, int* value);
  // "true" 1, "false" 0; another text leaves the value.
  void Boolean(const char16_t* name, BOOL* value);
  bool Text(const char16_t* name, common::CWideString* value);
  // A colour; with a slot, "@..." binds the style's slot instead.
  void Color(const char16_t* name, COLORREF* value, CCellStyle* style = nullptr, int slot = -1);
  // The style attributes shared by the cell elements, in their order of
  // reading; `cursor` null for the elements that have none.
  void CommonStyle(CCellStyle& style, int* cursor);
  // The indicator's and the background's alignment word.
  void Align(const char16_t* name, int* value);
  void BorderStyle(CCellStyle& style);
  void FontStyle(CCellStyle& style);
  void FontSize(CCellStyle& style);
  void FontName(CCellStyle& style);

  // Compiles the text after a leading "@" into the style's slot; false for
  // a text without "@" (a failed compilation is the host's to report and
  // still answers true: the attribute keeps what it had).
  bool Expression(std::u16string_view value, CCellStyle& style, int slot);

 private:
  CLayoutHost* m_host;
  com::ComPtr<IXMLDOMNamedNodeMap> m_attributes;
  bool m_failed = false;
};

}  // namespace folio::mgrid::layout
