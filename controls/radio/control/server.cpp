// QvRadio as an in-process server: the control and its property page, its
// file version and the four entry points.
#include "com/server.h"
#include "radio_prop_page.h"
#include "shell/version.h"
#include "wradio.h"

FOLIO_FILE_VERSION(4, 0, 1, 8);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module(
      folio::common::FrameServerClasses<folio::radio::CPaxelWRadio, folio::radio::CRadioPropPage>(
          folio::radio::RadioIdentity()));
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
