#include "page_window.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "com/ptr.h"
#include "core/ascii_text.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "desktop/window_picture.h"
#include "gdi/gdi.h"
#include "html/mshtml.h"
#include "win/win.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::Variant;

namespace {

constexpr char16_t kClassName[] = u"Internet Explorer_Server";
// What a click on a scroll bar's arrow or a turn of the wheel scrolls.
constexpr LONG kLine = 16;

SIZE g_pageArea{kPageWidth, kPageHeight};

bool SameRect(const std::optional<RECT>& a, const std::optional<RECT>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom);
}

}  // namespace

SIZE PageArea() { return g_pageArea; }

namespace {
// Whether a blinking caret shows now: on and off for the blink time each.
bool CaretBlinkOn() {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  const UINT blink = std::max<UINT>(1, GetCaretBlinkTime());
  return (now.count() / blink) % 2 == 0;
}
}  // namespace

HWND WindowAround(HWND window) {
  const HWND parent = GetParent(window);
  return parent ? parent : GetWindow(window, GW_OWNER);
}

bool WindowWithin(HWND window, HWND ancestor) {
  for (HWND w = window; w; w = WindowAround(w))
    if (w == ancestor) return true;
  return false;
}

PageWindow::PageWindow(html::Document& document, HWND parent, SIZE size, bool top, Fetcher fetch, Teller tell)
    : m_document(document), m_fetch(std::move(fetch)), m_tell(std::move(tell)), m_layout(document, *this), m_top(top) {
  if (parent) {
    RECT client{};
    GetClientRect(parent, &client);
    size = SIZE{client.right, client.bottom};
  }
  if (top) g_pageArea = size;
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &PageWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = nullptr;  // the page paints all of itself
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
  });
  m_hwnd = CreateWindowExW(0, kClassName, m_document.Info().url.c_str(),
                           (parent ? WS_CHILD | WS_VISIBLE : WS_POPUP) | WS_CLIPCHILDREN, 0, 0, size.cx, size.cy,
                           parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!m_hwnd) return;
  SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  ShowWindow(m_hwnd, SW_SHOWNA);
}

