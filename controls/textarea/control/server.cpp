// QvTextArea as an in-process server: the control and its property page,
// its file version and the four entry points.
#include "com/server.h"
#include "shell/version.h"
#include "textarea_prop_page.h"
#include "wtextarea.h"

FOLIO_FILE_VERSION(4, 0, 2, 6);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<folio::textarea::CPaxelWTextArea>(
          folio::common::FrameControlRegistration(folio::textarea::TextAreaIdentity())),
      folio::com::ServerClassOf<folio::textarea::CTextAreaPropPage>(
          folio::common::FramePageRegistration(folio::textarea::TextAreaIdentity())),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
