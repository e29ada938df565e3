// Band drawing as the recording device context logs it: the items of a
// band, page numbers, pens and frames, repeat groups, null records,
// vertical text, and pages drawn again in another order.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/variant.h"
#include "gdi/call_log.h"
#include "gdi/dc.h"
#include "gdi/gdi.h"
#include "gdi/metafile.h"
#include "gdi/ole_picture.h"
#include "gdi/picture.h"
#include "test_site.h"
#include "report/report_engine.h"
#include "report_fixture.h"

namespace folio::report::testing {
namespace {

using core::Variant;

class DrawingTest : public ::testing::Test, protected PortraitReport {
 protected:
  DrawingTest() : PortraitReport(u"AMOUNT", 3) {}
  void AddRows(int count) {
    for (int i = 0; i < count; ++i)
      detail->AppendRow({Variant((u"n" + core::FormatInt(i + 1)).c_str()), Variant(double(i + 1))});
  }
  void Build(const std::u16string& script, int bandFrames = 0) {
    ASSERT_EQ(ParseFormat(script, info, sink, model).built, 1) << core::Utf16ToUtf8(script);
    engine = std::make_unique<CPaxelReport>(sink, info, model, 0, 0, transparent, 0);
    engine->Prepare(bandFrames);
    PageRecord record;
    ASSERT_TRUE(engine->Paginate(record));
  }
  // The calls that drew page `index`, in the 0.1 mm mapping.
  std::vector<std::string> Draw(int index) {
    HDC dc = gdi::CreateRecordingDC(800, 1200, 96);
    SetMapMode(dc, MM_LOMETRIC);
    PageCursor cursor = engine->PrintCursor();
    EXPECT_TRUE(CPaxelReport::SeekPage(cursor, index));
    int done = 0;
    EXPECT_EQ(engine->DrawPage(dc, done, cursor), S_OK);
    std::vector<std::string> lines = gdi::GetCallLog(dc)->Lines();
    DeleteDC(dc);
    return lines;
  }
  static std::vector<std::string> Named(const std::vector<std::string>& lines, const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
      if (line.rfind(name + "(", 0) == 0) out.push_back(line.substr(0, line.find(')') + 1));
    return out;
  }

  std::unique_ptr<CPaxelReport> engine;
  int transparent = 0;
};

TEST_F(DrawingTest, PageNumbersAndCountsInFixedTexts) {
  AddRows(5 * 28);
  Build(u"<B> id=header right=1900 bottom=100 <T> right=1900 bottom=100 id=\"p#P/#T &p&t #x\" </T> </B>"
        u"<B> id=default right=1900 bottom=100 </B>");
  ASSERT_EQ(engine->PageCount(), 6);
  const auto texts = Named(Draw(1), "ExtTextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("\"p2/6 26 #x\""), std::string::npos) << texts[0];
}

TEST_F(DrawingTest, ItemsOfABandAtTheirPlaces) {
  AddRows(1);
  transparent = 0;
  Build(u"<B> id=default right=1900 bottom=200"
        u" <L> right=1000 top=10 bottom=10 penstyle=dash penwidth=2 </L>"
        u" <X> left=100 right=300 top=20 bottom=80 </X>"
        u" <E> left=400 right=500 top=20 bottom=80 BackColor=#00ff00 </E>"
        u" <C> id=NAME left=600 right=900 top=20 bottom=80 border=true align=left marginex=2 </C>"
        u"</B>");
  const auto lines = Draw(0);
  // The band starts 5 mm below the paper's top edge, 5 mm in.
  EXPECT_EQ(Named(lines, "LineTo"),
            (std::vector<std::string>{"LineTo(50,-60,1050,-60)", "LineTo(50,-59,1050,-59)", "LineTo(50,-58,1050,-58)"}));
  EXPECT_EQ(Named(lines, "Rectangle"),
            (std::vector<std::string>{"Rectangle(150,-70,350,-130)", "Rectangle(650,-70,950,-130)"}));
  EXPECT_EQ(Named(lines, "Ellipse"), (std::vector<std::string>{"Ellipse(450,-70,550,-130)"}));
  // A bordered left-aligned value starts 2 mm (and the 0.3 mm inset) in.
  const auto texts = Named(lines, "ExtTextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].rfind("ExtTextOut(673,", 0), 0u) << texts[0];

  // Transparent: the bordered boxes are outlined, not filled.
  transparent = 1;
  Build(u"<B> id=default right=1900 bottom=200 <X> left=100 right=300 top=20 bottom=80 </X> </B>");
  const auto outlined = Draw(0);
  EXPECT_TRUE(Named(outlined, "Rectangle").empty());
  EXPECT_EQ(Named(outlined, "LineTo").size(), 4u);
}

TEST_F(DrawingTest, RepeatGroupsDrawOncePerKeyColumn) {
  for (const char16_t* id : {u"xkeyname_1", u"xkeyname_2", u"xkeyname_3", u"V_1", u"V_2", u"V_3"})
    detail->AddColumn(id, 1);
  detail->AppendRow({Variant(u"n"), Variant(1.0), Variant(u"k1"), Variant(u"k2"), Variant(u"k3"), Variant(u"a"),
                     Variant(u"b"), Variant(u"c")});
  Build(u"<B> id=default right=1900 bottom=100"
        u" <O> id=g left=200 right=300 <C> id=V_$$ left=200 right=300 bottom=100 align=left </C> </O>"
        u" <X> left=300 right=400 bottom=100 </X>"
        u"</B>");
  const auto lines = Draw(0);
  const auto texts = Named(lines, "ExtTextOut");
  ASSERT_EQ(texts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const std::string x = std::to_string(50 + 200 + 100 * static_cast<int>(i) + 3);
    EXPECT_EQ(texts[i].rfind("ExtTextOut(" + x + ",", 0), 0u) << texts[i];
    EXPECT_NE(texts[i].find(std::string("\"") + char('a' + i) + "\""), std::string::npos) << texts[i];
  }
  // The box right of the group moves right by twice the group's width.
  EXPECT_EQ(Named(lines, "Rectangle"), (std::vector<std::string>{"Rectangle(550,-50,650,-150)"}));
}

TEST_F(DrawingTest, NullRecordsDrawFramesWithoutValues) {
  AddRows(2);
  info.nullRecordFlag = 1;
  info.SetPaperByName(u"User");
  info.rect = {0, 0, 2100, -500};  // room for four bands of 100
  Build(u"<B> id=default right=1900 bottom=100 <C> id=NAME right=500 bottom=100 border=true </C>"
        u" <T> left=600 right=900 bottom=100 id=fixed </T> </B>",
        1);
  const auto lines = Draw(0);
  // Four band frames, four item frames, two values and four fixed texts.
  EXPECT_EQ(Named(lines, "Rectangle").size(), 8u);
  const auto texts = Named(lines, "ExtTextOut");
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("\"fixed\"") != std::string::npos; }),
            4);
  EXPECT_EQ(texts.size(), 6u);
}

