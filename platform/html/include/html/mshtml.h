// The page's object model as components and scripts see it: the document,
// its ordered element collection, elements and their styles, OBJECT, DIV
// and SCRIPT elements, the window, its location and navigator. Each
// interface carries its documented IID and the members of it that this
// platform's components call; scripts reach the same members (and a few
// more) by name through IDispatch.
//
// A component finds the page through its client site:
//
//   ComPtr<IOleContainer> container;
//   site->GetContainer(&container);
//   ComPtr<IHTMLDocument2> document = container.As<IHTMLDocument2>();
//   ComPtr<IHTMLElementCollection> all;
//   document->get_all(&all);
//   ... all->get_length(&n); all->item(Variant(i), Variant(), &item) ...
//   ... ComPtr<IHTMLElement> element = item.As<IHTMLElement>(); element->get_id(&id) ...
//
// The item of an OBJECT element answers, besides its element interfaces,
// every interface of the control it holds (IDataSet, IConnectionPointContainer,
// ...), as the browser's OBJECT elements do. The document also answers
// IOleContainer/IOleItemContainer (EnumObjects lists the controls;
// GetObject finds the control, or else the element, by element id with ASCII
// case ignored) and IServiceProvider (the page's bind host services).
#pragma once

#include "com/object.h"
#include "core/safearray.h"
#include "core/unknown.h"
#include "core/variant.h"

struct IHTMLElement;
struct IHTMLElementCollection;
struct IHTMLStyle;
struct IHTMLWindow2;
struct IHTMLLocation;
struct IOmNavigator;

struct IHTMLStyle : IDispatch {
  FOLIO_IID("3050F25E-98B5-11CF-BB82-00AA00BDCE0B");
  // Texts as written ("none", "block", "hidden", "inherit", "" for unset).
  virtual HRESULT put_display(BSTR v) = 0;
  virtual HRESULT get_display(BSTR* p) = 0;
  virtual HRESULT put_visibility(BSTR v) = 0;
  virtual HRESULT get_visibility(BSTR* p) = 0;
  // Lengths: a number means pixels ("12" is "12px"); texts keep their unit.
  virtual HRESULT put_left(VARIANT v) = 0;
  virtual HRESULT get_left(VARIANT* p) = 0;
  virtual HRESULT put_top(VARIANT v) = 0;
  virtual HRESULT get_top(VARIANT* p) = 0;
  virtual HRESULT put_width(VARIANT v) = 0;
  virtual HRESULT get_width(VARIANT* p) = 0;
  virtual HRESULT put_height(VARIANT v) = 0;
  virtual HRESULT get_height(VARIANT* p) = 0;
  virtual HRESULT put_fontSize(VARIANT v) = 0;
  virtual HRESULT get_fontSize(VARIANT* p) = 0;
  // Every property set, "name: value; ..." in the order first set.
  virtual HRESULT put_cssText(BSTR v) = 0;
  virtual HRESULT get_cssText(BSTR* p) = 0;

 protected:
  ~IHTMLStyle() = default;
};

