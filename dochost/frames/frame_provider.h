// CFrameProvider (coclass FrameProvider, "Aurelin.MDIHandler"): one per
// frame. It is the page's window.external, the owner of the frame's window
// (through its CFrameMaker) and of the WebBrowser in it, and that browser's
// event sink: it marks the frame's navigations with the thread marker so
// that the screen-document filter of this thread translates them.
//
//   ComPtr<IFrameProvider> provider;            // made by the host control
//   provider->Initialize(reinterpret_cast<LONG_PTR>(&envManager), reinterpret_cast<LONG_PTR>(hostWindow));
//   provider->AttachProvider();
//   provider->put_srcUrl(url);
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/dispatch.h"
#include "com/object.h"
#include "com/object_with_site.h"
#include "com/registration.h"
#include "com/safety.h"
#include "dochost/frames/frame_maker.h"
#include "dochost/frames/frame_placement.h"
#include "dochost/frames/frame_provider_interface.h"
#include "dochost/frames/frameset.h"
#include "dochost/frames/session_provider.h"
#include "dochost/store/key_map.h"
#include "gdi/ole_picture.h"
#include "dochost/store/page_tree.h"
#include "html/exdisp.h"

struct IConnectionPoint;

namespace folio::dochost {

class CEnvManager;

// Texts as long as their limit or longer are refused with a message box
// ("<label> SizeOver").
inline constexpr size_t kFrameIdLimit = 64;
inline constexpr size_t kFrameShowLimit = 256;

// The page a blank frame is given: it registers its window at once and
// gives its scripts the variable `frame` holding the provider.
inline constexpr char16_t kBootstrapPage[] =
    u"<html><head><script language=javascript>try{frame=window.external.GetFrame(window);}catch(e){}"
    u"</script></head><body scroll=no></body></html>";

// The thread marker added to an address: before its fragment, after "&"
// when it has a query, else after "?".
std::u16string WithThreadMarker(std::u16string_view url, std::u16string_view marker);

const com::DispatchTable& FrameProviderTable();

class CFrameProvider final : public com::Object<com::DispatchImpl<IFrameProvider, FrameProviderTable>,
                                                com::ObjectWithSiteImpl, com::ObjectSafetyImpl<>>,
                             public IFrameMakerProvider {
 public:
  CFrameProvider();
  ~CFrameProvider() override;

  static com::ClassRegistration Registration();

  // Browser events (DWebBrowserEvents2) arrive here; a script cannot call
  // Initialize, which takes pointers.
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excepInfo, UINT* argErr) override;
  // Names the interface does not know: frames by id, then the page
  // window's names, each with a DISPID of its own from 3000 up.
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;

