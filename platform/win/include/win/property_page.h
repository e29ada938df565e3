// The base of every property page: a dialog from a template of the page's
// own library, shown inside a property frame (win/property_frame.h) over
// the objects the frame edits.
//
// What the base does for a page:
//   - IPropertyPage2: SetPageSite keeps the frame's site; Activate makes the
//     page's dialog a child of the frame's window at the rectangle given
//     (hidden until Show); Deactivate destroys it; GetPageInfo answers the
//     title, help file and documentation strings of the page's library and
//     the size a property sheet gives the template (PropertyPageTemplateSize
//     in win/dialog.h); SetObjects keeps the edited objects and
//     connects the page (its IPropertyNotifySink) to each object's property
//     notification point, and lets go of the previous ones (SetObjects(0,
//     nullptr) lets go of all); Show and Move place the dialog; IsPageDirty
//     answers the dirty flag; TranslateAccelerator gives keyboard and mouse
//     messages to the dialog manager (IsDialogMessage); Apply and
//     EditProperty are the page's to override (by default Apply only cleans
//     the page and EditProperty answers E_NOTIMPL); Help opens the page's help
//     file (the folder given, then the help file string) in the help viewer
//     as a popup of context 0 (E_NOTIMPL for a page that names none).
//   - IPropertyNotifySink: OnChanged calls OnObjectChanged while the dialog
//     exists; OnRequestEdit allows every change.
//   - The dialog's messages: the base's own handling first (a change of the
//     extended style keeps WS_EX_CONTROLPARENT, so the frame's dialog manager
//     walks into the page); then the messages every page answers alike, each
//     handing the page its part: WM_INITDIALOG to OnInitDialog, WM_COMMAND
//     to OnCommand, WM_NOTIFY to OnNotify, WM_CTLCOLORSTATIC to StaticBrush;
//     any other message to DialogMessage.
//   - The dirty flag: SetDirty tells the site only when the flag changes
//     (PROPPAGESTATUS_DIRTY | PROPPAGESTATUS_VALIDATE, or
//     PROPPAGESTATUS_CLEAN); pages whose rule differs set the flag quietly
//     (SetDirtyQuietly) and tell the site themselves (NotifySite).
//
// A page:
//
//   class CThingPropPage final : public folio::com::Object<folio::win::PropertyPageImpl> {
//    protected:
//     const folio::win::PropertyPageResources& PageResources() const override {
//       static const folio::win::PropertyPageResources r{folio::win::ThisModule(), 107, 103, 104, 105};
//       return r;
//     }
//     bool OnInitDialog() override;
//     bool OnCommand(WPARAM wParam, LPARAM lParam) override;
//     HRESULT Apply() override;
//   };
//
// and its library lists it as a class (com/server.h) with its CLSID, which
// the control's property map names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "com/connection_point.h"
#include "com/object.h"
#include "com/property_pages.h"
#include "com/ptr.h"
#include "core/variant.h"
#include "win/dialog_impl.h"
#include "win/messages.h"

namespace folio::win {

struct PropertyPageResources {
  HMODULE module = nullptr;  // the library holding the template and the strings
  WORD dialog = 0;           // the dialog template (child style)
  UINT title = 0;            // string ids; 0: none
  UINT helpFile = 0;
  UINT docString = 0;
};

class PropertyPageImpl : public IPropertyPage2, public IPropertyNotifySink, public DialogImpl<PropertyPageImpl> {
 public:
  using folio_interfaces = com::Interfaces<IPropertyPage2, IPropertyNotifySink>;

  PropertyPageImpl() = default;
  PropertyPageImpl(const PropertyPageImpl&) = delete;
  PropertyPageImpl& operator=(const PropertyPageImpl&) = delete;

  // IPropertyPage
  HRESULT SetPageSite(IPropertyPageSite* pPageSite) override;
  HRESULT Activate(HWND hWndParent, LPCRECT pRect, BOOL bModal) override;
  HRESULT Deactivate() override;
  HRESULT GetPageInfo(PROPPAGEINFO* pPageInfo) override;
  HRESULT SetObjects(ULONG cObjects, IUnknown** ppUnk) override;
  HRESULT Show(UINT nCmdShow) override;
  HRESULT Move(LPCRECT pRect) override;
  HRESULT IsPageDirty() override { return m_dirty ? S_OK : S_FALSE; }
  HRESULT Apply() override;
  HRESULT Help(LPCOLESTR pszHelpDir) override;
  HRESULT TranslateAccelerator(MSG* pMsg) override;
  // IPropertyPage2
  HRESULT EditProperty(DISPID) override { return E_NOTIMPL; }