struct IHTMLElement : IDispatch {
  FOLIO_IID("3050F1FF-98B5-11CF-BB82-00AA00BDCE0B");
  // Attribute names are compared without regard to ASCII case (lFlags is
  // accepted and ignored). getAttribute answers VT_NULL for a missing one.
  virtual HRESULT setAttribute(BSTR strAttributeName, VARIANT AttributeValue, LONG lFlags) = 0;
  virtual HRESULT getAttribute(BSTR strAttributeName, LONG lFlags, VARIANT* AttributeValue) = 0;
  virtual HRESULT removeAttribute(BSTR strAttributeName, LONG lFlags, VARIANT_BOOL* pfSuccess) = 0;
  virtual HRESULT put_className(BSTR v) = 0;
  virtual HRESULT get_className(BSTR* p) = 0;
  virtual HRESULT put_id(BSTR v) = 0;
  virtual HRESULT get_id(BSTR* p) = 0;
  // Upper case, as the browser reports it ("OBJECT", "DIV").
  virtual HRESULT get_tagName(BSTR* p) = 0;
  virtual HRESULT get_parentElement(IHTMLElement** p) = 0;
  virtual HRESULT get_style(IHTMLStyle** p) = 0;
  // The element's text: its text and that of its descendants, blanks
  // collapsed, the text of scripts and style sheets left out (theirs reads
  // empty). Setting it replaces the element's content with the text.
  virtual HRESULT put_innerText(BSTR v) = 0;
  virtual HRESULT get_innerText(BSTR* p) = 0;
  // The document the element belongs to (null once it left it).
  virtual HRESULT get_document(IDispatch** p) = 0;
  // The element's content as HTML text; setting it replaces the content
  // with what the text makes (read as the page's text is; its scripts do
  // not run, its OBJECTs get no controls).
  virtual HRESULT put_innerHTML(BSTR v) = 0;
  virtual HRESULT get_innerHTML(BSTR* p) = 0;
  // The element itself as HTML text; setting it puts what the text makes
  // in the element's place (E_UNEXPECTED for an element that has none).
  virtual HRESULT put_outerHTML(BSTR v) = 0;
  virtual HRESULT get_outerHTML(BSTR* p) = 0;
  // The element's text as innerText reads it; setting it puts the text (its
  // line feeds line breaks) in the element's place.
  virtual HRESULT put_outerText(BSTR v) = 0;
  virtual HRESULT get_outerText(BSTR* p) = 0;
  // HTML text, or plain text, put "beforeBegin", "afterBegin", "beforeEnd"
  // or "afterEnd" of the element (ASCII case ignored).
  virtual HRESULT insertAdjacentHTML(BSTR where, BSTR html) = 0;
  virtual HRESULT insertAdjacentText(BSTR where, BSTR text) = 0;
  // The attributes title, dir and accesskey as properties; tabIndex the
  // tabindex attribute as a number (0 without one; a value outside a
  // 16-bit number is refused), which the tab order follows.
  virtual HRESULT put_title(BSTR v) = 0;
  virtual HRESULT get_title(BSTR* p) = 0;
  virtual HRESULT put_dir(BSTR v) = 0;
  virtual HRESULT get_dir(BSTR* p) = 0;
  virtual HRESULT put_accessKey(BSTR v) = 0;
  virtual HRESULT get_accessKey(BSTR* p) = 0;
  virtual HRESULT put_tabIndex(LONG v) = 0;
  virtual HRESULT get_tabIndex(LONG* p) = 0;
  // The tree of elements: a child (an element taken from where it was)
  // added at the end or before `refChild` (null or missing: at the end),
  // or taken out. They answer the child.
  virtual HRESULT appendChild(IDispatch* newChild, IDispatch** node) = 0;
  virtual HRESULT removeChild(IDispatch* oldChild, IDispatch** node) = 0;
  virtual HRESULT insertBefore(IDispatch* newChild, VARIANT refChild, IDispatch** node) = 0;

 protected:
  ~IHTMLElement() = default;
};

struct IHTMLElementCollection : IDispatch {
  FOLIO_IID("3050F21F-98B5-11CF-BB82-00AA00BDCE0B");
  virtual HRESULT get_length(LONG* p) = 0;
  // By index (a number): that element, or null past the end. By name (a
  // text): the element whose id is the name, ASCII case ignored; when
  // several elements have it, their collection, or with `index` the one at
  // that position among them; null when none has it.
  virtual HRESULT item(VARIANT name, VARIANT index, IDispatch** pdisp) = 0;
  // The elements of the collection with that tag name, ASCII case ignored.
  virtual HRESULT tags(VARIANT tagName, IDispatch** pdisp) = 0;
  // An enumerator (IEnumVARIANT) of the elements as they are now.
  virtual HRESULT get__newEnum(IUnknown** p) = 0;

 protected:
  ~IHTMLElementCollection() = default;
};

struct IHTMLObjectElement : IDispatch {
  FOLIO_IID("3050F24F-98B5-11CF-BB82-00AA00BDCE0B");
  // The control the OBJECT created (null when it could not be created).
  virtual HRESULT get_object(IDispatch** p) = 0;
  virtual HRESULT get_classid(BSTR* p) = 0;

 protected:
  ~IHTMLObjectElement() = default;
};

struct IHTMLDivElement : IDispatch {
  FOLIO_IID("3050F200-98B5-11CF-BB82-00AA00BDCE0B");
  virtual HRESULT put_align(BSTR v) = 0;
  virtual HRESULT get_align(BSTR* p) = 0;
  virtual HRESULT put_noWrap(VARIANT_BOOL v) = 0;
  virtual HRESULT get_noWrap(VARIANT_BOOL* p) = 0;

 protected:
  ~IHTMLDivElement() = default;
};

