// Objects, selection, saved states, device capabilities, regions and
// clipping, and the count of live objects.
#include <gtest/gtest.h>

#include <climits>

#include "core/codepage.h"
#include "test_canvas.h"

using folio::gdi::CountLiveObjects;
using folio::gdi::testing::TestCanvas;

TEST(Objects, GetObjectDescribesEachKind) {
  HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
  LOGPEN lp;
  ASSERT_EQ(GetObjectW(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(GetObjectType(pen), OBJ_PEN);

  HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(9, 8, 7));
  LOGBRUSH lb;
  GetObjectW(hatch, sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_BDIAGONAL));

  LOGFONTW lf{};
  lf.lfHeight = -20;
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = HANGUL_CHARSET;
  std::u16string face = u"\uAD74\uB9BC\uCCB4";  // 굴림체
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT font = CreateFontIndirectW(&lf);
  LOGFONTW back;
  GetObjectW(font, sizeof back, &back);
  EXPECT_EQ(back.lfHeight, -20);
  EXPECT_EQ(std::u16string(back.lfFaceName), face);
  // The narrow form is in the system code page: a Korean system's here.
  const UINT system = GetACP();
  folio::core::SetSystemAnsiCodePage(949);
  LOGFONTA narrow;
  GetObjectA(font, sizeof narrow, &narrow);
  folio::core::SetSystemAnsiCodePage(system);
  EXPECT_EQ(std::string(narrow.lfFaceName), "\xB1\xBC\xB8\xB2\xC3\xBC");

  HBITMAP ddb = CreateBitmap(10, 3, 1, 1, nullptr);
  BITMAP bm;
  GetObjectW(ddb, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 10);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidthBytes, 2);
  EXPECT_EQ(bm.bmBits, nullptr);

  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  DIBSECTION ds;
  ASSERT_EQ(GetObjectW(dib, sizeof ds, &ds), static_cast<int>(sizeof ds));
  EXPECT_EQ(ds.dsBm.bmBits, bits);
  EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
  EXPECT_EQ(ds.dsBmih.biBitCount, 24);

  for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(hatch), HGDIOBJ(font), HGDIOBJ(ddb), HGDIOBJ(dib)}) EXPECT_TRUE(DeleteObject(o));
  EXPECT_FALSE(DeleteObject(pen));  // already gone
  EXPECT_EQ(GetObjectType(pen), 0u);
}

TEST(Objects, StockObjectsSurviveDeletionAndASelectedBitmapCannotBeDeleted) {
  HGDIOBJ black = GetStockObject(BLACK_BRUSH);
  EXPECT_TRUE(DeleteObject(black));
  EXPECT_EQ(GetObjectType(black), OBJ_BRUSH);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
  BITMAP bm;
  GetObjectW(bitmap, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);  // a fresh memory DC holds a monochrome bitmap
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_FALSE(DeleteObject(bitmap));
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);  // one DC at a time
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(bitmap));
  DeleteDC(other);
  DeleteDC(dc);
}

TEST(Objects, AFreshMemoryDcDrawsOnItsOnePixelBitmap) {
  // The stock bitmap's pixel is made when first read or drawn on: black,
  // then what was drawn.
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  SetPixel(dc, 0, 0, RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  SetPixel(dc, 0, 0, RGB(0, 0, 0));
  DeleteDC(dc);
}

TEST(Objects, SaveAndRestoreStates) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SetTextColor(dc, RGB(1, 1, 1));
  int first = SaveDC(dc);
  EXPECT_EQ(first, 1);
  HGDIOBJ old = SelectObject(dc, red);
  SetTextColor(dc, RGB(2, 2, 2));
  SetMapMode(dc, MM_LOMETRIC);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(3, 3, 3));
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), RGB(2, 2, 2));
  EXPECT_TRUE(RestoreDC(dc, first));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 1, 1));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), old);
  EXPECT_FALSE(RestoreDC(dc, 1));  // nothing saved any more
  DeleteObject(red);
  DeleteDC(dc);
}

TEST(Objects, DeviceCapabilitiesOfTheScreen) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1280);  // the window layer's virtual screen
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1024);
  EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 339);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 0);
  EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_STRETCHBLT);
  DeleteDC(dc);
}

