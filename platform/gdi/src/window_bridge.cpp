// The window manager's drawing: window DCs on the surfaces of top-level
// windows, background erasing, control colours, resource bitmaps, dialog
// fonts, text measuring and the drawing layer's icons.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "bitmap.h"
#include "button_painter.h"
#include "combo_box_painter.h"
#include "dc.h"
#include "gdi/call_log.h"
#include "gdi/draw.h"
#include "gdi/imagelist.h"
#include "gdi/settings.h"
#include "gdi/syscolor.h"
#include "gdi/text.h"
#include "gdi/window_dc.h"
#include "gdi_objects.h"
#include "icon.h"
#include "list_view_painter.h"
#include "menu_item_painter.h"
#include "scroll_bar_painter.h"
#include "static_painter.h"
#include "tab_strip_painter.h"
#include "tree_view_painter.h"
#include "win/control_paint.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/resource.h"
#include "win/window.h"

namespace folio::gdi {

namespace {

// The cell height, in pixels at 96 dpi, of an 8-point dialog font.
constexpr int kDialogCellAt8Points = 13;

// A region object holding the rectangles; the caller deletes it.
HRGN RegionOf(const std::vector<RECT>& rects) {
  auto region = std::make_shared<Region>();
  for (const RECT& rc : rects) region->data = region->data.Combine(RegionData(rc), RGN_OR);
  return Register<HRGN>(region);
}

// A DC on the screen for measuring.
class ScreenDc {
 public:
  ScreenDc() : m_dc(CreateCompatibleDC(nullptr)) {}
  ~ScreenDc() { DeleteDC(m_dc); }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  operator HDC() const { return m_dc; }

 private:
  HDC m_dc;
};

class WindowBridge final : public folio::win::GdiBridge, public folio::win::ControlPainter {
 public:
  std::shared_ptr<DrawingSurface> SurfaceOf(HWND hwnd) {
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (!root) root = hwnd;
    RECT frame;
    if (!GetWindowRect(root, &frame)) return nullptr;
    const int width = std::max<int>(1, frame.right - frame.left), height = std::max<int>(1, frame.bottom - frame.top);
    std::lock_guard lock(m_lock);
    std::shared_ptr<DrawingSurface>& surface = m_surfaces[root];
    if (!surface) surface = std::make_shared<DrawingSurface>(width, height);
    else if (surface->Width() != width || surface->Height() != height) surface->Resize(width, height);
    return surface;
  }

  HDC AcquireWindowDC(const folio::win::WindowDcRequest& request) override {
    std::shared_ptr<DrawingSurface> surface = SurfaceOf(request.hwnd);
    HWND root = GetAncestor(request.hwnd, GA_ROOT);
    RECT frame;
    if (!surface || !GetWindowRect(root ? root : request.hwnd, &frame)) return nullptr;
    POINT origin{request.screenRect.left - frame.left, request.screenRect.top - frame.top};
    HRGN visible = RegionOf(request.clip);
    HDC dc = CreateSurfaceDC(surface, origin, visible, GetScreenSettings().dpi);
    DeleteObject(visible);
    if (std::shared_ptr<CallLog> log = LogOf(request.hwnd)) SetCallLog(dc, log);
    return dc;
  }

  void ReleaseWindowDC(HWND, HDC hdc) override {
    if (hdc) DeleteDC(hdc);
  }

  bool FillBackground(HDC hdc, HBRUSH brush, const RECT& rect) override {
    return brush && FillRect(hdc, &rect, brush) != 0;
  }

  HBRUSH DefaultControlColors(HDC hdc, UINT message) override {
    int back = COLOR_3DFACE;
    if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) back = COLOR_WINDOW;
    else if (message == WM_CTLCOLORSCROLLBAR) back = COLOR_SCROLLBAR;
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(back));
    return GetSysColorBrush(back);
  }

  void FillControlRect(HDC hdc, const RECT& rect, HBRUSH brush) override {
    if (hdc && brush) FillRect(hdc, &rect, brush);
  }

  void DrawControlText(HDC hdc, int x, int y, HFONT font, std::u16string_view text, const COLORREF* textColor,
                       const COLORREF* backColor) override {
    if (!hdc || text.empty()) return;
    const int saved = SaveDC(hdc);
    if (font) SelectObject(hdc, font);
    if (textColor) SetTextColor(hdc, *textColor);
    if (backColor) SetBkColor(hdc, *backColor);
    SetBkMode(hdc, OPAQUE);
    TextOutW(hdc, x, y, text.data(), static_cast<int>(text.size()));
    RestoreDC(hdc, saved);
  }