  // IFrameProvider
  HRESULT Initialize(LONG_PTR pEnvManager, LONG_PTR hWnd) override;
  HRESULT AttachProvider() override;
  HRESULT CreateFrame(BSTR bstrID, BSTR bstrSRC, BSTR bstrTitle, VARIANT _X, VARIANT _Y, VARIANT _vCX, VARIANT _vCY,
                      VARIANT varFrameType, VARIANT varFrameStyle, VARIANT varFrameShow,
                      VARIANT_BOOL bEventChain) override;
  HRESULT _OpenWindow(BSTR bstrID, BSTR bstrTitle, VARIANT _X, VARIANT _Y, VARIANT _vCX, VARIANT _vCY, LONG nFrameType,
                      LONG nFrameStyle, LONG nFrameShow, BSTR bstrFrameType, BSTR bstrFrameStyle) override;
  HRESULT get_opener(IDispatch** pVal) override;
  HRESULT get_window(IDispatch** pVal) override;
  HRESULT put_BaseLocation(BSTR newVal) override;
  HRESULT get_BaseLocation(BSTR* pVal) override;
  HRESULT put_srcUrl(BSTR newVal) override;
  HRESULT get_srcUrl(BSTR* pVal) override;
  HRESULT get_FrameID(BSTR* pVal) override;
  HRESULT FrameShow(VARIANT varFrameShow) override;
  HRESULT put_Title(BSTR newVal) override;
  HRESULT get_Title(BSTR* pVal) override;
  HRESULT CloseFrame() override;
  HRESULT ChildWndCollection() override;
  HRESULT get_item(LONG nIndex, IDispatch** pVal) override;
  HRESULT DeleteCollection() override;
  HRESULT SetInnerData(BSTR wspID, BSTR wspURL) override;
  HRESULT get_CollectionLength(LONG* pVal) override;
  HRESULT DeleteInnerData(BSTR wspID) override;
  HRESULT get_Provider(BSTR wspID, IDispatch** pVal) override;
  HRESULT SetEvent(BSTR eventName, VARIANT eventFunc) override;
  HRESULT SetTitleIcon(BSTR bstrInnerDataID) override;
  HRESULT get_ShowMaxCaption(VARIANT_BOOL* pVal) override;
  HRESULT put_ShowMaxCaption(VARIANT_BOOL newVal) override;
  HRESULT get_ActiveFrame(IDispatch** pVal) override;
  HRESULT CloseFrameAll() override;
  HRESULT SortFrame(BSTR bstrMethod) override;
  HRESULT SetImgAction(LONG nIndex, BSTR bstrImageID, BSTR bstrPressImageID, VARIANT eventFunc,
                       VARIANT varMaskColor) override;
  HRESULT get_XPos(VARIANT* pVal) override;
  HRESULT put_XPos(VARIANT newVal) override;
  HRESULT get_YPos(VARIANT* pVal) override;
  HRESULT put_YPos(VARIANT newVal) override;
  HRESULT get_Width(VARIANT* pVal) override;
  HRESULT put_Width(VARIANT newVal) override;
  HRESULT get_Height(VARIANT* pVal) override;
  HRESULT put_Height(VARIANT newVal) override;
  HRESULT FrameModify(VARIANT removeStyle, VARIANT addStyle) override;
  HRESULT put_EventChainEnable(VARIANT_BOOL newVal) override;
  HRESULT put_NavigateLock(VARIANT_BOOL newVal) override;
  HRESULT _OnSizeFrame(VARIANT x, VARIANT y, VARIANT Width, VARIANT Height) override;
  HRESULT _ModifyDocking() override;
  HRESULT DockingLeft() override;
  HRESULT DockingRight() override;
  HRESULT DockingTop() override;
  HRESULT DockingBottom() override;
  HRESULT get_DockingSizeTop(LONG* pVal) override;
  HRESULT put_DockingSizeTop(LONG newVal) override;
  HRESULT get_DockingSizeBottom(LONG* pVal) override;
  HRESULT put_DockingSizeBottom(LONG newVal) override;
  HRESULT get_DockingSizeLeft(LONG* pVal) override;
  HRESULT put_DockingSizeLeft(LONG newVal) override;
  HRESULT get_DockingSizeRight(LONG* pVal) override;
  HRESULT put_DockingSizeRight(LONG newVal) override;
  HRESULT _ResouceFree() override;
  HRESULT MsgBox(BSTR msg) override;
  HRESULT GetFrame(VARIANT htmlWindow, IDispatch** retVal) override;
  HRESULT _EventProxy(LONG eventCmd, LONG_PTR lParam, LONG wParam) override;
  HRESULT _SetStartRoot(IDispatch* dispParentWindow) override;
  HRESULT WindowResize() override;
  HRESULT get_OuterWindow(IDispatch** pVal) override;
  HRESULT put_OuterWindow(IDispatch* newVal) override;
  HRESULT get_CreateFrameset(BSTR bstrSortType, IDispatch** pVal) override;
  HRESULT SetPlacement(VARIANT x, VARIANT y, VARIANT cx, VARIANT cy) override;
  HRESULT get_size(VARIANT* pVal) override;
  HRESULT put_size(VARIANT newVal) override;
  HRESULT get_FramesetInterface(IDispatch** pVal) override;
  HRESULT _IsFramesetWindow() override;
  HRESULT SortFrameEx(BSTR bstrMethod, BSTR bstrOption, LONG nReserve1, LONG nReserve2) override;
  HRESULT StopLoad() override;
  HRESULT CreateSessionProvider(BSTR bstrURL, BSTR bstrSessionMode) override;
  HRESULT CallSessionScript(BSTR bstrScriptMethodName, VARIANT* pVal) override;
  HRESULT CreateDialogFrame(BSTR bstrID, BSTR bstrSRC, BSTR bstrTitle, VARIANT _X, VARIANT _Y, VARIANT _vCX,
                            VARIANT _vCY, VARIANT varFrameType) override;
  HRESULT CloseMasterFrame() override;
  HRESULT get_ExtProp(BSTR bstrName, VARIANT varParam, VARIANT* pVal) override;
  HRESULT put_ExtProp(BSTR bstrName, VARIANT varParam, VARIANT newVal) override;
  HRESULT get_IEControlView(VARIANT varDocument, BSTR bstrCtrlName, VARIANT_BOOL* pVal) override;
  HRESULT put_IEControlView(VARIANT varDocument, BSTR bstrCtrlName, VARIANT_BOOL newVal) override;
  HRESULT AddTabGroup(BSTR bstrGroupName, VARIANT pIDisp) override;
  HRESULT DelTabGroup(BSTR bstrGroupName) override;
  HRESULT ClearTabGroup() override;
  HRESULT get_TabIndex(BSTR bstrGroupName, LONG* pVal) override;
  HRESULT put_TabIndex(BSTR bstrGroupName, LONG newVal) override;
  HRESULT ClearTabIndex() override;
  HRESULT get_ActiveTabGroup(BSTR* pVal) override;
  HRESULT put_ActiveTabGroup(BSTR newVal) override;
  HRESULT get_FHWND(LONG_PTR* pVal) override;
  HRESULT TabKeyForwardDefine(BSTR bstrTabKey) override;
  HRESULT TabKeyBackwardDefine(BSTR bstrTabKey) override;
  HRESULT get_Version(BSTR* pVal) override;
  HRESULT AddKeyMap(BSTR bstrKeyMap, VARIANT pIDisp, VARIANT_BOOL bIsActNext) override;
  HRESULT DelKeyMap(BSTR bstrKeyMap) override;
  HRESULT ClearKeyMap() override;
  HRESULT AddGlobalKeyMap(BSTR bstrKeyMap, VARIANT pIDisp, VARIANT_BOOL bIsActNext) override;
  HRESULT DelGlobalKeyMap(BSTR bstrKeyMap) override;
  HRESULT ClearGlobalKeyMap() override;
  HRESULT get_ZIndex(LONG nZIndex, BSTR* pVal) override;
  HRESULT get_CreateDialogFrame2(BSTR bstrID, BSTR bstrSRC, BSTR bstrTitle, VARIANT _X, VARIANT _Y, VARIANT _vCX,
                                 VARIANT _vCY, VARIANT varFrameType, VARIANT* pValReturn) override;
  HRESULT SetReturnValue(VARIANT varReturn) override;
  HRESULT SetImgAction2(LONG nIndex, BSTR bstrImageID, BSTR bstrPressImageID, BSTR bstrEventFunc,
                        VARIANT varMaskColor) override;
  HRESULT AddGlobalKeyMap2(BSTR bstrKeyMap, BSTR bstrEventFunc, VARIANT_BOOL bIsActNext) override;
  HRESULT AddKeyMap2(BSTR bstrKeyMap, BSTR bstrEventFunc, VARIANT_BOOL bIsActNext) override;
  HRESULT SetEvent2(BSTR, BSTR) override { return S_OK; }

