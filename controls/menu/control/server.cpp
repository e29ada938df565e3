// QvMenu as an in-process server: the control and its property page, its
// file version and the four entry points.
#include "com/server.h"
#include "menu_prop_page.h"
#include "shell/version.h"
#include "wmenu.h"

FOLIO_FILE_VERSION(4, 0, 1, 6);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module(
      folio::common::FrameServerClasses<folio::menu::CPaxelWMenu, folio::menu::CMenuPropPage>(
          folio::menu::MenuIdentity()));
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
