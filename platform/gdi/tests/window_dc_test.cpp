// Window DCs on real windows: BeginPaint draws only inside the update
// region, children draw at their place in their top-level window's
// surface, parents that clip their children leave them alone, and the
// window layer's DestroyIcon takes the drawing layer's icons.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../com/tests/test_support.h"
#include "gdi/gdi.h"
#include "gdi/imagelist.h"
#include "test_canvas.h"
#include "win/win.h"

namespace {

using folio::gdi::DrawingSurface;
using folio::gdi::WindowSurface;
using folio::win::ThisModule;

// Windows of this class paint their whole client area in the colour kept in
// their user data, whatever the update region.
LRESULT CALLBACK SolidProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowDcs : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = SolidProc;
    wc.hInstance = ThisModule();
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = u"FolioSolid";
    ASSERT_TRUE(RegisterClassExW(&wc));
  }
  void TearDown() override {
    for (HWND w : m_windows) DestroyWindow(w);
    UnregisterClassW(u"FolioSolid", ThisModule());
  }
  HWND Make(HWND parent, RECT r, COLORREF color, DWORD style = 0) {
    HWND w = CreateWindowExW(0, u"FolioSolid", u"", style | WS_VISIBLE | (parent ? WS_CHILD : WS_POPUP), r.left,
                             r.top, r.right - r.left, r.bottom - r.top, parent, nullptr, ThisModule(), nullptr);
    SetWindowLongPtrW(w, GWLP_USERDATA, static_cast<LONG_PTR>(color));
    if (!parent) m_windows.push_back(w);
    return w;
  }
  static void Settle() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

  folio::com::testing::StaThread m_apartment;
  std::vector<HWND> m_windows;
};