  // IFrameMakerProvider
  LRESULT DispatchFrameEvent(int type, LPARAM parameter) override;
  int HitTestCaptionButton(POINT screen) override;
  void ShowCaptionButton(int index, bool pressed) override;
  void PaintCaptionButtons() override;
  void RunCaptionButton(int index) override;
  // The caption buttons drawn on a device context of the frame window.
  void PaintCaptionButtonsOn(HDC dc);
  bool FrameLocked() override { return m_frameLock != VARIANT_FALSE; }
  bool SizeEventEnabled() override { return m_sizeEvents != VARIANT_FALSE; }
  bool XpBorder() override { return m_xpBorder != 0; }
  void ResizeToPlacement() override { WindowResize(); }
  FramePlacement* Placement() override { return &m_positions; }
  // The browser's host window follows the frame's size by itself; the
  // child frames follow by the child layout.
  void LayoutBrowser() override { LayoutChildren(); }
  bool StartDialogFrame(HWND window, LPARAM parameter) override;

  // The host control's part (its own provider).
  void SetHostCount(int count) { m_hostCount = count; }
  void SetDisableContextMenu(bool disable) { m_disableContextMenu = disable ? 1 : 0; }
  void SetXpBorder(int xpBorder) { m_xpBorder = xpBorder; }
  HWND FrameWindow() const { return m_frameWindow; }
  IWebBrowser2* Browser() const { return m_webBrowser.get(); }
  int NavigationRetries() const { return m_navigationRetries; }
  // Runs a key map's function: a function object through its default
  // member, a name as a method of the opener. False when the call failed.
  bool RunKeyMap(const _user_keymap_info& map);
  // The window inside the frame that last had a key message.
  HWND FocusWindow() const { return m_focusWindow; }

