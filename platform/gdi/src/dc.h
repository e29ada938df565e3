// The device context: the drawing state (selected objects, colours, modes,
// mapping, clipping, saved states) and where the drawing goes: a raster or
// vector target, a call log, a metafile recorder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bitmap.h"
#include "gdi/call_log.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi_objects.h"
#include "handles.h"
#include "region.h"

namespace folio::gdi {

class MetaSink;
class PrintJob;

enum class DcType { Memory, Surface, Printer, Recording, EnhMetafile, Metafile };

// What GetDeviceCaps answers, in device pixels unless said otherwise.
struct DeviceCaps {
  int technology = DT_RASDISPLAY;
  int width = 1920, height = 1080;  // HORZRES, VERTRES
  int dpiX = 96, dpiY = 96;
  int physicalWidth = 0, physicalHeight = 0, offsetX = 0, offsetY = 0;
  int bitsPixel = 32;
};

struct DcState {
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Font> font;
  std::shared_ptr<Bitmap> bitmap;
  std::shared_ptr<Palette> palette;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  int charExtra = 0;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT position{0, 0};
  POINT brushOrg{0, 0};
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0}, viewportOrg{0, 0};
  SIZE windowExt{1, 1}, viewportExt{1, 1};
  std::optional<RegionData> clip;  // device pixels; none = the whole device
};

// A scale-and-offset map from one plane to another.
struct Affine {
  double sx = 1, sy = 1, ox = 0, oy = 0;
  Affine Then(const Affine& next) const {
    return {sx * next.sx, sy * next.sy, ox * next.sx + next.ox, oy * next.sy + next.oy};
  }
};

class DeviceContext final : public GdiObject {
 public:
  DeviceContext(DcType type, const DeviceCaps& caps);
  ~DeviceContext() override;
  Kind ObjectKind() const override { return Kind::Dc; }

  DcType type;
  DeviceCaps caps;
  DcState state;
  std::vector<DcState> saved;

  // Where pixels go: the selected bitmap of a memory DC, or the surface of a
  // window, or the open page of a print job. Null draws nothing.
  RenderTarget* Target() const;
  std::shared_ptr<RenderTarget> surface;  // surface DCs
  POINT surfaceOrigin{0, 0};               // device (0, 0) on the surface
  std::optional<RegionData> visibleRegion; // device pixels the surface lets this DC touch
  std::shared_ptr<PrintJob> job;           // printer DCs

  std::shared_ptr<CallLog> log;
  int callDepth = 0;
  std::unique_ptr<MetaSink> meta;

  // Metafile playback maps the metafile's device onto this one.
  struct Playback {
    Affine outer;
    std::optional<RegionData> metaClip;
    int dpiX = 96, dpiY = 96;
  };
  std::vector<Playback> playback;

  // Logical to device, as doubles and rounded to pixels.
  const Affine& Transform() const;
  void InvalidateTransform() { m_transformValid = false; }
  POINT ToDevice(POINT p) const;
  POINT ToDevice(int x, int y) const { return ToDevice(POINT{x, y}); }
  // A logical rectangle in device pixels, ordered (left < right, top < bottom).
  RECT ToDeviceRect(const RECT& r) const;
  POINT ToLogical(POINT p) const;
  // Device pixels per logical unit along x and y (absolute).
  double ScaleX() const;
  double ScaleY() const;
  int DeviceLength(int logical, bool vertical) const;

  // The device pixels drawing may touch: the target's area, the visible
  // region of a window, the region of a playing metafile and the clip region.
  RegionData EffectiveClip() const;
  RECT DeviceBounds() const;

  // The code page of narrow texts: the one of the selected font's character set.
  UINT CodePage() const;
  // The pixel a COLORREF becomes (palette indexes resolved).
  std::uint32_t PixelOf(COLORREF c) const;
  COLORREF PenColor() const;
  COLORREF BrushColor() const;
  int MetricDpiX() const { return playback.empty() ? caps.dpiX : playback.back().dpiX; }
  int MetricDpiY() const { return playback.empty() ? caps.dpiY : playback.back().dpiY; }
  void ApplyMapModeExtents();
  void FixIsotropic();

 private:
  mutable Affine m_transform;
  mutable bool m_transformValid = false;
};

// The code page narrow texts take in a font of the character set.
UINT CodePageOfCharset(BYTE charset);

std::shared_ptr<DeviceContext> GetDc(HDC dc);
HDC MakeDc(std::shared_ptr<DeviceContext> dc);
// A fresh state with the default objects selected.
DcState DefaultState();

// Logs a drawing call when `dc` has a call log and this is the outermost
// call on it; nested calls made while it runs are not logged.
class CallScope {
 public:
  CallScope(DeviceContext& dc, const char* name);
  ~CallScope();
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;
  bool Logging() const { return m_logging; }
  void Log(std::string args, const RECT& bounds, std::string attributes = {});

 private:
  DeviceContext& m_dc;
  const char* m_name;
  bool m_logging;
};

// Text helpers for call logs.
std::string FormatColor(COLORREF c);
std::string FormatInts(std::initializer_list<long long> values);
std::string FormatPoints(const POINT* points, int count);
std::string DescribePen(const DeviceContext& dc);
std::string DescribeBrush(const DeviceContext& dc, const Brush* brush);
std::string QuoteText(std::u16string_view text);

}  // namespace folio::gdi
