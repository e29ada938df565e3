// The frame of the list, input and report controls: code page, errors,
// version, keys, fonts and the PARAM load.
#include "common/control_frame.h"

#include <algorithm>
#include <cmath>

#include "com/categories.h"
#include "com/server.h"
#include "common/object_page_registration.h"
#include "core/codepage.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/ole_font.h"
#include "gdi/text.h"
#include "shell/version.h"
#include "win/input.h"
#include "win/paint.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::common {

namespace {

// The code the probe answers for the first font it is given; the
// enumeration hands it back when a font of the face exists.
constexpr int kFontFound = 940302;
// The error text's buffer: 2048 bytes with the terminator.
constexpr size_t kErrorTextBytes = 2047;
// The face-name field of a logical font, less its terminator.
constexpr size_t kFaceBytes = 31;

int CALLBACK FontProbeProc(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM) { return kFontFound; }

// Anchors the path of the library the frame is compiled into.
const char kInThisModule = 0;

BOOL CALLBACK SendFontToChild(HWND child, LPARAM font) {
  SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
  return TRUE;
}

}  // namespace

DWORD CurrentKeyModifiers() {
  DWORD flags = 0;
  if (GetKeyState(VK_SHIFT) < 0) flags |= KEYMOD_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) flags |= KEYMOD_CONTROL;
  if (GetKeyState(VK_MENU) < 0) flags |= KEYMOD_ALT;
  return flags;
}

LONG FontHeightOfPoints(float points, int pixelsPerInch, bool wholePoints) {
  if (wholePoints) return -MulDiv(static_cast<int>(points), pixelsPerInch, 72);
  return -static_cast<LONG>(static_cast<double>(points) * pixelsPerInch / 72.0 + 0.5);
}

bool FontFaceExists(std::u16string_view face, BYTE charset) {
  LOGFONTW request{};
  request.lfCharSet = charset;
  const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.begin(), n, request.lfFaceName);
  HDC screen = GetDC(nullptr);
  const int found = EnumFontFamiliesExW(screen, &request, FontProbeProc, 0, 0);
  ReleaseDC(nullptr, screen);
  return found == kFontFound;
}

BYTE ProbeFontCharset(std::u16string_view face, BYTE charset) {
  return FontFaceExists(face, charset) ? charset : BYTE(DEFAULT_CHARSET);
}

int ScreenPixelsPerInchY() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

std::u16string ComposeFrameError(const MessageCatalog& catalog, const char* tag, UINT codePage, int code,
                                 std::optional<std::u16string_view> detail) {
  std::string text;
  if (tag) text = "[" + std::string(tag) + "-" + std::to_string(code) + "] ";
  char message[kErrorTextBytes + 1];
  const size_t room = kErrorTextBytes + 1 - std::min(text.size(), kErrorTextBytes);
  LoadMessageText(catalog, codePage, code, message, static_cast<int>(room));
  text += message;
  if (detail) text += "\n";
  if (text.size() > kErrorTextBytes) text.resize(core::CutToBytes(text, kErrorTextBytes, codePage));
  std::u16string shown = core::ToWide(text, codePage);
  if (!detail) return shown;
  // The detail stays as it was given (a name the page's code page cannot
  // write is not turned into question marks); it takes the bytes it would
  // take in that code page, and one that does not fit is cut where a
  // character ends.
  size_t left = kErrorTextBytes - std::min(text.size(), kErrorTextBytes);
  const std::u16string_view rest = *detail;
  size_t end = 0;
  while (end < rest.size()) {
    const bool pair = rest[end] >= 0xD800 && rest[end] <= 0xDBFF && end + 1 < rest.size() && rest[end + 1] >= 0xDC00 &&
                      rest[end + 1] <= 0xDFFF;
    const size_t units = pair ? 2 : 1;
    const size_t bytes = std::max<size_t>(core::ToNarrow(rest.substr(end, units), codePage).size(), 1);
    if (bytes > left) break;
    left -= bytes;
    end += units;
  }
  return shown + std::u16string(rest.substr(0, end));
}

ControlFrameCore::ControlFrameCore(const com::ControlClass& cls, const FrameSettings& settings)
    : win::WindowedControlCore(cls), m_settings(settings) {}

void ControlFrameCore::MarkedWriter::operator()(DISPID dispid, const char16_t* name, const VARIANT& value) {
  if (FAILED(m_failure) || !m_marked.IsMarked(dispid)) return;
  VARIANT copy = value;
  const HRESULT hr = m_bag->Write(name, &copy);
  if (FAILED(hr)) m_failure = hr;
}

ControlFrameCore::~ControlFrameCore() { DeleteFont(); }

HRESULT ControlFrameCore::QuickActivate(QACONTAINER* container, QACONTROL* control) {
  const HRESULT hr = ControlCore::QuickActivate(container, control);
  UINT codePage = 0;
  GetAmbientCodePage(&codePage);
  SetPageCodePage(codePage);
  return hr;
}

HRESULT ControlFrameCore::TranslateAccelerator(LPMSG lpmsg) {
  if (!lpmsg) return E_POINTER;
  MSG copy = *lpmsg;
  HRESULT answer = S_FALSE;
  if (PreTranslateKey(copy, answer)) return answer;
  com::ComPtr<IOleControlSite> site;
  if (IOleClientSite* client = ClientSite()) client->QueryInterface(IOleControlSite::iid, site.put_void());
  if (!site) return S_FALSE;
  return site->TranslateAccelerator(lpmsg, CurrentKeyModifiers()) == S_OK ? S_OK : S_FALSE;
}

