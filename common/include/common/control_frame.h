// The frame of the list, input and report controls (menu bar, radio group,
// combo box, mask edit, tab strip, text area, file chooser, report): what
// every one of them does the same way, over the windowed control of the
// platform. A control derives from ControlFrame<Info, Settings> instead of
// win::WindowedControl<Info>:
//
//   const common::FrameSettings& TabFrame();   // prefix, catalogue, events
//   class CPaxelWTab final : public com::Object<com::DispatchImpl<ITab, TabTable>,
//                                               common::ControlFrame<TabClass, TabFrame>, ...> { ... };
//
// What the frame does:
//   - the page code page, read only when the container quick-activates the
//     control (ambient -725 as VT_UI4, else 0; 50949 and 51949 count as
//     949); a container that only sets the client site leaves it 0;
//   - `Version` from the version resource of the control's own library;
//   - SetError: "[TAG-n] " and the catalogue text, a line feed and the
//     detail, at most 2047 bytes in the page code page, then OnError;
//   - the PARAM load in property-map order, ending at the first failing
//     put with E_FAIL;
//   - property notification around a put (RequestEdit / Changed);
//   - TranslateAccelerator: the control's PreTranslateKey first, then the
//     site's IOleControlSite::TranslateAccelerator;
//   - BuildControlFont from FontName and FontSize, or the ambient font.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/control.h"
#include "com/misc_status.h"
#include "com/registration.h"
#include "com/server.h"
#include "common/message_catalog.h"
#include "core/bstr.h"
#include "gdi/gdi_types.h"
#include "win/windowed_control.h"

namespace folio::common {

// Modifier flags of IOleControlSite::TranslateAccelerator.
inline constexpr DWORD KEYMOD_SHIFT = 0x1;
inline constexpr DWORD KEYMOD_CONTROL = 0x2;
inline constexpr DWORD KEYMOD_ALT = 0x4;

// What a control of the frame says about itself.
struct FrameSettings {
  // The tag of the error prefix ("TTAB" gives "[TTAB-n] "); null for a
  // control without error reporting.
  const char* errorTag = nullptr;
  const MessageCatalog* catalog = nullptr;
  // DISPID of the control's OnError event (0: none).
  DISPID onErrorEvent = 0;
  // Fonts: the point size is cut to a whole number first (radio group, tab
  // strip).
  bool wholePointFont = false;
};

// The modifier flags of the keys held down now.
DWORD CurrentKeyModifiers();

// The height of a logical font of `points` at `pixelsPerInch`: the
// rounded form, or with `wholePoints` the size cut to a whole number first.
LONG FontHeightOfPoints(float points, int pixelsPerInch, bool wholePoints);

// Whether the screen has a font of the face in the character set: the
// enumeration of its families stops at the first with the probe's answer.
bool FontFaceExists(std::u16string_view face, BYTE charset);
// The face's character set as the control uses it: `charset` when a font of
// the face exists in it, else DEFAULT_CHARSET.
BYTE ProbeFontCharset(std::u16string_view face, BYTE charset);
// The screen's logical pixels per inch, vertically.
int ScreenPixelsPerInchY();

// The error text of SetError: "[TAG-n] ", the catalogue text, and when
// given a line feed and the detail, all cut to 2047 bytes in the page code
// page (never inside a character). The detail is kept as given, never
// turned into question marks where the code page cannot write it.
std::u16string ComposeFrameError(const MessageCatalog& catalog, const char* tag, UINT codePage, int code,
                                 std::optional<std::u16string_view> detail);

class ControlFrameCore : public win::WindowedControlCore {
 public:
  ControlFrameCore(const com::ControlClass& cls, const FrameSettings& settings);

  // IQuickActivate: the standard activation, then the page code page.
  HRESULT QuickActivate(QACONTAINER* pQaContainer, QACONTROL* pQaControl) override;
  // IOleInPlaceActiveObject
  HRESULT TranslateAccelerator(LPMSG lpmsg) override;
  // IPersistPropertyBag: the map in order; the first failing put ends the
  // load with E_FAIL, the values before it kept.
  HRESULT Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
  using com::PersistImpl::Load;

  UINT PageCodePage() const { return m_codePage; }
  LONG ErrorCode() const { return m_errorCode; }
  const core::Bstr& ErrorMsg() const { return m_errorMsg; }
  HFONT ControlFont() const { return m_font; }
  bool OwnFont() const { return m_ownFont; }

 protected:
  ~ControlFrameCore();