TEST_F(WindowDcs, PaintingDrawsOnlyTheUpdateRegionAtTheWindowsPlace) {
  HWND top = Make(nullptr, {100, 100, 160, 140}, RGB(255, 0, 0));
  HWND child = Make(top, {10, 5, 30, 25}, RGB(0, 0, 255));
  Settle();
  std::shared_ptr<DrawingSurface> surface = WindowSurface(child);
  ASSERT_TRUE(surface);
  EXPECT_EQ(surface, WindowSurface(top));
  EXPECT_EQ(surface->Width(), 60);
  EXPECT_EQ(surface->Pixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(surface->Pixel(10, 5), RGB(0, 0, 255));
  EXPECT_EQ(surface->Pixel(29, 24), RGB(0, 0, 255));
  EXPECT_EQ(surface->Pixel(30, 25), RGB(255, 0, 0));

  // A new colour, but only a strip is invalid: only the strip changes.
  SetWindowLongPtrW(top, GWLP_USERDATA, RGB(0, 255, 0));
  RECT strip{40, 0, 50, 40};
  InvalidateRect(top, &strip, FALSE);
  UpdateWindow(top);
  EXPECT_EQ(surface->Pixel(45, 20), RGB(0, 255, 0));
  EXPECT_EQ(surface->Pixel(39, 20), RGB(255, 0, 0));
  EXPECT_EQ(surface->Pixel(50, 20), RGB(255, 0, 0));

  // GetDC draws anywhere in the client area, at the child's origin.
  HDC dc = GetDC(child);
  SetPixel(dc, 0, 0, RGB(1, 2, 3));
  ReleaseDC(child, dc);
  EXPECT_EQ(surface->Pixel(10, 5), RGB(1, 2, 3));
}

TEST_F(WindowDcs, AParentThatClipsItsChildrenLeavesThem) {
  HWND top = Make(nullptr, {0, 0, 40, 20}, RGB(255, 0, 0), WS_CLIPCHILDREN);
  Make(top, {0, 0, 10, 10}, RGB(0, 0, 255));
  Settle();
  std::shared_ptr<DrawingSurface> surface = WindowSurface(top);
  SetWindowLongPtrW(top, GWLP_USERDATA, RGB(0, 255, 0));
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN | RDW_UPDATENOW);
  EXPECT_EQ(surface->Pixel(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(surface->Pixel(15, 5), RGB(0, 255, 0));
  // Drawing through the parent's DC stays off the child too.
  HDC dc = GetDC(top);
  RECT all{0, 0, 40, 20};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(top, dc);
  EXPECT_EQ(surface->Pixel(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(surface->Pixel(15, 5), RGB(0, 0, 0));
}

TEST_F(WindowDcs, TheWindowDcStartsAtTheFrameAndTheScreenshotHasEverything) {
  HWND top = Make(nullptr, {0, 0, 30, 30}, RGB(255, 0, 0), WS_BORDER);
  Make(top, {0, 0, 5, 5}, RGB(0, 0, 255));
  Settle();
  RECT client;
  GetClientRect(top, &client);
  POINT corner{0, 0};
  ClientToScreen(top, &corner);
  ASSERT_GT(corner.x, 0);  // the border
  HDC whole = GetWindowDC(top);
  SetPixel(whole, 0, 0, RGB(9, 9, 9));
  ReleaseDC(top, whole);
  std::shared_ptr<DrawingSurface> surface = WindowSurface(top);
  EXPECT_EQ(surface->Pixel(0, 0), RGB(9, 9, 9));
  EXPECT_EQ(surface->Pixel(corner.x, corner.y), RGB(0, 0, 255));

  std::string file = (std::filesystem::path(::testing::TempDir()) / "folio_window_dc.png").string();
  ASSERT_EQ(folio::gdi::SaveWindowPng(top, file), S_OK);
  std::unique_ptr<folio::gdi::Picture> picture;
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  ASSERT_FALSE(ec);
  std::vector<BYTE> bytes(size);
  FILE* in = std::fopen(file.c_str(), "rb");
  ASSERT_TRUE(in);
  ASSERT_EQ(std::fread(bytes.data(), 1, size, in), size);
  std::fclose(in);
  std::filesystem::remove(file);
  ASSERT_EQ(folio::gdi::Picture::Load(bytes.data(), bytes.size(), picture), S_OK);
  ASSERT_EQ(picture->SizePixels().cx, 30);
  folio::gdi::testing::TestCanvas shot(30, 30);
  SIZE hm = picture->SizeHimetric();
  picture->Render(shot.Dc(), 0, 0, 30, 30, 0, hm.cy, hm.cx, -hm.cy, nullptr);
  EXPECT_EQ(shot.At(corner.x + 1, corner.y + 1), RGB(0, 0, 255));
  EXPECT_EQ(shot.At(corner.x + 10, corner.y + 10), RGB(255, 0, 0));
}

TEST(WindowIcons, DestroyIconAndCopyIconTakeTheDrawingLayersIcons) {
  auto before = folio::gdi::CountLiveObjects();
  std::vector<BYTE> bits(8, 0);
  HBITMAP mask = CreateBitmap(4, 4, 1, 1, bits.data());
  HBITMAP color = CreateCompatibleBitmap(nullptr, 4, 4);
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_TRUE(icon);
  HICON copy = CopyIcon(icon);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_TRUE(DestroyIcon(copy));
  EXPECT_FALSE(DestroyIcon(copy));
  DeleteObject(mask);
  DeleteObject(color);
  EXPECT_EQ(folio::gdi::CountLiveObjects(), before);
}

}  // namespace

namespace {

class WindowScrollBars : public WindowDcs {};

TEST_F(WindowScrollBars, TheFrameDrawsTheBarsWithTheirThumbsAndFollowsThePosition) {
  HWND top = Make(nullptr, {0, 0, 120, 100}, RGB(255, 0, 0), WS_VSCROLL | WS_HSCROLL);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = 99;
  si.nPage = 10;
  SetScrollInfo(top, SB_VERT, &si, FALSE);
  si.nPos = 90;
  SetScrollInfo(top, SB_HORZ, &si, FALSE);
  Settle();
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
  std::shared_ptr<DrawingSurface> surface = WindowSurface(top);
  const int bar = GetSystemMetrics(SM_CXVSCROLL), arrow = GetSystemMetrics(SM_CYVSCROLL);
  const COLORREF face = GetSysColor(COLOR_3DFACE), light = GetSysColor(COLOR_3DHILIGHT);
  ASSERT_NE(light, face);
  // The thumb is face all along; the track a checker of face and highlight.
  auto thumb = [&](int x, int y) { return surface->Pixel(x - 1, y) == face && surface->Pixel(x, y) == face; };
  auto track = [&](int x, int y) {
    const COLORREF a = surface->Pixel(x, y), b = surface->Pixel(x + 1, y);
    return a != b && (a == face || a == light) && (b == face || b == light);
  };
  const int vx = 120 - bar / 2;
  RECT client;
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, 120 - bar);
  EXPECT_EQ(client.bottom, 100 - GetSystemMetrics(SM_CYHSCROLL));
  // The vertical thumb at the top, track below it; the horizontal thumb at
  // the right end, track left of it; the box where they meet.
  EXPECT_TRUE(thumb(vx, arrow + 3));
  EXPECT_TRUE(track(vx, client.bottom - arrow - 3));
  const int hy = 100 - bar / 2;
  EXPECT_TRUE(track(arrow + 3, hy));
  EXPECT_TRUE(thumb(client.right - arrow - 3, hy));
  EXPECT_EQ(surface->Pixel(119, 99), face);
  EXPECT_EQ(surface->Pixel(10, 10), RGB(255, 0, 0));

  // A new position drawn at once when asked to.
  si.fMask = SIF_POS;
  si.nPos = 90;
  SetScrollInfo(top, SB_VERT, &si, TRUE);
  EXPECT_TRUE(track(vx, arrow + 3));
  EXPECT_TRUE(thumb(vx, client.bottom - arrow - 3));

  // A bar that cannot scroll goes with its room.
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMax = 5;
  SetScrollInfo(top, SB_VERT, &si, TRUE);
  Settle();
  GetClientRect(top, &client);
  EXPECT_EQ(client.right, 120);
}

}  // namespace

namespace {

TEST_F(WindowDcs, AWindowsCallLogRecordsWhatItsDcsDraw) {
  HWND top = Make(nullptr, {0, 0, 40, 40}, RGB(255, 0, 0));
  HWND child = Make(top, {10, 10, 30, 30}, RGB(0, 0, 255));
  Settle();
  auto log = std::make_shared<folio::gdi::CallLog>();
  folio::gdi::SetWindowCallLog(child, log);
  HDC dc = GetDC(child);
  RECT r{0, 0, 5, 5};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(child, dc);
  dc = GetDC(top);  // another window's DC logs nothing
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(top, dc);
  ASSERT_EQ(log->Calls().size(), 1u);
  EXPECT_EQ(log->Calls()[0].name, "FillRect");
  folio::gdi::SetWindowCallLog(child, nullptr);
  dc = GetDC(child);
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(child, dc);
  EXPECT_EQ(log->Calls().size(), 1u);
  // Still drawn: the child's corner on the top window's surface.
  EXPECT_EQ(WindowSurface(top)->Pixel(10, 10), RGB(0, 0, 0));
}

// A drag image is drawn on the locked window's surface, on the frame's
// coordinates, and what it covered comes back when it moves or hides; the
// image is a copy, so the list it came from may go.
TEST_F(WindowDcs, TheDragImageIsDrawnOverTheWindowAndPutsBackWhatItCovered) {
  HWND top = Make(nullptr, {0, 0, 60, 40}, RGB(0, 0, 255));
  Settle();
  const COLORREF key = RGB(255, 0, 255), red = RGB(255, 0, 0);
  folio::gdi::testing::TestCanvas picture(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.Set(x, y, x == 0 ? key : red);
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(picture.Dc(), 4, 4);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, 4, 4, picture.Dc(), 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1);
  ASSERT_EQ(ImageList_AddMasked(list, bitmap, key), 0);
  DeleteObject(bitmap);
  EXPECT_FALSE(ImageList_DragEnter(top, 10, 10));  // no drag begun
  ASSERT_TRUE(ImageList_BeginDrag(list, 0, 2, 1));
  ImageList_Destroy(list);
  std::shared_ptr<DrawingSurface> surface = WindowSurface(top);
  EXPECT_TRUE(ImageList_DragEnter(top, 12, 11));
  // The hot spot (2, 1) at (12, 11): the image from (10, 10); its first
  // column is see-through.
  EXPECT_EQ(surface->Pixel(10, 10), RGB(0, 0, 255));
  EXPECT_EQ(surface->Pixel(11, 10), red);
  EXPECT_EQ(surface->Pixel(13, 13), red);
  POINT at{}, hotspot{};
  EXPECT_TRUE(ImageList_GetDragImage(&at, &hotspot));
  EXPECT_EQ(at.x, 12);
  EXPECT_EQ(hotspot.x, 2);
  EXPECT_TRUE(ImageList_DragMove(32, 11));
  EXPECT_EQ(surface->Pixel(11, 10), RGB(0, 0, 255));
  EXPECT_EQ(surface->Pixel(31, 10), red);
  EXPECT_TRUE(ImageList_DragShowNolock(FALSE));
  EXPECT_EQ(surface->Pixel(31, 10), RGB(0, 0, 255));
  // Moved while hidden: shown again at the new place only.
  ImageList_DragMove(42, 21);
  EXPECT_EQ(surface->Pixel(41, 20), RGB(0, 0, 255));
  ImageList_DragShowNolock(TRUE);
  EXPECT_EQ(surface->Pixel(41, 20), red);
  EXPECT_TRUE(ImageList_DragLeave(top));
  EXPECT_EQ(surface->Pixel(41, 20), RGB(0, 0, 255));
  ImageList_EndDrag();
  EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
}


// A dialog's 8-point template font gives the dialog units its template was
// drawn for, 6 x 13 pixels, and text whose lines fill them: a frame laid
// out in it is no larger than its template says.
TEST(DialogFonts, AnEightPointTemplateFontHasItsTemplatesUnitsAndLines) {
  folio::com::testing::StaThread apartment;
  const std::vector<WORD> words = folio::win::EmptyDialogTemplate(u"Units", 100, 50);
  HWND dialog = CreateDialogIndirectParamW(nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(words.data()), nullptr,
                                           nullptr, 0);
  ASSERT_TRUE(dialog);
  RECT units{0, 0, 4, 8};
  ASSERT_TRUE(MapDialogRect(dialog, &units));
  EXPECT_EQ(units.right, 6);
  EXPECT_EQ(units.bottom, 13);
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, 150);
  EXPECT_EQ(client.bottom, 81);
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  EXPECT_EQ(metrics.tmHeight, 13);
  DestroyWindow(dialog);
}

}  // namespace
