// The recording back end: a device context that logs every drawing call
// with its arguments, the device rectangle it covers and the attributes it
// drew with, so that tests can assert what was drawn without pixels. A log
// can also be attached to any other device context.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gdi/gdi_types.h"

namespace folio::gdi {

struct LoggedCall {
  std::string name;        // the call, e.g. "Rectangle"
  std::string args;        // its logical arguments, e.g. "10,10,50,30"
  RECT bounds{};           // device pixels the call covers (before clipping)
  std::string attributes;  // what it drew with, e.g. "pen=#000000/1 brush=#ffffff"
  // "Rectangle(10,10,50,30) [10,10,50,30] pen=#000000/1 brush=#ffffff"
  std::string ToString() const;
};

class CallLog {
 public:
  void Add(LoggedCall call) { m_calls.push_back(std::move(call)); }
  const std::vector<LoggedCall>& Calls() const { return m_calls; }
  std::vector<std::string> Lines() const;
  void Clear() { m_calls.clear(); }

 private:
  std::vector<LoggedCall> m_calls;
};

// A device context that draws nothing and logs the calls made on it; its
// device is `width` x `height` pixels at `dpi`. Delete it with DeleteDC.
HDC CreateRecordingDC(int width, int height, int dpi = 96);
// Logs the drawing calls made on `dc` into `log`; null stops logging. Only
// the outermost call is logged (DrawText, not the text runs it draws).
void SetCallLog(HDC dc, std::shared_ptr<CallLog> log);
std::shared_ptr<CallLog> GetCallLog(HDC dc);

}  // namespace folio::gdi
