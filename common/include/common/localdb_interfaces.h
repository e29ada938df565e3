// The local-database element of a page as data sets and transactions meet
// it: they find the element by id, require its dispatch interface ILocalDB
// (whose members are the page script's business) and call its buffer
// interface ILocalDBDataBuf. Declarations only.
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

struct ILocalDB : IDispatch {
  FOLIO_IID("24BD4ACC-9BB7-411F-9638-6878B73CBB74");

 protected:
  ~ILocalDB() = default;
};

struct ILocalDBDataBuf : IUnknown {
  FOLIO_IID("382A8F31-1A79-49C6-8215-E6601B6ADCC3");
  // Runs the element's select with the items of `bstrArgument` ("name=value"
  // joined by "&") and answers a packet stream in a task-allocator buffer
  // the caller frees; a size of 0 or below is no answer.
  virtual HRESULT GetData(LPSTR* pValue, LONG* pSize, BSTR bstrArgument) = 0;
  // Serves a transaction's request body; the answer as GetData's.
  virtual HRESULT TRData(LPSTR pInValue, LONG pInSize, LPSTR* pOutValue, LONG* pOutSize) = 0;

 protected:
  ~ILocalDBDataBuf() = default;
};
