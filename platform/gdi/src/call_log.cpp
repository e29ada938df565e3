// The recording back end and the texts a call log holds.
#include <cstdio>

#include "core/wtext.h"
#include "dc.h"

namespace folio::gdi {

std::string LoggedCall::ToString() const {
  std::string s = name + "(" + args + ") [" + FormatInts({bounds.left, bounds.top, bounds.right, bounds.bottom}) + "]";
  if (!attributes.empty()) s += " " + attributes;
  return s;
}

std::vector<std::string> CallLog::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(m_calls.size());
  for (const auto& c : m_calls) lines.push_back(c.ToString());
  return lines;
}

std::string FormatColor(COLORREF c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
  return text;
}

std::string FormatInts(std::initializer_list<long long> values) {
  std::string s;
  for (long long v : values) {
    if (!s.empty()) s += ",";
    s += std::to_string(v);
  }
  return s;
}

std::string FormatPoints(const POINT* points, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    if (i) s += " ";
    s += std::to_string(points[i].x) + "," + std::to_string(points[i].y);
  }
  return s;
}

namespace {
const char* PenStyleName(int style) {
  switch (style) {
    case PS_DASH: return "dash";
    case PS_DOT: return "dot";
    case PS_DASHDOT: return "dashdot";
    case PS_DASHDOTDOT: return "dashdotdot";
    case PS_INSIDEFRAME: return "insideframe";
    default: return "solid";
  }
}
std::string RopSuffix(const DeviceContext& dc) {
  return dc.state.rop2 == R2_COPYPEN ? "" : " rop2=" + std::to_string(dc.state.rop2);
}
}  // namespace

std::string DescribePen(const DeviceContext& dc) {
  const Pen* pen = dc.state.pen.get();
  if (!pen || pen->IsNull()) return "pen=null";
  return std::string("pen=") + PenStyleName(pen->BaseStyle()) + "/" + std::to_string(pen->width) + "/" +
         FormatColor(dc.PenColor()) + RopSuffix(dc);
}

std::string DescribeBrush(const DeviceContext& dc, const Brush* brush) {
  if (!brush || brush->IsNull()) return "brush=null";
  COLORREF color = brush->usesDcColor ? dc.state.dcBrushColor : brush->color;
  switch (brush->style) {
    case BS_HATCHED: return "brush=hatch" + std::to_string(brush->hatch) + "/" + FormatColor(color);
    case BS_SOLID: return "brush=solid/" + FormatColor(color);
    default:
      return "brush=pattern" + std::to_string(brush->patternWidth) + "x" + std::to_string(brush->patternHeight);
  }
}

std::string QuoteText(std::u16string_view text) { return "\"" + folio::core::Utf16ToUtf8(text) + "\""; }

CallScope::CallScope(DeviceContext& dc, const char* name)
    : m_dc(dc), m_name(name), m_logging(dc.log && dc.callDepth == 0) {
  ++m_dc.callDepth;
}

CallScope::~CallScope() { --m_dc.callDepth; }

void CallScope::Log(std::string args, const RECT& bounds, std::string attributes) {
  if (m_logging) m_dc.log->Add({m_name, std::move(args), bounds, std::move(attributes)});
}

HDC CreateRecordingDC(int width, int height, int dpi) {
  if (width <= 0 || height <= 0 || dpi <= 0) return nullptr;
  DeviceCaps caps;
  caps.width = width;
  caps.height = height;
  caps.dpiX = caps.dpiY = dpi;
  auto dc = std::make_shared<DeviceContext>(DcType::Recording, caps);
  dc->log = std::make_shared<CallLog>();
  return MakeDc(dc);
}

void SetCallLog(HDC handle, std::shared_ptr<CallLog> log) {
  if (auto dc = GetDc(handle)) dc->log = std::move(log);
}

std::shared_ptr<CallLog> GetCallLog(HDC handle) {
  auto dc = GetDc(handle);
  return dc ? dc->log : nullptr;
}

}  // namespace folio::gdi