  void DrawButton(HDC hdc, const folio::win::ButtonPicture& picture) override { PaintButton(hdc, picture); }
  void DrawStatic(HDC hdc, const folio::win::StaticPicture& picture) override { PaintStatic(hdc, picture); }
  void DrawFrame(HDC hdc, const folio::win::FramePicture& picture) override { PaintFrame(hdc, picture); }
  void DrawTabStrip(HDC hdc, const folio::win::TabStripPicture& picture) override { PaintTabStrip(hdc, picture); }
  void DrawComboBox(HDC hdc, const folio::win::ComboBoxPicture& picture) override { PaintComboBox(hdc, picture); }
  HFONT MenuFont() override { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
  void DrawMenuItem(HDC hdc, const folio::win::MenuItemPicture& picture) override { PaintMenuItem(hdc, picture); }

  HBITMAP CreateBitmapFromDib(const BYTE* packedDib, size_t size, UINT loadFlags) override {
    if (!packedDib || size < sizeof(BITMAPINFOHEADER)) return nullptr;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(packedDib);
    DibFormat format;
    if (!ParseBitmapInfo(info, DIB_RGB_COLORS, format, size)) return nullptr;
    // The bits follow the header, the channel masks of a plain header and
    // the colour table.
    size_t offset = info->bmiHeader.biSize;
    if (info->bmiHeader.biSize == sizeof(BITMAPINFOHEADER) && format.compression == BI_BITFIELDS) offset += 12;
    offset += format.colors.size() * sizeof(RGBQUAD);
    if (offset > size || size - offset < format.ImageSize()) return nullptr;
    const BYTE* bits = packedDib + offset;
    if (loadFlags & LR_CREATEDIBSECTION) {
      void* target = nullptr;
      HBITMAP bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &target, nullptr, 0);
      if (bitmap && target) std::memcpy(target, bits, format.ImageSize());
      return bitmap;
    }
    if (loadFlags & LR_MONOCHROME) {
      HBITMAP bitmap = CreateBitmap(format.width, format.height, 1, 1, nullptr);
      if (bitmap) {
        ScreenDc dc;
        SetDIBits(dc, bitmap, 0, format.height, bits, info, DIB_RGB_COLORS);
      }
      return bitmap;
    }
    // Compatible with the screen, as LoadBitmap's are: in colour (a memory
    // DC would make it monochrome).
    return CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
  }

  std::vector<RECT> RegionRects(HRGN region) override {
    auto object = Lookup<Region>(region);
    return object ? object->data.Rects() : std::vector<RECT>{};
  }

  bool SetRegionRects(HRGN region, const std::vector<RECT>& rects) override {
    auto object = Lookup<Region>(region);
    if (!object) return false;
    RegionData data;
    for (const RECT& rc : rects) data = data.Combine(RegionData(rc), RGN_OR);
    object->data = std::move(data);
    return true;
  }

  // A template's point size is its face's size on the system it was laid
  // out on, where the dialog font's cell (ascent and descent) is 13 pixels
  // at 8 points and 96 dpi and the dialog units 6 x 13 pixels (as the
  // window layer reckons them without a drawing layer). The faces that
  // stand in for it here are taller for the same character height (a
  // 14-pixel cell at 8 points), which made dialogs and property frames
  // taller than their templates. So the font is asked for by that cell
  // height (a positive height): the text fills the lines the template was
  // drawn for, and the dialog units come out as its author's.
  HFONT CreateDialogFont(const folio::win::DialogFontRequest& request) override {
    LOGFONTW font{};
    font.lfHeight = std::max(1, MulDiv(request.pointSize, kDialogCellAt8Points * GetScreenSettings().dpi, 8 * 96));
    font.lfWeight = request.weight;
    font.lfItalic = request.italic ? 1 : 0;
    font.lfCharSet = request.charset;
    const size_t n = std::min<size_t>(request.face.size(), LF_FACESIZE - 1);
    std::copy_n(request.face.begin(), n, font.lfFaceName);
    return CreateFontIndirectW(&font);
  }

  // The dialog base units: the average width of the Latin letters and the
  // character height.
  SIZE FontBaseUnits(HFONT font) override {
    static constexpr char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    ScreenDc dc;
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    SIZE extent{};
    TEXTMETRICW metrics{};
    GetTextExtentPoint32W(dc, kLetters, 52, &extent);
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    return {(extent.cx / 26 + 1) / 2, metrics.tmHeight};
  }

  void DeleteFont(HFONT font) override { DeleteObject(font); }

