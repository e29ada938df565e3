// The translate buffer and engine: encodings, chunking, output reading,
// parse errors with their messages, external entities, pass-through.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/wtext.h"
#include "dochost/translate/translate_buffer.h"
#include "dochost/translate/translate_engine.h"
#include "heap_peak.h"
#include "map_table_test.h"
#include "net_testserver/test_server.h"
#include "test_support.h"
#include "win/responder.h"

using namespace folio::dochost;
using folio::dochost::testing::ParsedTable;
using folio::dochost::testing::ParseTable;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

namespace {

// A table without blocks: known elements write only their contents.
const char kSmallTable[] =
    "define = ( FOLIO_PREFIX = \"<p>\"; FOLIO_SUFFIX = \"</p>\";\n"
    "           UNICODE_PAGE = \"@/Decode[$componentset == 'unicode', 1, 0]\"; )\n"
    "description = ( box = ( ^item = ( ) ^deep = ( ^deep = ( use = /description/box/deep ) ) )\n"
    "                quiet = ( notext ^item = ( ) ) )\n";

// A translate buffer handed its text piece by piece, as a host that
// does not take it joined is.
class PieceBuffer : public CTranslateBuffer {
 public:
  bool JoinsOutput() override { return false; }
};

// Message boxes, recorded.
class Recorder : public folio::win::Responder {
 public:
  int Answer(const folio::win::Question& q) override {
    texts.push_back(folio::core::Utf16ToUtf8(q.caption + u"|" + q.text));
    return q.defaultAnswer;
  }
  void Notify(const folio::win::Notice&) override {}
  std::vector<std::string> texts;
};

struct TranslateTest : ::testing::Test {
  void SetUp() override {
    folio::core::SetSystemAnsiCodePage(949);
    ParseTable(kSmallTable, table);
    ASSERT_FALSE(table.failed) << folio::core::Utf16ToUtf8(table.message);
    recorder = std::make_shared<Recorder>();
    folio::win::SetResponder(recorder);
  }
  void TearDown() override { folio::win::SetResponder(nullptr); }

  // How the page is taken: joined and read after every chunk, joined and
  // read at the end, or piece by piece.
  enum class Taken { kJoined, kJoinedAtEnd, kInPieces };

  // The document through a translate buffer in chunks of the given size:
  // the page's bytes, or "<failed>".
  std::string Translate(const std::string& document, size_t chunk = 4096, const std::u16string& url = u"file:///d.fol",
                        Taken taken = Taken::kJoined) {
    CTranslateBuffer joined;
    PieceBuffer pieces;
    CTranslateBuffer& buffer = taken == Taken::kInPieces ? pieces : joined;
    EXPECT_EQ(buffer.Init(&table.tree(), nullptr, url), S_OK);
    std::string page;
    auto drain = [&] {
      char piece[5];
      while (buffer.HasOutput()) page.append(piece, static_cast<size_t>(buffer.ReadOutput(piece, sizeof piece)));
    };
    for (size_t at = 0; at < document.size(); at += chunk) {
      const std::string part = document.substr(at, chunk);
      if (!buffer.Feed(part.data(), static_cast<int>(part.size()))) return "<failed>";
      if (taken != Taken::kJoinedAtEnd) drain();
    }
    if (!buffer.FeedFinal()) return "<failed>";
    drain();
    EXPECT_EQ(buffer.Finish(), S_OK);
    return page;
  }

  ParsedTable table;
  std::shared_ptr<Recorder> recorder;
  folio::com::testing::TempHome home;
};

std::string Utf16Le(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes;
}

}  // namespace

