// How the grid's library registers each of its property pages: an
// apartment-threaded, programmable class under "Grid.<coclass>.1" and
// "Grid.<coclass>", described "<coclass> Class".
#pragma once

#include <string>

#include "com/registration.h"

namespace folio::grid {

inline com::ClassRegistration PageRegistration(const CLSID& clsid, const std::u16string& coclass) {
  com::ClassRegistration r;
  r.clsid = clsid;
  r.description = coclass + u" Class";
  r.progId = u"Grid." + coclass + u".1";
  r.versionIndependentProgId = u"Grid." + coclass;
  r.threadingModel = u"Apartment";
  r.programmable = true;
  return r;
}

}  // namespace folio::grid
