// IFrameProvider: the frame provider's dual interface, the page's
// window.external. The host control and the providers call one another
// through this vtable; scripts reach it by the DISPIDs of its table
// (frames/frame_provider.cpp).
#pragma once

#include "core/bstr.h"
#include "core/guid.h"
#include "core/unknown.h"
#include "core/variant.h"
#include "dochost/frames/frame_registry.h"

namespace folio::dochost {

inline constexpr CLSID CLSID_FrameProvider = folio::core::MakeGuid("CE205B45-20D8-4934-BBEA-E55C37810338");

struct IFrameProvider : IDispatch {
  FOLIO_IID("A6CA4B81-DAB4-4634-A78D-FED3B12A5F27");
  // The environment manager (CEnvManager*) and the parent window, from C++
  // callers only: a script cannot hand in pointers.
  virtual HRESULT Initialize(LONG_PTR pEnvManager, LONG_PTR hWnd) = 0;
  virtual HRESULT AttachProvider() = 0;
  virtual HRESULT CreateFrame(BSTR bstrID, BSTR bstrSRC, BSTR bstrTitle, VARIANT _X, VARIANT _Y, VARIANT _vCX,
                              VARIANT _vCY, VARIANT varFrameType, VARIANT varFrameStyle, VARIANT varFrameShow,
                              VARIANT_BOOL bEventChain) = 0;
  virtual HRESULT _OpenWindow(BSTR bstrID, BSTR bstrTitle, VARIANT _X, VARIANT _Y, VARIANT _vCX, VARIANT _vCY,
                              LONG nFrameType, LONG nFrameStyle, LONG nFrameShow, BSTR bstrFrameType,
                              BSTR bstrFrameStyle) = 0;
  virtual HRESULT get_opener(IDispatch** pVal) = 0;
  virtual HRESULT get_window(IDispatch** pVal) = 0;
  virtual HRESULT put_BaseLocation(BSTR newVal) = 0;
  virtual HRESULT get_BaseLocation(BSTR* pVal) = 0;
  virtual HRESULT put_srcUrl(BSTR newVal) = 0;
  virtual HRESULT get_srcUrl(BSTR* pVal) = 0;
  virtual HRESULT get_FrameID(BSTR* pVal) = 0;
  virtual HRESULT FrameShow(VARIANT varFrameShow) = 0;
  virtual HRESULT put_Title(BSTR newVal) = 0;
  virtual HRESULT get_Title(BSTR* pVal) = 0;
  virtual HRESULT CloseFrame() = 0;
  virtual HRESULT ChildWndCollection() = 0;
  virtual HRESULT get_item(LONG nIndex, IDispatch** pVal) = 0;
  virtual HRESULT DeleteCollection() = 0;
  virtual HRESULT SetInnerData(BSTR wspID, BSTR wspURL) = 0;
  virtual HRESULT get_CollectionLength(LONG* pVal) = 0;
  virtual HRESULT DeleteInnerData(BSTR wspID) = 0;
  virtual HRESULT get_Provider(BSTR wspID, IDispatch** pVal) = 0;
  virtual HRESULT SetEvent(BSTR eventName, VARIANT eventFunc) = 0;
  virtual HRESULT SetTitleIcon(BSTR bstrInnerDataID) = 0;
  virtual HRESULT get_ShowMaxCaption(VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_ShowMaxCaption(VARIANT_BOOL newVal) = 0;
  virtual HRESULT get_ActiveFrame(IDispatch** pVal) = 0;
  virtual HRESULT CloseFrameAll() = 0;
  virtual HRESULT SortFrame(BSTR bstrMethod) = 0;
  virtual HRESULT SetImgAction(LONG nIndex, BSTR bstrImageID, BSTR bstrPressImageID, VARIANT eventFunc,
                               VARIANT varMaskColor) = 0;
  virtual HRESULT get_XPos(VARIANT* pVal) = 0;
  virtual HRESULT put_XPos(VARIANT newVal) = 0;
  virtual HRESULT get_YPos(VARIANT* pVal) = 0;
  virtual HRESULT put_YPos(VARIANT newVal) = 0;
  virtual HRESULT get_Width(VARIANT* pVal) = 0;
  virtual HRESULT put_Width(VARIANT newVal) = 0;
  virtual HRESULT get_Height(VARIANT* pVal) = 0;
  virtual HRESULT put_Height(VARIANT newVal) = 0;
  virtual HRESULT FrameModify(VARIANT removeStyle, VARIANT addStyle) = 0;
  virtual HRESULT put_EventChainEnable(VARIANT_BOOL newVal) = 0;
  virtual HRESULT put_NavigateLock(VARIANT_BOOL newVal) = 0;
  virtual HRESULT _OnSizeFrame(VARIANT x, VARIANT y, VARIANT Width, VARIANT Height) = 0;
  virtual HRESULT _ModifyDocking() = 0;
  virtual HRESULT DockingLeft() = 0;
  virtual HRESULT DockingRight() = 0;
  virtual HRESULT DockingTop() = 0;
  virtual HRESULT DockingBottom() = 0;
  virtual HRESULT get_DockingSizeTop(LONG* pVal) = 0;
  virtual HRESULT put_DockingSizeTop(LONG newVal) = 0;
  virtual HRESULT get_DockingSizeBottom(LONG* pVal) = 0;
  virtual HRESULT put_DockingSizeBottom(LONG newVal) = 0;
  virtual HRESULT get_DockingSizeLeft(LONG* pVal) = 0;
  virtual HRESULT put_DockingSizeLeft(LONG newVal) = 0;
  virtual HRESULT get_DockingSizeRight(LONG* pVal) = 0;
  virtual HRESULT put_DockingSizeRight(LONG newVal) = 0;
  virtual HRESULT _ResouceFree() = 0;
  virtual HRESULT MsgBox(BSTR msg) = 0;
  virtual HRESULT GetFrame(VARIANT htmlWindow, IDispatch** retVal) = 0;
  virtual HRESULT _EventProxy(LONG eventCmd, LONG_PTR lParam, LONG wParam) = 0;
  virtual HRESULT _SetStartRoot(IDispatch* dispParentWindow) = 0;
  virtual HRESULT WindowResize() = 0;
  virtual HRESULT get_OuterWindow(IDispatch** pVal) = 0;
  virtual HRESULT put_OuterWindow(IDispatch* newVal) = 0;
  virtual HRESULT get_CreateFrameset(BSTR bstrSortType, IDispatch** pVal) = 0;
  virtual HRESULT SetPlacement(VARIANT x, VARIANT y, VARIANT cx, VARIANT cy) = 0;
  virtual HRESULT get_size(VARIANT* pVal) = 0;
  virtual HRESULT put_size(VARIANT newVal) = 0;
  virtual HRESULT get_FramesetInterface(IDispatch** pVal) = 0;
  virtual HRESULT _IsFramesetWindow() = 0;
  virtual HRESULT SortFrameEx(BSTR bstrMethod, BSTR bstrOption, LONG nReserve1, LONG nReserve2) = 0;
  virtual HRESULT StopLoad() = 0;
  virtual HRESULT CreateSessionProvider(BSTR bstrURL, BSTR bstrSessionMode) = 0;
  virtual HRESULT CallSessionScript(BSTR bstrScriptMethodName, VARIANT* pVal) = 0;
  virtual HRESULT CreateDialogFrame(BSTR bstrID, BSTR bstrSRC, BSTR bstrTitle, VARIANT _X, VARIANT _Y, VARIANT _vCX,
                                    VARIANT _vCY, VARIANT varFrameType) = 0;
  virtual HRESULT CloseMasterFrame() = 0;
  virtual HRESULT get_ExtProp(BSTR bstrName, VARIANT varParam, VARIANT* pVal) = 0;
  virtual HRESULT put_ExtProp(BSTR bstrName, VARIANT varParam, VARIANT newVal) = 0;
  virtual HRESULT get_IEControlView(VARIANT varDocument, BSTR bstrCtrlName, VARIANT_BOOL* pVal) = 0;
  virtual HRESULT put_IEControlView(VARIANT varDocument, BSTR bstrCtrlName, VARIANT_BOOL newVal) = 0;
  virtual HRESULT AddTabGroup(BSTR bstrGroupName, VARIANT pIDisp) = 0;
  virtual HRESULT DelTabGroup(BSTR bstrGroupName) = 0;
  virtual HRESULT ClearTabGroup() = 0;
  virtual HRESULT get_TabIndex(BSTR bstrGroupName, LONG* pVal) = 0;
  virtual HRESULT put_TabIndex(BSTR bstrGroupName, LONG newVal) = 0;
  virtual HRESULT ClearTabIndex() = 0;
  virtual HRESULT get_ActiveTabGroup(BSTR* pVal) = 0;
  virtual HRESULT put_ActiveTabGroup(BSTR newVal) = 0;
  virtual HRESULT get_FHWND(LONG_PTR* pVal) = 0;
  virtual HRESULT TabKeyForwardDefine(BSTR bstrTabKey) = 0;
  virtual HRESULT TabKeyBackwardDefine(BSTR bstrTabKey) = 0;
  virtual HRESULT get_Version(BSTR* pVal) = 0;
  virtual HRESULT AddKeyMap(BSTR bstrKeyMap, VARIANT pIDisp, VARIANT_BOOL bIsActNext) = 0;
  virtual HRESULT DelKeyMap(BSTR bstrKeyMap) = 0;
  virtual HRESULT ClearKeyMap() = 0;
  virtual HRESULT AddGlobalKeyMap(BSTR bstrKeyMap, VARIANT pIDisp, VARIANT_BOOL bIsActNext) = 0;
  virtual HRESULT DelGlobalKeyMap(BSTR bstrKeyMap) = 0;
  virtual HRESULT ClearGlobalKeyMap() = 0;
  virtual HRESULT get_ZIndex(LONG nZIndex, BSTR* pVal) = 0;
  virtual HRESULT get_CreateDialogFrame2(BSTR bstrID, BSTR bstrSRC, BSTR bstrTitle, VARIANT _X, VARIANT _Y,
                                         VARIANT _vCX, VARIANT _vCY, VARIANT varFrameType, VARIANT* pValReturn) = 0;
  virtual HRESULT SetReturnValue(VARIANT varReturn) = 0;
  virtual HRESULT SetImgAction2(LONG nIndex, BSTR bstrImageID, BSTR bstrPressImageID, BSTR bstrEventFunc,
                                VARIANT varMaskColor) = 0;
  virtual HRESULT AddGlobalKeyMap2(BSTR bstrKeyMap, BSTR bstrEventFunc, VARIANT_BOOL bIsActNext) = 0;
  virtual HRESULT AddKeyMap2(BSTR bstrKeyMap, BSTR bstrEventFunc, VARIANT_BOOL bIsActNext) = 0;
  virtual HRESULT SetEvent2(BSTR eventName, BSTR bstrEventFunc) = 0;

 protected:
  ~IFrameProvider() = default;
};

// The DISPIDs the provider handles itself besides its table's.
namespace frame_dispid {
enum : DISPID {
  Initialize = 1,
  ResourceFree = 50,
  EventProxy = 55,
};
}  // namespace frame_dispid

}  // namespace folio::dochost
