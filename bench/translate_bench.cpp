// A generated screen document of about 10 MB (data sets and grids with
// properties and columns, style sheets, text and pass-through HTML)
// translated through the built-in mapping table, against a raw Expat parse
// of the same bytes with empty handlers. The ratio of the two is the figure
// to watch (target: at most 1.5); TranslateOverRaw measures it pair by pair.
// ExportFileOverRaw sets the translation as a page gets it from a file
// (the export tool's TrmExportFile: its table built, the document read, the
// page written in UTF-8) beside the same raw parse (target: at most 2.0).
#include <benchmark/benchmark.h>
#include <expat.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "dochost/frames/win_util.h"
#include "dochost/maptable/map_table_parser.h"
#include "core/bstr.h"
#include "core/wtext.h"
#include "dochost/translate/tr_map_export.h"
#include "dochost/translate/translate_buffer.h"
#include "paired.h"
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
      d += "<model>\n<qvdataset id=\"ds" + n + "\" dataid=\"orders" + n +
           ".csv\">"
           "<property syncload=\"false\" timeout=\"5000\" sortexpr=\"+[CODE]\"/></qvdataset>\n</model>\n";
      d += "<components>\n<qvgrid id=\"g" + n + "\" left=\"10\" top=\"" + n +
           "\" width=\"600\" height=\"300\">\n"
           "<ref dataid=\"ds" +
           n + "\"/>\n<format>";
      for (int c = 0; c < 6; ++c)
        d += "<column id=\"C" + std::to_string(c) + "\" name=\"Column " + std::to_string(c) + "\" width=\"80\"/>";
      d += "</format>\n<property editable=\"true\"/>\n</qvgrid>\n"
           "<panel id=\"p" +
           n + "\" left=\"5\"><b>Totals</b> for <i>section " + n + "</i></panel>\n</components>\n";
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

// The pages themselves, written into the directory FOLIO_TRANSLATE_PAGES
// names (run with --benchmark_filter=TranslatedPages): the benchmark
// document's as bench.html, and each document named in FOLIO_TRANSLATE_DOCS
// (paths, one a line) under its path with '/' as '_'. A change to the
// translator must leave them byte for byte as they were
// (scripts/translate_compare.sh).
std::string TranslatedPage(const std::string& document, PageTreeHolder& table) {
  std::string page(1 << 16, '\0'), all;
  CTranslateBuffer buffer;
  buffer.Init(table.tree, nullptr, u"file:///bench/doc.fol");
  auto drain = [&] {
    while (buffer.HasOutput())
      all.append(page.data(), static_cast<size_t>(buffer.ReadOutput(page.data(), static_cast<int>(page.size()))));
  };
  for (size_t at = 0; at < document.size(); at += 65536) {
    buffer.Feed(document.data() + at, static_cast<int>(std::min<size_t>(65536, document.size() - at)));
    drain();
  }
  buffer.FeedFinal();
  drain();
  buffer.Finish();
  return all;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}

void TranslatedPages(benchmark::State& state) {
  const char* directory = std::getenv("FOLIO_TRANSLATE_PAGES");
  const char* documents = std::getenv("FOLIO_TRANSLATE_DOCS");
  for (auto _ : state) {
    if (!directory) return state.SkipWithError("FOLIO_TRANSLATE_PAGES names no directory");
    const std::string to = std::string(directory) + "/";
    if (!WriteFile(to + "bench.html", TranslatedPage(Document(), Table())))
      return state.SkipWithError("a page was not written");
    std::string list = documents ? documents : "";
    for (size_t at = 0; at < list.size();) {
      size_t end = list.find('\n', at);
      if (end == std::string::npos) end = list.size();
      const std::string path = list.substr(at, end - at);
      at = end + 1;
      if (path.empty()) continue;
      std::string text;
      if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[65536];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) text.append(chunk, n);
        std::fclose(f);
      }
      std::string name = path;
      for (char& c : name)
        if (c == '/') c = '_';
      if (!WriteFile(to + name + ".html", TranslatedPage(text, Table())))
        return state.SkipWithError("a page was not written");
    }
  }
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

// A translation and a raw parse in turn, each timed on the thread's
// processor clock, the first of a pair alternating (bench/paired.h): a
// machine whose speed changes while the benchmarks run changes both halves
// of a pair alike, so the median of the pairs' ratios holds still where
// the ratio of the two benchmarks above, run one after the other, does not.
void TranslateOverRaw(benchmark::State& state) {
  const std::string& document = Document();
  PageTreeHolder& table = Table();
  std::string page(1 << 16, '\0');
  using folio::bench::Clock;
  folio::bench::Alternate(
      state,
      [&] {
        return folio::bench::TimeOf(Clock::Thread,
                                    [&] { benchmark::DoNotOptimize(TranslateOnce(document, table, page)); });
      },
      [&] { return folio::bench::TimeOf(Clock::Thread, [&] { RawParseOnce(document); }); },
      {"translate_ms", "raw_ms", "ratio"});
}

// The document exported from a file into a page file by the export tool
// and, in turn, parsed raw, each on the thread's processor clock (which
// counts the system's time for the reads and writes too).
void ExportFileOverRaw(benchmark::State& state) {
  const std::string& document = Document();
  char folder[] = "/tmp/folio-translate-XXXXXX";
  if (!::mkdtemp(folder)) return state.SkipWithError("no temporary folder");
  const std::string source = std::string(folder) + "/doc.fol", target = std::string(folder) + "/doc.html";
  std::ofstream(source, std::ios::binary) << document;
  auto exporter = folio::com::Make<CTrMapExport>();
  const folio::core::Bstr sourceName(folio::core::Utf8ToUtf16(source)), targetName(folio::core::Utf8ToUtf16(target)),
      encoding(u"utf8");
  VARIANT none;
  none.vt = VT_ERROR;
  none.scode = DISP_E_PARAMNOTFOUND;
  using folio::bench::Clock;
  folio::bench::Alternate(
      state,
      [&] {
        HRESULT hr = E_FAIL;
        const double seconds = folio::bench::TimeOf(Clock::Thread, [&] {
          hr = exporter->TrmExportFile(sourceName.get(), targetName.get(), encoding.get(), none);
        });
        return hr == S_OK ? seconds : -1;
      },
      [&] { return folio::bench::TimeOf(Clock::Thread, [&] { RawParseOnce(document); }); },
      {"export_ms", "raw_ms", "ratio"});
  std::remove(source.c_str());
  std::remove(target.c_str());
  ::rmdir(folder);
}

}  // namespace

BENCHMARK(TranslatedPages)->Iterations(1);
BENCHMARK(Translate)->Unit(benchmark::kMillisecond);
BENCHMARK(RawExpat)->Unit(benchmark::kMillisecond);
BENCHMARK(TranslateOverRaw)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ExportFileOverRaw)->Unit(benchmark::kMillisecond)->Iterations(11);
