// The base of an ActiveX control as the page host drives it: client site
// and ambient properties, quick activation, events and property change
// notification (with FreezeEvents), persistence through the property map,
// class information and safety. A control lists it with its own interfaces:
//
//   const folio::com::ControlClass& DataSetClass();   // coclass, property map, misc status
//   class CPaxelWData final
//       : public folio::com::Object<folio::com::DispatchImpl<IDataSet, DataSetTable>, IDataSetBuf,
//                                   folio::com::Control<DataSetClass>,
//                                   folio::com::SupportErrorInfoImpl<IDataSet>> { ... };
//
// In-place activation with a window (IOleInPlaceObject, IOleInPlaceActiveObject)
// and drawing (IViewObject) are added by the window and drawing layers: a
// control that has them lists their implementations beside Control and
// overrides InPlaceActivate/InPlaceDeactivate. Without them a control is
// windowless and invisible, and DoVerb activation only records its place.
#pragma once

#include <memory>
#include <string>

#include "com/connection_point.h"
#include "com/dispatch.h"
#include "com/dispatch_field.h"
#include "com/ole.h"
#include "com/persist.h"
#include "com/property_pages.h"
#include "com/safety.h"

namespace folio::com {

struct ControlClass {
  CoClassInfo coclass;     // clsid, name, interfaces (the default source gets a connection point)
  PropertyMap properties;  // PARAM names in load order
  DWORD miscStatus = 0;    // OLEMISC_*
  SIZE defaultExtent{100, 50};  // in pixels
  // Script sinks may be fired from worker threads when kept in the global
  // interface table.
  ConnectionPoint::Holding eventHolding = ConnectionPoint::Holding::Direct;
};

// Pixels at 96 per inch <-> HIMETRIC (0.01 mm).
inline LONG PixelsToHimetric(LONG px) { return static_cast<LONG>((static_cast<long long>(px) * 2540 + 48) / 96); }
inline LONG HimetricToPixels(LONG hm) { return static_cast<LONG>((static_cast<long long>(hm) * 96 + 1270) / 2540); }

class ControlCore : public IOleObject,
                    public IOleControl,
                    public IQuickActivate,
                    public IProvideClassInfo2,
                    public ISpecifyPropertyPages,
                    public ConnectionPointContainerImpl,
                    public PersistImpl,
                    public ObjectSafetyImpl<> {
 public:
  using folio_interfaces = Interfaces<IOleObject, IOleControl, IQuickActivate, IProvideClassInfo2,
                                      ISpecifyPropertyPages, IConnectionPointContainer, IPersistPropertyBag, IPersistStreamInit,
                                      IObjectSafety>;

  explicit ControlCore(const ControlClass& cls);
  ControlCore(const ControlCore&) = delete;
  ControlCore& operator=(const ControlCore&) = delete;

  // IOleObject
  HRESULT SetClientSite(IOleClientSite* pClientSite) override;
  HRESULT GetClientSite(IOleClientSite** ppClientSite) override;
  HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  HRESULT Close(DWORD dwSaveOption) override;
  HRESULT SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) override;
  HRESULT InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  // OLEIVERB_PROPERTIES: the site shows the frame of the control's pages
  // (IOleControlSite::ShowPropertyFrame), else the control opens it itself,
  // owned by hwndParent.
  HRESULT DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                 LPCRECT lprcPosRect) override;
  // The verbs are the standard ones: the container reads them from the registry.
  HRESULT EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) override;
  HRESULT Update() override { return S_OK; }
  HRESULT IsUpToDate() override { return S_OK; }
  HRESULT GetUserClassID(CLSID* pClsid) override;
  HRESULT GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) override;
  HRESULT SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
  HRESULT GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
  // No view or data advise holders: containers learn of changes through the
  // property notification and event connection points.
  HRESULT Advise(IAdviseSink*, DWORD* pdwConnection) override;
  HRESULT Unadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumAdvise(IEnumSTATDATA** ppenumAdvise) override;
  HRESULT GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) override;
  HRESULT SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleControl
  HRESULT GetControlInfo(CONTROLINFO* pCI) override;
  HRESULT OnMnemonic(MSG*) override { return E_NOTIMPL; }
  HRESULT OnAmbientPropertyChange(DISPID dispID) override;
  HRESULT FreezeEvents(BOOL bFreeze) override;

  // IQuickActivate
  HRESULT QuickActivate(QACONTAINER* pQaContainer, QACONTROL* pQaControl) override;
  HRESULT SetContentExtent(LPSIZEL pSizel) override;
  HRESULT GetContentExtent(LPSIZEL pSizel) override;

  // IProvideClassInfo2
  HRESULT GetClassInfo(ITypeInfo** ppTI) override;
  HRESULT GetGUID(DWORD dwGuidKind, GUID* pGUID) override;

  // ISpecifyPropertyPages: the pages of the property map, each once, in map
  // order.
  HRESULT GetPages(CAUUID* pPages) override;

  // Whether a property has been marked for saving.
  bool IsMarkedForSave(DISPID dispid) const { return m_saveFlags.IsMarked(dispid); }

 protected:
  ~ControlCore();

  // Persistence by the class's property map and the marked properties.
  const CLSID& PersistClassId() const override { return m_class.coclass.clsid; }
  const PropertyMap& PersistPropertyMap() const override { return m_class.properties; }
  IDispatch* PersistDispatch() override;
  bool PersistIsMarked(DISPID dispid) const override { return m_saveFlags.IsMarked(dispid); }
  HRESULT PersistLoadExtent(PropertyEntry::Kind kind, const VARIANT& value) override;
  HRESULT PersistSaveExtent(PropertyEntry::Kind kind, VARIANT* value) override;

  const ControlClass& Class() const { return m_class; }
  IOleClientSite* ClientSite() const { return m_clientSite.get(); }

  // Ambient properties of the site (E_FAIL without a site that answers).
  HRESULT GetAmbientProperty(DISPID dispid, VARIANT* value);
  // The page's code page: only a VT_UI4 answer counts. Any other type
  // gives DISP_E_TYPEMISMATCH, no answer its failure; either way
  // *codePage is 0 (the system ANSI code page).
  HRESULT GetAmbientCodePage(UINT* codePage);
  HRESULT GetAmbientUserMode(BOOL* userMode);
  HRESULT GetAmbientDisplayName(BSTR* name);
  HRESULT GetAmbientFont(IDispatch** font);
  HRESULT GetAmbientBackColor(OLE_COLOR* color);
  HRESULT GetAmbientForeColor(OLE_COLOR* color);

  // The default source interface's connection point (null without one).
  ConnectionPoint* Events() { return m_events.get(); }
  HRESULT FireEvent(DISPID id, std::initializer_list<core::Variant> args = {}, VARIANT* result = nullptr);
  ConnectionPoint& PropertyNotify() { return m_propertyNotify; }
  // Asks the property notification sinks; S_FALSE when one refuses. Neither
  // asks nor tells while the container has frozen events.
  HRESULT FireOnRequestEdit(DISPID dispid);
  void FireOnChanged(DISPID dispid);
  bool EventsFrozen() const { return m_freezeCount > 0; }

  SaveFlags& Saved() { return m_saveFlags; }
  const SIZEL& Extent() const { return m_extent; }
  bool InPlaceActive() const { return m_inPlaceActive; }
  const RECT& PlaceRect() const { return m_placeRect; }

  // Hooks for the control.
  virtual void OnClientSiteChanged() {}
  virtual void OnAmbientChanged(DISPID) {}
  virtual void OnFreezeEvents(bool) {}
  // Activation in place: by default only records the rectangle. The window
  // layer's part makes the window.
  virtual HRESULT InPlaceActivate(LONG verb, IOleClientSite* site, HWND parent, LPCRECT rect);
  virtual HRESULT InPlaceDeactivate();

 private:
  friend void detail::FieldChanged(ControlCore& control, DISPID id, OnPut what);
  HRESULT ShowProperties(HWND owner);

  const ControlClass& m_class;
  ComPtr<IOleClientSite> m_clientSite;
  ConnectionPoint m_propertyNotify;
  std::unique_ptr<ConnectionPoint> m_events;
  SaveFlags m_saveFlags;
  SIZEL m_extent;
  int m_freezeCount = 0;
  bool m_inPlaceActive = false;
  RECT m_placeRect{};
};

template <const ControlClass& (*Info)()>
class Control : public ControlCore {
 public:
  Control() : ControlCore(Info()) {}

 protected:
  ~Control() = default;
};

}  // namespace folio::com
