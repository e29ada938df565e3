// A load that ends before anything was read.
#include "dataset/answer_loader.h"

namespace folio::dataset {

LoadEvents AnswerLoader::StartFailed(int error, const std::u16string* detail) {
  LoadEvents events;
  events.push_back({LoadEvent::kStatus, LoadNotice::kLoadStarted, 2, {}});
  events.push_back({LoadEvent::kReportError, LoadNotice::kLoadStarted, error, detail ? *detail : DataIdDetail()});
  if (m_download) events.push_back({LoadEvent::kAbortDownload, LoadNotice::kLoadStarted, 0, {}});
  LoadFailure(error, {}, events, true);
  // Nothing more comes of this load, not even the aborted download's end.
  m_loading = false;
  m_download = false;
  return events;
}

}  // namespace folio::dataset