  SIZE TextExtent(HFONT font, std::u16string_view text) override {
    ScreenDc dc;
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    SIZE extent{};
    if (text.empty()) {
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      extent.cy = metrics.tmHeight;
    } else {
      GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &extent);
    }
    SelectObject(dc, old);
    return extent;
  }

  std::vector<int> TextPositions(HFONT font, std::u16string_view text) override {
    std::vector<int> positions(text.size() + 1, 0);
    if (text.empty()) return positions;
    ScreenDc dc;
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    SIZE extent{};
    GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), -1, nullptr, positions.data() + 1, &extent);
    SelectObject(dc, old);
    return positions;
  }

  void WindowDestroyed(HWND hwnd) override {
    std::lock_guard lock(m_lock);
    m_surfaces.erase(hwnd);
    m_logs.erase(hwnd);
  }

  void SetLog(HWND hwnd, std::shared_ptr<CallLog> log) {
    std::lock_guard lock(m_lock);
    if (log) m_logs[hwnd] = std::move(log);
    else m_logs.erase(hwnd);
  }
  std::shared_ptr<CallLog> LogOf(HWND hwnd) {
    std::lock_guard lock(m_lock);
    auto it = m_logs.find(hwnd);
    return it == m_logs.end() ? nullptr : it->second;
  }

  bool DestroyDrawingIcon(HICON icon) override { return folio::gdi::DestroyDrawingIcon(icon); }
  HICON CopyDrawingIcon(HICON icon) override { return folio::gdi::CopyDrawingIcon(icon); }
  void DrawScrollBar(HDC hdc, const folio::win::ScrollBarPaint& bar) override { PaintScrollBar(hdc, bar); }

  void DrawSizeBox(HDC hdc, const RECT& box) override { FillRect(hdc, &box, GetSysColorBrush(COLOR_3DFACE)); }

  SIZE ImageListImageSize(HANDLE list) override {
    int cx = 0, cy = 0;
    if (!ImageList_GetIconSize(static_cast<HIMAGELIST>(list), &cx, &cy)) return {0, 0};
    return {cx, cy};
  }
  SIZE PictureSize(HANDLE image, UINT type) override {
    if (type == IMAGE_BITMAP) {
      BITMAP bm{};
      if (!image || !GetObjectW(static_cast<HGDIOBJ>(image), sizeof bm, &bm)) return {0, 0};
      return {bm.bmWidth, bm.bmHeight};
    }
    std::shared_ptr<Icon> icon = image ? IconOf(static_cast<HICON>(image)) : nullptr;
    return icon ? SIZE{icon->width, icon->height} : SIZE{0, 0};
  }
  void DrawTreeView(HDC hdc, const folio::win::TreeViewPicture& picture) override { PaintTreeView(hdc, picture); }
  void DrawListView(HDC hdc, const folio::win::ListViewPicture& picture) override { PaintListView(hdc, picture); }

 private:
  std::mutex m_lock;
  std::map<HWND, std::shared_ptr<DrawingSurface>> m_surfaces;  // by top-level window
  std::map<HWND, std::shared_ptr<CallLog>> m_logs;              // windows whose DCs log
};

std::shared_ptr<WindowBridge>& TheBridge() {
  static auto* bridge = new std::shared_ptr<WindowBridge>(std::make_shared<WindowBridge>());
  return *bridge;
}

// Loading the drawing layer installs the bridge; unloading it takes it
// away again so that the window manager never calls into a library that
// is gone.
struct Installer {
  Installer() { InstallWindowBridge(); }
  ~Installer() {
    if (folio::win::GetGdiBridge() == TheBridge()) folio::win::SetGdiBridge(nullptr);
    if (folio::win::GetControlPainter() == TheBridge()) folio::win::SetControlPainter(nullptr);
  }
} g_installer;

}  // namespace

void InstallWindowBridge() {
  folio::win::SetGdiBridge(TheBridge());
  folio::win::SetControlPainter(TheBridge());
}

std::shared_ptr<DrawingSurface> WindowSurface(HWND window) {
  if (!IsWindow(window)) return nullptr;
  return TheBridge()->SurfaceOf(window);
}

void SetWindowCallLog(HWND window, std::shared_ptr<CallLog> log) { TheBridge()->SetLog(window, std::move(log)); }

HRESULT SaveWindowPng(HWND window, const std::string& path) {
  HWND root = GetAncestor(window, GA_ROOT);
  if (!root) return E_INVALIDARG;
  RedrawWindow(root, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::shared_ptr<DrawingSurface> surface = WindowSurface(root);
  return surface ? surface->SavePng(path) : E_INVALIDARG;
}

}  // namespace folio::gdi
