#include <gtest/gtest.h>

#include "core/codepage.h"
#include "gdi/surface.h"
#include "test_canvas.h"

using folio::gdi::testing::TestCanvas;
using folio::gdi::testing::TestFont;

TEST(Text, Probe) {
  auto surface = std::make_shared<folio::gdi::DrawingSurface>(240, 120);
  HDC dc = folio::gdi::CreateSurfaceDC(surface, {0, 0}, nullptr);
  HFONT font = TestFont(-13);
  HGDIOBJ old = SelectObject(dc, font);
  TextOutW(dc, 2, 2, u"Hello \uD55C\uAE00 \u3072\u3089\u304C\u306A", 12);
  RECT r{2, 24, 120, 100};
  DrawTextW(dc, u"The quick brown fox jumps over the lazy dog", -1, &r, DT_WORDBREAK);
  FrameRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
  HBRUSH b = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 255));
  SelectObject(dc, b);
  Ellipse(dc, 130, 30, 230, 110);
  RECT e{130, 2, 230, 26};
  DrawEdge(dc, &e, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  DrawFrameControl(dc, &e, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  surface->SavePng("/tmp/probe.png");
}
