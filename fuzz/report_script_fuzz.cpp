// The report script under arbitrary UTF-16 text, over a page with a detail
// data set: every parse ends and leaves either an empty model or one whose
// bands and sub-reports point inside the element list; the same text read
// as a background, a band selection and suppressed columns ends too.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "report/report_script.h"
#include "report_fixture.h"

using folio::report::testing::FakeReportSink;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  text = text.substr(0, text.find(u'\0'));

  FakeReportSink sink(949);
  sink.AddDataSet(u"d");
  folio::report::CRepInfoElm info(&sink);
  info.detailDataId = u"d";
  folio::report::CReportModel model;
  const folio::report::ParseOutcome outcome = folio::report::ParseFormat(text, info, sink, model);
  if (!outcome.built && !model.elements.empty()) std::abort();
  const int elements = static_cast<int>(model.elements.size());
  for (const auto& band : model.bands)
    if (band->elementIndex < 0 || band->elementIndex >= elements || band->endIndex > elements) std::abort();
  for (const auto& record : model.subReports)
    if (record->endIndex > (record->object ? elements : static_cast<int>(model.bands.size()))) std::abort();

  folio::report::CBackgroundInfo background;
  folio::report::ParseBackground(text, background);
  info.bandSelection = text;
  info.ParseBandSelection();
  info.suppressColumns = text;
  info.ParseSuppressColumns();
  if (info.suppressedColumns.size() > folio::report::kMaxSuppressColumns) std::abort();
  return 0;
}
