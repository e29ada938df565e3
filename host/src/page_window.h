// The page's window (the browser's server window, "Internet Explorer_Server",
// inside its browser's window; or a window of its own): it lays the page
// out for its size (html/page_layout.h), draws it, scrolls when the page is
// larger than the window, and is the parent of the page's windowed
// controls, which it keeps at the boxes the layout gives their OBJECTs.
// Controls without a window are drawn into the page at their box. Its
// picture, with the controls' windows painted over it, is the page's
// screenshot.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi/surface.h"

#include "html/dom.h"
#include "html/page_layout.h"
#include "win/messages.h"

namespace folio::host {

// The window's size unless the command line gives one.
inline constexpr LONG kPageWidth = 1024;
inline constexpr LONG kPageHeight = 768;
// The tallest page a full-page screenshot takes.
inline constexpr LONG kLongestPage = 16384;

// Whether `window` is `ancestor` or lies in it: its children, and the
// pop-ups (a combo box's dropped list) of its windows by their owners.
bool WindowWithin(HWND window, HWND ancestor);
// The window `window` lies in, as WindowWithin goes up: its parent, else
// its owner; null at the top.
HWND WindowAround(HWND window);

// The page area of the page window made last (kPageWidth x kPageHeight, or
// the size `--size` gave): percentages of a size are taken from it.
SIZE PageArea();

// A control in the page, as the window keeps it at its OBJECT's box.
class PlacedControl {
 public:
  virtual html::Element& ElementOf() = 0;
  // Puts the control at `place` (window pixels), or hides it (null).
  virtual void MoveTo(const RECT* place) = 0;
  // Draws the control into `dc` at `box`, unless its window shows it.
  virtual void DrawInto(HDC dc, const RECT& box) = 0;

 protected:
  ~PlacedControl() = default;
};

// What the page's window asks of the page that shows its form fields in
// windows and takes the user's input.
class PageWindowListener {
 public:
  // The page was laid out anew: these are its form fields now.
  virtual void LaidOut(const std::vector<html::Element*>& fields) = 0;
  // Whether a window shows the field.
  virtual bool ShowsField(const html::Element& field) = 0;
  // A message of the page's window the listener may handle (its fields'
  // notifications, its own focus); true when it did, with the result.
  virtual bool PageMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;

 protected:
  ~PageWindowListener() = default;
};

class PageWindow final : public html::LayoutHost, public html::PageView {
 public:
  // The bytes of a picture or style sheet of the page; false when they
  // cannot be had.
  using Fetcher = std::function<bool(const std::u16string& url, std::string& bytes)>;
  // Hears what of the page the layout could not lay out as it is.
  using Teller = std::function<void(const std::string& what)>;

  // `document` must outlive the window. It is a child of `parent` (its
  // browser's window) filling it, or, without a parent, a window of its own
  // of `size`. The top page's window is the page area.
  PageWindow(html::Document& document, HWND parent = nullptr, SIZE size = {kPageWidth, kPageHeight},
             bool top = true, Fetcher fetch = {}, Teller tell = {});
  ~PageWindow() override;
  PageWindow(const PageWindow&) = delete;
  PageWindow& operator=(const PageWindow&) = delete;

  // Null when the window could not be made (the page runs on, windowless).
  HWND Handle() const { return m_hwnd; }
  // The page that shows its fields and takes its input (null: none).
  void SetListener(PageWindowListener* listener) { m_listener = listener; }
  // The element the window shows at its point `client`; null for none.
  html::Element* ElementAt(POINT client);

  // Where the control of an OBJECT goes that asks for `size`: the box the
  // layout gives the OBJECT, in window pixels.
  RECT Place(html::Element& element, SIZE size);
  // The control of an OBJECT, given a place of size `given`, asks for
  // `asked` itself: the sides that differ from what it was given (and those
  // it asked for before) are its own from now on, winning over the
  // OBJECT's, and the page is laid out again. False when that changes no
  // side it asked for: nothing changes.
  bool Resize(html::Element& element, SIZE given, SIZE asked);
  // The box the layout gives the OBJECT now (laid out again first when the
  // page changed), in window pixels; nothing when the page does not show it.
  std::optional<RECT> PlaceOf(const html::Element& element);
  // The control is active in place: it follows its OBJECT's box from now
  // on, until it is removed (closed). With `place`, it is put at its box
  // now (else it is there already).
  void AddControl(PlacedControl* control, bool place = false);
  void RemoveControl(PlacedControl* control);

