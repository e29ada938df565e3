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

class PageWindow final : public html::LayoutHost, public html::PageView {
 public:
  // The bytes of a picture or style sheet of the page; false when they
  // cannot be had.
  using Fetcher = std::function<bool(const std::u16string& url, std::string& bytes)>;

  // `document` must outlive the window. It is a child of `parent` (its
  // browser's window) filling it, or, without a parent, a window of its own
  // of `size`. The top page's window is the page area.
  PageWindow(html::Document& document, HWND parent = nullptr, SIZE size = {kPageWidth, kPageHeight},
             bool top = true, Fetcher fetch = {});
  ~PageWindow() override;
  PageWindow(const PageWindow&) = delete;
  PageWindow& operator=(const PageWindow&) = delete;

  // Null when the window could not be made (the page runs on, windowless).
  HWND Handle() const { return m_hwnd; }

  // Where the control of an OBJECT goes that asks for `size`: the box the
  // layout gives the OBJECT, in window pixels.
  RECT Place(html::Element& element, SIZE size);
  // The control is active in place: it follows its OBJECT's box from now
  // on, until it is removed (closed).
  void AddControl(PlacedControl* control);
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
  // The window's picture with the pop-ups it shows (drop-down lists, tool
  // tips, dialogs) drawn over it at their places: after painting everything
  // again (`repaintAll`) or only what waits to be painted. Null without a
  // window.
  std::shared_ptr<gdi::DrawingSurface> Picture(bool repaintAll);
  // Paints what waits to be painted in the window and its pop-ups, and
  // answers a number that changes whenever their picture may have changed
  // (drawn on, pop-ups shown, hidden or moved).
  std::uint64_t Repaint();

  // html::PageView: what scripts measure, laid out again first when the
  // page changed.
  std::optional<Box> BoxOf(const html::Element& element) override;
  SIZE AreaSize() override { return ClientSize(); }
  SIZE LaidOutSize() override { return PageSize(); }
  POINT PageScroll() override { return m_scroll; }
  void ScrollPageTo(POINT to) override { ScrollTo(to); }

  // html::LayoutHost
  std::optional<SIZE> ControlSize(html::Element& object) override;
  void DrawControl(html::Element& object, HDC dc, const RECT& box) override;
  bool Fetch(const std::u16string& url, std::string& bytes) override;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void FollowSize();
  void Paint(HDC dc, const RECT& area);
  SIZE ClientSize() const;
  void UpdateScrollBars();
  void MoveControls();
  void OnScroll(int bar, WORD request);

  html::Document& m_document;
  Fetcher m_fetch;
  html::PageLayout m_layout;
  HWND m_hwnd = nullptr;
  bool m_top;
  bool m_laying = false;  // in Relayout (sizes change under it)
  POINT m_scroll{0, 0};
  std::map<const html::Element*, SIZE> m_sizes;  // the sizes the controls asked for
  std::vector<PlacedControl*> m_controls;
  std::map<const PlacedControl*, std::optional<RECT>> m_places;  // where each control was put last
};

}  // namespace folio::host
