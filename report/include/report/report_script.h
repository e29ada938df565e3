// The report script: the `Format` text of bands, items, sub-report regions
// and repeat groups, read by the tag tokenizer into the report model.
//
//   <B> id=header left=0 top=0 right=1900 bottom=150
//     <T> left=10 top=10 right=500 bottom=90 id="Orders page #P of #T" </T>
//   </B>
//   <B> id=default bottom=60 right=1900 <C> id=NAME right=800 bottom=60 </C> </B>
//
// Opening tags B and A open bands (A bands close by memory, so they may
// enclose whole sub-reports), R a sub-report region, O a repeat group; L C
// T I X S E are items. Attributes apply to the element opened last.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "report/page_model.h"
#include "report/rep_info.h"
#include "report/report_sink.h"

namespace folio::report {

// Band mask bits by band type.
inline constexpr int kMaskTitle = 0x1;
inline constexpr int kMaskHeader = 0x10;
inline constexpr int kMaskFirstHeader = 0x100;
inline constexpr int kMaskDataHeader = 0x1000;
inline constexpr int kMaskData = 0x10000;
inline constexpr int kMaskDataFooter = 0x100000;
inline constexpr int kMaskLastDataFooter = 0x200000;
inline constexpr int kMaskFooter = 0x1000000;
inline constexpr int kMaskTail = 0x10000000;
inline constexpr int kMaskArea = 0x20000000;

// The parsed report: elements in script order, bands, and the records of
// the R and O elements.
struct CReportModel {
  std::vector<std::unique_ptr<CPInfoElm>> elements;
  std::vector<std::unique_ptr<BandInfoElm>> bands;
  std::vector<std::unique_ptr<CRepInfoElm>> subReports;

  void Clear();
};

struct ParseOutcome {
  int built = 0;       // 1 when the model was built
  bool valid = true;   // false: the failure leaves the report without its data binding
  bool operator==(const ParseOutcome&) const = default;
};

// Parses `format` into the model over the report info (the main report:
// its data sets are looked up, its band mask and range set). Every failure
// reports one error to the sink and leaves the model empty; an empty text
// empties it quietly.
ParseOutcome ParseFormat(std::u16string_view format, CRepInfoElm& info, CReportSink& sink, CReportModel& model);

// The pass after the last token: band sizes, the rectangles, data sets and
// renderers of the sub-reports, the main report's range. False when a band
// or sub-report has no element, or a sub-report no data id.
bool ResolveLayout(CRepInfoElm& info, CReportModel& model, CReportSink& sink);

}  // namespace folio::report
