// Pictures of a report: which sources pagination registers (and shares),
// the request going on through the downloads, the image manager's counting,
// and downloaded pictures drawn on the raster back end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/gdi.h"
#include "gdi/metafile.h"
#include "gdi/objects.h"
#include "gdi/picture.h"
#include "report/image_download.h"
#include "report/report_engine.h"
#include "report_fixture.h"
#include "test_canvas.h"

namespace folio::report::testing {
namespace {

using core::Variant;

class PicturesTest : public ::testing::Test, protected PortraitReport {
 protected:
  PicturesTest() : PortraitReport(u"LOGO", 1) {}
  void Build(const std::u16string& script) {
    ASSERT_EQ(ParseFormat(script, info, sink, model).built, 1)
        << core::Utf16ToUtf8(script) << " " << (sink.errors.empty() ? "" : *sink.errors.back().detail);
    sink.images.Clear();
    engine = std::make_unique<CPaxelReport>(sink, info, model, 0, 0, 0, 0);
    engine->Prepare(0);
    PageRecord record;
    ASSERT_TRUE(engine->Paginate(record));
  }
  std::vector<std::string> Registered() const {
    std::vector<std::string> urls;
    for (int i = 0; i < sink.images.Count(); ++i) urls.push_back(sink.images.Entry(i)->Url());
    return urls;
  }
  // Page 1 on an A4 canvas at 96 dots per inch.
  void DrawFirstPage(gdi::testing::TestCanvas& canvas) {
    SetMapMode(canvas.Dc(), MM_LOMETRIC);
    PageCursor cursor = engine->PrintCursor();
    ASSERT_TRUE(CPaxelReport::SeekPage(cursor, 0));
    int done = 0;
    ASSERT_EQ(engine->DrawPage(canvas.Dc(), done, cursor), S_OK);
    SetMapMode(canvas.Dc(), MM_TEXT);
  }