TEST_F(TranslateTest, EncodingsOfDocumentsAndPages) {
  const std::u16string body = u"<folio componentset=\"unicode\"><box>\uD55C\uAE00 A&amp;B</box></folio>";
  const std::u16string plainBody = u"<folio><box>\uD55C\uAE00 A&amp;B</box></folio>";
  const std::string hangul949 = "\xC7\xD1\xB1\xDB";
  const struct {
    const char* name;
    std::string document;
    std::string page;
  } cases[] = {
      {"UTF-8 with its mark on a Unicode page", "\xEF\xBB\xBF" + folio::core::Utf16ToUtf8(body),
       "\xEF\xBB\xBF<p>\xED\x95\x9C\xEA\xB8\x80 A&B</p>"},
      {"UTF-16LE with its mark on a Unicode page", "\xFF\xFE" + Utf16Le(body),
       "\xFF\xFE" + Utf16Le(u"<p>\uD55C\uAE00 A&B</p>")},
      {"UTF-16LE on a page that is not Unicode", "\xFF\xFE" + Utf16Le(plainBody), "<p>" + hangul949 + " A&B</p>"},
      {"UTF-8 with its mark on a page that is not Unicode", "\xEF\xBB\xBF" + folio::core::Utf16ToUtf8(plainBody),
       "<p>" + hangul949 + " A&B</p>"},
      {"CP949 without a mark or declaration", folio::core::ToNarrow(plainBody, 949), "<p>" + hangul949 + " A&B</p>"},
      {"CP949 declared as euc-kr",
       "<?xml version=\"1.0\" encoding=\"euc-kr\"?>" + folio::core::ToNarrow(plainBody, 949),
       "<p>" + hangul949 + " A&B</p>"},
      {"UTF-8 without a mark that declares itself",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + folio::core::Utf16ToUtf8(plainBody),
       "<p>" + hangul949 + " A&B</p>"},
  };
  for (const auto& c : cases) {
    for (size_t chunk : {1u, 2u, 3u, 7u, 4096u})
      for (Taken taken : {Taken::kJoined, Taken::kJoinedAtEnd, Taken::kInPieces})
        EXPECT_EQ(Translate(c.document, chunk, u"file:///d.fol", taken), c.page)
            << c.name << ", chunks of " << chunk << ", taken " << static_cast<int>(taken);
  }
  EXPECT_TRUE(recorder->texts.empty());
}

TEST_F(TranslateTest, OutputIsReadInPiecesAndAFinishedDocumentShowsNothing) {
  CTranslateBuffer never;
  EXPECT_EQ(never.Finish(), S_OK);
  EXPECT_EQ(never.HasOutput(), 0);
  char piece[64];
  EXPECT_EQ(never.ReadOutput(piece, sizeof piece), 0);

  CTranslateBuffer buffer;
  buffer.Init(&table.tree(), nullptr, u"file:///d.fol");
  const std::string document = "<folio><box>abcdef</box>";
  ASSERT_EQ(buffer.Feed(document.data(), static_cast<int>(document.size())), 1);
  ASSERT_EQ(buffer.HasOutput(), 1);
  EXPECT_EQ(buffer.ReadOutput(piece, 2), 2);
  EXPECT_EQ(std::string(piece, 2), "<p");
  EXPECT_EQ(buffer.ReadOutput(piece, sizeof piece), 7);  // exactly what waits
  EXPECT_EQ(std::string(piece, 7), ">abcdef");
  EXPECT_EQ(buffer.HasOutput(), 0);
  EXPECT_EQ(buffer.ReadOutput(nullptr, 10), 0);
  // The final parse writes the suffix, which can be read before Finish.
  ASSERT_EQ(buffer.Feed("</folio>", 8), 1);
  ASSERT_EQ(buffer.FeedFinal(), 1);
  EXPECT_EQ(buffer.ReadOutput(piece, sizeof piece), 4);
  EXPECT_EQ(std::string(piece, 4), "</p>");
  EXPECT_EQ(buffer.Finish(), S_OK);
  EXPECT_TRUE(recorder->texts.empty());
}