struct IHTMLScriptElement : IDispatch {
  FOLIO_IID("3050F28B-98B5-11CF-BB82-00AA00BDCE0B");
  virtual HRESULT put_src(BSTR v) = 0;
  virtual HRESULT get_src(BSTR* p) = 0;
  virtual HRESULT put_htmlFor(BSTR v) = 0;
  virtual HRESULT get_htmlFor(BSTR* p) = 0;
  virtual HRESULT put_event(BSTR v) = 0;
  virtual HRESULT get_event(BSTR* p) = 0;
  // The script's source text (changing it runs nothing).
  virtual HRESULT put_text(BSTR v) = 0;
  virtual HRESULT get_text(BSTR* p) = 0;
  virtual HRESULT put_type(BSTR v) = 0;
  virtual HRESULT get_type(BSTR* p) = 0;

 protected:
  ~IHTMLScriptElement() = default;
};

struct IHTMLLocation : IDispatch {
  FOLIO_IID("163BB1E0-6E00-11CF-837A-48DC04C10000");
  // The parts of the page's URL: "http:", "host:8080", "host", "8080",
  // "/path/page.html", "?query", "#fragment" (empty when absent).
  virtual HRESULT get_href(BSTR* p) = 0;
  virtual HRESULT get_protocol(BSTR* p) = 0;
  virtual HRESULT get_host(BSTR* p) = 0;
  virtual HRESULT get_hostname(BSTR* p) = 0;
  virtual HRESULT get_port(BSTR* p) = 0;
  virtual HRESULT get_pathname(BSTR* p) = 0;
  virtual HRESULT get_search(BSTR* p) = 0;
  virtual HRESULT get_hash(BSTR* p) = 0;
  virtual HRESULT toString(BSTR* String) = 0;
  // Navigate the page's browser to the URL (relative to the page): the
  // page is replaced once the navigation goes through.
  virtual HRESULT put_href(BSTR v) = 0;
  virtual HRESULT assign(BSTR bstr) = 0;
  virtual HRESULT replace(BSTR bstr) = 0;

 protected:
  ~IHTMLLocation() = default;
};

struct IOmNavigator : IDispatch {
  FOLIO_IID("FECEAAA5-8405-11CF-8BA1-00AA00476DA6");
  virtual HRESULT get_appCodeName(BSTR* p) = 0;
  virtual HRESULT get_appName(BSTR* p) = 0;
  virtual HRESULT get_appVersion(BSTR* p) = 0;
  virtual HRESULT get_userAgent(BSTR* p) = 0;
  virtual HRESULT get_platform(BSTR* p) = 0;

 protected:
  ~IOmNavigator() = default;
};

// window.event while a handler of an element's event runs: what happened,
// and what the handlers decide of it.
struct IHTMLEventObj : IDispatch {
  FOLIO_IID("3050F32D-98B5-11CF-BB82-00AA00BDCE0B");
  // The element the event happened to (before it bubbled).
  virtual HRESULT get_srcElement(IHTMLElement** p) = 0;
  virtual HRESULT get_altKey(VARIANT_BOOL* p) = 0;
  virtual HRESULT get_ctrlKey(VARIANT_BOOL* p) = 0;
  virtual HRESULT get_shiftKey(VARIANT_BOOL* p) = 0;
  // false keeps the default action from happening (a key typed, a link
  // followed, a form submitted); empty until a handler sets it.
  virtual HRESULT put_returnValue(VARIANT v) = 0;
  virtual HRESULT get_returnValue(VARIANT* p) = 0;
  // true: the event goes no further up the page.
  virtual HRESULT put_cancelBubble(VARIANT_BOOL v) = 0;
  virtual HRESULT get_cancelBubble(VARIANT_BOOL* p) = 0;
  // The element the pointer left and the one it entered (mouseover, mouseout).
  virtual HRESULT get_fromElement(IHTMLElement** p) = 0;
  virtual HRESULT get_toElement(IHTMLElement** p) = 0;
  // The key's code (keydown, keyup) or the character's (keypress); a
  // handler of keydown or keypress may change it.
  virtual HRESULT put_keyCode(LONG v) = 0;
  virtual HRESULT get_keyCode(LONG* p) = 0;
  // The mouse buttons down: 1 left, 2 right, 4 middle.
  virtual HRESULT get_button(LONG* p) = 0;
  // The event's name without "on" ("click").
  virtual HRESULT get_type(BSTR* p) = 0;
  // The pointer in the page's window.
  virtual HRESULT get_x(LONG* p) = 0;
  virtual HRESULT get_y(LONG* p) = 0;
  virtual HRESULT get_clientX(LONG* p) = 0;
  virtual HRESULT get_clientY(LONG* p) = 0;

