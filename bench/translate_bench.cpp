// A generated screen document of about 10 MB (data sets and grids with
// properties and columns, style sheets, text and pass-through HTML)
// translated through the built-in mapping table, against a raw Expat parse
// of the same bytes with empty handlers. The ratio of the two is the figure
// to watch (target: at most 2.0); TranslateOverRaw measures it with both in
// one loop.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <ctime>
#include <string>

#include "dochost/frames/win_util.h"
#include "dochost/maptable/map_table_parser.h"
#include "dochost/translate/translate_buffer.h"
#include "win/module.h"

using namespace folio::dochost;

namespace {

const std::string& Document() {
  static const std::string document = [] {
    std::string d = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<folio>\n";
    d += "<style>qvgrid { rowheight: 22; background-color: silver } #g1 { color: navy }</style>\n";
    for (int i = 0; d.size() < 10'000'000; ++i) {
      const std::string n = std::to_string(i);
      d += "<p class=\"note\">Section " + n + " of the orders &amp; deliveries</p>\n";
      d += "<model>\n<qvdataset id=\"ds" + n + "\" dataid=\"orders" + n + ".csv\">"
           "<property syncload=\"false\" timeout=\"5000\" sortexpr=\"+[CODE]\"/></qvdataset>\n</model>\n";
      d += "<components>\n<qvgrid id=\"g" + n + "\" left=\"10\" top=\"" + n + "\" width=\"600\" height=\"300\">\n"
           "<ref dataid=\"ds" + n + "\"/>\n<format>";
      for (int c = 0; c < 6; ++c)
        d += "<column id=\"C" + std::to_string(c) + "\" name=\"Column " + std::to_string(c) + "\" width=\"80\"/>";
      d += "</format>\n<property editable=\"true\"/>\n</qvgrid>\n"
           "<panel id=\"p" + n + "\" left=\"5\"><b>Totals</b> for <i>section " + n + "</i></panel>\n</components>\n";
    }
    return d + "</folio>\n";
  }();
  return document;
}

PageTreeHolder& Table() {
  static PageTreeHolder holder;
  if (!holder.tree) {
    CMapTableParser::CreateTableTree(holder);
    CMapTableParser parser;
    parser.Begin(holder.tree);
    DWORD size = 0;
    auto bytes = XWinUtil().LoadResourceBytes(GetModuleHandleW(nullptr), 206, &size);
    parser.Feed(bytes.get(), size);
    parser.End();
  }
  return holder;
}

// One translation of the document; the page's size.
size_t TranslateOnce(const std::string& document, PageTreeHolder& table, std::string& page) {
  CTranslateBuffer buffer;
  buffer.Init(table.tree, nullptr, u"file:///bench/doc.fol");
  size_t written = 0;
  for (size_t at = 0; at < document.size(); at += 65536) {
    buffer.Feed(document.data() + at, static_cast<int>(std::min<size_t>(65536, document.size() - at)));
    while (buffer.HasOutput())
      written += static_cast<size_t>(buffer.ReadOutput(page.data(), static_cast<int>(page.size())));
  }
  buffer.FeedFinal();
  while (buffer.HasOutput())
    written += static_cast<size_t>(buffer.ReadOutput(page.data(), static_cast<int>(page.size())));
  buffer.Finish();
  return written;
}

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoText(void*, const XML_Char*, int) {}

// One parse of the document with empty handlers.
void RawParseOnce(const std::string& document) {
  XML_Parser parser = XML_ParserCreateNS(nullptr, ' ');
  XML_SetElementHandler(parser, NoStart, NoEnd);
  XML_SetCharacterDataHandler(parser, NoText);
  for (size_t at = 0; at < document.size(); at += 65536)
    XML_Parse(parser, document.data() + at, static_cast<int>(std::min<size_t>(65536, document.size() - at)), XML_FALSE);
  XML_Parse(parser, nullptr, 0, XML_TRUE);
  XML_ParserFree(parser);
}

void Translate(benchmark::State& state) {
  const std::string& document = Document();
  PageTreeHolder& table = Table();
  std::string page(1 << 16, '\0');
  for (auto _ : state) benchmark::DoNotOptimize(TranslateOnce(document, table, page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}

void RawExpat(benchmark::State& state) {
  const std::string& document = Document();
  for (auto _ : state) RawParseOnce(document);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.size()));
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A translation and a raw parse in turn, each timed (processor time) on its
// own: a machine whose speed changes while the benchmarks run changes both
// alike, so the ratio of the sums holds still where the ratio of the two
// benchmarks above, run one after the other, does not.
void TranslateOverRaw(benchmark::State& state) {
  const std::string& document = Document();
  PageTreeHolder& table = Table();
  std::string page(1 << 16, '\0');
  double translate = 0, raw = 0;
  for (auto _ : state) {
    const double start = ThreadSeconds();
    benchmark::DoNotOptimize(TranslateOnce(document, table, page));
    const double between = ThreadSeconds();
    RawParseOnce(document);
    translate += between - start;
    raw += ThreadSeconds() - between;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["translate_ms"] = translate / n * 1e3;
  state.counters["raw_ms"] = raw / n * 1e3;
  state.counters["ratio"] = raw > 0 ? translate / raw : 0;
}

}  // namespace

BENCHMARK(Translate)->Unit(benchmark::kMillisecond);
BENCHMARK(RawExpat)->Unit(benchmark::kMillisecond);
BENCHMARK(TranslateOverRaw)->Unit(benchmark::kMillisecond)->MinTime(2);
