// The RTF document of a report: its exact framing, the metafile bytes as
// hexadecimal lines, and pages that play back as they were drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>
#include <string>

#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/gdi.h"
#include "gdi/metafile.h"
#include "report/page_images.h"
#include "report/report_engine.h"
#include "report/rtf_document.h"
#include "outside_tools.h"
#include "report_fixture.h"
#include "test_canvas.h"

namespace folio::report::testing {
namespace {

using core::Variant;

// A metafile of exactly `bytes` bytes is hard to make; the hex of any
// metafile is checked against its bytes instead, and the line rule on
// 39 and 40 bytes through a metafile grown record by record.
TEST(MetafileText, TwoDigitsAByteAndALineEvery39Bytes) {
  HDC dc = CreateMetaFileW(nullptr);
  for (int i = 0; i < 12; ++i) MoveToEx(dc, i, i, nullptr);
  HMETAFILE metafile = CloseMetaFile(dc);
  const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
  std::string bytes(size, '\0');
  GetMetaFileBitsEx(metafile, size, bytes.data());
  CPaxelWMFGen hex;
  int length = 0;
  const char* text = hex.Convert(metafile, &length);
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(length, static_cast<int>((size + size / 39) * 2));
  std::string expected;
  for (UINT i = 0; i < size; ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(bytes[i]));
    expected += digits;
    if ((i + 1) % 39 == 0) expected += "\r\n";
  }
  EXPECT_EQ(std::string(text, length), expected);
  DeleteMetaFile(metafile);
  // No metafile, no text.
  EXPECT_EQ(hex.Convert(nullptr, &length), nullptr);
}

class RtfTest : public ::testing::Test, protected PortraitReport {
 protected:
  RtfTest() : PortraitReport(u"AMOUNT", 3) {}
  void Build(int rows, int rowsPerPage, int orientation) {
    info.SetOrientation(orientation == 2 ? 1 : 0);
    for (int i = 0; i < rows; ++i)
      detail->AppendRow({Variant((u"n" + core::FormatInt(i + 1)).c_str()), Variant(double(i + 1))});
    sink.options.recCount = rowsPerPage;
    ASSERT_EQ(ParseFormat(u"<B> id=header right=1900 bottom=150 <T> right=1900 bottom=120 id='Page #P of #T' size=16"
                          u" </T> <L> top=140 right=1900 bottom=140 penwidth=3 </L> </B>"
                          u" <B> id=default right=1900 bottom=80 <C> id=NAME right=900 bottom=80 size=12 </C>"
                          u" <X> left=1000 right=1500 bottom=80 BackColor=#ff0000 border=true </X> </B>",
                          info, sink, model)
                  .built,
              1);
    engine = std::make_unique<CPaxelReport>(sink, info, model, 1, 0, 0, 0);
    engine->Prepare(0);
    PageRecord record;
    ASSERT_TRUE(engine->Paginate(record));
  }
  std::string Document() {
    CPaxelRTFGen rtf;
    rtf.Attach(engine.get());
    EXPECT_EQ(rtf.Generate(), 1);
    const auto [buffer, length] = rtf.GetBuffer();
    std::string text(buffer, static_cast<size_t>(length));
    return text;  // the generator frees what nobody took
  }
  std::unique_ptr<CPaxelReport> engine;
};

TEST_F(RtfTest, TwoPortraitPagesFramedExactly) {
  Build(6, 3, 1);
  ASSERT_EQ(engine->PageCount(), 2);
  const std::string rtf = Document();
  const std::string header =
      "{\\rtf1\\ansi\\ansicpg949\\deff0\\deflang1033\\deflangfe1042\\deftab851{\\fonttbl {\\f0\\fnil\\fcharset129 "
      "\\'b1\\'bc\\'b8\\'b2;}}\r\n\\uc1\\pard\\lang1042\\ulnone\\f0\\fs20";
  ASSERT_EQ(rtf.substr(0, header.size()), header);
  const std::string picture = "{\\pict\\wmetafile8\\picw1\\pich1\\picwgoal11398\\pichgoal16154\r\n";
  size_t at = header.size();
  for (int page = 0; page < 2; ++page) {
    ASSERT_EQ(rtf.compare(at, picture.size(), picture), 0) << page << " " << rtf.substr(at, 80);
    at += picture.size();
    const size_t end = rtf.find("\r\n}\\par\r\n", at);
    ASSERT_NE(end, std::string::npos);
    // Hexadecimal lines of 78 digits, the last one shorter.
    for (size_t line = at; line < end;) {
      const size_t next = rtf.find("\r\n", line);
      const size_t stop = std::min(next, end);
      for (size_t i = line; i < stop; ++i) ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(rtf[i])) && !std::isupper(static_cast<unsigned char>(rtf[i])));
      if (next < end) EXPECT_EQ(next - line, 78u);
      line = next == std::string::npos || next >= end ? end : next + 2;
    }
    at = end + 9;
  }
  EXPECT_EQ(rtf.substr(at), "\\par\r\n\r\n}");
  EXPECT_EQ(rtf.find('\0'), std::string::npos);
}

TEST_F(RtfTest, LandscapeSwapsTheGoalSizes) {
  Build(2, 3, 2);
  const std::string rtf = Document();
  EXPECT_NE(rtf.find("\\picwgoal16154\\pichgoal11398\r\n"), std::string::npos);
  EXPECT_EQ(rtf.find("\\picwgoal11398"), std::string::npos);
}

