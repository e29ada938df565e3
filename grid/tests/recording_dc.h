// A device context that records what the painters draw on it, read back as
// "Name(args)" lines of the calls whose name begins with a prefix.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gdi/call_log.h"
#include "gdi/dc.h"

namespace folio::grid::testing {

class RecordingDc {
 public:
  RecordingDc(int width, int height) : m_dc(gdi::CreateRecordingDC(width, height)), m_log(std::make_shared<gdi::CallLog>()) {
    gdi::SetCallLog(m_dc, m_log);
  }
  ~RecordingDc() { DeleteDC(m_dc); }
  RecordingDc(const RecordingDc&) = delete;
  RecordingDc& operator=(const RecordingDc&) = delete;

  HDC dc() const { return m_dc; }
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> calls;
    for (const gdi::LoggedCall& call : m_log->Calls())
      if (call.name.rfind(prefix, 0) == 0) calls.push_back(call.name + "(" + call.args + ")");
    return calls;
  }

 private:
  HDC m_dc;
  std::shared_ptr<gdi::CallLog> m_log;
};

}  // namespace folio::grid::testing