TEST_F(TranslateTest, ParseErrorsAreToldWithLineColumnAndPage) {
  EXPECT_EQ(Translate("<folio>\n<box>a</box>\n<bo<x/></folio>", 4096, u"http://127.0.0.1/bad.fol"), "<failed>");
  ASSERT_EQ(recorder->texts.size(), 1u);
  EXPECT_EQ(recorder->texts[0],
            "Folio|not well-formed (invalid token) (line : 3, column : 3)\r\nXML Page : http://127.0.0.1/bad.fol");

  // A document type whose system id answers 404.
  TestServer server;
  recorder->texts.clear();
  const std::string url = server.Url("/doc.fol");
  EXPECT_EQ(Translate("<!DOCTYPE folio SYSTEM \"missing.dtd\"><folio><box>a</box></folio>", 4096,
                      folio::core::Utf8ToUtf16(url)),
            "<failed>");
  ASSERT_EQ(recorder->texts.size(), 1u);
  const std::string text = recorder->texts[0];
  EXPECT_EQ(text.find("Folio|HTTP CODE : 404\r\nURL       : " + server.Url("/missing.dtd") + "\r\n"), 0u) << text;
  EXPECT_NE(text.find("XML Page : " + url), std::string::npos);

  // A document type of another site, or an entity of a file of this
  // machine, is not fetched: the document is told it was refused. No
  // redirect is followed either: one of the document's own site to a file
  // of this machine or to another site is told as refused, not as its
  // status.
  TestServer other;
  other.Answer("/x.dtd", Reply::Text("<!ENTITY e \"stolen\">"));
  const std::string local = home.dir() + "/secret.txt";
  std::ofstream(local) << "secret";
  server.Answer("/to-file.dtd", Reply::Redirect(302, "file://" + local));
  server.Answer("/to-other.dtd", Reply::Redirect(301, other.Url("/x.dtd")));
  for (const auto& [entity, refused] :
       {std::pair{other.Url("/x.dtd"), other.Url("/x.dtd")}, std::pair{"file://" + local, "file://" + local},
        std::pair{server.Url("/to-file.dtd"), "file://" + local},
        std::pair{std::string("to-other.dtd"), other.Url("/x.dtd")}}) {
    SCOPED_TRACE(entity);
    recorder->texts.clear();
    EXPECT_EQ(Translate("<!DOCTYPE folio [<!ENTITY e SYSTEM \"" + entity + "\">]><folio><box>&e;</box></folio>",
                        4096, folio::core::Utf8ToUtf16(url)),
              "<failed>");
    ASSERT_EQ(recorder->texts.size(), 1u);
    EXPECT_EQ(recorder->texts[0].find("Folio|Access is denied: this page may not reach " + refused +
                                      " (a document includes only what is of its own origin)\r\n"),
              0u)
        << recorder->texts[0];
  }
  EXPECT_TRUE(other.Requests().empty());

  // The document's own site serves it: its entities are read, and where the
  // document refers to one its text stands, translated with the document.
  server.Answer("/ok.dtd", Reply::Text("<!ENTITY e \"fine\">"));
  server.Answer("/part.xml", Reply::Text("from <box>the</box> entity"));
  recorder->texts.clear();
  EXPECT_EQ(Translate("<!DOCTYPE folio SYSTEM \"ok.dtd\"><folio><box>x</box></folio>", 4096,
                      folio::core::Utf8ToUtf16(url)),
            "<p>x</p>");
  EXPECT_EQ(Translate("<!DOCTYPE folio SYSTEM \"ok.dtd\"><folio><box>&e;</box></folio>", 4096,
                      folio::core::Utf8ToUtf16(url)),
            "<p>fine</p>");
  // Inside a known element the entity's box is no child the table knows
  // and passes through; at the top it is the known box again.
  EXPECT_EQ(Translate("<!DOCTYPE folio [<!ENTITY part SYSTEM \"part.xml\">]><folio><box>[&part;]</box>&part;</folio>",
                      4096, folio::core::Utf8ToUtf16(url)),
            "<p>[from <box>the</box> entity]from the entity</p>");
  EXPECT_TRUE(recorder->texts.empty());
}

// One attribute of 16 MiB, fed in the pieces a download hands over: the
// parser is not made to read the growing tag again with every piece (time,
// which the scaling benchmark shows), and the memory it takes stays a small
// multiple of the attribute's size (the parser's buffer, the pieces held
// back and the attribute's value each hold it once or twice).
TEST_F(TranslateTest, ALongAttributeTakesMemoryOfItsOwnSize) {
  if (!folio::testing::HeapPeak::Available()) GTEST_SKIP() << "no allocation hooks in this build";
  const size_t size = 16u << 20;
  const std::string document = "<folio><box title=\"" + std::string(size, 'x') + "\">t</box></folio>";
  folio::testing::HeapPeak peak;
  EXPECT_EQ(Translate(document, 16384), "<p>t</p>");
  EXPECT_LT(peak.Bytes(), 8 * size) << peak.Bytes();
}

