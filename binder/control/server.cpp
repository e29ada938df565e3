// QvBinder as an in-process server: the binder and its property page.
#include "bind_prop.h"
#include "wbind.h"

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<folio::binder::CPaxelWBind>(folio::binder::BinderRegistration()),
      folio::com::ServerClassOf<folio::binder::CBindProp>(folio::binder::BinderPropRegistration()),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
