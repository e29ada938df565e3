// The XML adapter: an element of the page, outside the system, that serves
// a data set ("XMLAdapter://" DataIDs) from an XML document it keeps, and
// takes the data set's changes back. An element is an adapter when it
// answers both interfaces; the data set calls the second. Declarations only.
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

// The interface that marks an element as an adapter.
struct IXMLAdapter : IUnknown {
  FOLIO_IID("161F514F-3123-48DF-8367-3F8F5CEE1731");

 protected:
  ~IXMLAdapter() = default;
};

// What the data set calls, in slot order. Texts of the first three are
// narrow, in the system ANSI code page; the rest take BSTRs. Nodes are the
// adapter's row nodes by number, under a row path.
struct IXMLAdapterData : IUnknown {
  FOLIO_IID("124B042E-9626-41E8-8D07-75B9A7E577B3");
  virtual HRESULT OpenTable(LPCSTR tableName, LPCSTR headerInfo, LPCSTR rowPath, LONG* result) = 0;
  virtual HRESULT ReleaseTable(LPCSTR tableName) = 0;
  // The table as a data-set answer, in a buffer of the COM task allocator.
  virtual HRESULT TableData(LPCSTR tableName, LPSTR* buffer, LONG* size) = 0;
  virtual HRESULT UpdateValue(LONG node, BSTR rowPath, BSTR columnId, VARIANT value) = 0;
  virtual HRESULT DeleteNode(LONG node, BSTR rowPath) = 0;
  virtual HRESULT UpdateComplete(LONG node, BSTR rowPath) = 0;
  virtual HRESULT CreateNode(BSTR rowPath, LONG reserved1, LONG reserved2, LONG* node) = 0;
  virtual HRESULT SetNewNodeValue(LONG node, BSTR rowPath, BSTR columnId, VARIANT value) = 0;

 protected:
  ~IXMLAdapterData() = default;
};
