// Pictures of the grid: image cells from the page's image set (the whole
// cache at a rebuild, single cells, row ranges) and pictures by address
// within the grid's time and size limits.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "com/registry.h"
#include "core/clock.h"
#include "fake_imageset.h"
#include "gdi/objects.h"
#include "mgrid_page_fixture.h"
#include "net/scripted_source.h"
#include "net/source.h"

namespace folio::mgrid {
namespace {

using namespace std::chrono_literals;
using common::testing::FakeImageSet;

constexpr const char16_t* kImageColumns =
    u"<L><COLUMN id=\"P1\" referencecolumnid=\"A\"><HEADER left=\"0\" right=\"40\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"0\" right=\"40\" top=\"0\" bottom=\"20\"/><CHILD type=\"image\"/></COLUMN>"
    u"<COLUMN id=\"P2\" referencecolumnid=\"a\"><HEADER left=\"40\" right=\"80\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"40\" right=\"80\" top=\"0\" bottom=\"20\"/><CHILD type=\"image\"/></COLUMN>"
    u"<COLUMN id=\"N\" referencecolumnid=\"B\"><HEADER left=\"80\" right=\"120\" top=\"0\" bottom=\"20\"/>"
    u"<VIEW left=\"80\" right=\"120\" top=\"0\" bottom=\"20\"/><CHILD type=\"image\"/></COLUMN></L>";

class MGridImagesTest : public MGridPageFixture {
 protected:
  void SetUp() override {
    MGridPageFixture::SetUp();
    images->bitmaps = true;
    page->Add(u"pics", static_cast<IImageSet*>(images.get()));
    for (const auto& [key, number] : std::vector<std::pair<const char16_t*, int>>{
             {u"cat", 5}, {u"dog", 6}, {u"cat", 7}, {u"owl", 8}}) {
      ds->AddRow();
      LONG row = 0;
      ds->get_RowPosition(&row);
      ds->put_ColumnString(row, 1, core::Bstr(key).get());
      ds->put_ColumnValue(row, 2, Variant(number));
    }
    grid->put_DataID(core::Bstr(u"ds").get());
    grid->put_ColumnInfo(core::Bstr(kImageColumns).get());
    ASSERT_TRUE(MakeWindow());
  }
  void TearDown() override {
    images->sinks.clear();
    MGridPageFixture::TearDown();
  }
  ComPtr<FakeImageSet> images = com::Make<FakeImageSet>();
};

TEST_F(MGridImagesTest, TheWholeCacheTakesEachTextKeyOnce) {
  grid->put_ImageDataID(core::Bstr(u"pics").get());
  // Both columns of A share the keys; the numbers of B are no keys.
  EXPECT_EQ(images->asked, (std::vector<std::string>{"cat", "dog", "owl"}));
  EXPECT_EQ(grid->ImageCache().GetCount(), 3u);
  EXPECT_NE(grid->ImageCache().Find(u"dog"), nullptr);
  // A rebuild fills it again from the start.
  images->asked.clear();
  grid->OnLoadCompleted(1, 4);
  EXPECT_EQ(images->asked, (std::vector<std::string>{"cat", "dog", "owl"}));
}

TEST_F(MGridImagesTest, RowRangesLoadTheRowsBeforeTheEndOnly) {
  grid->put_ImageDataID(core::Bstr(u"pics").get());
  // New keys the grid does not hear of.
  grid->Rows().suppressRowPosEcho = true;
  ds->put_ColumnString(1, 1, core::Bstr(u"ant").get());
  ds->put_ColumnString(2, 1, core::Bstr(u"bee").get());
  ds->put_ColumnString(3, 1, core::Bstr(u"elk").get());
  grid->Rows().suppressRowPosEcho = false;
  images->asked.clear();
  grid->UpdateImageSet(core::Bstr(u"A").get(), 1, 1);
  EXPECT_TRUE(images->asked.empty());
  grid->UpdateImageSet(core::Bstr(u"A").get(), 1, 3);
  // Rows 1 and 2, each once although two columns show them.
  EXPECT_EQ(images->asked, (std::vector<std::string>{"ant", "bee"}));
  EXPECT_EQ(grid->ImageCache().Find(u"elk"), nullptr);
  // A number's text is a key when one cell is loaded.
  images->asked.clear();
  grid->UpdateImageSet(core::Bstr(u"B").get(), 2, 3);
  EXPECT_EQ(images->asked, std::vector<std::string>{"6"});
  EXPECT_NE(grid->ImageCache().Find(u"6"), nullptr);
  // Without a data set nothing happens.
  grid->put_DataID(core::Bstr(u"").get());
  images->asked.clear();
  grid->UpdateImageSet(core::Bstr(u"A").get(), 1, 5);
  EXPECT_TRUE(images->asked.empty());
}

TEST_F(MGridImagesTest, AChangedCellLoadsItsPicture) {
  grid->put_ImageDataID(core::Bstr(u"pics").get());
  images->asked.clear();
  ds->put_ColumnString(4, 1, core::Bstr(u"yak").get());
  // The data set's own notification of the change.
  EXPECT_EQ(images->asked, std::vector<std::string>{"yak"});
  EXPECT_NE(grid->ImageCache().Find(u"yak"), nullptr);
}

// Pictures by address, answered by a scripted server on the virtual clock.
class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Folio\\MGrid", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const DWORD limit = 4096;
    RegSetValueExW(key, u"PictureDownloadBytes", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit), sizeof limit);
    RegCloseKey(key);
  }
  // A 2 x 2 picture of 24-bit pixels.
  static std::string Bitmap() {
    std::string file = "BM";
    const auto put = [&](uint32_t value, int bytes) {
      for (int i = 0; i < bytes; ++i) file.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put(14 + 40 + 16, 4), put(0, 4), put(14 + 40, 4);
    put(40, 4), put(2, 4), put(2, 4), put(1, 2), put(24, 2), put(0, 4), put(16, 4), put(0, 4), put(0, 4), put(0, 4),
        put(0, 4);
    for (int row = 0; row < 2; ++row) put(0x0000FF, 3), put(0x00FF00, 3), put(0, 2);
    return file;
  }
  // The picture of the address, asked on its own thread while this one
  // moves the clock on by steps of `wait` until the answer is in.
  HBITMAP Download(const char16_t* address, core::Clock::duration wait = 0s) {
    HBITMAP picture = nullptr;
    std::atomic<bool> done{false};
    std::thread caller([&] {
      picture = grid->DownloadPicture(address);
      done = true;
    });
    if (wait > 0s)
      while (!done) {
        clock->Advance(wait);
        std::this_thread::yield();
      }
    caller.join();
    return picture;
  }

  com::testing::TempHome home;
  std::shared_ptr<core::VirtualClock> clock = std::make_shared<core::VirtualClock>();
  core::ScopedClock scopedClock{clock};
  std::shared_ptr<net::ScriptedSource> source = std::make_shared<net::ScriptedSource>(clock);
  net::ScopedSource installed{source};
  ComPtr<CMGrid> grid = com::Make<CMGrid>();
};

