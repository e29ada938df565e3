// IDispatch for an object that answers several dispatch interfaces (an
// element's IHTMLElement and the interface of its kind): one set of
// IDispatch methods serves them all, each member is found in the table of
// the interface that declares it, and a class can answer names no table has
// (an OBJECT element asks its control, the window the page's script).
#pragma once

#include <vector>

#include "com/apartment.h"
#include "com/dispatch.h"

namespace folio::html {

// A table and the pointer its handlers are called on (the object's pointer
// to the interface the table describes).
struct TableBinding {
  const folio::com::DispatchTable* table;
  void* self;
};

// GetIDsOfNames in the first table that has the member; DISP_E_UNKNOWNNAME
// when none has it.
HRESULT FindInTables(const std::vector<TableBinding>& tables, LPOLESTR* names, UINT count, DISPID* ids);
// The table that has the member, or null.
const TableBinding* TableOf(const std::vector<TableBinding>& tables, DISPID id);

template <class Primary, class... More>
class DispatchOver : public Primary, public More... {
 public:
  using folio_interfaces =
      typename folio::com::detail::Concat<folio::com::detail::EntryList<Primary>, folio::com::Interfaces<More...>>::type;

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** typeInfo) override {
    if (!typeInfo) return E_POINTER;
    *typeInfo = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return ObjectTypeInfo(typeInfo);
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    HRESULT hr = FindInTables(m_tables, names, count, ids);
    if (hr == DISP_E_UNKNOWNNAME && count > 0 && names && names[0]) hr = FindOtherName(names, count, ids);
    return hr;
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                 UINT* argErr) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (HRESULT hr = m_affinity.Check(); FAILED(hr)) return hr;
    if (const TableBinding* binding = TableOf(m_tables, id))
      return binding->table->Invoke(binding->self, static_cast<Primary*>(this), id, flags, params, result,
                                    excepInfo, argErr);
    return InvokeOther(id, flags, params, result, excepInfo, argErr);
  }

 protected:
  ~DispatchOver() = default;

  // Called by the constructor of the final class, first table first.
  void SetTables(std::vector<TableBinding> tables) { m_tables = std::move(tables); }
  const std::vector<TableBinding>& Tables() const { return m_tables; }

  // The type information scripts read: by default the first table's.
  virtual HRESULT ObjectTypeInfo(ITypeInfo** typeInfo) { return m_tables.front().table->GetTypeInfo(typeInfo); }
  virtual HRESULT FindOtherName(LPOLESTR*, UINT, DISPID*) { return DISP_E_UNKNOWNNAME; }
  virtual HRESULT InvokeOther(DISPID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  std::vector<TableBinding> m_tables;
  folio::com::ApartmentAffinity m_affinity;
};

}  // namespace folio::html
