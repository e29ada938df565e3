// Hestor4 as a page meets it: the control CManager with IHestor4, its
// events, its twelve persisted properties, the road of Update and the
// library's registration.
#include <cstdio>

#include "com/com.h"
#include "com/misc_status.h"
#include "common/bind_status_callback.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "hestor4_interfaces.h"
#include "html/mshtml.h"
#include "installer/deploy_utils.h"
#include "installer/installed_module.h"
#include "installer/protocol.h"
#include "installer/security.h"
#include "net/url_moniker.h"
#include "shell/version.h"
#include "updatemanager/hestor4_resource.h"
#include "updatemanager/manager_rules.h"
#include "updatemanager/trusted_sites.h"
#include "updatemanager/wait_dialog.h"
#include "win/module.h"
#include "win/msgbox.h"
#include "win/resource.h"
#include "win/send.h"
#include "win/window.h"
#include "win/windowed_control.h"

// The installer carries the same version: the manager starts only its own.
FOLIO_FILE_VERSION(folio::installer::kReleaseMajor, folio::installer::kReleaseMinor, folio::installer::kReleaseBuild,
                   folio::installer::kReleaseRevision);

namespace {

using folio::core::Bstr;
using folio::core::BstrView;
using namespace hestor4;

// The IHestor4 member table, after the class whose fields it binds.
const folio::com::DispatchTable& Hestor4Table();

const folio::com::DispatchTable& Hestor4EventsTable() {
  using namespace folio::com;
  using namespace event;
  static const DispatchTable table(
      DIID__IHestor4Events, u"_IHestor4Events",
      {
          Event(u"OnUpdateCompleted", kOnUpdateCompleted),
          Event(u"OnUpdateError", kOnUpdateError, {Param(u"lErrorCode", VT_I4), Param(u"bstrErrorMessage", VT_BSTR)}),
          Event(u"OnFilePathError", kOnFilePathError, {Param(u"lErrorCode", VT_I4), Param(u"bstrErrorMsg", VT_BSTR)}),
          Event(u"OnDownloadCompleted", kOnDownloadCompleted, {Param(u"bstrFilePath", VT_BSTR)}),
          Event(u"OnDownloadError", kOnDownloadError, {Param(u"lErrorCode", VT_I4), Param(u"bstrErrorMsg", VT_BSTR)}),
      },
      DispatchTable::Kind::Dispinterface);
  return table;
}

const folio::com::ControlClass& Hestor4Class() {
  using namespace folio::com;
  using namespace dispid;
  static const ControlClass cls{
      .coclass = {CLSID_Hestor4,
                  u"Hestor4",
                  {{&Hestor4Table, IMPLTYPEFLAG_FDEFAULT},
                   {&Hestor4EventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      .properties = SavedProperties(Hestor4Table()),
      .miscStatus = folio::com::kMiscStatusControl,
      .defaultExtent = {1, 1},
  };
  return cls;
}

// Posted by WM_CREATE: the automatic update runs once the page has gone on.
constexpr UINT kAutomaticUpdate = WM_USER + 1;

std::string Narrow(std::u16string_view text) { return folio::core::ToNarrow(text, CP_THREAD_ACP); }
std::u16string Wide(std::string_view text) { return folio::core::ToWide(text, CP_THREAD_ACP); }

// The text of a string-table entry.
std::u16string LoadResourceText(UINT id) {
  char16_t buffer[256] = {};
  const int n = LoadStringW(folio::win::ThisModule(), id, buffer, 256);
  return std::u16string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

class CManager final
    : public folio::com::Object<folio::com::DispatchImpl<IHestor4, Hestor4Table>,
                                folio::win::WindowedControl<Hestor4Class>> {
 public:
  // Safe for scripting and for initialisation from the start.
  CManager() { EnableSafetyOptions(INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA); }
  ~CManager() override {
    DestroyControlWindow();
  }

  HRESULT GetUpdateCheck(LONG* pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = m_checkResult;
    return S_OK;
  }

  HRESULT DebugMode(BSTR MethodName, BSTR Parameter) override {
    if (folio::core::WcsIEqualAscii(BstrView(MethodName), u"InstallerPath") &&
        folio::core::WcsIEqualAscii(BstrView(Parameter), u"TRUE") && !m_installerPath.empty()) {
      const std::u16string path = Wide(m_installerPath);
      MessageBoxW(nullptr, path.c_str(), u"Execute Path : DL4.exe", MB_OK);
    }
    return S_OK;
  }

  // IOleObject's Update and the update road share the name.
  using ControlCore::Update;
  HRESULT Update(BSTR bstrXMLUrl) override {
    // The control may be let go by the page while the wait dialog runs.
    folio::com::ComPtr<IHestor4> keep(this);
    RunUpdate(std::u16string(BstrView(bstrXMLUrl)));
    return S_OK;
  }

 protected:
  // The control shows nothing of its own.
  HRESULT OnDraw(HDC, const RECT&) override { return S_OK; }

  bool ProcessWindowMessage(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT& result) override {
    if (message == WM_CREATE) {
      PostMessageW(hwnd, kAutomaticUpdate, 0, 0);
      result = 0;
      return true;
    }
    if (message == kAutomaticUpdate) {
      AutomaticUpdate();
      result = 0;
      return true;
    }
    return false;
  }

 private:
  // The table binds the properties to their fields.
  friend const folio::com::DispatchTable& Hestor4Table();

  // The XMLUrl PARAM updates once, unless the page has run an update itself.
  void AutomaticUpdate() {
    if (m_xmlUrl.empty() || m_updateCalled) return;
    Bstr address(m_xmlUrl);
    Update(address);
  }

  // An address made absolute against the page by the page's bind host; as
  // given when that cannot be done. `resolved` tells which.
  std::u16string ResolvePageAddress(const std::u16string& address, bool* resolved = nullptr) {
    if (resolved) *resolved = false;
    LPWSTR absolute = nullptr;
    if (FAILED(folio::common::ResolveUrl(ClientSite(), address.c_str(), &absolute)) || !absolute) return address;
    std::u16string result(absolute);
    CoTaskMemFree(absolute);
    if (resolved) *resolved = true;
    return result;
  }

  void ClosePageWindow() {
    IOleClientSite* site = ClientSite();
    folio::com::ComPtr<IOleContainer> container;
    if (!site || FAILED(site->GetContainer(container.put())) || !container) return;
    folio::com::ComPtr<IHTMLDocument2> document;
    folio::com::ComPtr<IHTMLWindow2> window;
    if (FAILED(container->QueryInterface(IHTMLDocument2::iid, document.put_void())) ||
        FAILED(document->get_parentWindow(window.put())) || !window)
      return;
    Bstr code(u"window.open('', '_self', '');window.close();");
    Bstr language(u"javascript");
    VARIANT result;
    VariantInit(&result);
    window->execScript(code, language, &result);
    VariantClear(&result);
  }

  void RegisterTrustedSites(const std::string& pageHost) {
    folio::updatemanager::TrustedSitesOffer offer;
    offer.trustZone = Narrow(m_trustZone.view());
    offer.pageMessage = m_trustZoneMessage.view();
    offer.pageHost = pageHost;
    offer.ask = [this](const std::u16string& text) {
      return MessageBoxW(ControlWindow(), text.c_str(), u"Warning", MB_YESNO | MB_ICONQUESTION | MB_TOPMOST) == IDYES;
    };
    folio::updatemanager::RegisterTrustedSites(offer);
  }

  // The installer's place: beside this library.
  static std::string InstallerBesideManager() {
    char path[4096] = {};
    const DWORD n = GetModuleFileNameA(folio::win::ThisModule(), path, sizeof path);
    std::string module(path, n < sizeof path ? n : 0);
    const size_t slash = module.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : module.substr(0, slash + 1)) + "DL4.exe";
  }

  static std::string ManagerVersion() {
    char path[4096] = {};
    const DWORD n = GetModuleFileNameA(folio::win::ThisModule(), path, sizeof path);
    std::string version;
    folio::installer::GetFileVersionText(std::string(path, n < sizeof path ? n : 0), version);
    return version;
  }

  void RunUpdate(const std::u16string& argument) {
    const std::u16string pageAddress = folio::common::ContainerUrl(ClientSite());
    const std::string pageHost = folio::installer::GetUrlDomain(pageAddress);
    RegisterTrustedSites(pageHost);
    folio::updatemanager::ApplyBrowserSettings(m_maxScriptStatements, m_hangRecovery, m_allSitesCompatibility,
                                               folio::installer::GetBrowserVersion());
    m_updateCalled = true;
    m_installerPath = InstallerBesideManager();

    int result = 0;
    std::u16string resultText;
    if (!folio::updatemanager::PageHostAllowed(pageHost)) {
      result = IDS_ERROR_OTHER_HOST;
    } else {
      folio::updatemanager::InstallerRun run;
      run.waitMessage = m_waitMessage.view();
      run.installerPath = m_installerPath;
      run.managerVersion = ManagerVersion();
      if (!argument.empty()) run.documentAddress = ResolvePageAddress(argument);
      run.installInfoText = Narrow(m_installerInfoXML.view());
      bool resolved = false;
      run.baseAddress = ResolvePageAddress(u".", &resolved);
      if (!resolved) run.baseAddress.clear();
      run.showDialog = m_showWaitDialog;
      run.keepDocument = m_saveXML;
      run.site = ClientSite();
      run.checkOnly = m_updateCheck;
      run.pageAddress = pageAddress;
      result = folio::updatemanager::RunInstallerDialog(run, resultText);
    }
    ReportResult(result, resultText);
  }

  void ReportResult(int result, const std::u16string& resultText) {
    using folio::core::Variant;
    if (result == folio::updatemanager::kEndElevated) {
      ClosePageWindow();
      return;
    }
    if (m_updateCheck) {
      if (result == folio::updatemanager::kEndNothingToDo || result == 0) {
        m_checkResult = result == 0 ? 1 : 0;
        FireEvent(event::kOnUpdateCompleted);
        return;
      }
      m_checkResult = -1;
    }
    if (result == 0 || result == folio::updatemanager::kEndNothingToDo) {
      FireEvent(event::kOnUpdateCompleted);
    } else if (result == folio::updatemanager::kEndFailed) {
      // A box has already told the user.
    } else if (result >= 2000) {
      FireEvent(event::kOnUpdateError, {Variant(static_cast<LONG>(result)), Variant(resultText)});
    } else {
      std::u16string text = result > 0 ? LoadResourceText(static_cast<UINT>(result)) : std::u16string();
      text += resultText;
      FireEvent(event::kOnUpdateError, {Variant(static_cast<LONG>(result)), Variant(text)});
    }
  }

  Bstr m_installerInfoXML{u""};
  bool m_showWaitDialog = true;
  Bstr m_downloadTitleText{u"Downloading ..."};
  Bstr m_trustZone{u""};
  Bstr m_xmlUrl{u""};
  bool m_saveXML = false;
  Bstr m_waitMessage{u""};
  Bstr m_trustZoneMessage{u""};
  bool m_maxScriptStatements = false;
  bool m_updateCheck = false;
  LONG m_checkResult = -1;
  bool m_hangRecovery = false;
  bool m_allSitesCompatibility = false;
  std::string m_installerPath;
  bool m_updateCalled = false;
};

const folio::com::DispatchTable& Hestor4Table() {
  using namespace folio::com;
  using I = IHestor4;
  using namespace dispid;
  static const DispatchTable table(
      I::iid, u"IHestor4",
      {
          FieldProp<I>(u"InstallerInfoXML", kInstallerInfoXML, FieldOf<&CManager::m_installerInfoXML>).Saved(),
          FieldProp<I>(u"ShowWaitDialog", kShowWaitDialog, FieldOf<&CManager::m_showWaitDialog>).Saved(),
          FieldProp<I>(u"DownloadTitleText", kDownloadTitleText, FieldOf<&CManager::m_downloadTitleText>).Saved(),
          Method(u"Update", kUpdate, &I::Update, {Default(u"bstrXMLUrl", folio::core::Variant(u""), VT_BSTR)}),
          FieldProp<I>(u"TrustZone", kTrustZone, FieldOf<&CManager::m_trustZone>).Saved(),
          FieldProp<I>(u"XMLUrl", kXMLUrl, FieldOf<&CManager::m_xmlUrl>).Saved(),
          FieldProp<I>(u"SaveXML", kSaveXML, FieldOf<&CManager::m_saveXML>).Saved(),
          FieldProp<I>(u"WaitMessage", kWaitMessage, FieldOf<&CManager::m_waitMessage>).Saved(),
          FieldProp<I>(u"TrustZoneMessage", kTrustZoneMessage, FieldOf<&CManager::m_trustZoneMessage>).Saved(),
          Method(u"DebugMode", kDebugMode, &I::DebugMode,
                 {Default(u"MethodName", folio::core::Variant(u""), VT_BSTR),
                  Default(u"Parameter", folio::core::Variant(u""), VT_BSTR)}),
          FieldProp<I>(u"MaxScriptStatements", kMaxScriptStatements, FieldOf<&CManager::m_maxScriptStatements>).Saved(),
          FieldProp<I>(u"UpdateCheck", kUpdateCheck, FieldOf<&CManager::m_updateCheck>).Saved(),
          Method(u"GetUpdateCheck", kGetUpdateCheck, &I::GetUpdateCheck),
          FieldProp<I>(u"HangRecovery", kHangRecovery, FieldOf<&CManager::m_hangRecovery>).Saved(),
          FieldProp<I>(u"AllSitesCompatibilityMode", kAllSitesCompatibilityMode,
                       FieldOf<&CManager::m_allSitesCompatibility>)
              .Saved(),
      });
  return table;
}

folio::com::ClassRegistration ControlRegistration() {
  folio::com::ClassRegistration r;
  r.clsid = CLSID_Hestor4;
  r.description = u"Hestor4 Class";
  r.progId = u"Hestor4.Hestor4.1";
  r.versionIndependentProgId = u"Hestor4.Hestor4";
  r.programmable = true;
  r.control = true;
  r.insertable = true;
  r.toolboxBitmap = IDB_HESTOR4;
  r.miscStatus = folio::com::kMiscStatusControl;
  r.typeLib = LIBID_HESTOR4Lib;
  return r;
}

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({
      folio::com::ServerClassOf<CManager>(ControlRegistration()),
  });
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
