#include "dataset/load_events.h"

#include "core/wtext.h"

namespace folio::dataset {
namespace {

const char* NoticeName(LoadNotice notice) {
  switch (notice) {
    case LoadNotice::kLoadStarted: return "OnLoadStarted";
    case LoadNotice::kLayoutChanged: return "OnLayoutChanged";
    case LoadNotice::kLoadProcess: return "OnLoadProcess";
    case LoadNotice::kLoadCompleted: return "OnLoadCompleted";
    case LoadNotice::kRowPosChanged: return "OnRowPosChanged";
    case LoadNotice::kRowsetChanged: return "OnRowsetChanged";
    case LoadNotice::kLoadError: return "OnLoadError";
  }
  return "?";
}

bool HasValue(LoadNotice notice) {
  return notice != LoadNotice::kLoadStarted && notice != LoadNotice::kRowsetChanged &&
         notice != LoadNotice::kLoadError;
}

std::string Line(const char* head, long value, const std::u16string& text = {}) {
  std::string line(head);
  line += ' ';
  line += std::to_string(value);
  if (!text.empty()) {
    line += ' ';
    line += core::Utf16ToUtf8(text);
  }
  return line;
}

}  // namespace

std::string Describe(const LoadEvent& e) {
  switch (e.kind) {
    case LoadEvent::kStatus: return Line("Status", e.value);
    case LoadEvent::kReportError: return Line("ReportError", e.value, e.text);
    case LoadEvent::kServerMessage: return Line("ServerMessage", e.value, e.text);
    case LoadEvent::kNotifySinks:
    case LoadEvent::kFirePage: {
      std::string line = e.kind == LoadEvent::kNotifySinks ? "sinks " : "page ";
      line += NoticeName(e.notice);
      if (HasValue(e.notice)) {
        line += ' ';
        line += std::to_string(e.value);
      }
      return line;
    }
    case LoadEvent::kAbortDownload: return "AbortDownload";
    case LoadEvent::kReleaseDownload: return "ReleaseDownload";
    case LoadEvent::kMessageBox: return Line("MessageBox", e.value, e.text);
  }
  return "?";
}

std::vector<std::string> Describe(const LoadEvents& events) {
  std::vector<std::string> lines;
  lines.reserve(events.size());
  for (const LoadEvent& e : events) lines.push_back(Describe(e));
  return lines;
}

}  // namespace folio::dataset
