// Window classes: lookup and the built-in classes.
#pragma once

#include <memory>

#include "user.h"

namespace folio::win::detail {

// Local classes of the module first, then global classes, then the built-in
// ones. With no module, a local class of any module is taken.
std::shared_ptr<WindowClass> FindClassLocked(User& user, LPCWSTR nameOrAtom, HINSTANCE instance);
ATOM AddAtomLocked(User& user, std::u16string_view name);

// A built-in class: name, styles, procedure and the extra bytes its windows
// carry.
struct SystemClass {
  const char16_t* name;
  UINT style;
  WNDPROC proc;
  int wndExtra;
  HCURSOR cursor;  // a system cursor id (IDC_*), or null
  int background;  // system colour index + 1, or 0
};
void RegisterSystemClasses(User& user);

}  // namespace folio::win::detail
