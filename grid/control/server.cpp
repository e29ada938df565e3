// QvGrid as an in-process server: the grid, its two property pages, its
// file version and the four entry points.
#include "column_prop_page.h"
#include "grid_prop_page.h"
#include "shell/version.h"
#include "wgrid.h"

FOLIO_FILE_VERSION(4, 0, 2, 61);

namespace {

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<folio::grid::CPaxelWGrid>(folio::grid::GridRegistration()),
      folio::com::ServerClassOf<folio::grid::CGridPropertyPg>(folio::grid::GridPropertyPgRegistration()),
      folio::com::ServerClassOf<folio::grid::CPaxelGridColumnPropPg>(folio::grid::GridColumnPropPgRegistration()),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
