// The page's font, as the ambient font property (DISPID -703) gives it to
// controls: a font dispatch object (IFontDisp) whose members carry the
// standard font DISPIDs. The drawing layer's IFont, with its font handle,
// is not part of it yet.
#pragma once

#include "com/ptr.h"
#include "core/types.h"
#include "core/unknown.h"

struct IFontDisp : IDispatch {
  FOLIO_IID("BEF6E003-A874-101A-8BBA-00AA00300CAB");

 protected:
  ~IFontDisp() = default;
};

inline constexpr DISPID DISPID_FONT_NAME = 0;
inline constexpr DISPID DISPID_FONT_SIZE = 2;
inline constexpr DISPID DISPID_FONT_BOLD = 3;
inline constexpr DISPID DISPID_FONT_ITALIC = 4;
inline constexpr DISPID DISPID_FONT_UNDER = 5;
inline constexpr DISPID DISPID_FONT_STRIKE = 6;
inline constexpr DISPID DISPID_FONT_WEIGHT = 7;
inline constexpr DISPID DISPID_FONT_CHARSET = 8;

namespace folio::host {

// The font of a page in the code page: the system's dialog font of that
// language at 9 points, regular weight.
folio::com::ComPtr<IDispatch> MakeAmbientFont(UINT codePage);

}  // namespace folio::host
