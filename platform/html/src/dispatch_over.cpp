#include "dispatch_over.h"

namespace folio::html {

HRESULT FindInTables(const std::vector<TableBinding>& tables, LPOLESTR* names, UINT count, DISPID* ids) {
  if (!ids || !names || count == 0) return E_INVALIDARG;
  if (names[0])
    for (const TableBinding& binding : tables)
      if (binding.table->FindByName(names[0])) return binding.table->GetIDsOfNames(names, count, ids);
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

const TableBinding* TableOf(const std::vector<TableBinding>& tables, DISPID id) {
  for (const TableBinding& binding : tables)
    if (binding.table->Find(id)) return &binding;
  return nullptr;
}

}  // namespace folio::html
