// QvCombo as an in-process server: the control and its property page, its
// file version and the four entry points.
#include "com/server.h"

#include "combo_prop_page.h"
#include "shell/version.h"
#include "wcombo.h"

FOLIO_FILE_VERSION(4, 0, 1, 8);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module(
      folio::common::FrameServerClasses<folio::combo::CDravoWCombo, folio::combo::CComboPropPage>(
          folio::combo::ComboIdentity()));
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
