#include "page_window.h"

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
  std::optional<LONG> left = StyleLength(style.get(), &IHTMLStyle::get_left, kPageWidth);
  std::optional<LONG> top = StyleLength(style.get(), &IHTMLStyle::get_top, kPageHeight);
  if (!left || !top) return std::nullopt;
  std::optional<LONG> width = StyleLength(style.get(), &IHTMLStyle::get_width, kPageWidth);
  std::optional<LONG> height = StyleLength(style.get(), &IHTMLStyle::get_height, kPageHeight);
  if (!width)
    if (auto a = element.GetAttribute(u"width")) width = html::PixelsOf(*a, kPageWidth);
  if (!height)
    if (auto a = element.GetAttribute(u"height")) height = html::PixelsOf(*a, kPageHeight);
  if (!width || !height) {
    SIZE text = TextSize(ShownText(element));
    if (!width) width = text.cx + (IsField(element) ? 8 : 0);
    if (!height) height = text.cy + (IsField(element) ? 6 : 0);
  }
  return RECT{*left, *top, *left + *width, *top + *height};
}

PageWindow::PageWindow(html::Document& document, HWND parent) : m_document(document), m_flow(kMargin) {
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
  RECT place{0, 0, kPageWidth, kPageHeight};
  if (parent) GetClientRect(parent, &place);
  m_hwnd = CreateWindowExW(0, kClassName, m_document.Info().url.c_str(),
                           (parent ? WS_CHILD | WS_VISIBLE : WS_POPUP) | WS_CLIPCHILDREN, 0, 0, place.right,
                           place.bottom, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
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
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

PageWindow::~PageWindow() {
  if (m_hwnd) {
    SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
  }
}

RECT PageWindow::Place(html::Element& element, SIZE size) {
  ComPtr<IHTMLStyle> style = StyleOf(element);
  std::optional<LONG> left = StyleLength(style.get(), &IHTMLStyle::get_left, kPageWidth);
  std::optional<LONG> top = StyleLength(style.get(), &IHTMLStyle::get_top, kPageHeight);
  if (left && top) return RECT{*left, *top, *left + size.cx, *top + size.cy};
  RECT place{kMargin, m_flow, kMargin + size.cx, m_flow + size.cy};
  m_flow += size.cy + kGap;
  return place;
}

void PageWindow::Paint(HDC dc) {
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // Each outermost positioned element, in document order; OBJECTs are their
  // controls' to draw.
  for (const ComPtr<html::Element>& element : m_document.Elements()) {
    if (element->Tag() == u"object" || element->Tag() == u"script" || element->Tag() == u"style") continue;
    std::optional<RECT> box = PositionedBox(*element);
    if (!box || Hidden(*element)) continue;
    bool inner = false;
    for (html::Element* up = element->Parent(); up && !inner; up = up->Parent()) inner = PositionedBox(*up).has_value();
    if (inner) continue;
    RECT r = *box;
    std::u16string text = ShownText(*element);
    if (IsField(*element)) {
      const bool button = element->Tag() == u"button" ||
                          folio::core::WcsIEqualAscii(element->GetAttribute(u"type").value_or(u""), u"button") ||
                          folio::core::WcsIEqualAscii(element->GetAttribute(u"type").value_or(u""), u"submit");
      if (button) {
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
      } else {
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
      }
      InflateRect(&r, -3, -2);
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
                DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | (button ? DT_CENTER : DT_LEFT) | DT_END_ELLIPSIS);
    } else {
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_NOPREFIX | DT_WORDBREAK);
    }
  }
  SelectObject(dc, oldFont);
}

namespace {
// The visible pop-ups owned (at any depth) by the window tree `root` lies
// in, bottom first.
std::vector<HWND> PopupsOf(HWND root) {
  struct Search {
    HWND root;
    std::vector<HWND> found;
  } search{GetAncestor(root, GA_ROOT), {}};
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

// The page's window with the pop-ups it shows (drop-down lists, tool tips)
// drawn over it at their places.
HRESULT PageWindow::SaveScreenshot(const std::string& path) {
  if (!m_hwnd) return E_FAIL;
  const HWND root = GetAncestor(m_hwnd, GA_ROOT);
  const std::vector<HWND> popups = PopupsOf(m_hwnd);
  if (root == m_hwnd && popups.empty()) return folio::gdi::SaveWindowPng(m_hwnd, path);
  RedrawWindow(root, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::shared_ptr<folio::gdi::DrawingSurface> whole = folio::gdi::WindowSurface(root);
  if (!whole) return E_FAIL;
  RECT rootRect{}, pageRect{};
  GetWindowRect(root, &rootRect);
  GetWindowRect(m_hwnd, &pageRect);
  const int width = pageRect.right - pageRect.left, height = pageRect.bottom - pageRect.top;
  if (width <= 0 || height <= 0) return E_FAIL;
  auto picture = std::make_shared<folio::gdi::DrawingSurface>(width, height);
  HDC to = folio::gdi::CreateSurfaceDC(picture, POINT{0, 0}, nullptr);
  HDC from = folio::gdi::CreateSurfaceDC(whole, POINT{0, 0}, nullptr);
  BitBlt(to, 0, 0, width, height, from, pageRect.left - rootRect.left, pageRect.top - rootRect.top, SRCCOPY);
  DeleteDC(from);
  for (HWND popup : popups) {
    RedrawWindow(popup, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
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
  return picture->SavePng(path);
}

}  // namespace folio::host
