// QvTab as an in-process server: the control and its property page, its
// file version and the four entry points.
#include "com/server.h"
#include "shell/version.h"
#include "tab_prop_page.h"
#include "wtab.h"

FOLIO_FILE_VERSION(4, 0, 1, 12);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module(
      folio::common::FrameServerClasses<folio::tab::CPaxelWTab, folio::tab::CTabPropPage>(folio::tab::TabIdentity()));
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