  std::unique_ptr<CPaxelReport> engine;
};

// A picture 20 x 10 pixels: its left half red, its right half blue.
std::string TwoColourPicture(bool jpeg) {
  gdi::testing::TestCanvas canvas(20, 10);
  RECT right{10, 0, 20, 10}, left{0, 0, 10, 10};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(canvas.Dc(), &left, red);
  FillRect(canvas.Dc(), &right, blue);
  DeleteObject(red);
  DeleteObject(blue);
  std::vector<BYTE> bytes;
  EXPECT_EQ(jpeg ? gdi::EncodeJpeg(canvas.Bitmap(), 95, bytes) : gdi::EncodePng(canvas.Bitmap(), bytes), S_OK);
  return std::string(bytes.begin(), bytes.end());
}

bool Near(COLORREF a, COLORREF b, int tolerance) {
  auto close = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
  return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) && close(GetBValue(a), GetBValue(b));
}

TEST_F(PicturesTest, SourcesThatNamePicturesAreRegisteredOnceEach) {
  detail->AppendRow({Variant(u"a"), Variant(u"http://server.test/row1.png")});
  detail->AppendRow({Variant(u"b"), Variant(u" ")});
  // Addresses of servers and files, drive paths, relative paths and page
  // objects name pictures; a plain word does not. A column gives its value,
  // a blank value the column's name itself (which names no picture).
  ASSERT_NO_FATAL_FAILURE(Build(u"<B> id=header right=1900 bottom=300"
        u" <I> id='http://server.test/logo.png' right=100 bottom=100 </I>"
        u" <I> id='HTTP://server.test/logo.png' right=100 bottom=100 </I>"
        u" <I> id='http://server.test/logo.png' right=100 bottom=100 </I>"
        u" <I> id='file:///pictures/a.png' right=100 bottom=100 </I>"
        u" <I> id='c:/pictures/b.png' right=100 bottom=100 </I>"
        u" <I> id='./c.png' right=100 bottom=100 </I>"
        u" <I> id='/d.png' right=100 bottom=100 </I>"
        u" <I> id=@chart right=100 bottom=100 </I>"
        u" <I> id=logo right=100 bottom=100 </I> </B>"
        u"<B> id=default right=1900 bottom=100 <I> id=LOGO right=100 bottom=100 </I> </B>"));
  EXPECT_EQ(Registered(), (std::vector<std::string>{"http://server.test/logo.png", "HTTP://server.test/logo.png",
                                                    "file:///pictures/a.png", "c:/pictures/b.png", "./c.png",
                                                    "/d.png", "@chart", "http://server.test/row1.png"}));
  // "@" pictures are not fetched.
  EXPECT_EQ(sink.images.Remaining(), 7);
  EXPECT_EQ(engine->DrawOnCaller(), 1);
  EXPECT_EQ(sink.downloadRuns, 1);
  EXPECT_EQ(sink.finished, 1);

  // Without pictures the request goes on at once.
  ASSERT_NO_FATAL_FAILURE(Build(u"<B> id=default right=1900 bottom=100 <I> id=picture right=100 bottom=100 </I> </B>"));
  EXPECT_TRUE(Registered().empty());
  EXPECT_EQ(sink.downloadRuns, 1);
  EXPECT_EQ(sink.finished, 2);
}

TEST_F(PicturesTest, TheManagerCountsDownOnceAndReportsAnEmptyAnswer) {
  CFileImgDownMng images;
  images.SetOwner(&sink);
  EXPECT_EQ(images.Add(CFileDown("", &sink)), -1);
  EXPECT_EQ(images.Add(CFileDown("http://a/1.png", &sink)), 0);
  EXPECT_EQ(images.Add(CFileDown("@x", &sink)), 1);
  EXPECT_EQ(images.Add(CFileDown("http://a/2.png", &sink)), 2);
  EXPECT_EQ(images.Add(CFileDown("http://a/1.png", &sink)), 0);
  EXPECT_EQ(images.Remaining(), 2);
  // The downloads of entries 0 and 2, told apart by their callbacks.
  com::ComPtr<CImageCallback> first, second;
  ASSERT_EQ(CImageCallback::CreateInstance(std::addressof(first)), S_OK);
  ASSERT_EQ(CImageCallback::CreateInstance(std::addressof(second)), S_OK);
  images.Entry(0)->SetCallback(first);
  images.Entry(2)->SetCallback(second);

  images.OnData(first.get(), "PNG", 3);
  images.OnData(first.get(), "DATA", 4);
  images.OnData(first.get(), nullptr, 0);
  EXPECT_EQ(*images.Bytes("http://a/1.png"), "PNGDATA");
  EXPECT_EQ(sink.counts, (std::vector<int>{1}));
  EXPECT_EQ(sink.finished, 0);
  // An answer without a byte: 50070, and the count still goes down.
  images.OnData(second.get(), nullptr, 0);
  EXPECT_EQ(sink.errors, (std::vector<ToldError>{{50070, "REPORT::FILEDOWN"}}));
  EXPECT_EQ(sink.counts, (std::vector<int>{1, 0}));
  EXPECT_EQ(sink.finished, 1);
  EXPECT_EQ(images.Remaining(), -1);
  EXPECT_EQ(images.Bytes("http://a/2.png"), nullptr);
  // Whatever arrives afterwards is dropped: the action ran once.
  images.OnData(second.get(), nullptr, 0);
  images.OnData(first.get(), "late", 4);
  EXPECT_EQ(sink.finished, 1);
  EXPECT_EQ(*images.Bytes("http://a/1.png"), "PNGDATA");
}

TEST_F(PicturesTest, ACancelStopsTheCountAndDropsWhatStillArrives) {
  CFileImgDownMng images;
  images.SetOwner(&sink);
  images.Add(CFileDown("http://a/1.png", &sink));
  images.Add(CFileDown("http://a/2.png", &sink));
  com::ComPtr<CImageCallback> first;
  ASSERT_EQ(CImageCallback::CreateInstance(std::addressof(first)), S_OK);
  images.Entry(0)->SetCallback(first);
  images.OnData(first.get(), "ab", 2);
  images.Cancel();
  EXPECT_EQ(images.Remaining(), -1);
  EXPECT_EQ(images.Entry(0)->Callback(), nullptr);
  images.OnData(first.get(), nullptr, 0);
  EXPECT_EQ(sink.finished, 0);
  EXPECT_TRUE(sink.errors.empty());
  EXPECT_EQ(*images.Bytes("http://a/1.png"), "ab");
}

// PNG and JPEG pictures stretched into their boxes; a metafile among the
// downloaded pictures and a picture that never arrived leave theirs empty.
TEST_F(PicturesTest, DownloadedBitmapsAreStretchedIntoTheirBoxes) {
  detail->AppendRow({Variant(u"a"), Variant(u"")});
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  Rectangle(recorder, 0, 0, 100, 100);
  HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
  std::string emf(GetEnhMetaFileBits(metafile, 0, nullptr), '\0');
  GetEnhMetaFileBits(metafile, static_cast<UINT>(emf.size()), reinterpret_cast<LPBYTE>(emf.data()));
  DeleteEnhMetaFile(metafile);
  sink.pictures["http://server.test/a.png"] = TwoColourPicture(false);
  sink.pictures["http://server.test/b.jpg"] = TwoColourPicture(true);
  sink.pictures["http://server.test/c.emf"] = emf;
  // Boxes of 400 x 200 (0.1 mm), one below the other.
  ASSERT_NO_FATAL_FAILURE(Build(u"<B> id=default right=1900 bottom=900"
        u" <I> id='http://server.test/a.png' left=100 right=500 top=0 bottom=200 </I>"
        u" <I> id='http://server.test/b.jpg' left=100 right=500 top=300 bottom=500 </I>"
        u" <I> id='http://server.test/c.emf' left=100 right=500 top=600 bottom=800 </I>"
        u" <I> id='http://server.test/none.png' left=1000 right=1400 top=0 bottom=200 </I> </B>"));
  EXPECT_EQ(sink.errors, (std::vector<ToldError>{{50070, "REPORT::FILEDOWN"}}));
  gdi::testing::TestCanvas canvas(794, 1123);
  DrawFirstPage(canvas);
  // 0.1 mm to pixels at 96 dots per inch, the margin of 50 included.
  auto px = [](int tenths) { return static_cast<int>((tenths + 50) * 96 / 254.0); };
  for (const auto& [top, tolerance] : {std::pair{0, 0}, std::pair{300, 40}}) {
    const int y = px(top + 100);
    EXPECT_TRUE(Near(canvas.At(px(120), y), RGB(255, 0, 0), tolerance)) << top;
    EXPECT_TRUE(Near(canvas.At(px(220), y), RGB(255, 0, 0), tolerance)) << top;
    EXPECT_TRUE(Near(canvas.At(px(380), y), RGB(0, 0, 255), tolerance)) << top;
    EXPECT_TRUE(Near(canvas.At(px(480), y), RGB(0, 0, 255), tolerance)) << top;
    EXPECT_EQ(canvas.At(px(520), y), RGB(255, 255, 255)) << top;
    EXPECT_EQ(canvas.At(px(80), y), RGB(255, 255, 255)) << top;
  }
  for (int x = px(100); x < px(500); x += 5)
    for (int y = px(600); y < px(800); y += 5) ASSERT_EQ(canvas.At(x, y), RGB(255, 255, 255)) << x << "," << y;
  for (int x = px(1000); x < px(1400); x += 5) ASSERT_EQ(canvas.At(x, px(100)), RGB(255, 255, 255));
}

// A picture background: each pixel 0.1 mm, at its position on every page.
TEST_F(PicturesTest, APictureBackgroundIsPlacedByItsPixels) {
  detail->AppendRow({Variant(u"a"), Variant(u"")});
  sink.options.background.type = 1;
  sink.options.background.source = u"http://server.test/a.png";
  sink.options.background.position = 6;  // top left
  sink.pictures["http://server.test/a.png"] = TwoColourPicture(false);
  ASSERT_NO_FATAL_FAILURE(Build(u"<B> id=default right=1900 bottom=100 </B>"));
  ASSERT_EQ(Registered(), (std::vector<std::string>{"http://server.test/a.png"}));
  gdi::testing::TestCanvas canvas(794, 1123);
  DrawFirstPage(canvas);
  // 20 x 10 tenths of a millimetre at the margin's corner: 50..70, 50..60.
  auto px = [](double tenths) { return static_cast<int>(tenths * 96 / 254.0); };
  EXPECT_EQ(canvas.At(px(53), px(55)), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(px(67), px(55)), RGB(0, 0, 255));
  EXPECT_EQ(canvas.At(px(80), px(55)), RGB(255, 255, 255));
  EXPECT_EQ(canvas.At(px(55), px(70)), RGB(255, 255, 255));
}

}  // namespace
}  // namespace folio::report::testing
