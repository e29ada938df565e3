// The library's registration around its classes: its AppID first, and after
// the host control's class the screen documents' extensions, their media
// types' extensions, the ProgID's open command and the full-page switch.
// Unregistration runs the other way round.
#pragma once

#include "core/hresult.h"

namespace folio::dochost {

HRESULT RegisterAppId();
HRESULT UnregisterAppId();
HRESULT RegisterQuillonDocuments();
HRESULT UnregisterQuillonDocuments();

}  // namespace folio::dochost