  // The control's key hook: true when it claims the key, with the answer
  // (S_FALSE: the control's window gets it, S_OK: consumed).
  virtual bool PreTranslateKey(MSG&, HRESULT&) { return false; }

  // Records the error and fires OnError; the event's result.
  HRESULT SetError(LONG code, std::optional<std::u16string_view> detail = std::nullopt);
  // `Version`: the library's file version as "a,b,c,d"; S_OK with a null
  // text when the library has no readable version.
  HRESULT GetVersionText(BSTR* pVal);
  // (Re)creates the control's font: a named one of `size` points when the
  // name is not empty and the size above 0, else the container's. The new
  // font is sent to the control window's children.
  void BuildControlFont(std::u16string_view fontName, float fontSize);
  // Before and after a put that asks permission and reports the change:
  // false when a sink refused (the put answers S_FALSE).
  bool RequestEdit(DISPID dispid) { return FireOnRequestEdit(dispid) == S_OK; }
  void Changed(DISPID dispid);

  void SetPageCodePage(UINT codePage) { m_codePage = NormalizePageCodePage(codePage); }
  // The property bag gets no extent: a page gives it with the OBJECT tag.
  HRESULT PersistSaveExtent(com::PropertyEntry::Kind, VARIANT*) override { return E_NOTIMPL; }

  // A control whose Save writes its own values in its own order writes them
  // through this: only the marked properties reach the bag, and after the
  // first failing write nothing more does, that failure being the answer.
  //
  //   MarkedWriter write(bag, Saved());
  //   write(kText, u"Text", core::Variant(m_text.view()));
  //   return write.Result();
  class MarkedWriter {
   public:
    MarkedWriter(IPropertyBag* bag, const com::SaveFlags& marked) : m_bag(bag), m_marked(marked) {}
    void operator()(DISPID dispid, const char16_t* name, const VARIANT& value);
    HRESULT Result() const { return m_failure; }

   private:
    IPropertyBag* m_bag;
    const com::SaveFlags& m_marked;
    HRESULT m_failure = S_OK;
  };

 private:
  void DeleteFont();

  const FrameSettings& m_settings;
  UINT m_codePage = 0;
  LONG m_errorCode = 0;
  core::Bstr m_errorMsg;
  HFONT m_font = nullptr;
  bool m_ownFont = false;
};

// The registry identity of a control of the frame and of its property page
// (the controls without a frame, such as the binder or the local database,
// register from one too: their page fields stay empty).
struct FrameIdentity {
  CLSID clsid{};
  std::u16string coclass;        // "QvTab"
  std::u16string progId;         // "Tab.QvTab.1"
  CLSID pageClsid{};
  std::u16string pageCoclass;    // "QvTabPropPage"
  std::u16string pageProgId;     // "Tab.QvTabPropPage.1"
  GUID libid{};
  DWORD miscStatus = com::kMiscStatusControl;
  bool safetyCategories = false;  // safe for scripting and initialising
};

// The control's keys: both ProgIDs with CurVer, Programmable, Control,
// Insertable, the toolbox bitmap 101, MiscStatus, the type library.
com::ClassRegistration FrameControlRegistration(const FrameIdentity& identity);
// The page's keys: the same without Control, Insertable, ToolboxBitmap32,
// MiscStatus and TypeLib.
com::ClassRegistration FramePageRegistration(const FrameIdentity& identity);

// The class a control of the frame is made with: the identity's class id,
// name and misc status; the control's members and its events (the default
// source, which gets the connection point); the extent entries "_cx" and
// "_cy", then the PARAMs the member table saves (.Saved() in
// com/dispatch.h), in the table's order; the extent a new control gets, in
// HIMETRIC.
//
//   static const com::ControlClass cls =
//       common::FrameControlClass(TabIdentity(), &TabTable, &TabEventsTable, {4200, 1000});
com::ControlClass FrameControlClass(const FrameIdentity& identity, const com::DispatchTable& (*members)(),
                                    const com::DispatchTable& (*events)(), SIZE extentHimetric);

// The classes of a control's server: the control and its property page,
// registered from the identity.
template <class Control, class Page>
std::vector<com::ServerClass> FrameServerClasses(const FrameIdentity& identity) {
  return {com::ServerClassOf<Control>(FrameControlRegistration(identity)),
          com::ServerClassOf<Page>(FramePageRegistration(identity))};
}

template <const com::ControlClass& (*Info)(), const FrameSettings& (*Settings)()>
class ControlFrame : public ControlFrameCore {
 public:
  ControlFrame() : ControlFrameCore(Info(), Settings()) {}

 protected:
  ~ControlFrame() = default;
};

}  // namespace folio::common