TEST(Regions, CombineModes) {
  struct Case {
    int mode;
    int complexity;
    RECT box;
    bool hasCentre, hasCorner;
  };
  for (const Case& c : {Case{RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, true, false},
                        Case{RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, true, true},
                        Case{RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, false, true},
                        Case{RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, false, true}}) {
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.complexity) << c.mode;
    RECT box;
    GetRgnBox(out, &box);
    EXPECT_TRUE(EqualRect(&box, &c.box)) << c.mode;
    EXPECT_EQ(PtInRegion(out, 7, 7), c.hasCentre) << c.mode;
    EXPECT_EQ(PtInRegion(out, 1, 1), c.hasCorner) << c.mode;
    for (HRGN r : {a, b, out}) DeleteObject(r);
  }
  HRGN ellipse = CreateEllipticRgn(0, 0, 10, 10);
  EXPECT_TRUE(PtInRegion(ellipse, 5, 5));
  EXPECT_FALSE(PtInRegion(ellipse, 0, 0));
  DWORD size = GetRegionData(ellipse, 0, nullptr);
  std::vector<BYTE> data(size);
  ASSERT_EQ(GetRegionData(ellipse, size, reinterpret_cast<RGNDATA*>(data.data())), size);
  HRGN copy = ExtCreateRegion(nullptr, size, reinterpret_cast<RGNDATA*>(data.data()));
  EXPECT_TRUE(EqualRgn(ellipse, copy));
  DeleteObject(ellipse);
  DeleteObject(copy);
}

TEST(Clipping, RectanglesAndRegionsLimitDrawing) {
  TestCanvas c(8, 4);
  IntersectClipRect(c.Dc(), 1, 0, 7, 4);
  ExcludeClipRect(c.Dc(), 3, 1, 5, 3);
  RECT all{0, 0, 8, 4};
  FillRect(c.Dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Picture(),
            ".######.\n"
            ".##..##.\n"
            ".##..##.\n"
            ".######.\n");
  RECT box;
  EXPECT_EQ(GetClipBox(c.Dc(), &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.right, 7);
  EXPECT_FALSE(PtVisible(c.Dc(), 3, 1));
  HRGN region = CreateRectRgn(0, 0, 2, 2);
  SelectClipRgn(c.Dc(), region);
  DeleteObject(region);
  FillRect(c.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(c.Picture(),
            "..#####.\n"
            "..#..##.\n"
            ".##..##.\n"
            ".######.\n");
  SelectClipRgn(c.Dc(), nullptr);
  EXPECT_EQ(GetClipRgn(c.Dc(), region), -1);  // the region handle is gone
}

// A page may place a box anywhere an int reaches; drawing its edge at the
// far ends of the range draws nothing and leaves the rectangle as it was.
TEST(Objects, AnEdgeOnAnEmptyRectangleAtTheEndsOfTheRangeDrawsNothing) {
  TestCanvas c(20, 20);
  const RECT cases[] = {{0, INT_MIN, 10, INT_MIN},
                        {INT_MIN, 0, INT_MIN, 10},
                        {0, INT_MAX, 10, INT_MIN},
                        {INT_MAX, 0, INT_MIN, 10},
                        {5, 5, 5, 5}};
  for (const RECT& rect : cases) {
    RECT r = rect;
    EXPECT_TRUE(DrawEdge(c.Dc(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    EXPECT_TRUE(EqualRect(&r, &rect));
  }
  RECT thin{0, INT_MIN, 10, INT_MIN + 4};
  EXPECT_TRUE(DrawEdge(c.Dc(), &thin, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
  EXPECT_EQ(thin.top, INT_MIN + 2);
  EXPECT_EQ(thin.bottom, INT_MIN + 2);
}

TEST(Leaks, DrawingLeavesNoObjectsBehind) {
  auto before = CountLiveObjects();
  {
    TestCanvas c(100, 60);
    HFONT font = folio::gdi::testing::TestFont(-12);
    HGDIOBJ old = SelectObject(c.Dc(), font);
    RECT r{0, 0, 100, 60};
    DrawEdge(c.Dc(), &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    DrawFrameControl(c.Dc(), &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    DrawFrameControl(c.Dc(), &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
    DrawFrameControl(c.Dc(), &r, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    DrawFocusRect(c.Dc(), &r);
    DrawTextW(c.Dc(), u"&Save all", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    FillRect(c.Dc(), &r, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    SelectObject(c.Dc(), old);
    DeleteObject(font);
  }
  EXPECT_EQ(CountLiveObjects(), before);
  HPEN forgotten = CreatePen(PS_SOLID, 1, 0);
  EXPECT_EQ(CountLiveObjects().objects, before.objects + 1);
  DeleteObject(forgotten);
}
