// A page element for the data set's page tests: a local database that
// answers ILocalDBDataBuf::GetData with a packet stream of the rows its
// argument asks for, and watches a data set as a bound control does.
#pragma once

#include "com/com.h"
#include "common/localdb_interfaces.h"

struct ITestLocalDB : ILocalDB {
  FOLIO_IID("6A0C1D20-51B3-4E77-9D1E-0DA7A5E70001");
  // The argument of the last GetData.
  virtual HRESULT get_Argument(BSTR* value) = 0;
  // Binds to the data set as a bound control and logs what it is told.
  virtual HRESULT Watch(IDispatch* dataSet) = 0;
  // "OnLoadStarted,OnRowPosChanged(0),..." of the watched data set so far.
  virtual HRESULT get_Heard(BSTR* value) = 0;
  // The last request TRData was handed, one character a byte.
  virtual HRESULT get_Request(BSTR* value) = 0;
};
FOLIO_INTERFACE_BASE(ITestLocalDB, ILocalDB);

namespace test_elements {

inline constexpr char kClsidText[] = "6A0C1D20-51B3-4E77-9D1E-0DA7A5E700FF";
inline constexpr CLSID kClsid = folio::core::MakeGuid(kClsidText);

// A data set that refuses writes of one property through its dispatch
// interface: a QvDataSet aggregated by an object that answers IDispatch
// itself. Its own property RefuseWrite (a DISPID of the data set, 0 for
// none) chooses the property; a refused write fails with the error
// description kRefusal.
inline constexpr char kRefusingClsidText[] = "6A0C1D20-51B3-4E77-9D1E-0DA7A5E700FE";
inline constexpr CLSID kRefusingClsid = folio::core::MakeGuid(kRefusingClsidText);
inline constexpr DISPID kRefuseWrite = 0x7000;
inline constexpr char16_t kRefusal[] = u"This data set takes no such value.";

}  // namespace test_elements
