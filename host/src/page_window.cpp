#include "page_window.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "com/ptr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "html/mshtml.h"
#include "win/win.h"

namespace folio::host {

using folio::com::ComPtr;
using folio::core::Variant;

namespace {

constexpr char16_t kClassName[] = u"Internet Explorer_Server";
// The body's margin, and the gap between controls in the flow.
constexpr LONG kMargin = 8;
constexpr LONG kGap = 4;

std::u16string StyleText(IHTMLStyle* style, HRESULT (IHTMLStyle::*get)(BSTR*)) {
  BSTR value = nullptr;
  if (!style || FAILED((style->*get)(&value)) || !value) return {};
  std::u16string text(folio::core::BstrView(value));
  SysFreeString(value);
  return text;
}

std::optional<LONG> StyleLength(IHTMLStyle* style, HRESULT (IHTMLStyle::*get)(VARIANT*), LONG whole) {
  Variant value;
  if (!style || FAILED((style->*get)(&value)) || value.vt != VT_BSTR) return std::nullopt;
  return html::PixelsOf(folio::core::BstrView(value.bstrVal), whole);
}

ComPtr<IHTMLStyle> StyleOf(html::Element& element) {
  ComPtr<IHTMLStyle> style;
  if (FAILED(element.Html()->get_style(style.put()))) return nullptr;
  return style;
}

// Whether the element or one above it is hidden by its style.
bool Hidden(html::Element& element) {
  for (html::Element* e = &element; e; e = e->Parent()) {
    ComPtr<IHTMLStyle> style = StyleOf(*e);
    if (folio::core::WcsIEqualAscii(StyleText(style.get(), &IHTMLStyle::get_display), u"none")) return true;
    if (e == &element &&
        folio::core::WcsIEqualAscii(StyleText(style.get(), &IHTMLStyle::get_visibility), u"hidden"))
      return true;
  }
  return false;
}

// The element's text with its blanks collapsed, as a browser shows it.
std::u16string ShownText(html::Element& element) {
  std::u16string text;
  if (element.Tag() == u"input") {
    text = element.GetAttribute(u"value").value_or(u"");
  } else {
    bool blank = false;
    for (char16_t c : element.TextContent()) {
      if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
        blank = !text.empty();
        continue;
      }
      if (blank) text += u' ';
      blank = false;
      text += c;
    }
  }
  return text;
}

bool IsField(const html::Element& element) {
  return element.Tag() == u"input" || element.Tag() == u"select" || element.Tag() == u"textarea" ||
         element.Tag() == u"button";
}

SIZE TextSize(std::u16string_view text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
  SelectObject(dc, old);
  DeleteDC(dc);
  return {r.right - r.left, r.bottom - r.top};
}

}  // namespace

std::optional<RECT> PositionedBox(html::Element& element) {
  ComPtr<IHTMLStyle> style = StyleOf(element);
  std::optional<LONG> left = StyleLength(style.get(), &IHTMLStyle::get_left, PageArea().cx);
  std::optional<LONG> top = StyleLength(style.get(), &IHTMLStyle::get_top, PageArea().cy);
  if (!left || !top) return std::nullopt;
  std::optional<LONG> width = StyleLength(style.get(), &IHTMLStyle::get_width, PageArea().cx);
  std::optional<LONG> height = StyleLength(style.get(), &IHTMLStyle::get_height, PageArea().cy);
  if (!width)
    if (auto a = element.GetAttribute(u"width")) width = html::PixelsOf(*a, PageArea().cx);
  if (!height)
    if (auto a = element.GetAttribute(u"height")) height = html::PixelsOf(*a, PageArea().cy);
  if (!width || !height) {
    SIZE text = TextSize(ShownText(element));
    if (!width) width = text.cx + (IsField(element) ? 8 : 0);
    if (!height) height = text.cy + (IsField(element) ? 6 : 0);
  }
  return RECT{*left, *top, *left + *width, *top + *height};
}

