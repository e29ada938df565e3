// The translation tools: the line sync of scripts between a document and
// its page, and the export of pages in the encoding a tool asks for, both
// through their own table read from the built-in one.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/bstr.h"
#include "core/codepage.h"
#include "core/safearray.h"
#include "core/wtext.h"
#include "dochost/translate/folio_sync.h"
#include "dochost/translate/tr_map_export.h"
#include "map_table_test.h"
#include "test_support.h"
#include "win/responder.h"

using namespace folio::dochost;
using folio::core::Bstr;

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The message boxes shown, as "caption|text".
std::vector<std::string> Told(const folio::win::ScriptedResponder& responder) {
  std::vector<std::string> texts;
  for (const auto& q : responder.Asked()) texts.push_back(folio::core::Utf16ToUtf8(q.caption + u"|" + q.text));
  return texts;
}

struct ToolsTest : ::testing::Test {
  void SetUp() override {
    folio::core::SetSystemAnsiCodePage(949);
    responder = std::make_shared<folio::win::ScriptedResponder>([](const std::string&) {});
    folio::win::SetResponder(responder);
  }
  void TearDown() override { folio::win::SetResponder(nullptr); }
  std::string Path(const std::string& name) const { return home.dir() + "/" + name; }

  // The page of a document as the document host translates it (ANSI).
  std::string Page(const std::string& document) {
    ParsedTableHolder();
    CTranslateBuffer buffer;
    buffer.Init(&table.tree(), nullptr, u"file:///doc.fol");
    buffer.Feed(document.data(), static_cast<int>(document.size()));
    buffer.FeedFinal();
    std::string page(1 << 16, '\0');
    page.resize(static_cast<size_t>(buffer.ReadOutput(page.data(), static_cast<int>(page.size()))));
    buffer.Finish();
    return page;
  }
  void ParsedTableHolder() {
    if (!table.holder.tree) folio::dochost::testing::ParseTable(Read(DOCHOST_BUILTIN_TABLE), table);
  }

  folio::com::testing::TempHome home;
  std::shared_ptr<folio::win::ScriptedResponder> responder;
  folio::dochost::testing::ParsedTable table;
};

// The line (from 0) on which `marker` stands in `page`.
ULONG LineOf(const std::string& page, const std::string& marker) {
  const size_t at = page.find(marker);
  EXPECT_NE(at, std::string::npos) << marker;
  return static_cast<ULONG>(std::count(page.begin(), page.begin() + static_cast<long>(std::min(at, page.size())), '\n'));
}

}  // namespace

TEST_F(ToolsTest, ScriptsAreTracedFromThePageBackToTheirDocumentLines) {
  // The first script is on the document's fifth line; the others come
  // after a wrapped control, whose wrapper closes with a script of its own.
  const std::string document =
      "<folio arfsrc=\"lap.vbs\">\n"
      "\n"
      "\n"
      "\n"
      "<script language=\"JScript\">first();</script>\n"
      "<model><qvdataset id=\"d\"/>\n"
      "</model>\n"
      "<script>second();</script>\n"
      "<script language=\"JScript\">\n"
      "third();</script>\n"
      "</folio>\n";
  Write(Path("doc.fol"), document);
  const std::string page = Page(document);
  ASSERT_NE(page.find("ArfObjectUnLappedFnc"), std::string::npos) << page;

  auto sync = folio::com::Make<CFolioSync>();
  LONG count = -1;
  ASSERT_EQ(sync->CollectionSyncData(Bstr(folio::core::Utf8ToUtf16(Path("doc.fol"))), &count), S_OK);
  ASSERT_EQ(count, 3);
  const struct {
    ULONG document;
    const char* marker;  // what stands on the script's page line
  } expected[] = {{4, "<script language=\"JScript\" >first"}, {7, "<script >second"}, {8, "<script language=\"JScript\" >\nthird"}};
  for (LONG i = 0; i < count; ++i) {
    tagFolioSyncInfo info{};
    EXPECT_EQ(sync->GetSyncLine(i, &info), S_OK);
    EXPECT_EQ(info.ulXmlStartLine, expected[i].document) << i;
    EXPECT_EQ(info.ulTransLine, LineOf(page, expected[i].marker)) << i << "\n" << page;
  }
  tagFolioSyncInfo past{7, 7};
  EXPECT_EQ(sync->GetSyncLine(count, &past), S_FALSE);
  EXPECT_EQ(past.ulXmlStartLine, 0u);
  EXPECT_EQ(past.ulTransLine, 0u);
  EXPECT_EQ(sync->GetSyncLine(-1, &past), S_FALSE);

  // Collections add up until Reset.
  ASSERT_EQ(sync->Reset(), S_OK);
  EXPECT_EQ(sync->GetSyncLine(0, &past), S_FALSE);
  const std::u16string missing = folio::core::Utf8ToUtf16(Path("missing.fol"));
  EXPECT_EQ(sync->CollectionSyncData(Bstr(missing), &count), S_FALSE);
  Bstr error;
  EXPECT_EQ(sync->GetErrorString(&error), S_OK);
  EXPECT_EQ(error.view(), u"[" + missing + u"] File not found");
  EXPECT_TRUE(Told(*responder).empty());
}