LRESULT CALLBACK PageWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<PageWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (LRESULT result = 0; self->m_listener && self->m_listener->PageMessage(message, wParam, lParam, result))
    return result;
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(hwnd, &ps)) self->Paint(dc, ps.rcPaint);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;  // the page paints its background
    case WM_SIZE:
      if (self->m_top) self->FollowSize();
      if (!self->m_laying) self->Relayout();
      break;
    case WM_VSCROLL: self->OnScroll(SB_VERT, LOWORD(wParam)); return 0;
    case WM_HSCROLL: self->OnScroll(SB_HORZ, LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL: {
      const int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
      self->ScrollTo(POINT{self->m_scroll.x, self->m_scroll.y - notches * 3 * kLine});
      return 0;
    }
    default: break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The top page's window given another size (the user resized the window it
// is shown in): its browser and the browser's frame take that size, and it
// is the page area.
void PageWindow::FollowSize() {
  static bool following = false;
  if (following) return;
  following = true;
  // The window's whole size: its scroll bars come and go inside it.
  RECT whole{};
  GetWindowRect(m_hwnd, &whole);
  const RECT client{0, 0, whole.right - whole.left, whole.bottom - whole.top};
  g_pageArea = SIZE{client.right, client.bottom};
  for (HWND up = GetParent(m_hwnd); up; up = GetParent(up)) {
    RECT r = client;
    if (!GetParent(up)) AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(up, GWL_STYLE)), FALSE, 0);
    SetWindowPos(up, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  following = false;
}

PageWindow::~PageWindow() {
  if (m_hwnd) {
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
  }
}

SIZE PageWindow::ClientSize() const {
  RECT client{0, 0, g_pageArea.cx, g_pageArea.cy};
  if (m_hwnd) GetClientRect(m_hwnd, &client);
  return SIZE{std::max<LONG>(1, client.right - client.left), std::max<LONG>(1, client.bottom - client.top)};
}

RECT PageWindow::Place(html::Element& element, SIZE size) {
  m_sizes[&element] = size;
  m_layout.Invalidate();
  Relayout();
  return WindowBox(element).value_or(RECT{0, 0, size.cx, size.cy});
}

bool PageWindow::Resize(html::Element& element, SIZE given, SIZE asked) {
  // Only a side the control changed is its own: one it was given keeps
  // following the OBJECT's width or height (a percentage its container).
  AskedSize& sides = m_asked[&element];
  const AskedSize before = sides;
  if (sides.width || asked.cx != given.cx) sides.width = asked.cx;
  if (sides.height || asked.cy != given.cy) sides.height = asked.cy;
  if (sides.width == before.width && sides.height == before.height) return false;
  m_layout.Invalidate();
  Relayout();
  return true;
}

std::optional<RECT> PageWindow::PlaceOf(const html::Element& element) {
  Relayout();
  return WindowBox(element);
}

std::optional<RECT> PageWindow::WindowBox(const html::Element& element) const {
  std::optional<RECT> box = m_layout.BoxOf(element);
  if (box) OffsetRect(&*box, -m_scroll.x, -m_scroll.y);
  return box;
}

void PageWindow::AddControl(PlacedControl* control, bool place) {
  if (!control) return;
  m_controls.push_back(control);
  // It follows its box from here on; the others are at theirs already (a
  // layout moves them all once it is done), so that a page of many fields
  // adds each in its own time.
  const std::optional<RECT> box = WindowBox(control->ElementOf());
  m_places[control] = box;
  if (place) control->MoveTo(box ? &*box : nullptr);
}

void PageWindow::RemoveControl(PlacedControl* control) {
  std::erase(m_controls, control);
  m_places.erase(control);
  if (!control) return;
  // The OBJECT shows what it holds again, though the page did not change.
  const bool sized = m_sizes.erase(&control->ElementOf()) + m_asked.erase(&control->ElementOf()) > 0;
  if (sized) m_layout.Invalidate();
}

bool PageWindow::Relayout() {
  if (m_laying) return false;
  m_laying = true;
  bool laid = false;
  // Scroll bars that come or go change the window's client area: the page
  // is laid out again for what is left (twice at most: a bar that comes
  // makes the page narrower, and so perhaps longer, never shorter).
  for (int pass = 0; pass < 3; ++pass) {
    if (!m_layout.Update(ClientSize())) break;
    laid = true;
    UpdateScrollBars();
  }
  m_laying = false;
  if (!laid) return false;
  // Fields that came get their windows (placed below), those that went lose them.
  if (m_listener) m_listener->LaidOut(m_layout.Fields());
  MoveControls();
  if (m_hwnd) InvalidateRect(m_hwnd, nullptr, FALSE);
  return true;
}

SIZE PageWindow::PageSize() {
  Relayout();
  return m_layout.PageSize();
}

SIZE PageWindow::ScrolledSize() {
  const html::Element* body = m_document.Body();
  const std::optional<std::u16string> scroll = body ? body->GetAttribute(u"scroll") : std::nullopt;
  if (scroll && core::ToLowerAscii(core::TrimHtmlSpace(*scroll)) == u"no") return ClientSize();
  return m_layout.PageSize();
}

void PageWindow::UpdateScrollBars() {
  if (!m_hwnd) return;
  const SIZE page = ScrolledSize();
  const SIZE client = ClientSize();
  m_scroll.x = std::clamp<LONG>(m_scroll.x, 0, std::max<LONG>(0, page.cx - client.cx));
  m_scroll.y = std::clamp<LONG>(m_scroll.y, 0, std::max<LONG>(0, page.cy - client.cy));
  for (int bar : {SB_HORZ, SB_VERT}) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = (bar == SB_HORZ ? page.cx : page.cy) - 1;
    info.nPage = static_cast<UINT>(bar == SB_HORZ ? client.cx : client.cy);
    info.nPos = bar == SB_HORZ ? m_scroll.x : m_scroll.y;
    SetScrollInfo(m_hwnd, bar, &info, TRUE);
  }
}