TEST_F(DrawingTest, VerticalTextInColumns) {
  AddRows(1);
  // A box two characters high (and the insets) holds three characters in
  // two columns.
  Build(u"<B> id=default right=1900 bottom=200 <T> right=400 bottom=90 id=abc size=10 vmode=true align=left valign=top </T> </B>");
  const auto cells = Named(Draw(0), "DrawText");
  ASSERT_EQ(cells.size(), 3u);
  const auto column = [](const std::string& call) { return call.substr(call.find(',') + 1, call.find(',', call.find(',') + 1) - call.find(',') - 1); };
  EXPECT_EQ(column(cells[0]), column(cells[1]));
  EXPECT_NE(column(cells[1]), column(cells[2]));
}

TEST_F(DrawingTest, APageDrawnAgainLaterLooksTheSame) {
  AddRows(5 * 28);
  Build(u"<B> id=header right=1900 bottom=100 <T> right=1900 bottom=100 id=\"#P\" </T> </B>"
        u"<B> id=default right=1900 bottom=100 <C> id=NAME right=500 bottom=100 </C> </B>");
  const auto first = Draw(1);
  Draw(4);
  EXPECT_EQ(Draw(1), first);
  EXPECT_NE(Draw(2), first);
}

// A page object that hands over its picture in MetaImage, or has none.
class PictureObject final : public com::Object<com::testing::InvokeOnly> {
 public:
  explicit PictureObject(IPicture* picture) : m_picture(picture) {}
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    if (!m_picture || std::u16string_view(names[0]) != u"MetaImage") return DISP_E_UNKNOWNNAME;
    *ids = 7;
    return S_OK;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override {
    if (id != 7 || !(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_UNKNOWN;
    result->punkVal = m_picture.get();
    m_picture->AddRef();
    return S_OK;
  }

 private:
  com::ComPtr<IPicture> m_picture;
};

TEST_F(DrawingTest, APageObjectsMetafileIsPlayedIntoTheImageBox) {
  AddRows(1);
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  Ellipse(recorder, 0, 0, 100, 50);
  HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
  PICTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  desc.picType = PICTYPE_ENHMETAFILE;
  desc.emf.hemf = metafile;
  com::ComPtr<IPicture> picture;
  ASSERT_EQ(OleCreatePictureIndirect(&desc, IPicture::iid, TRUE, picture.put_void()), S_OK);
  sink.pageObjects["chart"] = com::Make<PictureObject>(picture.get());
  sink.pageObjects["blank"] = com::Make<PictureObject>(nullptr);
  Build(u"<B> id=default right=1900 bottom=300 <I> id=@chart left=100 right=500 bottom=200 </I> </B>");
  EXPECT_EQ(engine->DrawOnCaller(), 1);
  const auto calls = Draw(0);
  ASSERT_EQ(Named(calls, "Ellipse").size(), 1u);
  EXPECT_TRUE(sink.errors.empty());

  // Without MetaImage: the failed call is reported and nothing is drawn.
  Build(u"<B> id=default right=1900 bottom=300 <I> id=@blank left=100 right=500 bottom=200 </I>"
        u" <I> id=@nowhere left=600 right=900 bottom=200 </I> </B>");
  EXPECT_TRUE(Draw(0).empty());
  EXPECT_EQ(sink.errors, (std::vector<ToldError>{{50044, "hr " + std::to_string(DISP_E_UNKNOWNNAME)}}));
}

TEST_F(DrawingTest, ABandWithoutItsElementIsReported) {
  AddRows(1);
  Build(u"<B> id=default right=1900 bottom=100 </B>");
  HDC dc = gdi::CreateRecordingDC(100, 100, 96);
  PageCursor cursor = engine->PrintCursor();
  engine->DrawBand(dc, -1, 1, 0, 0, -100, cursor);
  EXPECT_TRUE(gdi::GetCallLog(dc)->Lines().empty());
  DeleteDC(dc);
  EXPECT_EQ(sink.errors, (std::vector<ToldError>{{50032, "DrawBand(StartIdx=-1)"}}));
}

}  // namespace
}  // namespace folio::report::testing
