// The interfaces of the test in-process server, as its type library would
// declare them: shared by the server and the tests that drive it.
#pragma once

#include "com/com.h"

struct ITestControl : IDispatch {
  FOLIO_IID("8A1F4C2E-6B3D-4E7A-9C05-1D2E3F405061");
  virtual HRESULT get_Name(BSTR* value) = 0;
  virtual HRESULT put_Name(BSTR value) = 0;
  virtual HRESULT get_Count(LONG* value) = 0;
  virtual HRESULT put_Count(LONG value) = 0;
  virtual HRESULT get_Enabled(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_Enabled(VARIANT_BOOL value) = 0;
  virtual HRESULT get_LoadLog(BSTR* value) = 0;
  virtual HRESULT get_CodePage(LONG* value) = 0;
  virtual HRESULT get_ThreadId(LONG* value) = 0;
  virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
  // Fires OnTick(n, text) and then OnAsk(n); returns OnAsk's answer.
  virtual HRESULT Fire(LONG n, BSTR text, VARIANT* answer) = 0;
  // Calls target.Ping(), through IDispatch, and returns its result.
  virtual HRESULT CallBack(IDispatch* target, VARIANT* result) = 0;
  virtual HRESULT Fail(BSTR why) = 0;
};

namespace test_server {

inline constexpr CLSID kClsid = folio::core::MakeGuid("8A1F4C2E-6B3D-4E7A-9C05-1D2E3F4050FF");
// Made creatable by the library's static initializer as it is loaded,
// as the platform's own libraries make theirs; it serves TestControl.
inline constexpr CLSID kRuntimeClsid = folio::core::MakeGuid("8A1F4C2E-6B3D-4E7A-9C05-1D2E3F4050FE");
inline constexpr IID kEventsIid = folio::core::MakeGuid("8A1F4C2E-6B3D-4E7A-9C05-1D2E3F405062");
inline constexpr char16_t kProgId[] = u"Folio.TestControl.1";
inline constexpr char16_t kVersionIndependentProgId[] = u"Folio.TestControl";

enum : DISPID {
  kName = 1,
  kCount = 2,
  kEnabled = 3,
  kLoadLog = 4,
  kCodePage = 5,
  kThreadId = 6,
  kAdd = 10,
  kFire = 11,
  kCallBack = 12,
  kFail = 13,
};
enum : DISPID { kOnTick = 1, kOnAsk = 2 };

}  // namespace test_server
