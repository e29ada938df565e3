// QvImageSet as an in-process server: its class, its property page, its
// file version and the four entry points.
#include "img_data_prop.h"
#include "shell/version.h"
#include "wimgdata.h"

FOLIO_FILE_VERSION(2, 5, 0, 10);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<folio::imageset::CPaxelWImgData>(folio::imageset::ImageSetRegistration()),
      folio::com::ServerClassOf<folio::imageset::CImgDataProp>(folio::imageset::ImageSetPageRegistration()),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