  // IPropertyNotifySink
  HRESULT OnChanged(DISPID dispID) override;
  HRESULT OnRequestEdit(DISPID) override { return S_OK; }

 protected:
  ~PropertyPageImpl();

  virtual const PropertyPageResources& PageResources() const = 0;
  // WM_INITDIALOG: the page fills its fields; true to have the dialog
  // manager focus the first control.
  virtual bool OnInitDialog() { return false; }
  // WM_COMMAND: true when the page handled the command (the answer is 0);
  // false leaves it to the dialog's default handling.
  virtual bool OnCommand(WPARAM /*wParam*/, LPARAM /*lParam*/) { return false; }
  // WM_NOTIFY from a control of the dialog: true when the page handled it
  // (the answer is 0).
  virtual bool OnNotify(const NMHDR& /*header*/) { return false; }
  // WM_CTLCOLORSTATIC: the brush a static control of the dialog is painted
  // on (a colour swatch); null for the default colours.
  virtual HBRUSH StaticBrush(HWND /*control*/) { return nullptr; }
  // Any other message of the dialog: true when the page handled it, with
  // `result` its answer.
  virtual bool DialogMessage(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT& /*result*/) { return false; }
  // A property of an edited object changed while the dialog exists.
  virtual void OnObjectChanged(DISPID) {}
  // Whether SetObjects connects the page to the objects' notifications; a
  // page that answers false only keeps the objects.
  virtual bool ListensToObjects() const { return true; }

  HWND Dialog() const { return m_hWnd; }
  // A control of the dialog (null without the dialog), its whole text, and
  // its text set as the page sets it.
  HWND Control(int id) const;
  std::u16string ControlText(int id) const;
  void SetControlText(int id, std::u16string_view text);
  // Whether a check box or radio button of the dialog is checked (false
  // without the dialog), and checking or clearing it.
  bool ControlChecked(int id) const;
  void CheckControl(int id, bool on);
  const std::vector<com::ComPtr<IUnknown>>& Objects() const { return m_objects; }
  // The first edited object as `I` (the one a page loads its fields from);
  // null when there is none or it is no `I`.
  template <class I = IDispatch>
  com::ComPtr<I> FirstObject() const {
    return m_objects.empty() ? com::ComPtr<I>() : m_objects.front().template As<I>();
  }
  // The DISPID a page loads all its fields with, as OnObjectChanged hears it
  // when many properties changed at once.
  static constexpr DISPID kAllProperties = DISPID_UNKNOWN;
  // The client site of the last edited object that has one (the page the
  // objects stand on); null when none has.
  com::ComPtr<IOleClientSite> ObjectsSite() const;
  IPropertyPageSite* PageSite() const { return m_site.get(); }
  bool IsDirty() const { return m_dirty; }
  void SetDirty(bool dirty);
  void SetDirtyQuietly(bool dirty) { m_dirty = dirty; }
  void NotifySite(DWORD status);
  // Writes a property of an edited object by DISPID, as Apply does; when
  // the object refuses, shows the description of its error in a box
  // ("Error", warning icon) over the page and answers the failure.
  HRESULT PutObjectProperty(IDispatch* object, DISPID dispid, VARIANT& value);
  // One property Apply writes.
  struct PropertyWrite {
    DISPID dispid;
    core::Variant value;
  };
  // Apply's writes: each in turn to every edited object that has the
  // interface `kind` (all of them with IID_IDispatch), the objects held
  // while they are written (a write may make the frame let go of them).
  // Stops at the first refusal (shown by PutObjectProperty) and answers it.
  HRESULT WriteObjects(std::vector<PropertyWrite>& writes, REFIID kind = IID_IDispatch);

 private:
  friend class DialogImpl<PropertyPageImpl>;
  INT_PTR DialogProc(UINT msg, WPARAM wParam, LPARAM lParam);
  bool PageMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void Disconnect();
  IUnknown* Self() { return static_cast<IPropertyPage*>(this); }

  struct Connection {
    com::ComPtr<IConnectionPoint> point;
    DWORD cookie = 0;
  };

  com::ComPtr<IPropertyPageSite> m_site;
  std::vector<com::ComPtr<IUnknown>> m_objects;
  std::vector<Connection> m_connections;
  bool m_dirty = false;
};

}  // namespace folio::win
