// The grid's pictures without a grid: URL pictures downloaded through the
// scripted source on a virtual clock, ready once decoded and announced to
// the grid once; those let go before they arrive announce nothing. Cell
// pictures asked of the image set once per name and per filling, and a
// changed cell's picture asked anew.
#include "grid/cells/pictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "core/clock.h"
#include "core/wtext.h"
#include "fake_cell_host.h"
#include "fake_dataset.h"
#include "fake_imageset.h"
#include "gdi/picture.h"
#include "net/scripted_source.h"
#include "net/source.h"
#include "test_support.h"
#include "win/paint.h"

namespace folio::grid {
namespace {

using namespace std::chrono_literals;
using common::testing::FakeDataSet;
using common::testing::FakeImageSet;
using core::Variant;

class FakePictureHost final : public PictureHost {
 public:
  IOleClientSite* PictureSite() override { return nullptr; }
  void UrlPictureArrived() override { ++arrived; }
  IImageSet* LoadedImageSet() const override { return loaded ? images : nullptr; }
  void PictureColumnCountFailed(std::u16string_view) override { ++failures; }

  IImageSet* images = nullptr;
  bool loaded = false;
  int arrived = 0;
  int failures = 0;
};

// A 2 x 2 picture as a BMP file.
std::string BmpFile() {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 2, 2);
  ReleaseDC(nullptr, screen);
  std::vector<BYTE> bytes;
  EXPECT_EQ(gdi::EncodeBmp(bitmap, bytes), S_OK);
  DeleteObject(bitmap);
  return std::string(bytes.begin(), bytes.end());
}

class GridPicturesTest : public ::testing::Test {
 protected:
  // The downloads' ends, as the page's loop runs them.
  void Advance(std::chrono::milliseconds by) {
    clock->Advance(by);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  void Load(const std::u16string& format) {
    cells.dataSet = data.get();
    model.SetDataSet(data.get());
    model.ParseFormat(format);
    model.BindColumnsToDataSet();
  }

  com::testing::StaThread sta;
  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scoped{clock};
  std::shared_ptr<net::ScriptedSource> source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed{source};
  com::ComPtr<FakeDataSet> data = com::Make<FakeDataSet>();
  com::ComPtr<FakeImageSet> images = com::Make<FakeImageSet>();
  testing::FakeCellHost cells;
  FakePictureHost host;
  CGridModel model;
  GridPictures pictures{model, cells, host};
};

TEST_F(GridPicturesTest, AUrlPictureIsReadyOnceDecodedAndAnnouncedOnce) {
  source->On(u"http://pictures.test/none", net::Script().Respond(200, u"image/bmp").At(5s).Data("no picture").Finish());
  source->On(u"http://pictures.test/*", net::Script().Respond(200, u"image/bmp").At(5s).Data(BmpFile()).Finish());
  const int up = UrlImageType(u"SortedUp"), del = UrlImageType(u"delete");
  pictures.AssignUrlImages(
      u"<I> Type=SortedUp, Url='http://pictures.test/up.bmp', Fit=Fit </I>"
      u"<I> Type=Delete, Url='http://pictures.test/none' </I>");
  EXPECT_EQ(pictures.ReadyUrlImage(up), nullptr);
  Advance(5s);
  ASSERT_NE(pictures.ReadyUrlImage(up), nullptr);
  EXPECT_EQ(pictures.ReadyUrlImage(up)->fit, 1);
  // Bytes that are no picture leave the slot filled but never ready.
  EXPECT_EQ(pictures.ReadyUrlImage(del), nullptr);
  EXPECT_EQ(pictures.UrlImageAttribute(del, u"Url"), u"http://pictures.test/none");
  EXPECT_EQ(host.arrived, 1);

  // A new URL keeps the fit; the picture it replaced while downloading,
  // and one let go with every slot, announce nothing when they end.
  pictures.SetUrlImageUrl(up, u"http://pictures.test/first.bmp");
  pictures.SetUrlImageUrl(up, u"http://pictures.test/second.bmp");
  EXPECT_EQ(pictures.ReadyUrlImage(up), nullptr);
  EXPECT_EQ(pictures.UrlImageAttribute(up, u"Fit"), u"Fit");
  Advance(5s);
  EXPECT_NE(pictures.ReadyUrlImage(up), nullptr);
  EXPECT_EQ(host.arrived, 2);
  pictures.AssignUrlImage(up, u"Url='http://pictures.test/third.bmp', Align=Center");
  EXPECT_EQ(pictures.UrlImageText(up), u"Url='http://pictures.test/third.bmp', Fit='AutoFit', Flat='False'");
  pictures.ReleaseUrlImages();
  Advance(5s);
  EXPECT_EQ(host.arrived, 2);
  EXPECT_EQ(pictures.UrlImageText(up), std::nullopt);
  EXPECT_EQ(source->Running(), 0u);
}

TEST_F(GridPicturesTest, CellPicturesAreAskedOncePerNameAndPerFilling) {
  data->AddColumn(u"P", 1);
  data->AddColumn(u"Q", 1);
  for (const char16_t* name : {u"logo", u"logo", u"missing", u"", u"LOGO"}) data->AppendRow({Variant(name), Variant(u"x")});
  Load(u"<C> id=P, imgcol=true </C><C> id=Q </C>");
  host.images = images.get();
  // Nothing is asked before the data set and the image set have loaded.
  pictures.ReloadColumnPictures();
  EXPECT_TRUE(images->asked.empty());
  host.loaded = true;
  pictures.ReloadColumnPictures();
  EXPECT_EQ(images->asked, (std::vector<std::string>{"logo", "missing"}));
  EXPECT_NE(pictures.CellPicture(Variant(u"Logo")), nullptr);
  EXPECT_EQ(pictures.CellPicture(Variant(u"missing")), nullptr);
  // A changed cell of the picture column asks for its new name; a changed
  // cell of a column no picture column shows asks nothing.
  data->rows[3].values[0] = Variant(u"new");
  data->rows[3].values[1] = Variant(u"other");
  pictures.ReloadCellPicture(3, 2);
  pictures.ReloadCellPicture(3, 1);
  EXPECT_EQ(images->asked, (std::vector<std::string>{"logo", "missing", "new"}));
  // Filled anew, every name is asked again.
  images->asked.clear();
  pictures.ReloadColumnPictures();
  EXPECT_EQ(images->asked, (std::vector<std::string>{"logo", "missing", "new"}));
  EXPECT_EQ(host.failures, 0);
}

}  // namespace
}  // namespace folio::grid
