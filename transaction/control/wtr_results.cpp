// Results and events: ErrorCode, ErrorMsg and Status as every part of the
// control reports them, OnSuccess and OnFail to the page's script through
// the connection point and then to the objects registered with
// AddNotifySink, in registration order.
#include "common/data_messages.h"
#include "core/property_answer.h"
#include "wtr.h"

namespace folio::transaction {

using namespace common::transaction_event;

namespace {

constexpr char kErrorTag[] = "TRNS";
constexpr char kResultTag[] = "TRAN";
// Result texts hold at most this many wide characters.
constexpr size_t kResultChars = 2047;

std::u16string CutResult(std::u16string text) {
  if (text.size() <= kResultChars) return text;
  size_t keep = kResultChars;
  // A pair of surrogates stays whole or goes whole.
  if (text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
  text.resize(keep);
  return text;
}

// The words of a late-bound call's failure.
const char16_t* DispatchFailureText(HRESULT hr) {
  switch (static_cast<unsigned>(hr)) {
    case 0x80020001: return u"The interface identifier passed in riid is not IID_NULL.";
    case 0x80020003:
      return u"The requested member does not exist, or the call to Invoke tried to set the value of a read-only "
             u"property.";
    case 0x80020004:
      return u"One of the parameter DISPIDs does not correspond to a parameter on the method. In this case, "
             u"puArgErr should be set to the first argument that contains the error.";
    case 0x80020005:
      return u"One or more of the arguments could not be coerced. The index within rgvarg of the first parameter "
             u"with the incorrect type is returned in the puArgErr parameter.";
    case 0x80020007: return u"This implementation of IDispatch does not support named arguments.";
    case 0x80020008: return u"One of the arguments in rgvarg is not a valid variant type.";
    case 0x80020009:
      return u"The application needs to raise an exception. In this case, the structure passed in pExcepInfo "
             u"should be filled in.";
    case 0x8002000A: return u"One of the arguments in rgvarg could not be coerced to the specified type.";
    case 0x8002000C:
      return u"The member being invoked interprets string arguments according to the LCID, and the LCID is not "
             u"recognized. If the LCID is not needed to interpret arguments, this error should not be returned.";
    case 0x8002000E:
      return u"The number of elements provided to DISPPARAMS is different from the number of arguments accepted "
             u"by the method or property.\n";
    case 0x8002000F: return u"A required parameter was omitted.";
    default: return u"Unknown Error!";
  }
}

}  // namespace

HRESULT CPaxelWTR::get_StatusDetail(LONG* pVal) { return core::Answer(pVal, LONG{0}); }

void CPaxelWTR::BeginResults() {
  m_onFailFired = false;
  m_stopOnError = false;
}

void CPaxelWTR::BeginPost() {
  BeginResults();
  m_hasChanges = false;
  m_errorCode = 0;
  m_errorMsg = core::Bstr();
  m_sendFailed = false;
}

void CPaxelWTR::SetError(int code, std::optional<std::u16string_view> detail) {
  if (m_sendDataHeader) m_stopOnError = true;
  m_status = kStatusFailed;
  m_errorCode = code;
  m_errorMsg = core::Bstr(ComposeErrorText(common::DataMessageCatalog(), kErrorTag, m_codePage, code, detail));
  if (m_onFailFired) return;
  m_onFailFired = true;
  FireFail();
}

void CPaxelWTR::SetResult(int code, std::optional<std::u16string_view> text, bool serverResult) {
  const common::MessageCatalog& catalog = common::DataMessageCatalog();
  std::u16string message;
  if (serverResult || code == 0) {
    message = text ? std::u16string(*text)
                   : ComposeTaggedText(catalog, kResultTag, m_codePage, code, kResultSucceeded);
  } else {
    message = ComposeErrorText(catalog, kResultTag, m_codePage, code, text);
  }
  m_errorCode = code;
  m_errorMsg = core::Bstr(CutResult(std::move(message)));
}

void CPaxelWTR::ReportDispatchError(HRESULT hr) { SetError(kErrorDispatchCall, DispatchFailureText(hr)); }

void CPaxelWTR::FireSuccess() {
  com::ComPtr<CPaxelWTR> keep(this);  // a script may let go of the control
  FireEvent(kOnSuccess);
  FireToSinks(kOnSuccess);
}

void CPaxelWTR::FireFail() {
  com::ComPtr<CPaxelWTR> keep(this);
  FireEvent(kOnFail);
  FireToSinks(kOnFail);
}

// Every sink registered when the event starts hears it, in order, and stays
// alive until the walk ends, whatever a sink does to the list meanwhile.
void CPaxelWTR::FireToSinks(DISPID id) {
  const std::vector<com::ComPtr<ILogicalTrNotify>> sinks = m_notifySinks;
  for (const auto& sink : sinks) {
    if (id == kOnSuccess) sink->OnSuccess();
    else sink->OnFail();
  }
}

HRESULT CPaxelWTR::AddNotifySink(IUnknown* sink) {
  com::ComPtr<ILogicalTrNotify> notify;
  if (!sink || FAILED(sink->QueryInterface(ILogicalTrNotify::iid, notify.put_void())) || !notify) return E_FAIL;
  for (const auto& known : m_notifySinks)
    if (known.get() == notify.get()) return S_OK;  // one registration and one reference per sink
  m_notifySinks.push_back(std::move(notify));
  return S_OK;
}

HRESULT CPaxelWTR::RemoveNotifySink(IUnknown* sink) {
  com::ComPtr<ILogicalTrNotify> notify;
  if (!sink || FAILED(sink->QueryInterface(ILogicalTrNotify::iid, notify.put_void())) || !notify) return E_FAIL;
  // The entry leaves first and its reference after, so that a sink released
  // here may call back into a list that no longer holds it.
  std::vector<com::ComPtr<ILogicalTrNotify>> gone;
  std::erase_if(m_notifySinks, [&](com::ComPtr<ILogicalTrNotify>& known) {
    if (known.get() != notify.get()) return false;
    gone.push_back(std::move(known));
    return true;
  });
  return S_OK;
}

}  // namespace folio::transaction
