// Page files: the SaveToFileENV and page-list readers, the 8-bit palette,
// the names of the files, the BMP layout at every depth, and whole exports
// read back by the platform's picture decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/picture.h"
#include "report/page_images.h"
#include "report/report_engine.h"
#include "report/save_settings.h"
#include "shell/folders.h"
#include "test_support.h"
#include "win/responder.h"
#include "outside_tools.h"
#include "report_fixture.h"
#include "test_canvas.h"

namespace folio::report::testing {
namespace {

using core::Variant;

TEST(SaveEnvironment, KeysValuesAndOverrides) {
  struct Case {
    std::u16string text;
    std::string fileName;
    int fileType, quality, bits, perFile;
    std::string pages;
    int sizeType, width, height;
  };
  const Case cases[] = {
      {u"", "", kSaveJpeg, 80, 8, 1, "All", kSizeScreen, 0, 0},
      // Doubled backslashes, capitals, a range to the end, all in one file.
      {u"FileName='c:\\\\out\\\\r.jpg'; FILETYPE=JPG; pts=2-; ppf=0", "c:\\out\\r.jpg", kSaveJpeg, 80, 8, 0, "2-",
       kSizeScreen, 0, 0},
      {u"filetype=bmp; bitperpixel=24; pagecountperfile=3; pagetosave=\"1,3\"; sizetype=predefine", "", kSaveBmp, 80,
       24, 3, "1,3", kSizePredefined, 0, 0},
      // Unknown values keep what was there; a later key wins; numbers are
      // their leading digits.
      {u"filetype=png; sizetype=huge; quality=55x; quality=60; width=800; height=600; sizetype=UserDefine; bpp=32",
       "", kSaveJpeg, 60, 32, 1, "All", kSizeUser, 800, 600},
      // A key takes the next token, whatever it is; words that are no keys
      // are passed over.
      {u"quality; width=abc; nonsense=3; height", "", kSaveJpeg, 0, 8, 1, "All", kSizeScreen, 0, 0},
  };
  for (const Case& c : cases) {
    SaveSettings s;
    ReadSaveEnvironment(c.text, 1252, s);
    EXPECT_EQ(s.fileName, c.fileName) << core::Utf16ToUtf8(c.text);
    EXPECT_EQ(std::make_tuple(s.fileType, s.quality, s.bitsPerPixel, s.pagesPerFile, s.pages, s.sizeType, s.userWidth,
                              s.userHeight),
              std::make_tuple(c.fileType, c.quality, c.bits, c.perFile, c.pages, c.sizeType, c.width, c.height))
        << core::Utf16ToUtf8(c.text);
  }
}

TEST(PageList, OrderRangesAndRefusals) {
  struct Case {
    std::string text;
    std::vector<int> pages;
    std::string refusal;
  };
  const Case cases[] = {
      {"3,1", {2, 0}, ""},
      {"2-4, 1", {1, 2, 3, 0}, ""},
      {"8-", {7, 8, 9}, ""},
      {"2,2", {1, 1}, ""},
      {"5-3", {}, "\"5-3\", start page is larger than end page!"},
      {"9-12", {8, 9}, "\"11\" is larger than last page!"},
      {"12", {}, "\"12\" is larger than last page!"},
      {"0", {}, "\"0\" is not a page number!"},
      {"1,,2", {0}, "\"\" is not a page number!"},
      {"x", {}, "\"x\" is not a page number!"},
      {"-3", {}, "\"-3\" is not a page number!"},
  };
  for (const Case& c : cases) {
    std::vector<int> pages;
    const auto refusal = ReadPageList(c.text, 1252, 10, pages);
    EXPECT_EQ(refusal ? core::Utf16ToUtf8(*refusal) : "", c.refusal) << c.text;
    EXPECT_EQ(pages, c.pages) << c.text;
  }
}

TEST(PageFiles, PaletteAndNames) {
  const auto palette = EightBitPalette();
  auto rgb = [&](int i) {
    return std::make_tuple(int(palette[i].rgbRed), int(palette[i].rgbGreen), int(palette[i].rgbBlue));
  };
  EXPECT_EQ(rgb(0), std::make_tuple(0, 0, 0));
  EXPECT_EQ(rgb(1), std::make_tuple(0, 0, 102));
  EXPECT_EQ(rgb(3), std::make_tuple(0, 23, 51));  // green 1: the odd blues
  EXPECT_EQ(rgb(251), std::make_tuple(255, 255, 255));
  EXPECT_EQ(rgb(252), std::make_tuple(204, 204, 204));
  EXPECT_EQ(rgb(255), std::make_tuple(51, 51, 51));

  struct Case {
    std::string name;
    int type, number, files;
    std::string expected;
  };
  const Case cases[] = {
      {"/out/r.jpg", kSaveJpeg, 3, 5, "/out/r_3.jpg"},
      {"/out/r.jpg", kSaveJpeg, 7, 12, "/out/r_07.jpg"},
      {"/out/r.jpg", kSaveJpeg, 1, 1, "/out/r.jpg"},
      {"/out/report", kSaveBmp, 1, 1, "/out/report.bmp"},
      {"/out/r.JPG", kSaveBmp, 2, 2, "/out/r_2.JPG"},      // BMP data under that name
      {"/out/x.jpg.hta", kSaveJpeg, 1, 1, "/out/x.jpg.hta.jpg"},
      {"/out/r.bmp", kSaveBmp, 100, 100, "/out/r_100.bmp"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitPageFileName(c.name, c.type).Name(c.number, c.files), c.expected) << c.name;
}

std::vector<BYTE> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
unsigned Dword(const std::vector<BYTE>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (unsigned(b[at + 3]) << 24);
}

class PageFilesTest : public ::testing::Test, protected PortraitReport {
 protected:
  PageFilesTest() : PortraitReport(u"AMOUNT", 3) {
    folder = std::filesystem::path(::testing::TempDir()) /
             ("report_files_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  ~PageFilesTest() override { std::filesystem::remove_all(folder); }
  void Build(int rows, int rowsPerPage) {
    for (int i = 0; i < rows; ++i)
      detail->AppendRow({Variant((u"n" + core::FormatInt(i + 1)).c_str()), Variant(double(i + 1))});
    sink.options.recCount = rowsPerPage;
    ASSERT_EQ(ParseFormat(u"<B> id=header right=1900 bottom=150 <T> right=1900 bottom=120 id='Page #P of #T' size=16"
                          u" </T> </B> <B> id=default right=1900 bottom=80 <C> id=NAME right=900 bottom=80 size=12"
                          u" </C> <X> left=1000 right=1500 bottom=80 BackColor=#ff0000 </X> </B>",
                          info, sink, model)
                  .built,
              1);
    engine = std::make_unique<CPaxelReport>(sink, info, model, 0, 0, 0, 0);
    engine->Prepare(0);
    PageRecord record;
    ASSERT_TRUE(engine->Paginate(record));
  }
  PageImageJob Job(const std::string& name, int type, int bits, int perFile, int sizeType) {
    PageImageJob job;
    job.fileName = (folder / name).string();
    job.fileType = type;
    job.bitsPerPixel = bits;
    job.pagesPerFile = perFile;
    job.sizeType = sizeType;
    info.PageSize(&job.paperWidth, &job.paperHeight);
    job.paperWidth = std::abs(job.paperWidth);
    job.paperHeight = std::abs(job.paperHeight);
    for (int p = 0; p < engine->PageCount(); ++p) job.pages.push_back(p);
    return job;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::filesystem::path folder;
  std::unique_ptr<CPaxelReport> engine;
};

TEST_F(PageFilesTest, NamesAndSizesOfTheFiles) {
  Build(5 * 3, 3);
  ASSERT_EQ(engine->PageCount(), 5);
  engine->SaveToImageFiles(Job("r.bmp", kSaveBmp, 24, 1, kSizePredefined), false);
  EXPECT_EQ(Files(), (std::vector<std::string>{"r_1.bmp", "r_2.bmp", "r_3.bmp", "r_4.bmp", "r_5.bmp"}));
  const auto bmp = ReadFile(folder / "r_1.bmp");
  ASSERT_GT(bmp.size(), 54u);
  EXPECT_EQ(Dword(bmp, 18), 672u);
  EXPECT_EQ(Dword(bmp, 22), 950u);

  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  engine->SaveToImageFiles(Job("r", kSaveBmp, 24, 2, kSizePredefined), false);
  EXPECT_EQ(Files(), (std::vector<std::string>{"r_1.bmp", "r_2.bmp", "r_3.bmp"}));
  EXPECT_EQ(Dword(ReadFile(folder / "r_1.bmp"), 22), 1900u);  // two pages
  EXPECT_EQ(Dword(ReadFile(folder / "r_3.bmp"), 22), 950u);   // the last one
}

TEST_F(PageFilesTest, TwelvePagesAreNumberedWithTwoDigits) {
  Build(12, 1);
  ASSERT_EQ(engine->PageCount(), 12);
  PageImageJob job = Job("r.jpg", kSaveJpeg, 8, 1, kSizeUser);
  job.userWidth = 60;
  job.userHeight = 85;
  engine->SaveToImageFiles(job, false);
  const auto files = Files();
  ASSERT_EQ(files.size(), 12u);
  EXPECT_EQ(files.front(), "r_01.jpg");
  EXPECT_EQ(files.back(), "r_12.jpg");
  std::unique_ptr<gdi::Picture> picture;
  const auto bytes = ReadFile(folder / "r_07.jpg");
  ASSERT_EQ(gdi::Picture::Load(bytes.data(), bytes.size(), picture), S_OK);
  EXPECT_EQ(picture->SizePixels().cx, 60);
  EXPECT_EQ(picture->SizePixels().cy, 85);
}

// The BMP layout at each depth: where the pixels start, the colour table,
// rows padded to four bytes; and the pixels read back like the page drawn.
TEST_F(PageFilesTest, BmpLayoutAtEveryDepth) {
  Build(3, 3);
  struct Case {
    int bits;
    unsigned offset;
  };
  for (const Case c : {Case{1, 62}, Case{8, 1078}, Case{16, 54}, Case{24, 54}}) {
    const std::string name = "d" + std::to_string(c.bits) + ".bmp";
    PageImageJob job = Job(name, kSaveBmp, c.bits, 1, kSizeUser);
    job.userWidth = 101;  // an odd width: rows are padded
    job.userHeight = 143;
    engine->SaveToImageFiles(job, false);
    const auto bmp = ReadFile(folder / name);
    ASSERT_GT(bmp.size(), 54u) << c.bits;
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Dword(bmp, 2), bmp.size()) << c.bits;
    EXPECT_EQ(Dword(bmp, 10), c.offset) << c.bits;
    EXPECT_EQ(Dword(bmp, 14), 40u);
    EXPECT_EQ(bmp[28] | (bmp[29] << 8), c.bits);
    const size_t stride = ((size_t(c.bits) * 101 + 31) / 32) * 4;
    EXPECT_EQ(bmp.size(), c.offset + stride * 143) << c.bits;
    if (c.bits == 8) {
      const auto palette = EightBitPalette();
      EXPECT_EQ(std::memcmp(bmp.data() + 54, palette.data(), 1024), 0);
    }
    // The red box of the first row is red (or the nearest colour).
    std::unique_ptr<gdi::Picture> picture;
    ASSERT_EQ(gdi::Picture::Load(bmp.data(), bmp.size(), picture), S_OK) << c.bits;
    gdi::testing::TestCanvas canvas(101, 143);
    picture->Render(canvas.Dc(), 0, 0, 101, 143, 0, picture->SizeHimetric().cy, picture->SizeHimetric().cx,
                    -picture->SizeHimetric().cy, nullptr);
    // The box spans 1050..1550 of 2100 across and the first row's band.
    // The red boxes of the rows come out red (black at 1 bit), inside the
    // boxes' columns only.
    int red = 0, darkInBoxes = 0, outside = 0;
    for (int y = 0; y < 143; ++y)
      for (int x = 0; x < 101; ++x) {
        const COLORREF p = canvas.At(x, y);
        const bool inBoxes = x * 2100 >= 101 * 1050 && x * 2100 < 101 * 1550;
        if (GetRValue(p) > 200 && GetGValue(p) < 60 && GetBValue(p) < 60) (inBoxes ? red : outside)++;
        if (inBoxes && GetRValue(p) < 60) ++darkInBoxes;
      }
    if (c.bits == 1)
      EXPECT_GT(darkInBoxes, 40) << c.bits;
    else
      EXPECT_GT(red, 40) << c.bits;
    EXPECT_EQ(outside, 0) << c.bits;
    EXPECT_EQ(canvas.At(3, 140), RGB(255, 255, 255)) << c.bits;
  }
}

// Every kind of file as ImageMagick reads it, against the page drawn on a
// memory DC in full colour: 24 bits exactly, 16 bits within a 5-bit step, 8
// bits the palette entry nearest the drawn colour, 1 bit black where the
// page is dark and white where it is light, JPEG within a small error. The
// smaller depths are drawn at their depth step by step, so the edges of
// smoothed text may land on a neighbouring colour: a few pixels may differ.
TEST_F(PageFilesTest, ImageMagickReadsEveryKindOfFile) {
  Build(3, 3);
  ASSERT_TRUE(std::filesystem::exists(kImageMagick)) << "ImageMagick is not installed (scripts/setup.sh)";
  int paperWidth = 0, paperHeight = 0;
  info.PageSize(&paperWidth, &paperHeight);
  paperWidth = std::abs(paperWidth), paperHeight = std::abs(paperHeight);
  gdi::testing::TestCanvas measure(1, 1);
  SetTenthMillimetreMapping(measure.Dc(), 100);
  POINT corner{paperWidth, -paperHeight};
  LPtoDP(measure.Dc(), &corner, 1);
  const int width = std::abs(corner.x), height = std::abs(corner.y);
  ASSERT_GT(width, 500);

  gdi::testing::TestCanvas page(width, height);
  SetTenthMillimetreMapping(page.Dc(), 100);
  SetBkMode(page.Dc(), engine->Transparent() ? TRANSPARENT : OPAQUE);
  Rectangle(page.Dc(), 0, 0, paperWidth, -paperHeight);
  engine->BeginPrintRange();
  engine->SeekPrintPage();
  int done = 0;
  engine->DrawPage(page.Dc(), done, engine->PrintCursorForDrawing());

  const auto palette = EightBitPalette();
  std::map<COLORREF, COLORREF> nearest;
  auto paletteColour = [&](COLORREF c) {
    auto [at, added] = nearest.try_emplace(c, 0);
    if (!added) return at->second;
    long bestDistance = -1;
    for (const RGBQUAD& q : palette) {
      const long dr = q.rgbRed - GetRValue(c), dg = q.rgbGreen - GetGValue(c), db = q.rgbBlue - GetBValue(c);
      const long d = dr * dr + dg * dg + db * db;
      if (bestDistance < 0 || d < bestDistance) bestDistance = d, at->second = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    return at->second;
  };
  auto inPalette = [&](COLORREF c) {
    for (const RGBQUAD& q : palette)
      if (RGB(q.rgbRed, q.rgbGreen, q.rgbBlue) == c) return true;
    return false;
  };

  struct Case {
    int type, bits;
    std::string name;
    double differing;  // the share of pixels that may differ
  };
  const Case cases[] = {{kSaveBmp, 24, "p24.bmp", 0},     {kSaveBmp, 16, "p16.bmp", 0.005},
                        {kSaveBmp, 8, "p8.bmp", 0.01},    {kSaveBmp, 1, "p1.bmp", 0.005},
                        {kSaveJpeg, 24, "p.jpg", 0.005}};
  for (const Case& c : cases) {
    PageImageJob job = Job(c.name, c.type, c.bits, 1, kSizeScreen);
    job.pages = {0};
    engine->SaveToImageFiles(job, false);
    const RgbImage read = ReadWithImageMagick((folder / c.name).string());
    ASSERT_EQ(read.width, width) << c.name;
    ASSERT_EQ(read.height, height) << c.name;
    long differing = 0, foreign = 0, error = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const COLORREF drawn = page.At(x, y);
        const unsigned char* p = read.At(x, y);
        const COLORREF got = RGB(p[0], p[1], p[2]);
        const int channel[3] = {GetRValue(drawn), GetGValue(drawn), GetBValue(drawn)};
        int worst = 0;
        for (int k = 0; k < 3; ++k) {
          worst = std::max(worst, std::abs(channel[k] - p[k]));
          error += std::abs(channel[k] - p[k]);
        }
        switch (c.bits) {
          case 24: differing += c.type == kSaveJpeg ? worst > 64 : got != drawn; break;
          case 16: differing += worst > 8; break;
          case 8:
            foreign += !inPalette(got);
            differing += got != paletteColour(drawn);
            break;
          case 1: {
            foreign += got != RGB(0, 0, 0) && got != RGB(255, 255, 255);
            const int light = channel[0] + channel[1] + channel[2];
            differing += (light < 192 && got != RGB(0, 0, 0)) || (light > 576 && got != RGB(255, 255, 255));
            break;
          }
        }
      }
    const double pixels = double(width) * height;
    EXPECT_LE(differing, long(c.differing * pixels)) << c.name;
    EXPECT_EQ(foreign, 0) << c.name;
    if (c.type == kSaveJpeg) EXPECT_LT(double(error) / (3 * pixels), 2.0) << c.name;
  }
}

// A name that cannot be written: the user is offered the temporary folder
// with the name's last part; declining writes nothing, accepting writes the
// files there.
TEST_F(PageFilesTest, ANameThatCannotBeWrittenIsOfferedInTheTemporaryFolder) {
  com::testing::TempHome home;
  Build(2 * 3, 3);
  auto responder = std::make_shared<win::ScriptedResponder>();
  win::SetResponder(responder);
  responder->Push(IDCANCEL);
  responder->Push(IDOK);
  const PageImageJob job = Job("no folder/r.bmp", kSaveBmp, 24, 1, kSizePredefined);
  engine->SaveToImageFiles(job, false);
  EXPECT_TRUE(Files().empty());
  engine->SaveToImageFiles(job, false);
  win::SetResponder(nullptr);
  const auto asked = responder->Asked();
  ASSERT_EQ(asked.size(), 2u);
  WCHAR temp[512] = {};
  GetTempPathW(512, temp);
  EXPECT_EQ(core::Utf16ToUtf8(asked[0].caption), "Save As");
  EXPECT_EQ(core::Utf16ToUtf8(asked[0].text), core::Utf16ToUtf8(temp) + "r.bmp");
  const std::filesystem::path tempFolder = core::Utf16ToUtf8(temp);
  EXPECT_TRUE(std::filesystem::exists(tempFolder / "r_1.bmp"));
  EXPECT_TRUE(std::filesystem::exists(tempFolder / "r_2.bmp"));
  EXPECT_TRUE(Files().empty());
}

// A cancel raised during the export keeps the files written and leaves no
// part of the next.
TEST_F(PageFilesTest, ACancelKeepsTheFilesWritten) {
  Build(5 * 3, 3);
  engine->RaiseCancel();
  engine->SaveToImageFiles(Job("r.bmp", kSaveBmp, 24, 1, kSizePredefined), false);
  EXPECT_TRUE(Files().empty());
  engine->ResetCancel();
  engine->SaveToImageFiles(Job("r.bmp", kSaveBmp, 24, 2, kSizePredefined), false);
  EXPECT_EQ(Files().size(), 3u);
}

}  // namespace
}  // namespace folio::report::testing