TEST(PageLineScanner, AWrapperSuffixSplitAcrossPiecesIsPassedOverInFull) {
  const std::u16string prefix = u"<comment id=X>";
  const std::u16string suffix = u"</comment><script>unwrap()</script>\r\n";
  const std::u16string page = u"<script>a</script>\n<comment id=X><object></object>\n" + suffix +
                              u"<script>b</script>\n<comment id=Y>\n</comment><script>c</script>";
  for (size_t piece : {1u, 3u, 1000u}) {
    PageLineScanner scanner;
    scanner.Start(prefix.c_str(), suffix.c_str());
    std::vector<ULONG> lines;
    for (size_t at = 0; at < page.size(); at += piece) {
      std::vector<ULONG> found = scanner.Scan(std::u16string_view(page).substr(at, piece));
      lines.insert(lines.end(), found.begin(), found.end());
    }
    // The unwrap call is passed over; a comment that is no wrapper is not.
    EXPECT_EQ(lines, (std::vector<ULONG>{0, 3, 5})) << piece;
    EXPECT_EQ(scanner.Line(), 5u);
  }
}

TEST_F(ToolsTest, PagesAreExportedInTheEncodingAskedFor) {
  const std::string golden = DOCHOST_GOLDEN_DIR;
  auto exporter = folio::com::Make<CTrMapExport>();
  VARIANT none;
  none.vt = VT_ERROR;
  none.scode = DISP_E_PARAMNOTFOUND;
  // Each golden document, exported in its page's encoding, is its golden page.
  const struct {
    const char* name;
    const char16_t* encoding;
  } goldens[] = {{"dataset", u"euc-kr"}, {"grid", u"EUC-KR"}, {"unicode", u"UTF8"}, {"cp949", u"ansi"},
                 {"passthrough", u"euc-kr"}, {"include", u"euc-kr"}, {"islast", u"euc-kr"}, {"arfsrc", u"euc-kr"},
                 {"stylerules", u"euc-kr"}};
  for (const auto& g : goldens) {
    const std::string target = Path(std::string(g.name) + ".html");
    ASSERT_EQ(exporter->TrmExportFile(Bstr(folio::core::Utf8ToUtf16(golden + "/" + g.name + ".fol")),
                                      Bstr(folio::core::Utf8ToUtf16(target)), Bstr(g.encoding), none),
              S_OK)
        << g.name;
    EXPECT_EQ(Read(target), Read(golden + "/" + g.name + ".html")) << g.name;
  }

  // The same page in UTF-16 and UTF-8 with their marks, and without a mark in the ANSI code page.
  const std::string document = "<folio><script>alert('\xC7\xD1');</script></folio>";  // CP949 Hangul
  Write(Path("k.fol"), document);
  std::string ansi, utf8, utf16;
  for (auto [encoding, out] : {std::pair{u"euc-kr", &ansi}, std::pair{u"Utf8", &utf8}, std::pair{u"unicode", &utf16}}) {
    ASSERT_EQ(exporter->TrmExportFile(Bstr(folio::core::Utf8ToUtf16(Path("k.fol"))),
                                      Bstr(folio::core::Utf8ToUtf16(Path("k.out"))), Bstr(encoding), none),
              S_OK);
    *out = Read(Path("k.out"));
  }
  const std::u16string text = folio::core::ToWide(ansi, 949);
  ASSERT_NE(ansi.find("alert('\xC7\xD1')"), std::string::npos) << ansi;
  EXPECT_EQ(utf8, "\xEF\xBB\xBF" + folio::core::Utf16ToUtf8(text));
  std::string expected16 = "\xFF\xFE";
  for (char16_t c : text) expected16 += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  EXPECT_EQ(utf16, expected16);

  // A page many times the size the export writes at once comes out whole,
  // the same in each encoding.
  {
    std::string big = "<folio>";
    constexpr int kScripts = 20000;
    for (int i = 0; i < kScripts; ++i) big += "<script>alert('\xC7\xD1 " + std::to_string(i) + "');</script>";
    big += "</folio>";
    Write(Path("big.fol"), big);
    std::string bigAnsi, bigUtf8, bigUtf16;
    for (auto [encoding, out] :
         {std::pair{u"euc-kr", &bigAnsi}, std::pair{u"utf8", &bigUtf8}, std::pair{u"utf16", &bigUtf16}}) {
      ASSERT_EQ(exporter->TrmExportFile(Bstr(folio::core::Utf8ToUtf16(Path("big.fol"))),
                                        Bstr(folio::core::Utf8ToUtf16(Path("big.out"))), Bstr(encoding), none),
                S_OK);
      *out = Read(Path("big.out"));
    }
    ASSERT_GT(bigAnsi.size(), size_t{1} << 18);
    EXPECT_NE(bigAnsi.find("alert('\xC7\xD1 0');"), std::string::npos);
    EXPECT_NE(bigAnsi.find("alert('\xC7\xD1 " + std::to_string(kScripts - 1) + "');"), std::string::npos);
    size_t alerts = 0;
    for (size_t at = bigAnsi.find("alert("); at != std::string::npos; at = bigAnsi.find("alert(", at + 1)) ++alerts;
    EXPECT_EQ(alerts, size_t{kScripts});
    const std::u16string bigText = folio::core::ToWide(bigAnsi, 949);
    EXPECT_TRUE(bigUtf8 == "\xEF\xBB\xBF" + folio::core::Utf16ToUtf8(bigText));
    std::string bigExpected16 = "\xFF\xFE";
    for (char16_t c : bigText) bigExpected16 += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    EXPECT_TRUE(bigUtf16 == bigExpected16);
  }

  // A text in memory gives the same page; each call only its own.
  for (int round = 0; round < 2; ++round) {
    VARIANT bytes;
    LONG length = 0;
    ASSERT_EQ(exporter->TrmExportSource(Bstr(folio::core::ToWide(document, 949)), Bstr(u"utf8"),
                                        &bytes, &length),
              S_OK);
    ASSERT_EQ(bytes.vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(length, static_cast<LONG>(utf8.size()));
    void* data = nullptr;
    SafeArrayAccessData(bytes.parray, &data);
    EXPECT_EQ(std::string(static_cast<const char*>(data), static_cast<size_t>(length)), utf8);
    SafeArrayUnaccessData(bytes.parray);
    VariantClear(&bytes);
  }

  // Failures answer 1 with their text.
  Bstr error;
  const std::u16string missing = folio::core::Utf8ToUtf16(Path("missing.fol"));
  EXPECT_EQ(exporter->TrmExportFile(Bstr(missing), Bstr(folio::core::Utf8ToUtf16(Path("m.html"))), Bstr(u"utf8"), none),
            S_FALSE);
  EXPECT_EQ(exporter->GetErrorMsg(&error), S_OK);
  EXPECT_EQ(error.view(), u"[" + missing + u"] File not found");
  const std::u16string badTarget = folio::core::Utf8ToUtf16(Path("no/such/dir/x.html"));
  EXPECT_EQ(exporter->TrmExportFile(Bstr(folio::core::Utf8ToUtf16(Path("k.fol"))), Bstr(badTarget), Bstr(u"utf8"), none),
            S_FALSE);
  EXPECT_EQ(exporter->GetErrorMsg(&error), S_OK);
  EXPECT_EQ(error.view(), u"[" + badTarget + u"] Target file create fail");
  Write(Path("bad.fol"), "<folio><a></folio>");
  EXPECT_EQ(exporter->TrmExportFile(Bstr(folio::core::Utf8ToUtf16(Path("bad.fol"))),
                                    Bstr(folio::core::Utf8ToUtf16(Path("bad.html"))), Bstr(u"utf8"), none),
            S_FALSE);
  EXPECT_EQ(exporter->GetErrorMsg(&error), S_OK);
  EXPECT_EQ(folio::core::Utf16ToUtf8(error.view()).find("mismatched tag"), 0u) << folio::core::Utf16ToUtf8(error.view());
}
