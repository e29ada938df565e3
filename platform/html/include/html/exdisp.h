// The browser control as pages and components host it: the WebBrowser
// control's class, its automation interface (IWebBrowser2, with the
// documented DISPIDs scripts call it by), its event interface
// (DWebBrowserEvents2) and the services through which an object in a page
// finds the browser and the page's window.
//
// The page host registers the control's class when it starts; a component
// creates it by its CLSID and hosts it (html/axhost.h), or a page places it
// with an OBJECT tag.
#pragma once

#include "com/ole.h"
#include "core/guid.h"
#include "core/unknown.h"
#include "core/variant.h"

inline constexpr CLSID CLSID_WebBrowser = folio::core::MakeGuid("8856F961-340A-11D0-A96B-00C04FD705A2");
inline constexpr IID DIID_DWebBrowserEvents2 = folio::core::MakeGuid("34A715A0-6587-11D0-924A-0020AFC7AC4D");

// The browser application of a page (the run's top browser), asked for by
// QueryService on a site or a document.
inline constexpr GUID SID_SWebBrowserApp = folio::core::MakeGuid("0002DF05-0000-0000-C000-000000000046");

using READYSTATE = LONG;
inline constexpr READYSTATE READYSTATE_UNINITIALIZED = 0;
inline constexpr READYSTATE READYSTATE_LOADING = 1;
inline constexpr READYSTATE READYSTATE_LOADED = 2;
inline constexpr READYSTATE READYSTATE_INTERACTIVE = 3;
inline constexpr READYSTATE READYSTATE_COMPLETE = 4;

struct IWebBrowser2 : IDispatch {
  FOLIO_IID("D30C1661-CDAF-11D0-8A3E-00C04FC9E26E");
  // Navigates to URL (a text); the other arguments may be missing. The
  // navigation is told to the event sinks (BeforeNavigate2, whose Cancel
  // keeps the page as it is, NavigateComplete2 once the new document
  // exists, DocumentComplete after its onload). "about:blank" completes
  // before the call returns; other pages load from the thread's loop.
  virtual HRESULT Navigate(BSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                           VARIANT* Headers) = 0;
  virtual HRESULT Navigate2(VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
                            VARIANT* Headers) = 0;
  // Stops a navigation that has not loaded yet.
  virtual HRESULT Stop() = 0;
  // The document shown (its IHTMLDocument2 as IDispatch), null before the
  // first navigation.
  virtual HRESULT get_Document(IDispatch** p) = 0;
  virtual HRESULT get_LocationURL(BSTR* p) = 0;
  virtual HRESULT get_Busy(VARIANT_BOOL* p) = 0;
  virtual HRESULT get_ReadyState(READYSTATE* p) = 0;
  virtual HRESULT get_Visible(VARIANT_BOOL* p) = 0;
  virtual HRESULT put_Visible(VARIANT_BOOL v) = 0;
  // The browser's bars: kept as set (a browser without a frame shows none).
  virtual HRESULT get_StatusBar(VARIANT_BOOL* p) = 0;
  virtual HRESULT put_StatusBar(VARIANT_BOOL v) = 0;
  virtual HRESULT get_ToolBar(int* p) = 0;
  virtual HRESULT put_ToolBar(int v) = 0;
  virtual HRESULT get_MenuBar(VARIANT_BOOL* p) = 0;
  virtual HRESULT put_MenuBar(VARIANT_BOOL v) = 0;
  virtual HRESULT get_AddressBar(VARIANT_BOOL* p) = 0;
  virtual HRESULT put_AddressBar(VARIANT_BOOL v) = 0;

 protected:
  ~IWebBrowser2() = default;
};

namespace folio::html::browser_dispid {
// IWebBrowser2, as documented.
enum : DISPID {
  Navigate = 0x68,
  Stop = 0x6A,
  Document = 0xCB,
  LocationURL = 0xD3,
  Busy = 0xD4,
  Visible = 0x192,
  StatusBar = 0x193,
  ToolBar = 0x195,
  MenuBar = 0x196,
  Navigate2 = 0x1F4,
  AddressBar = 0x22B,
  ReadyState = DISPID_READYSTATE,
};
// DWebBrowserEvents2: every argument is passed by reference, Cancel last.
enum : DISPID {
  BeforeNavigate2 = 250,     // (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
  NavigateComplete2 = 252,   // (pDisp, URL)
  DocumentComplete = 259,    // (pDisp, URL)
  WindowClosing = 263,       // (IsChildWindow, Cancel)
};
}  // namespace folio::html::browser_dispid
