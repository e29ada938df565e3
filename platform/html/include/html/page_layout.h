// Pages laid out and drawn as a browser does. The page model is read by the
// layout engine (litehtml) as HTML text, laid out for the width of the
// page's window with the page's styles over the browser's own, and drawn
// through the drawing layer: text in the fonts the page names, backgrounds,
// borders, list markers and images. An OBJECT whose control was made (an
// IFRAME's browser is one) and a form field are boxes of their own size in
// the flow; the layout finds their place, draws the fields, and has its
// host draw the controls that have no window. Every element's box is kept
// for what scripts measure (ElementBox).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/gdi_types.h"
#include "html/dom.h"

namespace folio::html {

// A style may name any length; the edges of every box the layout places or
// draws are kept within this many pixels of the origin, as the system's
// drawing coordinates are, so that a box's width and its moves by a scroll
// are always sums an int holds.
inline constexpr LONG kPageCoordinateLimit = 1 << 27;

// What the layout asks of the program that shows the page.
class LayoutHost {
 public:
  virtual ~LayoutHost() = default;
  // The size the control of an OBJECT asks for (its extent, in pixels);
  // nothing while the OBJECT has no control (it then shows what it holds).
  // When this or ControlAskedSize answers otherwise, the host calls the
  // layout's Invalidate: the page model did not change.
  virtual std::optional<SIZE> ControlSize(Element& object) = 0;
  // The sides of its box the control of an OBJECT asked for itself: they
  // win over the OBJECT's own width and height.
  struct AskedSize {
    std::optional<LONG> width, height;
  };
  virtual AskedSize ControlAskedSize(Element& /*object*/) { return {}; }
  // Draws the control of an OBJECT into `dc` at `box`, unless a window of
  // its own shows it.
  virtual void DrawControl(Element& object, HDC dc, const RECT& box) = 0;
  // The bytes of a picture or style sheet the page names (an absolute
  // URL); false when they cannot be had.
  virtual bool Fetch(const std::u16string& url, std::string& bytes) = 0;
  // Whether a window of the host shows the form field (the layout then
  // only keeps its place).
  virtual bool ShowsField(const Element& /*field*/) { return false; }
  // What of the page the layout cannot lay out as it is, and how it lays
  // it out instead: told once a layout (of the page's lifetime).
  virtual void Tell(const std::string& /*what*/) {}
};

// The deepest elements are laid out nested (the elements above them): those
// below an element at this depth are laid out after one another as its
// children, in their order (the engine lays nested elements out by
// recursion; the parser keeps no deeper page, but scripts can make one).
inline constexpr size_t kMostLaidOutDepth = 512;

class PageLayout {
 public:
  // `document` and `host` must outlive the layout.
  PageLayout(Document& document, LayoutHost& host);
  ~PageLayout();
  PageLayout(const PageLayout&) = delete;
  PageLayout& operator=(const PageLayout&) = delete;

  // Lays the page out for a window of `viewport` when the page model
  // changed (Document::Changes) or the size did since the last time, or it
  // was invalidated; true when it did.
  bool Update(SIZE viewport);
  // Forgets the last layout: the next Update lays out anew (a control's
  // size changed).
  void Invalidate();
  // The size of the laid-out page, at least that of the window.
  SIZE PageSize() const;
  // The box of an OBJECT's control or of a form field, in page pixels;
  // nothing when it is not shown (hidden, or not laid out).
  std::optional<RECT> BoxOf(const Element& element) const;
  // The form fields laid out (shown or not), in document order.
  std::vector<Element*> Fields() const;
  // The element the page shows at a point (page pixels): the innermost,
  // the one on top where boxes overlap; null where the page shows none.
  Element* ElementAt(POINT point) const;
  // The boxes of any element of the page as last laid out; nothing when it
  // is not shown (it or an element above it is display: none) or was not
  // laid out.
  std::optional<PageView::Box> ElementBox(const Element& element) const;
  // The colours of an element as last laid out (PageView::ColorsOf).
  std::optional<PageView::Colors> ElementColors(const Element& element) const;
  // Draws the page into `dc`: the page's point `scroll` at the DC's 0,0,
  // only what lies in `clip` (DC pixels).
  void Draw(HDC dc, POINT scroll, const RECT& clip);

  struct State;

 private:
  std::unique_ptr<State> m_state;
};

}  // namespace folio::html
