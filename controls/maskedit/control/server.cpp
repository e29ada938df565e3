// QvMaskEdit as an in-process server: the control and its property page, its
// file version and the four entry points.
#include "com/server.h"
#include "maskedit_prop_page.h"
#include "shell/version.h"
#include "wmaskedit.h"

FOLIO_FILE_VERSION(4, 0, 2, 6);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module(
      folio::common::FrameServerClasses<folio::maskedit::CPaxelWMaskEdit, folio::maskedit::CMaskEditPropPage>(
          folio::maskedit::MaskEditIdentity()));
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