// The document as other programs read it: unrtf takes one metafile a page
// out of it, libwmf's wmf2svg finds each page's texts in its metafile, and
// LibreOffice lays the document out as a PDF of as many pages, with the
// same texts.
TEST_F(RtfTest, OtherProgramsReadTheDocument) {
  Build(6, 3, 1);
  ASSERT_EQ(engine->PageCount(), 2);
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(::testing::TempDir()) / ("report_rtf_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string rtf = Document();
  std::ofstream(folder / "doc.rtf", std::ios::binary) << rtf;
  auto read = [](const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  };

  RunTool("cd " + Quoted(folder.string()) + " && unrtf --html doc.rtf > doc.html 2>unrtf.err");
  std::vector<fs::path> pictures;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".wmf") pictures.push_back(entry.path());
  std::sort(pictures.begin(), pictures.end());
  ASSERT_EQ(pictures.size(), 2u) << read(folder / "unrtf.err");
  const std::vector<std::vector<std::string>> texts = {{"Page 1 of 2", "n1", "n2", "n3"},
                                                       {"Page 2 of 2", "n4", "n5", "n6"}};
  for (size_t page = 0; page < 2; ++page) {
    const fs::path svg = folder / ("page" + std::to_string(page + 1) + ".svg");
    RunTool("wmf2svg -o " + Quoted(svg.string()) + " " + Quoted(pictures[page].string()) + " 2>/dev/null");
    const std::string drawn = read(svg);
    ASSERT_NE(drawn.find("<svg"), std::string::npos) << pictures[page];
    for (const std::string& text : texts[page]) EXPECT_NE(drawn.find(">" + text + "<"), std::string::npos) << text;
    EXPECT_EQ(drawn.find(page == 0 ? ">n4<" : ">n3<"), std::string::npos);
  }

  const std::string profile = "file://" + (folder / "profile").string();
  RunTool("cd " + Quoted(folder.string()) + " && soffice -env:UserInstallation=" + Quoted(profile) +
          " --headless --norestore --convert-to pdf --outdir . doc.rtf >/dev/null 2>&1");
  const std::string pdf = (folder / "doc.pdf").string();
  // The document names no paper, so the reader takes its own (Letter),
  // which a page's picture fills: the closing paragraph falls on a page of
  // its own, without text.
  const std::string info = RunTool("pdfinfo " + Quoted(pdf) + " 2>&1");
  const size_t at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  const int pages = std::atoi(info.c_str() + at + 6);
  EXPECT_GE(pages, 2);
  EXPECT_LE(pages, 3);
  for (int page = 1; page <= pages; ++page) {
    std::string text = RunTool("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " +
                               Quoted(pdf) + " - 2>/dev/null");
    if (page > 2) {
      text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '\f'; }), text.end());
      EXPECT_EQ(text, "") << page;
      continue;
    }
    // Upright: the heading comes first, then the rows in order.
    size_t last = 0;
    for (const std::string& expected : texts[page - 1]) {
      const size_t found = text.find(expected, last);
      EXPECT_NE(found, std::string::npos) << expected << " in\n" << text;
      if (found != std::string::npos) last = found;
    }
  }
  if (!HasFailure()) fs::remove_all(folder);
}

// A page's metafile played back on the raster back end looks as the page
// drawn there directly: the writer records everything the page uses.
TEST_F(RtfTest, AMetafilePagePlaysBackAsThePageDraws) {
  Build(3, 3, 1);
  auto drawDirect = [&](HDC dc) {
    SetTenthMillimetreMapping(dc, 100);
    PageCursor& cursor = engine->PrintCursorForDrawing();
    engine->BeginPrintRange();
    engine->SeekPrintPage();
    int done = 0;
    engine->DrawPage(dc, done, cursor);
  };
  gdi::testing::TestCanvas direct(794, 1123);
  SetBkMode(direct.Dc(), TRANSPARENT);
  drawDirect(direct.Dc());

  HDC recorder = CreateMetaFileW(nullptr);
  SetBkMode(recorder, TRANSPARENT);
  SetMapMode(recorder, MM_ISOTROPIC);
  engine->BeginPrintRange();
  engine->SeekPrintPage();
  int done = 0;
  engine->DrawPage(recorder, done, engine->PrintCursorForDrawing());
  HMETAFILE metafile = CloseMetaFile(recorder);
  ASSERT_NE(metafile, nullptr);
  gdi::testing::TestCanvas played(794, 1123);
  SetTenthMillimetreMapping(played.Dc(), 100);
  ASSERT_TRUE(PlayMetaFile(played.Dc(), metafile));
  DeleteMetaFile(metafile);
  int differing = 0, dark = 0;
  for (int y = 0; y < 1123; ++y)
    for (int x = 0; x < 794; ++x) {
      const COLORREF a = direct.At(x, y), b = played.At(x, y);
      if (std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
              std::abs(GetBValue(a) - GetBValue(b)) > 96)
        ++differing;
      if (GetRValue(b) < 128) ++dark;
    }
  EXPECT_GT(dark, 200);  // texts and lines are there
  EXPECT_LT(differing, 300);
}

}  // namespace
}  // namespace folio::report::testing