namespace {
SIZE g_pageArea{kPageWidth, kPageHeight};
}  // namespace

SIZE PageArea() { return g_pageArea; }

PageWindow::PageWindow(html::Document& document, HWND parent, SIZE size, bool top)
    : m_document(document), m_flow(kMargin), m_top(top) {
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
    wc.lpfnWndProc = &PageWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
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
  if (message == WM_PAINT && self) {
    PAINTSTRUCT ps;
    if (HDC dc = BeginPaint(hwnd, &ps)) self->Paint(dc);
    EndPaint(hwnd, &ps);
    return 0;
  }
  if (message == WM_SIZE && self && self->m_top) self->FollowSize();
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The top page's window given another size (the user resized the window it
// is shown in): its browser and the browser's frame take that size, and it
// is the page area.
void PageWindow::FollowSize() {
  static bool following = false;
  if (following) return;
  following = true;
  RECT client{};
  GetClientRect(m_hwnd, &client);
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

RECT PageWindow::Place(html::Element& element, SIZE size) {
  ComPtr<IHTMLStyle> style = StyleOf(element);
  std::optional<LONG> left = StyleLength(style.get(), &IHTMLStyle::get_left, PageArea().cx);
  std::optional<LONG> top = StyleLength(style.get(), &IHTMLStyle::get_top, PageArea().cy);
  if (left && top) return RECT{*left, *top, *left + size.cx, *top + size.cy};
  RECT place{kMargin, m_flow, kMargin + size.cx, m_flow + size.cy};
  m_flow += size.cy + kGap;
  return place;
}

std::vector<PageWindow::Shown> PageWindow::ShownElements() {
  std::vector<Shown> shown;
  // Each outermost positioned element, in document order; OBJECTs are their
  // controls' to draw.
  for (const ComPtr<html::Element>& element : m_document.Elements()) {
    if (element->Tag() == u"object" || element->Tag() == u"script" || element->Tag() == u"style") continue;
    std::optional<RECT> box = PositionedBox(*element);
    if (!box || Hidden(*element)) continue;
    bool inner = false;
    for (html::Element* up = element->Parent(); up && !inner; up = up->Parent()) inner = PositionedBox(*up).has_value();
    if (inner) continue;
    Shown item{*box, ShownText(*element), IsField(*element), false};
    if (item.field)
      item.button = element->Tag() == u"button" ||
                    folio::core::WcsIEqualAscii(element->GetAttribute(u"type").value_or(u""), u"button") ||
                    folio::core::WcsIEqualAscii(element->GetAttribute(u"type").value_or(u""), u"submit");
    shown.push_back(std::move(item));
  }
  return shown;
}

void PageWindow::Paint(HDC dc) {
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  for (const Shown& item : ShownElements()) {
    RECT r = item.box;
    if (item.field) {
      if (item.button) {
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
      } else {
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
      }
      InflateRect(&r, -3, -2);
      DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &r,
                DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | (item.button ? DT_CENTER : DT_LEFT) | DT_END_ELLIPSIS);
    } else {
      DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &r, DT_NOPREFIX | DT_WORDBREAK);
    }
  }
  SelectObject(dc, oldFont);
}