void PageWindow::MoveControls() {
  for (PlacedControl* control : std::vector<PlacedControl*>(m_controls)) {
    const std::optional<RECT> place = WindowBox(control->ElementOf());
    auto& last = m_places[control];
    if (SameRect(last, place)) continue;
    last = place;
    control->MoveTo(place ? &*place : nullptr);
  }
}

void PageWindow::ScrollTo(POINT to) {
  const SIZE page = ScrolledSize();
  const SIZE client = ClientSize();
  to.x = std::clamp<LONG>(to.x, 0, std::max<LONG>(0, page.cx - client.cx));
  to.y = std::clamp<LONG>(to.y, 0, std::max<LONG>(0, page.cy - client.cy));
  if (to.x == m_scroll.x && to.y == m_scroll.y) return;
  m_scroll = to;
  if (!m_hwnd) return;
  SetScrollPos(m_hwnd, SB_HORZ, m_scroll.x, TRUE);
  SetScrollPos(m_hwnd, SB_VERT, m_scroll.y, TRUE);
  MoveControls();
  InvalidateRect(m_hwnd, nullptr, FALSE);
}

void PageWindow::OnScroll(int bar, WORD request) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  GetScrollInfo(m_hwnd, bar, &info);
  LONG pos = info.nPos;
  const LONG page = static_cast<LONG>(info.nPage);
  switch (request) {
    case SB_LINEUP: pos -= kLine; break;
    case SB_LINEDOWN: pos += kLine; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = info.nTrackPos; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = info.nMax; break;
    default: return;
  }
  ScrollTo(bar == SB_VERT ? POINT{m_scroll.x, pos} : POINT{pos, m_scroll.y});
}

void PageWindow::Paint(HDC dc, const RECT& area) {
  // While the page is being laid out (a picture it fetches lets the loop
  // run) there is nothing whole to draw: the window is painted again after.
  if (m_laying) return;
  Relayout();
  m_layout.Draw(dc, m_scroll, area);
}

std::optional<html::PageView::Box> PageWindow::BoxOf(const html::Element& element) {
  Relayout();
  return m_layout.ElementBox(element);
}

std::optional<SIZE> PageWindow::ControlSize(html::Element& object) {
  auto found = m_sizes.find(&object);
  if (found == m_sizes.end()) return std::nullopt;
  return found->second;
}

html::LayoutHost::AskedSize PageWindow::ControlAskedSize(html::Element& object) {
  auto found = m_asked.find(&object);
  return found == m_asked.end() ? AskedSize{} : found->second;
}

void PageWindow::DrawControl(html::Element& object, HDC dc, const RECT& box) {
  for (PlacedControl* control : m_controls)
    if (&control->ElementOf() == &object) control->DrawInto(dc, box);
}

bool PageWindow::Fetch(const std::u16string& url, std::string& bytes) { return m_fetch && m_fetch(url, bytes); }

html::Element* PageWindow::ElementAt(POINT client) {
  Relayout();
  return m_layout.ElementAt(POINT{client.x + m_scroll.x, client.y + m_scroll.y});
}

HRESULT PageWindow::SaveScreenshot(const std::string& path, bool fullPage) {
  if (!m_hwnd) return E_FAIL;
  Relayout();
  RECT window{};
  GetWindowRect(m_hwnd, &window);
  const SIZE client = ClientSize();
  const SIZE page = m_layout.PageSize();
  const bool grow = fullPage && (page.cx > client.cx || page.cy > client.cy);
  const POINT scroll = m_scroll;
  if (grow) {
    // The window as large as the page (as wide as the page was laid out
    // for), its windows and all, for as long as the picture is taken.
    ScrollTo(POINT{0, 0});
    MoveWindow(m_hwnd, 0, 0, client.cx, std::min(page.cy, kLongestPage), TRUE);
    Relayout();
  }
  HRESULT hr = E_FAIL;
  if (GetAncestor(m_hwnd, GA_ROOT) == m_hwnd && desktop::PopupsOf(m_hwnd).empty() && !CaretPlace()) {
    hr = folio::gdi::SaveWindowPng(m_hwnd, path);
  } else {
    std::shared_ptr<folio::gdi::DrawingSurface> picture = Picture(true, CaretShown::Steady);
    hr = picture ? picture->SavePng(path) : E_FAIL;
  }
  if (grow) {
    POINT origin{window.left, window.top};
    if (HWND parent = GetParent(m_hwnd)) ScreenToClient(parent, &origin);
    MoveWindow(m_hwnd, origin.x, origin.y, window.right - window.left, window.bottom - window.top, TRUE);
    Relayout();
    ScrollTo(scroll);
  }
  return hr;
}