TEST_F(TranslateTest, WhatTheTableDoesNotKnowPassesThrough) {
  const struct {
    const char* name;
    std::string document;
    std::string page;
  } cases[] = {
      {"unknown inside known, in order with its siblings",
       "<folio><box>a<u x=\"1\">b<item/>c</u>d<item/>e</box></folio>", "<p>a<u x=\"1\">bc</u>de</p>"},
      {"nested unknown elements pair their end tags",
       "<folio><box><a><a><b>t</b></a></a></box></folio>", "<p><a><a><b>t</b></a></a></p>"},
      {"notext drops character data", "<folio><quiet>gone</quiet>kept</folio>", "<p>kept</p>"},
      {"notext drops the text between its children, not a known child's own",
       "<folio><quiet>a<item>b</item>c<u>d</u><item/>e</quiet>f</folio>", "<p>bf</p>"},
      {"unknown outside known goes out at once", "<folio><top k=\"v\">x</top></folio>", "<p><top k=\"v\">x</top></p>"},
      {"attribute values are escaped in pass-through tags",
       "<folio><box><u a=\"&quot;q&quot; &amp; &lt;\"/></box></folio>", "<p><u a=\"&quot;q&quot; &amp; &lt;\"></u></p>"},
      {"a declaration on an unknown element is written back, on a known one dropped",
       "<folio><box xmlns:k=\"urn:k\"><k:u xmlns:m=\"urn:m\"/></box></folio>", "<p><k:u xmlns:m=\"urn:m\"></k:u></p>"},
      {"prefixed attribute names, several on one element, each keep their own",
       "<folio><box xmlns:k=\"urn:k\"><u k:a=\"1\" b=\"2\" k:c=\"3\" k:dd=\"4\" k:e=\"5\"/></box></folio>",
       "<p><u k:a=\"1\" b=\"2\" k:c=\"3\" k:dd=\"4\" k:e=\"5\"></u></p>"},
      {"XHTML elements lose their prefix",
       "<folio xmlns:h=\"http://www.w3.org/1999/xhtml\"><h:b>x</h:b></folio>", "<p><b>x</b></p>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Translate(c.document), c.page) << c.name;

  // Thirty known elements deep, and deeper.
  std::string deep = "<folio><box>", page = "<p>";
  for (int i = 0; i < 30; ++i) deep += "<deep>";
  deep += "bottom";
  for (int i = 0; i < 30; ++i) deep += "</deep>";
  deep += "<u/></box></folio>";
  EXPECT_EQ(Translate(deep), "<p>bottom<u></u></p>");
}

// Names and values are measured sixteen bytes at a time in the blocks they
// lie in: every length about those blocks, names with and without a
// namespace (whose URI ends at a blank), bytes above 0x7F inside them.
TEST_F(TranslateTest, NamesAndValuesOfEveryLengthPassWhole) {
  const std::string bom = "\xEF\xBB\xBF", hangul = "\xED\x95\x9C";
  std::string document = bom + "<folio componentset=\"unicode\"><box>", page = bom + "<p>";
  for (size_t n = 1; n <= 40; ++n) {
    const std::string name = "n" + std::string(n - 1, 'a'), wide = "w" + hangul + std::string(n - 1, 'b');
    const std::string value = std::string(n, 'v') + hangul, uri = "urn:" + std::string(n, 'u');
    document += "<" + name + " " + wide + "=\"" + value + "\" z=\"\"/>";
    document += "<k:" + wide + " xmlns:k=\"" + uri + "\" k:" + name + "=\"" + value + "\"/>";
    page += "<" + name + " " + wide + "=\"" + value + "\" z=\"\"></" + name + ">";
    page += "<k:" + wide + " k:" + name + "=\"" + value + "\" xmlns:k=\"" + uri + "\"></k:" + wide + ">";
  }
  document += "</box></folio>";
  page += "</p>";
  for (size_t chunk : {7u, 4096u}) EXPECT_EQ(Translate(document, chunk), page) << "chunks of " << chunk;
}

// An engine started again after a document that stopped half way (parse
// stopped, engine reset) translates the next one as a fresh engine would:
// nothing of the elements left open remains.
TEST_F(TranslateTest, AnEngineStartedAgainBeginsAfresh) {
  struct Host : ITranslateHost {
    std::string text;
    int Output(const char16_t* piece, const int*) override {
      if (piece) text += folio::core::Utf16ToUtf8(piece);
      return 0;
    }
    int Include(const std::u16string&, std::string&) override { return -1; }
  } host;
  const std::string unfinished = "<folio><box>x<item>y<deep>", whole = "<folio><box>a<item>b</item>c</box></folio>";
  TranslateEngine engine;
  ASSERT_EQ(engine.Start(&table.tree(), &host, u"file:///d.fol"), 0);
  EXPECT_EQ(engine.Parse(unfinished.data(), unfinished.size(), false), 0);
  engine.Reset();
  host.text.clear();
  ASSERT_EQ(engine.Start(&table.tree(), &host, u"file:///d.fol"), 0);
  EXPECT_EQ(engine.Parse(whole.data(), whole.size(), true), 0);
  EXPECT_EQ(host.text, "<p>abc</p>");
  EXPECT_EQ(host.text, Translate(whole));
}
