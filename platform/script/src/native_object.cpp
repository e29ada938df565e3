#include <new>
#include <vector>

#include "com/apartment.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "core/wtext.h"
#include "script/native.h"
#include "untyped_dispatch.h"

namespace folio::script {

namespace {

using folio::core::Variant;

class NativeObject final : public folio::com::Object<detail::UntypedDispatch<>> {
 public:
  explicit NativeObject(std::vector<NativeMember> members) : m_members(std::move(members)) {}

  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!ids || (count && !names)) return E_POINTER;
    if (count == 0) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (!names[0]) return DISP_E_UNKNOWNNAME;
    for (size_t i = 0; i < m_members.size(); ++i) {
      if (folio::core::WcsIEqualAscii(m_members[i].name, names[0])) {
        ids[0] = static_cast<DISPID>(i + 1);
        return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
      }
    }
    return DISP_E_UNKNOWNNAME;
  }

  HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                 UINT* argErr) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (HRESULT hr = m_affinity.Check(); FAILED(hr)) return hr;
    if (id < 1 || static_cast<size_t>(id) > m_members.size()) return DISP_E_MEMBERNOTFOUND;
    const NativeMember& member = m_members[static_cast<size_t>(id) - 1];
    DISPPARAMS none{};
    if (!params) params = &none;
    if (params->cArgs && !params->rgvarg) return E_INVALIDARG;
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    if (!put && params->cNamedArgs) {
      if (argErr) *argErr = 0;
      return DISP_E_NONAMEDARGS;
    }
    if (result) VariantInit(result);
    Variant discard;
    VARIANT* out = result ? result : &discard;
    SetErrorInfo(0, nullptr);
    HRESULT hr;
    try {
      hr = Call(member, flags, *params, out);
    } catch (const std::bad_alloc&) {
      hr = E_OUTOFMEMORY;
    } catch (...) {
      hr = E_UNEXPECTED;  // no exception leaves through IDispatch
    }
    if (FAILED(hr) && info) {
      folio::com::ComPtr<IErrorInfo> error;
      if (GetErrorInfo(0, error.put()) == S_OK && error) {
        *info = EXCEPINFO{};
        error->GetSource(&info->bstrSource);
        error->GetDescription(&info->bstrDescription);
        info->scode = hr;
        return DISP_E_EXCEPTION;
      }
    }
    return hr;
  }

 private:
  static HRESULT Call(const NativeMember& member, WORD flags, const DISPPARAMS& params, VARIANT* out) {
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (!member.put) return DISP_E_MEMBERNOTFOUND;
      if (params.cArgs != 1) return DISP_E_BADPARAMCOUNT;
      if (params.cNamedArgs != 1 || !params.rgdispidNamedArgs || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
        return DISP_E_PARAMNOTFOUND;
      return member.put(params.rgvarg[0]);
    }
    if ((flags & DISPATCH_METHOD) && member.call) {
      std::vector<Variant> args;
      args.reserve(params.cArgs);
      for (UINT i = params.cArgs; i-- > 0;) args.emplace_back(params.rgvarg[i]);
      return member.call(std::span<const Variant>(args), out);
    }
    if ((flags & DISPATCH_PROPERTYGET) && member.get) return params.cArgs ? DISP_E_BADPARAMCOUNT : member.get(out);
    return DISP_E_MEMBERNOTFOUND;
  }

  std::vector<NativeMember> m_members;
  folio::com::ApartmentAffinity m_affinity;
};

}  // namespace

folio::com::ComPtr<IDispatch> MakeNativeObject(std::vector<NativeMember> members) {
  return folio::com::Make<NativeObject>(std::move(members));
}

}  // namespace folio::script
