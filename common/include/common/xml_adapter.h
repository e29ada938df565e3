// An XML adapter element of a page, a component outside the system that a
// data set reads through an "XMLAdapter://" DataID: the element answers
// both interfaces; the data set opens a table, reads it as a packet stream
// and releases it through the second. Texts are narrow, in the system ANSI
// code page. Declarations only.
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

struct IXMLAdapter : IUnknown {
  FOLIO_IID("161F514F-3123-48DF-8367-3F8F5CEE1731");

 protected:
  ~IXMLAdapter() = default;
};

struct IXMLAdapterData : IUnknown {
  FOLIO_IID("124B042E-9626-41E8-8D07-75B9A7E577B3");
  virtual HRESULT Open(LPCSTR tableName, LPCSTR headerInfo, LPCSTR rowPath, LONG* result) = 0;
  virtual HRESULT ReleaseTable(LPCSTR tableName) = 0;
  // The table as a packet stream in a task-allocator buffer the caller frees.
  virtual HRESULT Data(LPCSTR tableName, LPSTR* bytes, LONG* size) = 0;

 protected:
  ~IXMLAdapterData() = default;
};