HRESULT ControlFrameCore::Load(IPropertyBag* bag, IErrorLog* log) {
  const HRESULT hr = PersistImpl::Load(bag, log);
  if (FAILED(hr)) return hr == E_POINTER ? hr : E_FAIL;
  SetDirty(false);
  return hr;
}

HRESULT ControlFrameCore::SetError(LONG code, std::optional<std::u16string_view> detail) {
  m_errorCode = code;
  static const MessageCatalog kEmpty{};
  m_errorMsg = core::Bstr(ComposeFrameError(m_settings.catalog ? *m_settings.catalog : kEmpty, m_settings.errorTag,
                                            m_codePage, code, detail));
  if (!m_settings.onErrorEvent) return S_OK;
  return FireEvent(m_settings.onErrorEvent);
}

HRESULT ControlFrameCore::GetVersionText(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const std::u16string text = shell::FileVersionText(com::ModulePathOf(&kInThisModule));
  // The text is made of digits and commas: it reads the same in every code
  // page, so it is handed out as it is.
  if (!text.empty()) *pVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return S_OK;
}

void ControlFrameCore::DeleteFont() {
  if (m_font) DeleteObject(m_font);
  m_font = nullptr;
  m_ownFont = false;
}

void ControlFrameCore::BuildControlFont(std::u16string_view fontName, float fontSize) {
  DeleteFont();
  const BYTE charset =
      static_cast<BYTE>(m_settings.catalog ? GetCatalogCharset(*m_settings.catalog, m_codePage) : kDefaultCharset);
  if (!fontName.empty() && fontSize > 0.0f) {
    LOGFONTW lf{};
    lf.lfHeight = FontHeightOfPoints(fontSize, ScreenPixelsPerInchY(), m_settings.wholePointFont);
    lf.lfWeight = FW_NORMAL;
    // The face as a narrow logical font holds it: at most 31 bytes of the
    // page code page.
    std::string narrow = core::ToNarrow(fontName, m_codePage);
    narrow.resize(core::CutToBytes(narrow, kFaceBytes, m_codePage));
    const std::u16string face = core::ToWide(narrow, m_codePage);
    std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
    lf.lfCharSet = ProbeFontCharset(face, charset);
    m_font = CreateFontIndirectW(&lf);
    m_ownFont = m_font != nullptr;
  } else {
    com::ComPtr<IDispatch> ambient;
    HFONT ambientFont = nullptr;
    if (SUCCEEDED(GetAmbientFont(ambient.put())) && ambient) {
      if (com::ComPtr<IFont> font = ambient.As<IFont>()) font->get_hFont(&ambientFont);
    }
    LOGFONTW lf{};
    if (ambientFont && GetObjectW(ambientFont, sizeof lf, &lf) == sizeof lf) {
      if (ProbeFontCharset(lf.lfFaceName, charset) == charset) lf.lfCharSet = charset;
      m_font = CreateFontIndirectW(&lf);
    }
  }
  if (HWND window = ControlWindow()) {
    EnumChildWindows(window, SendFontToChild, reinterpret_cast<LPARAM>(m_font));
    InvalidateRect(window, nullptr, TRUE);
  }
}

void ControlFrameCore::Changed(DISPID dispid) {
  FireOnChanged(dispid);
  FireViewChange();
}

}  // namespace folio::common

namespace folio::common {

namespace {

// The ProgID without its version: "Tab.QvTab.1" gives "Tab.QvTab".
std::u16string WithoutVersion(const std::u16string& progId) {
  const size_t dot = progId.rfind(u'.');
  return dot == std::u16string::npos ? progId : progId.substr(0, dot);
}

}  // namespace

com::ClassRegistration FrameControlRegistration(const FrameIdentity& identity) {
  com::ClassRegistration r;
  r.clsid = identity.clsid;
  r.description = identity.coclass + u" Class";
  r.progId = identity.progId;
  r.versionIndependentProgId = WithoutVersion(identity.progId);
  r.threadingModel = u"Apartment";
  r.programmable = true;
  r.control = true;
  r.insertable = true;
  r.toolboxBitmap = 101;
  r.miscStatus = identity.miscStatus;
  r.typeLib = identity.libid;
  r.typeLibVersion = u"1.0";
  if (identity.safetyCategories) r.implementedCategories = {CATID_SafeForScripting, CATID_SafeForInitializing};
  return r;
}

com::ClassRegistration FramePageRegistration(const FrameIdentity& identity) {
  com::ClassRegistration r;
  r.clsid = identity.pageClsid;
  r.description = identity.pageCoclass + u" Class";
  r.progId = identity.pageProgId;
  r.versionIndependentProgId = WithoutVersion(identity.pageProgId);
  r.threadingModel = u"Apartment";
  r.programmable = true;
  return r;
}

com::ClassRegistration ObjectPageRegistration(const CLSID& clsid, std::u16string coclass, std::u16string progId) {
  com::ClassRegistration r =
      FramePageRegistration({.pageClsid = clsid, .pageCoclass = std::move(coclass), .pageProgId = std::move(progId)});
  r.programmable = false;
  return r;
}

com::ControlClass FrameControlClass(const FrameIdentity& identity, const com::DispatchTable& (*members)(),
                                    const com::DispatchTable& (*events)(), SIZE extentHimetric) {
  return com::ControlClass{
      .coclass = {identity.clsid,
                  identity.coclass,
                  {{members, IMPLTYPEFLAG_FDEFAULT}, {events, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      .properties = com::SavedProperties(members(), com::ExtentEntries()),
      .miscStatus = identity.miscStatus,
      .defaultExtent = {com::HimetricToPixels(extentHimetric.cx), com::HimetricToPixels(extentHimetric.cy)},
  };
}

}  // namespace folio::common
