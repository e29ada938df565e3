// QvFileControl as an in-process server: the control and its property page
// (registered though the control names no page), its file version and the
// four entry points.
#include "com/server.h"
#include "input_file_prop.h"
#include "shell/version.h"
#include "winputfile.h"

FOLIO_FILE_VERSION(4, 0, 2, 6);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<folio::filecontrol::CPaxelWInputFile>(
          folio::common::FrameControlRegistration(folio::filecontrol::FileControlIdentity())),
      folio::com::ServerClassOf<folio::filecontrol::CPaxelWInputFileProp>(
          folio::common::FramePageRegistration(folio::filecontrol::FileControlIdentity())),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