std::uint64_t PageWindow::Repaint() {
  if (!m_hwnd) return 0;
  // Scripts change the page without telling the window: it lays the page
  // out again when what it holds changed.
  Relayout();
  std::uint64_t version = desktop::PictureVersion(m_hwnd);
  if (std::optional<RECT> caret = CaretPlace(); caret && CaretBlinkOn()) {
    desktop::MixVersion(version, static_cast<std::uint64_t>(static_cast<std::uint32_t>(caret->left)) << 32 |
                                     static_cast<std::uint32_t>(caret->top));
    desktop::MixVersion(version, static_cast<std::uint64_t>(static_cast<std::uint32_t>(caret->right)) << 32 |
                                     static_cast<std::uint32_t>(caret->bottom));
  }
  return version;
}

std::optional<RECT> PageWindow::CaretPlace() const {
  if (!m_hwnd) return std::nullopt;
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(m_hwnd, nullptr), &gui) || !gui.hwndCaret ||
      !(gui.flags & GUI_CARETBLINKING) || !IsWindowVisible(gui.hwndCaret))
    return std::nullopt;
  const HWND root = GetAncestor(m_hwnd, GA_ROOT);
  if (!WindowWithin(gui.hwndCaret, m_hwnd) && !WindowWithin(gui.hwndCaret, root)) return std::nullopt;
  // Only what of it lies in its window's client area.
  RECT client{};
  GetClientRect(gui.hwndCaret, &client);
  RECT caret{};
  if (!IntersectRect(&caret, &gui.rcCaret, &client)) return std::nullopt;
  MapWindowPoints(gui.hwndCaret, m_hwnd, reinterpret_cast<POINT*>(&caret), 2);
  return caret;
}

std::shared_ptr<folio::gdi::DrawingSurface> PageWindow::Picture(bool repaintAll, CaretShown caretShown) {
  if (!m_hwnd) return nullptr;
  std::shared_ptr<folio::gdi::DrawingSurface> picture = desktop::WindowPicture(m_hwnd, repaintAll);
  const std::optional<RECT> caret = caretShown == CaretShown::No ? std::nullopt : CaretPlace();
  if (!picture || !caret || (caretShown == CaretShown::Blinking && !CaretBlinkOn())) return picture;
  // Drawn on a picture of its own: the window's surface keeps no caret.
  if (picture == folio::gdi::WindowSurface(m_hwnd)) {
    auto copy = std::make_shared<folio::gdi::DrawingSurface>(picture->Width(), picture->Height());
    HDC to = folio::gdi::CreateSurfaceDC(copy, POINT{0, 0}, nullptr);
    HDC from = folio::gdi::CreateSurfaceDC(picture, POINT{0, 0}, nullptr);
    BitBlt(to, 0, 0, picture->Width(), picture->Height(), from, 0, 0, SRCCOPY);
    DeleteDC(from);
    DeleteDC(to);
    picture = std::move(copy);
  }
  HDC dc = folio::gdi::CreateSurfaceDC(picture, POINT{0, 0}, nullptr);
  PatBlt(dc, caret->left, caret->top, caret->right - caret->left, caret->bottom - caret->top, DSTINVERT);
  DeleteDC(dc);
  return picture;
}

}  // namespace folio::host