  // Lays the page out again when the page model or the window's size
  // changed: the controls move to their new boxes, the scroll bars follow
  // the page's size, the window is repainted. True when it did.
  bool Relayout();
  // The laid-out page's size (at least the window's).
  SIZE PageSize();
  POINT ScrollPosition() const { return m_scroll; }
  // Scrolls the page so that its point `to` is at the window's top left
  // (as far as the page goes).
  void ScrollTo(POINT to);

  // Paints everything now and writes the window's picture as a PNG file;
  // with `fullPage` the whole page, however long, from its top.
  HRESULT SaveScreenshot(const std::string& path, bool fullPage = false);
  // The caret in the window's picture: left out, drawn, or drawn as it
  // blinks now (on and off, each for the caret blink time).
  enum class CaretShown { No, Steady, Blinking };
  // The window's picture with the pop-ups it shows (drop-down lists, tool
  // tips, dialogs) drawn over it at their places, and the caret of the
  // field or control that has one: after painting everything again
  // (`repaintAll`) or only what waits to be painted. Null without a window.
  std::shared_ptr<gdi::DrawingSurface> Picture(bool repaintAll, CaretShown caret = CaretShown::No);
  // Paints what waits to be painted in the window and its pop-ups, and
  // answers a number that changes whenever their picture may have changed
  // (drawn on, pop-ups shown, hidden or moved, the caret blinked or moved).
  std::uint64_t Repaint();

  // html::PageView: what scripts measure, laid out again first when the
  // page changed.
  std::optional<Box> BoxOf(const html::Element& element) override;
  SIZE AreaSize() override { return ClientSize(); }
  SIZE LaidOutSize() override { return PageSize(); }
  POINT PageScroll() override { return m_scroll; }
  void ScrollPageTo(POINT to) override { ScrollTo(to); }
  // The colours as last laid out: asked while the page's controls paint,
  // which must not lay the page out again.
  std::optional<Colors> ColorsOf(const html::Element& element) override { return m_layout.ElementColors(element); }

  // html::LayoutHost
  std::optional<SIZE> ControlSize(html::Element& object) override;
  AskedSize ControlAskedSize(html::Element& object) override;
  void DrawControl(html::Element& object, HDC dc, const RECT& box) override;
  bool Fetch(const std::u16string& url, std::string& bytes) override;
  bool ShowsField(const html::Element& field) override { return m_listener && m_listener->ShowsField(field); }
  void Tell(const std::string& what) override {
    if (m_tell) m_tell(what);
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void FollowSize();
  void Paint(HDC dc, const RECT& area);
  SIZE ClientSize() const;
  // What the window scrolls over: the page, or only the client area when
  // the body says scroll="no" (no bars; what lies beyond is cut).
  SIZE ScrolledSize();
  void UpdateScrollBars();
  void MoveControls();
  // The element's box in the last layout, in window pixels.
  std::optional<RECT> WindowBox(const html::Element& element) const;
  void OnScroll(int bar, WORD request);
  // The thread's caret where it shows in the window (window pixels): in a
  // visible window of the page or over it; nothing while it is hidden.
  std::optional<RECT> CaretPlace() const;

  html::Document& m_document;
  PageWindowListener* m_listener = nullptr;
  Fetcher m_fetch;
  Teller m_tell;
  html::PageLayout m_layout;
  HWND m_hwnd = nullptr;
  bool m_top;
  bool m_laying = false;  // in Relayout (sizes change under it)
  POINT m_scroll{0, 0};
  std::map<const html::Element*, SIZE> m_sizes;  // the sizes the controls asked for
  std::map<const html::Element*, AskedSize> m_asked;  // the sides they asked for themselves
  std::vector<PlacedControl*> m_controls;
  std::map<const PlacedControl*, std::optional<RECT>> m_places;  // where each control was put last
};

}  // namespace folio::host
