// A report script from the input (UTF-8), paginated over a detail data set
// of 30 rows, every page then drawn on the recording device context: no
// crash, no endless pagination, no sanitizer report.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/call_log.h"
#include "gdi/dc.h"
#include "gdi/gdi.h"
#include "report/report_engine.h"
#include "report_fixture.h"

using folio::core::Variant;
using folio::report::testing::FakeReportSink;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  const std::u16string script = folio::core::Utf8ToUtf16(input.substr(0, input.find('\0')));

  FakeReportSink sink(1252);
  sink.options.fixPaperSize = true;
  sink.options.recCount = 7;
  auto detail = sink.AddDataSet(u"d");
  for (auto [id, type] : {std::pair{u"band", 1}, {u"NAME", 1}, {u"QTY", 2}, {u"AMOUNT", 3}, {u"xkeyname_1", 1}, {u"V_1", 1}})
    detail->AddColumn(id, type);
  for (int i = 1; i <= 30; ++i)
    detail->AppendRow({Variant(i % 5 == 0 ? u"other" : u"default"), Variant(u"name"), Variant(i), Variant(i * 1.25),
                       Variant(u"k"), Variant(u"v")},
                      i % 10 == 0 ? 1 : 0);
  folio::report::CRepInfoElm info(&sink);
  info.detailDataId = u"d";
  info.marginX = info.marginY = 50;
  info.suppressColumns = u"1:NAME;2:pageskip";
  info.ParseSuppressColumns();
  folio::report::CReportModel model;
  if (!folio::report::ParseFormat(script, info, sink, model).built) return 0;

  folio::report::CPaxelReport engine(sink, info, model, 0, 0, 0, 0);
  engine.Prepare(1);
  folio::report::PageRecord record;
  engine.Paginate(record);
  if (engine.PageCount() > 1000) std::abort();
  HDC dc = folio::gdi::CreateRecordingDC(200, 300, 24);
  SetMapMode(dc, MM_LOMETRIC);
  for (int page = 0; page < engine.PageCount(); ++page) {
    folio::report::PageCursor cursor = engine.PrintCursor();
    if (!folio::report::CPaxelReport::SeekPage(cursor, page)) std::abort();
    int done = 0;
    engine.DrawPage(dc, done, cursor);
    folio::gdi::GetCallLog(dc)->Clear();
  }
  DeleteDC(dc);
  return 0;
}