 protected:
  ~IHTMLEventObj() = default;
};

// The screen the page is shown on, in pixels: its size, and the part of it
// windows use (without the task bar).
struct IHTMLScreen : IDispatch {
  FOLIO_IID("3050F35C-98B5-11CF-BB82-00AA00BDCE0B");
  virtual HRESULT get_colorDepth(LONG* p) = 0;
  virtual HRESULT get_width(LONG* p) = 0;
  virtual HRESULT get_height(LONG* p) = 0;
  virtual HRESULT get_availHeight(LONG* p) = 0;
  virtual HRESULT get_availWidth(LONG* p) = 0;

 protected:
  ~IHTMLScreen() = default;
};

struct IHTMLDocument : IDispatch {
  FOLIO_IID("626FC520-A41E-11CF-A731-00A0C9082637");
  // The page's script object: its global scope, through which the script's
  // functions and variables are found and called by name.
  virtual HRESULT get_Script(IDispatch** p) = 0;

 protected:
  ~IHTMLDocument() = default;
};

struct IHTMLDocument2 : IHTMLDocument {
  FOLIO_IID("332C4425-26CB-11D0-B483-00C04FD90119");
  // Every element of the page in document order, as far as it is built.
  virtual HRESULT get_all(IHTMLElementCollection** p) = 0;
  virtual HRESULT get_body(IHTMLElement** p) = 0;
  virtual HRESULT get_scripts(IHTMLElementCollection** p) = 0;
  virtual HRESULT put_title(BSTR v) = 0;
  virtual HRESULT get_title(BSTR* p) = 0;
  // "loading" while the page is being built, "complete" after.
  virtual HRESULT get_readyState(BSTR* p) = 0;
  virtual HRESULT get_location(IHTMLLocation** p) = 0;
  virtual HRESULT get_URL(BSTR* p) = 0;
  // The page's character set ("euc-kr", "utf-8", ...).
  virtual HRESULT get_charset(BSTR* p) = 0;
  virtual HRESULT get_parentWindow(IHTMLWindow2** p) = 0;
  // psarray: a one-dimensional array of VARIANTs, written one after the
  // other as text. While the page is being built the text goes in right
  // after the script that writes it; afterwards at the end of the body.
  virtual HRESULT write(SAFEARRAY* psarray) = 0;
  virtual HRESULT writeln(SAFEARRAY* psarray) = 0;

 protected:
  ~IHTMLDocument2() = default;
};

struct IHTMLWindow2 : IDispatch {
  FOLIO_IID("332C4427-26CB-11D0-B483-00C04FD90119");
  virtual HRESULT get_document(IHTMLDocument2** p) = 0;
  virtual HRESULT get_location(IHTMLLocation** p) = 0;
  virtual HRESULT get_navigator(IOmNavigator** p) = 0;
  virtual HRESULT alert(BSTR message) = 0;
  // Runs `expression` (script text) once after msec milliseconds.
  virtual HRESULT setTimeout(BSTR expression, LONG msec, VARIANT* language, LONG* timerID) = 0;
  virtual HRESULT clearTimeout(LONG timerID) = 0;
  virtual HRESULT close() = 0;
  // Runs script text in the page's global scope; language "javascript" or
  // "jscript" (empty: the page's language).
  virtual HRESULT execScript(BSTR code, BSTR language, VARIANT* pvarRet) = 0;
  // The object the host gives the page as `window.external` (null when none).
  virtual HRESULT get_external(IDispatch** p) = 0;
  virtual HRESULT put_onload(VARIANT v) = 0;
  virtual HRESULT get_onload(VARIANT* p) = 0;
  // The page is a top window: its parent and top are itself.
  virtual HRESULT get_parent(IHTMLWindow2** p) = 0;
  virtual HRESULT get_top(IHTMLWindow2** p) = 0;
  virtual HRESULT get_self(IHTMLWindow2** p) = 0;
  // Whether the window has been closed: true for a window object of a page
  // that was shown in a window closed since.
  virtual HRESULT get_closed(VARIANT_BOOL* p) = 0;
  // The window's name: window.open's, a frame's name attribute, or what a
  // script gave it; kept across the pages the window shows.
  virtual HRESULT put_name(BSTR v) = 0;
  virtual HRESULT get_name(BSTR* p) = 0;

 protected:
  ~IHTMLWindow2() = default;
};

FOLIO_INTERFACE_BASE(IHTMLDocument2, IHTMLDocument);
