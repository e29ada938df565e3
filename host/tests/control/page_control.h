// The interfaces of the control the page host's tests put on their pages,
// as its type library would declare them.
#pragma once

#include "com/com.h"

struct IPageControl : IDispatch {
  FOLIO_IID("3E5B7A10-94C2-4D6F-8A13-C0FFEE000001");
  virtual HRESULT get_Caption(BSTR* value) = 0;
  virtual HRESULT put_Caption(BSTR value) = 0;
  virtual HRESULT get_Rows(LONG* value) = 0;
  virtual HRESULT put_Rows(LONG value) = 0;
  virtual HRESULT get_Visible(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_Visible(VARIANT_BOOL value) = 0;
  // The properties in the order they were put ("Rows,Caption,Visible").
  virtual HRESULT get_LoadLog(BSTR* value) = 0;
  // What the control read from its site when it got it.
  virtual HRESULT get_CodePage(LONG* value) = 0;
  virtual HRESULT get_DisplayName(BSTR* value) = 0;
  virtual HRESULT get_UserMode(VARIANT_BOOL* value) = 0;
  virtual HRESULT get_FontName(BSTR* value) = 0;
  // "width x height" of the place it was activated in.
  virtual HRESULT get_Place(BSTR* value) = 0;
  // Fires OnAsk(n) and answers what the page's handler returned.
  virtual HRESULT Ask(LONG n, VARIANT* answer) = 0;
  // Fires OnTick(text) now, or from the page's message loop.
  virtual HRESULT Tick(BSTR text) = 0;
  virtual HRESULT TickLater(BSTR text) = 0;
  // The Caption of the control whose element id is `id`, found the way
  // `how` says: "all" (the document's all collection), "item" (its item by
  // name), "container" (IOleItemContainer::GetObject) or "enum"
  // (IOleContainer::EnumObjects); "" when not found.
  virtual HRESULT PeerCaption(BSTR id, BSTR how, BSTR* caption) = 0;
  // Downloads `url` (relative to the page) through the page's bind host and
  // fires OnTick("fetched <n> bytes") when it is done.
  virtual HRESULT Fetch(BSTR url) = 0;
  // Shows a message box (MessageBoxW with the MB_ type) and answers the
  // button chosen (IDOK, IDYES, ...).
  virtual HRESULT Say(BSTR text, BSTR caption, LONG type, LONG* answer) = 0;
  // The document a full page of the control shows: put, it alerts
  // "src <value>" through the page's window.
  virtual HRESULT get_src(BSTR* value) = 0;
  virtual HRESULT put_src(BSTR value) = 0;
  // A WebBrowser of the control's own, hosted in a window of the control
  // (AtlAxAttachControl) with the control as its pages' window.external:
  // navigated to `url`, then, when `write` is not empty, that page written
  // into its document. Navigations to a URL containing `cancel` (when not
  // empty) are cancelled. Answers the browser's log so far.
  virtual HRESULT Browse(BSTR url, BSTR cancel, BSTR write, BSTR* log) = 0;
  // Navigates that browser again; answers its log so far.
  virtual HRESULT Go(BSTR url, BSTR* log) = 0;
  // The browser's log: "before <url>", "cancelled", "navigated <url>",
  // "complete <url>", "closing", and what its pages called ("ping <title>",
  // "done <value>"), separated by "|".
  virtual HRESULT get_BrowserLog(BSTR* value) = 0;
  virtual HRESULT get_BrowserUrl(BSTR* value) = 0;
  // Called by the browser's pages through window.external.
  virtual HRESULT Ping(VARIANT window) = 0;
  virtual HRESULT Done(VARIANT value) = 0;
  // A modal dialog "Page dialog" holding a browser that shows `url`;
  // answers the value its page gave Done (which ends the dialog).
  virtual HRESULT Dialog(BSTR url, VARIANT* value) = 0;
  // Keys: the control tells its site it is UI-active; takes the focus;
  // the keys its TranslateAccelerator was offered ("F5 taken,A"), those
  // with VK_F5 taken.
  virtual HRESULT Activate() = 0;
  virtual HRESULT Focus() = 0;
  virtual HRESULT get_Keys(BSTR* value) = 0;
  // What the control's site offers: "app <the browser application's
  // LocationURL> window <the title of the page's window's document>".
  virtual HRESULT get_Services(BSTR* value) = 0;
  // With Windowless true (a PARAM) the control makes no window in the page:
  // the page draws it (IViewObject) in its colour with its caption.
  virtual HRESULT get_Windowless(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_Windowless(VARIANT_BOOL value) = 0;
  // "left,top,right,bottom" of where the control is in the page's window
  // now (its window's rectangle, or the place it was given last).
  virtual HRESULT get_Where(BSTR* value) = 0;
  // With ShowTick set (a PARAM) the control fires OnTick(ShowTick) as its
  // window is made, as a control does whose download ends then.
  virtual HRESULT get_ShowTick(BSTR* value) = 0;
  virtual HRESULT put_ShowTick(BSTR value) = 0;
  // Asks its site for a place of that size where it is (OnPosRectChange),
  // and asks again whenever it is given another size.
  virtual HRESULT Resize(LONG width, LONG height) = 0;
  // How many times the page moved or sized it (SetObjectRects).
  virtual HRESULT get_Placings(LONG* value) = 0;
  // Pixels (0: none) more than the height it is given that it asks for
  // whenever it is placed: a control never content with its place.
  virtual HRESULT get_Grow(LONG* value) = 0;
  virtual HRESULT put_Grow(LONG value) = 0;
};

namespace page_control {

// Active in place in a page's window, the control is a child window of it
// at its place, painted in this colour with its caption.
inline constexpr COLORREF kWindowColor = 0x00C08020;  // RGB(32, 128, 192)
// Windowless, the page draws it in this colour.
inline constexpr COLORREF kWindowlessColor = 0x003080E0;  // RGB(224, 128, 48)

inline constexpr char kClsidText[] = "3E5B7A10-94C2-4D6F-8A13-C0FFEE0000FF";
inline constexpr CLSID kClsid = folio::core::MakeGuid(kClsidText);
inline constexpr IID kEventsIid = folio::core::MakeGuid("3E5B7A10-94C2-4D6F-8A13-C0FFEE000002");

enum : DISPID {
  kCaption = 1,
  kRows,
  kVisible,
  kLoadLog,
  kCodePage,
  kDisplayName,
  kUserMode,
  kFontName,
  kPlace,
  kSrc,
  kAsk = 20,
  kTick,
  kTickLater,
  kPeerCaption,
  kFetch,
  kSay,
  kBrowse = 40,
  kGo,
  kBrowserLog,
  kBrowserUrl,
  kPing,
  kDone,
  kDialog,
  kActivate,
  kFocus,
  kKeys,
  kServices,
  kWindowless,
  kWhere,
  kShowTick,
  kResize,
  kPlacings,
  kGrow,
};
enum : DISPID { kOnTick = 1, kOnAsk = 2 };

}  // namespace page_control