 protected:
  // Its dispatch interface is the browser's event sink as well.
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override;

 private:
  // The table binds the plain properties to their fields.
  friend const com::DispatchTable& FrameProviderTable();

  using DispatchImpl = com::DispatchImpl<IFrameProvider, FrameProviderTable>;
  struct DialogStart;
  // A caption image button.
  struct ImageButton {
    bool visible = false;
    bool pressed = false;
    bool hasMask = false;
    COLORREF maskColor = 0;
    RECT rect{};  // client coordinates, set when painted
    com::ComPtr<IPicture> image;
    com::ComPtr<IPicture> pressedImage;
    com::ComPtr<IDispatch> function;
    bool byName = false;
    std::u16string functionName;
  };
  struct NameEntry {
    std::u16string name;
    int kind;  // 0 a frame, 1 a name of the page window
  };

  // The event dispatcher: the slot's function called with the name (the
  // text, else FrameID, else "No name") and the type's detail; 29 when no
  // function took it (then, with chaining on, the parent frame is asked).
  LRESULT DispatchEvent(int type, std::optional<std::u16string> text, int code);
  int CallFunction(IDispatch* function, std::vector<core::Variant> args);
  HRESULT EventProxyFromScript(DISPPARAMS* params);
  // A key message in this frame (event type 16): the local key maps, then
  // the browser when this frame is the active one, else the active frame.
  LRESULT DispatchKey(MSG* msg);
  // A method of the opener's page called by name.
  HRESULT CallOpenerMethod(const std::u16string& name);
  // The public data of that id as a picture, or null.
  com::ComPtr<IPicture> PublicPicture(BSTR id) const;
  HRESULT SetImageButton(LONG index, BSTR imageId, BSTR pressedImageId, IDispatch* function,
                         const std::u16string* functionName, const VARIANT& maskColor);
  // The document IEControlView works on and the browser window around it.
  HRESULT ViewBrowser(const VARIANT& document, BSTR bar, int* which, com::ComPtr<IWebBrowser2>& browser);
  HRESULT AddMap(CUserKeyMap& maps, BSTR keys, IDispatch* function, const std::u16string* name,
                 VARIANT_BOOL actNext);
  CUserKeyMap* GlobalMaps();
  // The frame window's normal placement changed: a new x or y keeps the
  // size, a new width or height keeps the left or top edge; shown with
  // `show` (or frameShow when -1). 27 without a window, 28 when its
  // placement cannot be read.
  int ApplyPlacement(const LONG* x, const LONG* y, const LONG* width, const LONG* height, int show = -1);
  HRESULT PutCoordinate(int which, const VARIANT& value);
  // After a size change: the frameset, maximized children over the client
  // area, the others' per-cent positions and docking again.
  void LayoutChildren();
  HRESULT Arrange(BSTR method, bool keepSize);
  HRESULT Dock(void (CDockingWindowImpl::*move)());
  int* SnapDistance(int which);
  // The providers of the child frames, in the registry's order.
  std::vector<com::ComPtr<IDispatch>> ChildProviders() const;
  // A frame by id (a child, else with EnableGlobalID the first of the
  // index) and by path ("/", "..", ids); null when none.
  PageFolder* FrameByName(std::u16string_view name) const;
  PageFolder* FrameByPath(std::u16string_view path) const;
  // The call of a DISPID of the name table; false for other DISPIDs.
  bool InvokeName(DISPID id, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                  UINT* argErr, HRESULT* answer);

