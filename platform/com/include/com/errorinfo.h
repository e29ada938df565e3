// Error information: the rich error a failing call leaves for its caller
// (SetErrorInfo/GetErrorInfo, one slot per thread), and ISupportErrorInfo by
// which an object says which of its interfaces leave it.
#pragma once

#include <string_view>

#include "com/object.h"
#include "core/guid.h"
#include "core/unknown.h"

struct IErrorInfo : IUnknown {
  FOLIO_IID("1CF2B120-547D-101B-8E65-08002B2BD119");
  virtual HRESULT GetGUID(GUID* pGUID) = 0;
  virtual HRESULT GetSource(BSTR* pBstrSource) = 0;
  virtual HRESULT GetDescription(BSTR* pBstrDescription) = 0;
  virtual HRESULT GetHelpFile(BSTR* pBstrHelpFile) = 0;
  virtual HRESULT GetHelpContext(DWORD* pdwHelpContext) = 0;

 protected:
  ~IErrorInfo() = default;
};

struct ICreateErrorInfo : IUnknown {
  FOLIO_IID("22F03340-547D-101B-8E65-08002B2BD119");
  virtual HRESULT SetGUID(REFGUID rguid) = 0;
  virtual HRESULT SetSource(LPOLESTR szSource) = 0;
  virtual HRESULT SetDescription(LPOLESTR szDescription) = 0;
  virtual HRESULT SetHelpFile(LPOLESTR szHelpFile) = 0;
  virtual HRESULT SetHelpContext(DWORD dwHelpContext) = 0;

 protected:
  ~ICreateErrorInfo() = default;
};

struct ISupportErrorInfo : IUnknown {
  FOLIO_IID("DF0B3D60-548F-101B-8E65-08002B2BD119");
  // S_OK when calls through riid leave error information, S_FALSE otherwise.
  virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

// Sets (or, with null, clears) the calling thread's error object.
HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo);
// Takes the calling thread's error object and clears the slot; S_FALSE and
// null when there is none.
HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo);
// A new error object to fill in (it also answers IErrorInfo).
HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo);

namespace folio::com {

// Leaves an error object on the calling thread (source = the ProgID or the
// class text of clsid when it has no ProgID, interface = iid) and returns hr,
// so that a method can write `return ReportError(...)`.
HRESULT ReportError(REFCLSID clsid, REFIID iid, std::u16string_view description, HRESULT hr);

// ISupportErrorInfo answering S_OK for the interfaces I...
template <class... I>
class SupportErrorInfoImpl : public ISupportErrorInfo {
 public:
  using folio_interfaces = Interfaces<ISupportErrorInfo>;
  HRESULT InterfaceSupportsErrorInfo(REFIID riid) override { return ((riid == I::iid) || ...) ? S_OK : S_FALSE; }

 protected:
  ~SupportErrorInfoImpl() = default;
};

}  // namespace folio::com
