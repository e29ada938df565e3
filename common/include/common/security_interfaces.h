// The security plug-in's interfaces as the type library QVSECURITYLib
// declares them, so far as the system's controls call them. The plug-in is
// not part of the system: a page places it beside its data sets and
// transactions and names its element in their SecurityID. Declarations
// only; controls reach the plug-in through CPaxelSecurity
// (common/security_sink.h).
//
// The plug-in's other methods are its own; their slots are kept (Reserved*)
// so that the methods the controls call keep their places in the vtable. A
// plug-in answers E_NOTIMPL from them unless it has a use for them.
#pragma once

#include "core/guid.h"
#include "core/types.h"
#include "core/unknown.h"

// What the plug-in tells the controls that registered with it: a dispatch
// interface with one notification.
struct IQvSecurityNotify : IDispatch {
  FOLIO_IID("77018AF2-6365-4A6C-935E-A9F5C8385991");
  virtual HRESULT OnSecurityNotify(LONG code) = 0;

 protected:
  ~IQvSecurityNotify() = default;
};

namespace folio::common::security_event {
inline constexpr DISPID kOnSecurityNotify = 1;
}  // namespace folio::common::security_event

// The plug-in's module interface: where controls register their sinks, and
// the plug-in's name.
struct IQvSecurityModule : IUnknown {
  FOLIO_IID("A437E6F3-AC17-4329-87CB-911523E6E6F1");
  virtual HRESULT Reserved1() = 0;
  virtual HRESULT Reserved2() = 0;
  virtual HRESULT Reserved3() = 0;
  virtual HRESULT Reserved4() = 0;
  virtual HRESULT Reserved5() = 0;
  virtual HRESULT Reserved6() = 0;
  virtual HRESULT Reserved7() = 0;
  // Method 8: the sink hears the plug-in's notifications until unregistered.
  virtual HRESULT RegisterSink(IQvSecurityNotify* sink) = 0;
  // Method 9.
  virtual HRESULT UnregisterSink(IQvSecurityNotify* sink) = 0;
  virtual HRESULT Reserved10() = 0;
  virtual HRESULT Reserved11() = 0;
  virtual HRESULT Reserved12() = 0;
  virtual HRESULT Reserved13() = 0;
  virtual HRESULT Reserved14() = 0;
  virtual HRESULT Reserved15() = 0;
  virtual HRESULT Reserved16() = 0;
  virtual HRESULT Reserved17() = 0;
  virtual HRESULT Reserved18() = 0;
  virtual HRESULT Reserved19() = 0;
  // Method 20: the plug-in's name, as a page's controls name it.
  virtual HRESULT get_Name(BSTR* name) = 0;

 protected:
  ~IQvSecurityModule() = default;
};

// The plug-in's crypto interface. Output blocks come from the COM task
// allocator and are the caller's to free; the bytes passed in stay the
// caller's. The controls always pass mode 2; what it means, and the form of
// the enciphered text and of session keys, are the plug-in's own.
struct IQvSecurityCrypto : IUnknown {
  FOLIO_IID("ECBE9F9D-4167-41FF-ADBE-537470B5CB71");
  // Method 1: VARIANT_TRUE (-1) when the plug-in can be used.
  virtual HRESULT get_Ready(VARIANT_BOOL* ready) = 0;
  // Method 2: the text that stands for the bytes.
  virtual HRESULT Encrypt(BYTE* data, LONG length, BYTE** out, LONG* outLength, LONG mode) = 0;
  // Method 3: the bytes back from such a text.
  virtual HRESULT Decrypt(BYTE* data, LONG length, BYTE** out, LONG* outLength, LONG mode) = 0;
  virtual HRESULT Reserved4() = 0;
  virtual HRESULT Reserved5() = 0;
  virtual HRESULT Reserved6() = 0;
  // Method 7: a new session key.
  virtual HRESULT MakeSessionKey(BSTR* key) = 0;
  // Method 8: the name of the plug-in's algorithm.
  virtual HRESULT get_Algorithm(BSTR* name) = 0;
  // Method 9: the current session key; E_NOTIMPL when the plug-in keeps none.
  virtual HRESULT get_SessionKey(BSTR* key) = 0;

 protected:
  ~IQvSecurityCrypto() = default;
};
