// The background picture: downloaded over the scripted source, tiled behind
// the nodes and moving with them, dropped by failures, undecodable bytes and
// oversized downloads, replaced while pending, and no drawing object left
// behind.
#include "com/registry.h"
#include "core/clock.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/gdi.h"
#include "gdi/objects.h"
#include "net/scripted_source.h"
#include "tree_fixture.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/scrollbar.h"

namespace folio::tree::testing {
namespace {

using net::Script;

// A 24-bit bitmap file of width x height in `fill`, its top-left pixel in
// `corner` (colours as 0x00BBGGRR).
std::string Bmp(int width, int height, COLORREF fill, COLORREF corner) {
  const int stride = (width * 3 + 3) & ~3;
  const uint32_t bits = static_cast<uint32_t>(stride * height), offset = 14 + 40;
  std::string out;
  auto put = [&](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  out += "BM";
  put(offset + bits, 4);
  put(0, 4);
  put(offset, 4);
  put(40, 4);
  put(static_cast<uint32_t>(width), 4);
  put(static_cast<uint32_t>(height), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(bits, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = x == 0 && y == 0 ? corner : fill;
      out.push_back(static_cast<char>((c >> 16) & 0xFF));
      out.push_back(static_cast<char>((c >> 8) & 0xFF));
      out.push_back(static_cast<char>(c & 0xFF));
    }
    out.append(static_cast<size_t>(stride - width * 3), '\0');
  }
  return out;
}

constexpr COLORREF kGreen = 0x00FF00, kRed = 0x0000FF, kBlue = 0xFF0000;

class TreeBackImageTest : public TreeTest {
 protected:
  COLORREF WindowPixel(CPaxelWTree* tree, int x, int y) {
    HWND w = tree->TreeWindow();
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Settle();
    HDC dc = GetDC(w);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(w, dc);
    return c;
  }
  // The picture's own top-left pixel.
  static COLORREF Corner(CPaxelWTree* tree) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, tree->BackBitmap());
    COLORREF c = GetPixel(dc, 0, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
  }

  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped{clock};
  std::shared_ptr<net::ScriptedSource> source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed{source};
};

TEST_F(TreeBackImageTest, TilesStartAtTheFirstRootAndMoveWithTheNodes) {
  source->On(u"http://pictures.test/back.bmp", Script::Ok(Bmp(8, 12, kGreen, kRed), u"image/bmp"));
  Levels(std::vector<int>(40, 0));
  // A picture from a host other than the page's is shown all the same.
  auto tree = Shown({{u"BackImage", Str(u"http://pictures.test/back.bmp")}});
  Settle();
  ASSERT_NE(tree->BackBitmap(), nullptr);
  EXPECT_FALSE(tree->BackDownloadRunning());
  // Right of the labels the tree shows the window colour: the picture.
  struct Pixel {
    int x, y;
    COLORREF want;
  } before[] = {{200, 0, kRed}, {200, 12, kRed}, {208, 24, kRed}, {201, 12, kGreen}, {200, 13, kGreen}, {200, 6, kGreen}};
  for (const Pixel& p : before) EXPECT_EQ(WindowPixel(tree.get(), p.x, p.y), p.want) << p.x << "," << p.y;
  // One row down (18 pixels): the tiles go up with the nodes, to 6 mod 12.
  SendMessageW(tree->TreeWindow(), WM_VSCROLL, SB_LINEDOWN, 0);
  Pixel after[] = {{200, 6, kRed}, {200, 18, kRed}, {200, 0, kGreen}, {200, 12, kGreen}};
  for (const Pixel& p : after) EXPECT_EQ(WindowPixel(tree.get(), p.x, p.y), p.want) << p.x << "," << p.y;
}

TEST_F(TreeBackImageTest, FailuresUndecodableBytesAndAnEmptyUrlLeaveThePlainBackground) {
  source->On(u"http://pictures.test/good.bmp", Script::Ok(Bmp(4, 4, kGreen, kGreen), u"image/bmp"));
  source->On(u"http://pictures.test/broken*", Script().Respond(200, u"image/bmp").Data("BM12").Fail(E_FAIL, u"lost"));
  source->On(u"http://pictures.test/text*", Script::Ok("no picture here", u"text/plain"));
  Levels({0, 0});
  auto tree = Shown();
  struct Step {
    const char16_t* url;
    bool picture;
  } steps[] = {{u"http://pictures.test/good.bmp", true}, {u"http://pictures.test/broken.bmp", false},
               {u"http://pictures.test/good.bmp", true}, {u"http://pictures.test/text.bmp", false},
               {u"http://pictures.test/good.bmp", true}, {u"", false}};
  for (const Step& step : steps) {
    EXPECT_EQ(Put(tree.get(), u"BackImage", Str(step.url)), S_OK);
    Settle();
    EXPECT_EQ(tree->BackBitmap() != nullptr, step.picture) << U8(step.url);
    EXPECT_EQ(WindowPixel(tree.get(), 200, 100), step.picture ? kGreen : 0xFFFFFF) << U8(step.url);
  }
}

TEST_F(TreeBackImageTest, ASecondPictureWhileTheFirstIsPendingReplacesIt) {
  const std::string first = Bmp(4, 4, kRed, kRed);
  source->On(u"http://pictures.test/slow.bmp", Script().Respond(200, u"image/bmp").Data(first.substr(0, 30)));
  source->On(u"http://pictures.test/quick.bmp", Script::Ok(Bmp(4, 4, kBlue, kBlue), u"image/bmp"));
  Levels({0});
  auto tree = Shown({{u"BackImage", Str(u"http://pictures.test/slow.bmp")}});
  Settle();
  EXPECT_TRUE(tree->BackDownloadRunning());
  EXPECT_EQ(tree->BackBitmap(), nullptr);
  EXPECT_EQ(Put(tree.get(), u"BackImage", Str(u"http://pictures.test/quick.bmp")), S_OK);
  Settle();
  EXPECT_EQ(source->Running(), 0u);
  EXPECT_FALSE(tree->BackDownloadRunning());
  ASSERT_NE(tree->BackBitmap(), nullptr);
  EXPECT_EQ(Corner(tree.get()), kBlue);
}

TEST_F(TreeBackImageTest, APictureLargerThanTheSettingIsNotKept) {
  ASSERT_EQ(com::RegSetDword(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Folio\\Tree", u"MaxBackImageMB", 1), ERROR_SUCCESS);
  std::string big = Bmp(600, 600, kGreen, kGreen);  // about 1 MiB and more
  ASSERT_GT(big.size(), size_t{1} << 20);
  source->On(u"http://pictures.test/big.bmp", Script::Ok(big, u"image/bmp"));
  source->On(u"http://pictures.test/small.bmp", Script::Ok(Bmp(500, 500, kGreen, kGreen), u"image/bmp"));
  Levels({0});
  auto tree = Shown({{u"BackImage", Str(u"http://pictures.test/big.bmp")}});
  Settle();
  EXPECT_EQ(tree->BackBitmap(), nullptr);
  EXPECT_EQ(Put(tree.get(), u"BackImage", Str(u"http://pictures.test/small.bmp")), S_OK);
  Settle();
  EXPECT_NE(tree->BackBitmap(), nullptr);
}

TEST_F(TreeBackImageTest, NoDrawingObjectOutlivesTheTree) {
  source->On(u"http://pictures.test/back.bmp", Script::Ok(Bmp(8, 12, kGreen, kRed), u"image/bmp"));
  PageDataSet(u"ds", u"T:str(20),L:int,Y:int,C:str(10)", u"\"Alpha\",0,1,\"#FF0000\"\r\n\"Bravo\",0,1,\"#0000FF\"\r\n");
  auto make = [&] {
    auto tree = Shown({{u"BackImage", Str(u"http://pictures.test/back.bmp")}, {u"ItemForeColor", Str(u"C")},
                       {u"SelectColorMode", Bool(VARIANT_TRUE)}});
    Settle();
    EXPECT_NE(tree->BackBitmap(), nullptr);
    WindowPixel(tree.get(), 0, 0);
    win::MouseMoveTo(OnLabel(tree.get(), 1));
    Settle();
    SendMessageW(tree->TreeWindow(), WM_MOUSELEAVE, 0, 0);
    Settle();
    tree->Close(OLECLOSE_NOSAVE);
    tree->SetClientSite(nullptr);
    m_controls.clear();
    m_sites.clear();
    Settle();
  };
  make();  // what the platform makes once for good
  const gdi::LiveObjectCounts before = gdi::CountLiveObjects();
  make();
  EXPECT_EQ(gdi::CountLiveObjects(), before);
}

}  // namespace
}  // namespace folio::tree::testing
