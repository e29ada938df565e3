// The MiscStatus sets the controls register and answer (ControlClass and
// ClassRegistration's miscStatus), named once so that a control's class
// and its registration say the same.
#pragma once

#include "com/ole.h"

namespace folio::com {

// A control of a page: sets its client site first, is activated inside out
// when it shows, cannot be linked inside and recomposes when resized.
inline constexpr DWORD kMiscStatusControl = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE |
                                            OLEMISC_INSIDEOUT | OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
// The same for a control with no face at run time.
inline constexpr DWORD kMiscStatusInvisibleControl = kMiscStatusControl | OLEMISC_INVISIBLEATRUNTIME;

}  // namespace folio::com