namespace {
// The visible pop-ups owned (at any depth) by the window tree `window`
// lies in, bottom first.
std::vector<HWND> PopupsOf(HWND window) {
  struct Search {
    HWND root;
    std::vector<HWND> found;
  } search{GetAncestor(window, GA_ROOT), {}};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (w == s->root || !IsWindowVisible(w)) return TRUE;
        for (HWND owner = GetWindow(w, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
          if (GetAncestor(owner, GA_ROOT) == s->root) {
            s->found.push_back(w);
            break;
          }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return {search.found.rbegin(), search.found.rend()};
}
}  // namespace

HRESULT PageWindow::SaveScreenshot(const std::string& path) {
  if (!m_hwnd) return E_FAIL;
  if (GetAncestor(m_hwnd, GA_ROOT) == m_hwnd && PopupsOf(m_hwnd).empty()) return folio::gdi::SaveWindowPng(m_hwnd, path);
  std::shared_ptr<folio::gdi::DrawingSurface> picture = Picture(true);
  return picture ? picture->SavePng(path) : E_FAIL;
}

std::uint64_t PageWindow::Repaint() {
  if (!m_hwnd) return 0;
  // Scripts change the page's elements without telling the window: what it
  // draws of them is compared with what it drew.
  std::vector<Shown> shown = ShownElements();
  if (shown != m_shown) {
    m_shown = std::move(shown);
    InvalidateRect(m_hwnd, nullptr, TRUE);
  }
  std::uint64_t version = 1469598103934665603ull;  // FNV-1a over what makes the picture
  auto mix = [&version](std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
      version ^= (value >> (8 * i)) & 0xFF;
      version *= 1099511628211ull;
    }
  };
  std::vector<HWND> windows{m_hwnd};
  for (HWND popup : PopupsOf(m_hwnd)) windows.push_back(popup);
  for (HWND window : windows) {
    RedrawWindow(window, nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::shared_ptr<folio::gdi::DrawingSurface> surface = folio::gdi::WindowSurface(window);
    RECT r{};
    GetWindowRect(window, &r);
    mix(reinterpret_cast<std::uintptr_t>(window));
    mix(surface ? surface->Generation() : 0);
    mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.left)) << 32 | static_cast<std::uint32_t>(r.top));
    mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.right)) << 32 | static_cast<std::uint32_t>(r.bottom));
  }
  return version;
}

std::shared_ptr<folio::gdi::DrawingSurface> PageWindow::Picture(bool repaintAll) {
  if (!m_hwnd) return nullptr;
  const UINT redraw = repaintAll ? RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW
                                 : RDW_ALLCHILDREN | RDW_UPDATENOW;
  // The window's part of its root's picture (the page's window is the
  // browser's server window inside the browser's frame).
  const HWND root = GetAncestor(m_hwnd, GA_ROOT);
  RedrawWindow(root ? root : m_hwnd, nullptr, nullptr, redraw);
  std::shared_ptr<folio::gdi::DrawingSurface> whole = folio::gdi::WindowSurface(m_hwnd);
  const std::vector<HWND> popups = PopupsOf(m_hwnd);
  if (!whole || (popups.empty() && (!root || root == m_hwnd))) return whole;
  RECT rootRect{}, pageRect{};
  GetWindowRect(root ? root : m_hwnd, &rootRect);
  GetWindowRect(m_hwnd, &pageRect);
  const int width = std::max<int>(1, pageRect.right - pageRect.left);
  const int height = std::max<int>(1, pageRect.bottom - pageRect.top);
  auto picture = std::make_shared<folio::gdi::DrawingSurface>(width, height);
  HDC to = folio::gdi::CreateSurfaceDC(picture, POINT{0, 0}, nullptr);
  HDC from = folio::gdi::CreateSurfaceDC(whole, POINT{0, 0}, nullptr);
  BitBlt(to, 0, 0, width, height, from, pageRect.left - rootRect.left, pageRect.top - rootRect.top, SRCCOPY);
  DeleteDC(from);
  for (HWND popup : popups) {
    RedrawWindow(popup, nullptr, nullptr, redraw);
    std::shared_ptr<folio::gdi::DrawingSurface> surface = folio::gdi::WindowSurface(popup);
    if (!surface) continue;
    RECT r{};
    GetWindowRect(popup, &r);
    HDC source = folio::gdi::CreateSurfaceDC(surface, POINT{0, 0}, nullptr);
    BitBlt(to, r.left - pageRect.left, r.top - pageRect.top, surface->Width(), surface->Height(), source, 0, 0,
           SRCCOPY);
    DeleteDC(source);
  }
  DeleteDC(to);
  return picture;
}

}  // namespace folio::host
