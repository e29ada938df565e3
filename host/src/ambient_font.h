// The page's font, as the ambient font property (DISPID -703) gives it to
// controls: a font object of the drawing layer (IFontDisp, and IFont with
// its font handle).
#pragma once

#include "com/ptr.h"
#include "core/types.h"
#include "core/unknown.h"

namespace folio::host {

// The font of a page in the code page: the system's dialog font of that
// language at 9 points, regular weight.
folio::com::ComPtr<IDispatch> MakeAmbientFont(UINT codePage);

}  // namespace folio::host
