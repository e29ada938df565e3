#include "vbs_err.h"

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "vbs_native.h"
#include "vbs_runtime.h"
#include "vbs_values.h"

namespace folio::script::vbs {

namespace {

using folio::core::Variant;

struct IVBScriptErr : IDispatch {
  FOLIO_IID("8C4F2E10-3A6B-4D95-B7E1-5F0C2A9D4E36");
  virtual HRESULT get_Number(LONG* number) = 0;
  virtual HRESULT put_Number(LONG number) = 0;
  virtual HRESULT get_Description(BSTR* text) = 0;
  virtual HRESULT put_Description(BSTR text) = 0;
  virtual HRESULT get_Source(BSTR* text) = 0;
  virtual HRESULT put_Source(BSTR text) = 0;
  virtual HRESULT get_HelpFile(BSTR* text) = 0;
  virtual HRESULT put_HelpFile(BSTR text) = 0;
  virtual HRESULT get_HelpContext(LONG* context) = 0;
  virtual HRESULT put_HelpContext(LONG context) = 0;
  virtual HRESULT Raise(LONG number, VARIANT source, VARIANT description, VARIANT helpFile, VARIANT helpContext) = 0;
  virtual HRESULT Clear() = 0;

 protected:
  ~IVBScriptErr() = default;
};

const folio::com::DispatchTable& ErrTable() {
  using namespace folio::com;
  using E = IVBScriptErr;
  static const DispatchTable table(
      IVBScriptErr::iid, u"IErrObj",
      {
          Prop(u"Number", DISPID_VALUE, &E::get_Number, &E::put_Number),
          Prop(u"Description", 1, &E::get_Description, &E::put_Description),
          Prop(u"Source", 2, &E::get_Source, &E::put_Source),
          Prop(u"HelpFile", 3, &E::get_HelpFile, &E::put_HelpFile),
          Prop(u"HelpContext", 4, &E::get_HelpContext, &E::put_HelpContext),
          Method(u"Raise", 5, &E::Raise,
                 {u"Number", Optional(u"Source"), Optional(u"Description"), Optional(u"HelpFile"),
                  Optional(u"HelpContext")}),
          Method(u"Clear", 6, &E::Clear),
      });
  return table;
}

bool Given(const VARIANT& v) { return !IsMissing(v) && v.vt != VT_EMPTY; }

class ErrObject final : public folio::com::Object<folio::com::DispatchImpl<IVBScriptErr, ErrTable>,
                                                  folio::com::SupportErrorInfoImpl<IVBScriptErr>, INativeObject> {
 public:
  explicit ErrObject(Runtime& runtime) : m_runtime(&runtime) {}
  void Detach() { m_runtime = nullptr; }

  HRESULT get_Number(LONG* number) override { return folio::core::Answer(number, static_cast<LONG>(State().number)); }
  HRESULT put_Number(LONG number) override {
    State().number = number;
    return S_OK;
  }
  HRESULT get_Description(BSTR* text) override { return folio::core::Answer(text, State().description); }
  HRESULT put_Description(BSTR text) override {
    State().description = folio::core::BstrView(text);
    return S_OK;
  }
  HRESULT get_Source(BSTR* text) override { return folio::core::Answer(text, State().source); }
  HRESULT put_Source(BSTR text) override {
    State().source = folio::core::BstrView(text);
    return S_OK;
  }
  HRESULT get_HelpFile(BSTR* text) override { return folio::core::Answer(text, State().helpFile); }
  HRESULT put_HelpFile(BSTR text) override {
    State().helpFile = folio::core::BstrView(text);
    return S_OK;
  }
  HRESULT get_HelpContext(LONG* context) override { return folio::core::Answer(context, static_cast<LONG>(State().helpContext)); }
  HRESULT put_HelpContext(LONG context) override {
    State().helpContext = context;
    return S_OK;
  }
  // From outside the scripts: the error is left as the call's exception.
  HRESULT Raise(LONG number, VARIANT source, VARIANT description, VARIANT, VARIANT) override {
    const ScriptFailure f = Raised(number, source, description);
    return LeaveErrorInfo(f, f.source);
  }
  HRESULT Clear() override {
    State() = ErrState{};
    return S_OK;
  }

  // ---- INativeObject ----
  const char16_t* NativeTypeName() override { return u"ErrObject"; }
  bool CallNative(Runtime& runtime, std::u16string_view lower, WORD flags, std::span<Variant> args,
                  Variant& result) override {
    if (lower == u"raise") {
      if (args.empty() || args.size() > 5) Throw(kWrongArguments, u"Raise");
      const long number = LongOf(runtime.Plain(args[0], args[0]), runtime.Locale());
      const Variant none = Variant::Missing();
      throw Raised(number, args.size() > 1 ? args[1] : none, args.size() > 2 ? args[2] : none);
    }
    if (lower == u"clear") {
      if (!args.empty()) Throw(kWrongArguments, u"Clear");
      State() = ErrState{};
      result.Clear();
      return true;
    }
    (void)flags;
    return false;
  }

 private:
  ErrState& State() {
    static ErrState none;
    return m_runtime ? m_runtime->Err() : none;
  }

  ScriptFailure Raised(long number, const VARIANT& source, const VARIANT& description) {
    ScriptFailure f;
    f.code = number > 0 && number <= 0xFFFF ? ErrorCode(static_cast<int>(number)) : static_cast<HRESULT>(number);
    const LCID lcid = m_runtime ? m_runtime->Locale() : LOCALE_USER_DEFAULT;
    f.description = Given(description) ? TextOf(description, lcid) : RaisedDescription(number);
    f.source = Given(source) ? TextOf(source, lcid) : std::u16string(u"VBScript runtime error");
    return f;
  }

  Runtime* m_runtime;
};

}  // namespace

std::u16string RaisedDescription(long number) {
  if (number > 0 && number <= 0xFFFF) {
    std::u16string_view text = ErrorText(static_cast<int>(number));
    if (!text.empty()) return std::u16string(text);
  }
  return u"Unknown runtime error";
}

folio::com::ComPtr<IDispatch> MakeErrObject(Runtime& runtime) {
  folio::com::ComPtr<ErrObject> made = folio::com::Make<ErrObject>(runtime);
  return folio::com::ComPtr<IDispatch>(static_cast<IVBScriptErr*>(made.get()));
}

void DetachErrObject(IDispatch* err) {
  folio::com::ComPtr<IVBScriptErr> object;
  if (err && SUCCEEDED(err->QueryInterface(IVBScriptErr::iid, object.put_void())))
    static_cast<ErrObject*>(object.get())->Detach();
}

}  // namespace folio::script::vbs