  // BeforeNavigate2 (pDisp, URL, ..., Cancel) and DocumentComplete.
  void OnBeforeNavigate(IDispatch* pDisp, std::u16string_view url, VARIANT_BOOL* cancel);
  void OnDocumentComplete();
  // The frame's close: a dialog frame's SC_CLOSE, or the close event and the
  // host asked to drop the frame.
  void CloseRoutine();
  // The length check: false (after the box) when `text` is too long.
  bool CheckLength(BSTR text, const char16_t* label, size_t limit);
  void RaiseError(int code);
  // The page window kept for this frame (null when none).
  IDispatch* PageWindow() const;
  void ReleasePageWindow();
  void Unadvise();
  HRESULT OpenDialogFrame(BSTR bstrID, BSTR bstrSRC, BSTR bstrTitle, VARIANT _X, VARIANT _Y, VARIANT _vCX,
                          VARIANT _vCY, VARIANT varFrameType);

  CEnvManager* m_envManager = nullptr;
  HWND m_parentWindow = nullptr;
  HWND m_frameWindow = nullptr;
  std::unique_ptr<CFrameMaker> m_frameMaker;
  std::u16string m_frameId;
  std::u16string m_baseLocation;
  std::u16string m_srcUrl;
  bool m_hasSrcUrl = false;
  com::ComPtr<IDispatch> m_startRoot;
  com::ComPtr<IDispatch> m_outerWindow;
  com::ComPtr<IDispatch> m_hostPageWindow;  // the host's own frame's page window
  com::ComPtr<IWebBrowser2> m_webBrowser;
  com::ComPtr<IConnectionPoint> m_browserEvents;
  DWORD m_adviseCookie = 0;
  VARIANT_BOOL m_eventChain = VARIANT_FALSE;
  VARIANT_BOOL m_navigateLock = VARIANT_FALSE;
  VARIANT_BOOL m_frameLock = VARIANT_FALSE;
  VARIANT_BOOL m_sizeEvents = VARIANT_FALSE;
  int m_documentDone = 0;
  int m_frameShow = 1;
  int m_navigationRetries = 0;
  int m_hostCount = 0;
  int m_disableContextMenu = 0;
  int m_xpBorder = 0;
  core::Variant m_returnValue;
  FramePlacement m_positions;
  std::vector<com::ComPtr<IDispatch>> m_childFrames;
  std::unique_ptr<CSessionProvider> m_sessionProvider;
  // OnClose, OnCreate, OnError, OnDoc, OnWinStat.
  std::array<com::ComPtr<IDispatch>, 5> m_events;
  VARIANT_BOOL m_enableGlobalId = VARIANT_FALSE;
  std::vector<NameEntry> m_names;              // DISPID 3000 + index
  std::map<std::u16string, DISPID> m_nameIds;  // by the lower-cased name
  std::unique_ptr<PageTreeHolder> m_extProps;  // ExtProp's store: "Root", 100 buckets
  CUserKeyMap m_keyMaps;                       // the frame's own key maps
  std::u16string m_tabGroup;                   // the tab group TabIndex put it in
  LONG m_tabIndex = -1;
  HWND m_focusWindow = nullptr;
  com::ComPtr<IPicture> m_titleIcon;
  com::ComPtr<CFrameset> m_frameset;
  VARIANT_BOOL m_isFramesetWindow = VARIANT_FALSE;
  std::array<ImageButton, 10> m_imageButtons;
};

}  // namespace folio::dochost
