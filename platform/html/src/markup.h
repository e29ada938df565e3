// Elements written back as HTML text: what innerHTML and outerHTML answer,
// and what the layout engine reads of the page model.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "html/dom.h"

namespace folio::html {

class MarkupWriter {
 public:
  virtual ~MarkupWriter() = default;
  // The element with its attributes and content.
  void WriteElement(const Element& element, std::u16string& out);
  // What is below the element, in order.
  void WriteChildren(const Element& element, std::u16string& out);

 protected:
  // The deepest an element is written nested (the elements above it): the
  // elements below one at that depth are written after one another as its
  // children, each with its text, in their order (as the parser keeps a
  // page nested too deep).
  virtual size_t MostDepth() const { return std::numeric_limits<size_t>::max(); }
  // Elements were below `deepest`, at the deepest depth, and were written
  // so.
  virtual void WroteBelowDeepest(const Element& /*deepest*/) {}
  // Writes the element its own way and answers true (the layout writes the
  // boxes it draws itself as empty elements); false writes it as it is.
  virtual bool WriteReplaced(const Element& /*element*/, std::u16string& /*out*/) { return false; }
  // Whether the element is written at all.
  virtual bool Written(const Element& /*element*/) { return true; }
  // Style declarations written before the element's own style (which wins).
  virtual std::u16string HintedStyle(const Element& /*element*/) { return {}; }
  // Writes a text child of `parent` its own way and answers true; false
  // writes it as it is.
  virtual bool WriteText(const Element& /*parent*/, const std::u16string& /*text*/, std::u16string& /*out*/) {
    return false;
  }
  // Whether an attribute (the element's `index`th) is written.
  virtual bool WrittenAttribute(const Element& /*element*/, const Attribute& /*attribute*/, size_t /*index*/) {
    return true;
  }
  // Attributes of the writer's own, written after the element's.
  virtual void WriteOwnAttributes(const Element& /*element*/, std::u16string& /*out*/) {}
  // Helpers for WriteReplaced. `over`: style declarations written after
  // the element's own style (they win over it).
  void WriteStartTag(const Element& element, std::u16string& out, bool skipSrc, std::u16string_view over = {});
  static void WriteAttribute(std::u16string_view name, std::u16string_view value, std::u16string& out);

 private:
  // The element written, at the depth of `depth` elements above it.
  void WriteElement(const Element& element, std::u16string& out, size_t depth);
  void WriteChildren(const Element& element, std::u16string& out, size_t depth);
  // What is below an element at the deepest depth: each element, with its
  // text, after the one before it.
  void WriteBelowDeepest(const Element& element, std::u16string& out);
  // The element's texts, written its way.
  void WriteTexts(const Element& element, std::u16string& out);
};

// Elements that have no content and no end tag (BR, IMG, INPUT, ...).
bool IsVoidElement(std::u16string_view tag);

}  // namespace folio::html