TEST_F(DownloadTest, APictureArrivesAndEveryFailureGivesNone) {
  source->On(u"http://pics.test/ok.bmp", net::Script::Ok(Bitmap(), u"image/bmp"));
  source->On(u"http://pics.test/missing.bmp", net::Script().Respond(404).Data("gone").Finish());
  // The same picture with bytes after it, within and beyond the limit.
  source->On(u"http://pics.test/padded.bmp",
             net::Script().Respond(200, u"image/bmp").Data(Bitmap()).Data(std::string(1000, 'x'), 3, 1ms).Finish());
  source->On(u"http://pics.test/big.bmp",
             net::Script().Respond(200, u"image/bmp").Data(Bitmap()).Data(std::string(1000, 'x'), 5, 1ms).Finish());
  source->On(u"http://pics.test/stalled.bmp", net::Script().Respond(200, u"image/bmp").Data("BM"));
  source->On(u"http://pics.test/junk.bmp", net::Script::Ok("not a picture", u"image/bmp"));

  HBITMAP picture = Download(u"http://pics.test/ok.bmp");
  ASSERT_NE(picture, nullptr);
  BITMAP info{};
  ASSERT_TRUE(GetObjectW(picture, sizeof info, &info));
  EXPECT_EQ(info.bmWidth, 2);
  EXPECT_EQ(info.bmHeight, 2);
  DeleteObject(picture);
  EXPECT_EQ(source->Requests().back().headers.find(u"Accept: */*") != std::u16string::npos, true);

  picture = Download(u"http://pics.test/padded.bmp", 10ms);
  EXPECT_NE(picture, nullptr);
  DeleteObject(picture);
  EXPECT_EQ(Download(u"http://pics.test/missing.bmp"), nullptr);
  // Beyond the size limit (4096 bytes here) the rest is not read.
  EXPECT_EQ(Download(u"http://pics.test/big.bmp", 10ms), nullptr);
  // A server that stops sending: given up after the time limit (30 s).
  EXPECT_EQ(Download(u"http://pics.test/stalled.bmp", 30s), nullptr);
  EXPECT_EQ(Download(u"http://pics.test/junk.bmp"), nullptr);
  EXPECT_EQ(Download(u""), nullptr);
  EXPECT_EQ(source->Running(), 0u);
}

}  // namespace
}  // namespace folio::mgrid
