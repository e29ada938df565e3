// The registry keys of the property page of an object without a frame of
// its own (the binder, the transaction, the image set): the keys of a
// control frame's page (common/control_frame.h), without Programmable.
#pragma once

#include <string>

#include "com/registration.h"
#include "core/types.h"

namespace folio::common {

// `coclass` names the page's class ("QvBinderProp"), `progId` its
// versioned ProgID ("Binder.QvBinderProp.1").
com::ClassRegistration ObjectPageRegistration(const CLSID& clsid, std::u16string coclass, std::u16string progId);

}  // namespace folio::common
