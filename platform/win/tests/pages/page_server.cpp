// The property-page test server: a control and two pages.
#include <string>

#include "com/control.h"
#include "com/server.h"
#include "core/wtext.h"
#include "page_server.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/input.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "win/property_page.h"
#include "win/window.h"

namespace {

using folio::core::Bstr;
using folio::core::Variant;
using namespace page_server;

const folio::com::DispatchTable& ControlTable() {
  using namespace folio::com;
  using I = ITestPageControl;
  static const DispatchTable table(I::iid, u"ITestPageControl",
                                   {
                                       Prop(u"Name", kName, &I::get_Name, &I::put_Name),
                                       Prop(u"Count", kCount, &I::get_Count, &I::put_Count),
                                       Prop(u"Refuse", kRefuse, &I::get_Refuse, &I::put_Refuse).Type(VT_BOOL),
                                       PropGet(u"PutLog", kPutLog, &I::get_PutLog),
                                   });
  return table;
}

const folio::com::ControlClass& ControlInfo() {
  using namespace folio::com;
  static const ControlClass cls{
      .coclass = {kControl, u"PageTestControl", {{&ControlTable, IMPLTYPEFLAG_FDEFAULT}}, true},
      // The name page edits two properties, the count page one; a third
      // page is listed alone.
      .properties = {{Persisted(u"Name", kName, kNamePage), Persisted(u"Count", kCount, kCountPage),
                      Persisted(u"Refuse", kRefuse, kNamePage), PageEntry(kMissingPage)},
                     {}},
  };
  return cls;
}

class PageTestControl final
    : public folio::com::Object<folio::com::DispatchImpl<ITestPageControl, ControlTable>,
                                folio::com::Control<ControlInfo>, folio::com::SupportErrorInfoImpl<ITestPageControl>> {
 public:
  HRESULT get_Name(BSTR* value) override {
    *value = m_name.Copy();
    return S_OK;
  }
  HRESULT put_Name(BSTR value) override {
    if (m_refuse) return folio::com::ReportError(kControl, ITestPageControl::iid, kRefusal, E_INVALIDARG);
    Log(u"Name");
    m_name = Bstr(value);
    FireOnChanged(kName);
    return S_OK;
  }
  HRESULT get_Count(LONG* value) override {
    *value = m_count;
    return S_OK;
  }
  HRESULT put_Count(LONG value) override {
    Log(u"Count");
    m_count = value;
    FireOnChanged(kCount);
    return S_OK;
  }
  HRESULT get_Refuse(VARIANT_BOOL* value) override {
    *value = m_refuse ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT put_Refuse(VARIANT_BOOL value) override {
    m_refuse = value != VARIANT_FALSE;
    return S_OK;
  }
  HRESULT get_PutLog(BSTR* value) override {
    *value = Bstr(m_log).Detach();
    return S_OK;
  }

 private:
  void Log(std::u16string_view what) {
    if (!m_log.empty()) m_log += u",";
    m_log += what;
  }

  Bstr m_name;
  LONG m_count = 0;
  bool m_refuse = false;
  std::u16string m_log;
};

// A page editing one property of the control in one edit: loaded when the
// dialog opens and when the control says the property changed, dirty when
// the person types, applied to every object.
class OnePropertyPage : public folio::com::Object<folio::win::PropertyPageImpl> {
 protected:
  OnePropertyPage(DISPID dispid, int edit, WORD dialog, UINT title)
      : m_dispid(dispid), m_edit(edit), m_resources{folio::win::ThisModule(), dialog, title, 3, 0} {}

  const folio::win::PropertyPageResources& PageResources() const override { return m_resources; }

  bool OnInitDialog() override {
    Load();
    return true;
  }

  bool OnCommand(WPARAM wParam, LPARAM) override {
    if (LOWORD(wParam) != m_edit || HIWORD(wParam) != EN_CHANGE || m_loading) return false;
    SetDirty(true);
    return true;
  }

  void OnObjectChanged(DISPID dispid) override {
    if (dispid != m_dispid) return;
    Load();
    SetDirty(false);
  }

 public:
  HRESULT Apply() override {
    WCHAR text[256] = {};
    GetDlgItemTextW(Dialog(), m_edit, text, 256);
    for (const auto& object : Objects()) {
      auto disp = object.As<IDispatch>();
      if (!disp) continue;
      HRESULT hr = folio::com::PutProperty(disp.get(), m_dispid, Variant(std::u16string_view(text)));
      if (FAILED(hr)) {
        folio::com::ComPtr<IErrorInfo> info;
        Bstr description;
        if (GetErrorInfo(0, info.put()) == S_OK && info) info->GetDescription(&description);
        MessageBoxW(Dialog(), description.get() ? description.get() : u"", u"Refused", MB_OK | MB_ICONEXCLAMATION);
        return E_FAIL;
      }
    }
    SetDirty(false);
    return S_OK;
  }

  HRESULT EditProperty(DISPID dispid) override {
    if (dispid != m_dispid) return E_NOTIMPL;
    SetFocus(GetDlgItem(Dialog(), m_edit));
    return S_OK;
  }

 private:
  void Load() {
    auto disp = FirstObject();
    Variant value;
    if (!disp || FAILED(folio::com::GetProperty(disp.get(), m_dispid, &value)) || FAILED(value.ChangeType(VT_BSTR)))
      return;
    m_loading = true;
    SetDlgItemTextW(Dialog(), m_edit, value.bstrVal ? value.bstrVal : u"");
    m_loading = false;
  }

  DISPID m_dispid;
  int m_edit;
  folio::win::PropertyPageResources m_resources;
  bool m_loading = false;
};

class NamePage final : public OnePropertyPage {
 public:
  NamePage() : OnePropertyPage(kName, kNameEdit, 100, 1) {}
};

class CountPage final : public OnePropertyPage {
 public:
  CountPage() : OnePropertyPage(kCount, kCountEdit, 101, 2) {}
};

class NoDialogPage final : public OnePropertyPage {
 public:
  NoDialogPage() : OnePropertyPage(kName, kNameEdit, 199, 1) {}
};

folio::com::ClassRegistration Registration(const CLSID& clsid, const char16_t* name) {
  folio::com::ClassRegistration r;
  r.clsid = clsid;
  r.description = name;
  return r;
}

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<PageTestControl>(Registration(kControl, u"PageTestControl")),
      folio::com::ServerClassOf<NamePage>(Registration(kNamePage, u"NamePage")),
      folio::com::ServerClassOf<CountPage>(Registration(kCountPage, u"CountPage")),
      folio::com::ServerClassOf<NoDialogPage>(Registration(kNoDialogPage, u"NoDialogPage")),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
