// QvTree as an in-process server: the control and its property page, its
// file version and the four entry points.
#include "com/server.h"
#include "shell/version.h"
#include "tree_prop_page.h"
#include "wtree.h"

FOLIO_FILE_VERSION(1, 2, 2, 36);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<folio::tree::CPaxelWTree>(
          folio::common::FrameControlRegistration(folio::tree::TreeIdentity())),
      folio::com::ServerClassOf<folio::tree::CTreeCtlPropPg>(folio::tree::TreePropPageRegistration()),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
