// Pictures the page assigns by URL to the grid's states: downloaded through
// the platform's sources (a scripted one here, on the virtual clock), kept
// one per state, drawn once they arrive, and harmless when the grid goes
// while they download.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "input_fixture.h"
#include "net/scripted_source.h"
#include "net/source.h"

namespace folio::grid::testing {
namespace {

using namespace std::chrono_literals;

// A 2 x 2 picture of one colour, as a BMP file.
std::string SolidBmp(BYTE r, BYTE g, BYTE b) {
  std::string bmp;
  auto u16 = [&](unsigned v) { bmp += static_cast<char>(v & 0xFF), bmp += static_cast<char>((v >> 8) & 0xFF); };
  auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
  bmp += "BM";
  u32(14 + 40 + 16);
  u32(0);
  u32(14 + 40);
  u32(40);
  u32(2);
  u32(2);
  u16(1);
  u16(24);
  u32(0);
  u32(16);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int row = 0; row < 2; ++row) {
    for (int px = 0; px < 2; ++px) bmp += static_cast<char>(b), bmp += static_cast<char>(g), bmp += static_cast<char>(r);
    bmp += std::string(2, '\0');
  }
  return bmp;
}

class GridUrlImageTest : public GridInputTest {
 protected:
  std::shared_ptr<net::ScriptedSource> source = std::make_shared<net::ScriptedSource>(m_clock);
  net::ScopedSource installed{source};

  std::string Text(IGrid* grid, const char16_t* name, std::initializer_list<Variant> index) {
    return U8(core::VariantToText(Get(grid, name, index)));
  }
  // The colour at a point of a paint of the grid onto a raster surface.
  COLORREF PixelOfPaint(CPaxelWGrid* grid, int x, int y) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 200);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ComPtr<IViewObject> view;
    grid->QueryInterface(IViewObject::iid, view.put_void());
    RECTL bounds{0, 0, 300, 200};
    view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, nullptr, nullptr, 0);
    const COLORREF pixel = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixel;
  }
};

TEST_F(GridUrlImageTest, OnePicturePerStateTheLaterWins) {
  source->On(u"http://pictures.test/no", net::Script::Ok("no picture"));
  source->On(u"http://pictures.test/*", net::Script::Ok(SolidBmp(255, 0, 0), u"image/bmp"));
  Rows(2);
  auto grid = Show({0, 0, 300, 200}, {{u"BorderStyle", Long(0)}, {u"DataID", Str(u"ds")}});
  EXPECT_EQ(Put(grid.get(), u"UrlImages",
                Str(u"<I> Type=InsertSelected, Url='http://pictures.test/a.bmp' </I>"
                    u"<I> Type=insertselected, Url='http://pictures.test/b.bmp', Fit=Fit, Align=Center, Flat=TRUE </I>"
                    u"<I> Type=NoSuchState, Url='http://pictures.test/c.bmp' </I>")),
            S_OK);
  Run();
  // The first picture of the type was let go before it downloaded; the
  // one of no known type downloaded nothing.
  ASSERT_EQ(source->Requests().size(), 1u);
  EXPECT_EQ(source->Requests()[0].url, u"http://pictures.test/b.bmp");
  EXPECT_EQ(Text(grid.get(), u"SingleUrlImage", {Str(u"InsertSelected")}),
            "Url='http://pictures.test/b.bmp', Fit='Fit', Flat='True'");
  EXPECT_EQ(Text(grid.get(), u"UrlImageProp", {Str(u"InsertSelected"), Str(u"Align")}), "Center");
  EXPECT_EQ(Get(grid.get(), u"SingleUrlImage", {Str(u"Insert")}).vt, VT_BSTR);
  EXPECT_EQ(Text(grid.get(), u"SingleUrlImage", {Str(u"Insert")}), "");
  // The current row's indicator (a row the data set has as inserted)
  // shows the picture, stretched over it.
  ASSERT_NE(grid->ReadyUrlImage(1), nullptr);
  EXPECT_EQ(PixelOfPaint(grid.get(), 8, 30), RGB(255, 0, 0));
  // Align on a filled slot changes it; on an empty one nothing happens.
  EXPECT_EQ(Put(grid.get(), u"UrlImageProp", {Str(u"InsertSelected"), Str(u"Align")}, Str(u"Right")), S_OK);
  EXPECT_EQ(Text(grid.get(), u"UrlImageProp", {Str(u"InsertSelected"), Str(u"Align")}), "Right");
  EXPECT_EQ(Put(grid.get(), u"UrlImageProp", {Str(u"Insert"), Str(u"Align")}, Str(u"Right")), S_OK);
  EXPECT_EQ(Text(grid.get(), u"SingleUrlImage", {Str(u"Insert")}), "");
  // A new URL keeps fit and alignment and downloads again.
  EXPECT_EQ(Put(grid.get(), u"UrlImageProp", {Str(u"InsertSelected"), Str(u"Url")}, Str(u"http://pictures.test/d.bmp")),
            S_OK);
  Run();
  EXPECT_EQ(source->Requests().size(), 2u);
  EXPECT_EQ(Text(grid.get(), u"UrlImageProp", {Str(u"InsertSelected"), Str(u"Fit")}), "Fit");
  EXPECT_EQ(Text(grid.get(), u"UrlImageProp", {Str(u"InsertSelected"), Str(u"Flat")}), "False");
  // Bytes that are no picture leave the built-in mark.
  EXPECT_EQ(Put(grid.get(), u"SingleUrlImage", {Str(u"InsertSelected")}, Str(u"Url='http://pictures.test/no'")), S_OK);
  Run();
  EXPECT_EQ(source->Running(), 0u);
  EXPECT_EQ(grid->ReadyUrlImage(1), nullptr);
  EXPECT_NE(PixelOfPaint(grid.get(), 8, 30), RGB(255, 0, 0));
}

// The grid goes while its picture still downloads; the download ends
// later without reaching it (the sanitizers watch).
TEST_F(GridUrlImageTest, TheGridGoesWhileAPictureDownloads) {
  source->On(u"http://pictures.test/*",
             net::Script().Respond(200, u"image/bmp").At(5s).Data(SolidBmp(0, 0, 255)).Finish());
  Rows(2);
  auto grid = Show({0, 0, 300, 200}, {{u"DataID", Str(u"ds")}});
  EXPECT_EQ(Put(grid.get(), u"UrlImages", Str(u"<I> Type=FocusIndicator, Url='http://pictures.test/f.bmp' </I>")),
            S_OK);
  Run();
  EXPECT_EQ(source->Running(), 1u);
  grid->Close(OLECLOSE_NOSAVE);
  m_placed.clear();
  grid = nullptr;
  m_clock->Advance(10s);
  Run();
  EXPECT_EQ(source->Running(), 0u);
}

}  // namespace
}  // namespace folio::grid::testing
