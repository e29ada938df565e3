// The page model as its host builds and drives it. The host creates the
// document, adds elements and text in document order as it reads the page
// (so that `all` holds what is built so far when a script runs), gives OBJECT
// elements the controls it creates, and answers what the window and the
// document ask of it (PageHost). Components and scripts see the same objects
// through the interfaces of html/mshtml.h.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/ole.h"
#include "com/ptr.h"
#include "core/windef.h"
#include "html/mshtml.h"

namespace folio::html {

class Document;
class Element;
class FormControl;
class ObjectElement;
class TextNode;

// The page as its window lays it out and shows it: what scripts read of
// the boxes of its elements (offsetLeft, clientWidth, ...) and of the
// window (document.body.clientWidth, scrollTop).
class PageView {
 public:
  struct Box {
    RECT border;   // the element's border box, page pixels
    RECT padding;  // within its borders
    bool positioned = false;  // position: absolute, relative or fixed
    // Its padding box grown to what its content reaches past it, to the
    // right and below (text that cannot wrap, a wider child): what scrolls.
    RECT scroll{};
  };
  // The element's box as the page is laid out now (laid out again first
  // when the page changed since); nothing when it is not shown.
  virtual std::optional<Box> BoxOf(const Element& element) = 0;
  // The colours the element shows its content in as the page was last laid
  // out: its text colour, and the background it stands on (its own or that
  // of the nearest element around it that has one; white under none).
  // Nothing while it was not laid out.
  struct Colors {
    COLORREF back = 0xFFFFFF;
    COLORREF text = 0;
  };
  virtual std::optional<Colors> ColorsOf(const Element& /*element*/) { return std::nullopt; }
  // The window's area the page is shown in (without its scroll bars), the
  // laid-out page's size (at least the area's), and where it is scrolled to.
  virtual SIZE AreaSize() = 0;
  virtual SIZE LaidOutSize() = 0;
  virtual POINT PageScroll() = 0;
  virtual void ScrollPageTo(POINT to) = 0;

 protected:
  ~PageView() = default;
};

// What a window keeps across the pages it shows, shared by the window
// objects of them all: its name (window.name) and whether it has been
// closed (window.closed), which a window object whose page has gone since
// still reads.
struct WindowState {
  std::u16string name;
  bool closed = false;
};

// What the page asks of the program that hosts it.
class PageHost {
 public:
  virtual ~PageHost() = default;
  // window.alert, with the message as the script wrote it.
  virtual void Alert(std::u16string_view text) = 0;
  // window.setTimeout: `expression` is script text (VT_BSTR) or a function
  // (VT_DISPATCH). Answers the timer's id.
  virtual HRESULT SetTimeout(const VARIANT& expression, LONG msec, LONG* timerId) = 0;
  virtual HRESULT ClearTimeout(LONG timerId) = 0;
  // window.setInterval: as SetTimeout, run again every `msec` until
  // cleared (ClearTimeout: the ids are one set).
  virtual HRESULT SetInterval(const VARIANT& /*expression*/, LONG /*msec*/, LONG* /*timerId*/) { return E_NOTIMPL; }
  // window.confirm: whether the user chose OK.
  virtual HRESULT Confirm(std::u16string_view /*text*/, bool* /*ok*/) { return E_NOTIMPL; }
  // window.prompt: the text the user gave, nothing when cancelled.
  virtual HRESULT Prompt(std::u16string_view /*text*/, std::u16string_view /*initial*/,
                         std::optional<std::u16string>* /*answer*/) {
    return E_NOTIMPL;
  }
  virtual HRESULT Close() = 0;
  virtual HRESULT ExecScript(std::u16string_view code, std::u16string_view language, VARIANT* result) = 0;
  // document.write / writeln: the text to put into the page. Once the page
  // is complete, what is written is a new document in its place.
  virtual HRESULT Write(std::u16string_view text) = 0;
  // document.open and document.close once the page is complete: a new
  // document is begun (what is written until close makes it), and ended
  // (built in place of the old one).
  virtual HRESULT OpenDocument() { return E_NOTIMPL; }
  virtual HRESULT CloseDocument() { return E_NOTIMPL; }
  // document.referrer: the address of the page that led here (whose link,
  // script or form navigated, or which holds the frame); empty for none.
  virtual std::u16string Referrer() { return {}; }
  // window.frameElement: the IFRAME that shows this page in the page
  // holding it; null for a top window.
  virtual folio::com::ComPtr<Element> FrameElement() { return nullptr; }
  // A navigation the page asks for (location.href = , location.assign,
  // location.replace, window.location = , window.navigate), with the URL as
  // the script gave it.
  virtual HRESULT Navigate(std::u16string_view url) = 0;

  // The events of the page's elements (FireEvent). The handler an event
  // attribute's script text makes (`onclick="return check()"`, the
  // attribute's name given), in the page's language.
  virtual HRESULT CompileEventHandler(Element& /*element*/, std::u16string_view /*attribute*/,
                                      std::u16string_view /*code*/, IDispatch** /*handler*/) {
    return E_NOTIMPL;
  }
  // Runs an event's handler with `self` (the element or document it was
  // set on) as its `this`; false when it failed (the host told the error).
  virtual bool CallEventHandler(IDispatch* /*handler*/, IDispatch* /*self*/, VARIANT* /*result*/) { return false; }
  // `element` was made with an id, or a script gave it one, changed it or
  // took it away: the host gives it the handlers the page's scripts named
  // by that id (Element::SetScriptHandlers).
  virtual void ElementIdSet(Element& /*element*/) {}
  // Whether two handlers are the same function (detachEvent's handler may
  // come as another object than the one attached).
  virtual bool SameHandler(IDispatch* a, IDispatch* b) { return a == b; }
  // A field's focus(), blur() or select() called by a script: the window
  // that shows the field does it; false when there is none (focus and blur
  // then only change the document's active element).
  enum class FieldRequest { Focus, Blur, SelectAll };
  virtual bool RequestField(Element& /*field*/, FieldRequest /*request*/) { return false; }
  // Runs the script of a `javascript:` address (a link followed).
  virtual HRESULT RunScriptUrl(std::u16string_view /*code*/) { return E_NOTIMPL; }
  // Something the page asked for that this host cannot do, in words that
  // name the member and the element: the host tells its user.
  virtual void Unsupported(std::u16string_view /*what*/) {}
  // A page's script asked `object` ("DIV", "document", "window") for a
  // member the browser of the era had and this page model has not.
  virtual void MissingMember(std::u16string_view /*object*/, std::u16string_view /*member*/) {}
  // A script put `element` into the page (appendChild, innerHTML, ...),
  // with what is below it: the elements with an id are the scripts' names
  // too, as those read with the page are.
  virtual void ElementsAdded(Element& /*element*/) {}
  // `element` left the page (taken out, its parent's content replaced,
  // moved to an element outside it), with what is below it: their ids are
  // no longer the scripts' names.
  virtual void ElementsRemoved(Element& /*element*/) {}
  // The page as it is shown; null while it has no window.
  virtual PageView* View() { return nullptr; }
  // The window of the page that shows this one in a frame (window.parent);
  // null when the page is a top window.
  virtual folio::com::ComPtr<IHTMLWindow2> FrameParent() { return nullptr; }
  // window.open: the page of `url` (as the script gave it; empty: a blank
  // page) in the window named `name` ("_blank" or empty: a new one), of the
  // size `features` ask; its window, the page loaded.
  virtual HRESULT OpenWindow(std::u16string_view /*url*/, std::u16string_view /*name*/,
                             std::u16string_view /*features*/, IHTMLWindow2** /*window*/) {
    return E_NOTIMPL;
  }
  // showModalDialog (`modal`, answering the dialog page's returnValue once
  // it is closed) and showModelessDialog (answering its window): the page
  // of `url` in a dialog, `arguments` its dialogArguments.
  virtual HRESULT ShowDialog(std::u16string_view /*url*/, const VARIANT& /*arguments*/,
                             std::u16string_view /*features*/, bool /*modal*/, VARIANT* /*result*/) {
    return E_NOTIMPL;
  }
  // The state of the window the page is shown in, asked as its window
  // object is made (null: the window object keeps one of its own).
  virtual std::shared_ptr<WindowState> SharedWindowState() { return nullptr; }
};

struct Attribute {
  std::u16string name;  // lower case
  std::u16string value;
};

// A handler a page's script gave an element's event by the element's id.
struct ScriptHandler {
  std::u16string event;  // with "on", as the script named it: "onclick", "OnClick"
  folio::com::ComPtr<IDispatch> function;
};

// An element of the page. The COM object behind it answers IHTMLElement and
// the interfaces of its kind; this is the host's view of it.
class Element {
 public:
  using folio_interfaces = folio::com::Interfaces<>;

  // Answered by the COM object (so that ComPtr<Element> holds references).
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

  virtual IHTMLElement* Html() = 0;
  virtual ObjectElement* AsObject() { return nullptr; }
  // INPUT, SELECT, TEXTAREA and BUTTON elements.
  virtual FormControl* AsFormControl() { return nullptr; }

  // The handlers of an event (its name without "on") set on the element,
  // in the order they run: the on... property's (or the event attribute's,
  // made on first use), then those attachEvent and addEventListener added,
  // then those the page's scripts gave it by its id.
  virtual std::vector<folio::com::ComPtr<IDispatch>> EventHandlers(std::u16string_view type) = 0;
  // The handlers the page's scripts give the element's events by its id
  // (`<script for="id" event="onclick">` blocks, VBScript's
  // `Sub id_onclick`), in the order they run; they replace those given
  // before. The host gives them as the element gets its id and as the
  // page's scripts name more.
  virtual void SetScriptHandlers(std::vector<ScriptHandler> handlers) = 0;

  const std::u16string& Tag() const { return m_tag; }  // lower case: "object", "div"
  const std::vector<Attribute>& Attributes() const { return m_attributes; }
  std::optional<std::u16string> GetAttribute(std::u16string_view name) const;  // ASCII case ignored
  void SetAttribute(std::u16string_view name, std::u16string_view value);
  bool RemoveAttribute(std::u16string_view name);
  std::u16string Id() const { return GetAttribute(u"id").value_or(u""); }
  // The element's inline style as it is now ("name: value; ..."): scripts
  // change it through the style object without touching the attribute.
  virtual std::u16string InlineStyle() const { return GetAttribute(u"style").value_or(u""); }

  Element* Parent() const { return m_parent; }
  Document* OwnerDocument() const { return m_document; }
  // Whether the element is in its page: below the page's root.
  bool InPage() const;
  // Children in order: elements, or where `element` is null a text or
  // (`comment`) the text of a comment (`<!--text-->`), which is a node of
  // the tree but never shown.
  struct Child {
    folio::com::ComPtr<Element> element;
    std::u16string text;
    // The text's node, made when a script first reaches the text
    // (childNodes, firstChild, ...) or put there by one; null until then.
    folio::com::ComPtr<TextNode> node;
    bool comment = false;
  };
  const std::vector<Child>& Children() const { return m_children; }
  void AppendChild(Element* child);
  void AppendText(std::u16string_view text);
  void AppendComment(std::u16string_view text);
  // Puts `child` at `index` among the children (at the end when past it),
  // taken from where it was; false (nothing done) when `child` is this
  // element or one above it.
  bool InsertChildAt(size_t index, Element* child);
  // Text put at `index`; it joins a text child before it that no script
  // holds as a node.
  void InsertTextAt(size_t index, std::u16string_view text);
  // A comment put at `index`: a child of its own.
  void InsertCommentAt(size_t index, std::u16string_view text);
  // A text node put at `index` (at the end when past it), taken from where
  // it was: a text child of its own.
  void InsertTextNodeAt(size_t index, TextNode* node);
  // The node of the text or comment child at `index`, made when it has
  // none; null for an element child or past the end.
  TextNode* TextNodeAt(size_t index);
  // The text child at `index` written anew.
  void SetTextAt(size_t index, std::u16string_view text);
  // The index of `child` among the children; nothing when it is none of them.
  std::optional<size_t> IndexOf(const Element* child) const;
  std::optional<size_t> IndexOf(const TextNode* child) const;
  // Takes the child at `index` out: an element leaves the page with what
  // is below it, a text node keeps its text.
  void RemoveChildAt(size_t index);
  void RemoveChildren();
  // Every text below the element, in order, as written (no blanks
  // collapsed); comments are no text.
  std::u16string TextContent() const;

  // The element leaves its parent and its document, with everything below
  // it (its document closed, or its content was replaced); what is below it
  // stays below it.
  void Detach();

 protected:
  Element() = default;
  virtual ~Element();
  // Set once, by the constructor of the element's object.
  void Init(Document* document, std::u16string tag, std::vector<Attribute> attributes);
  Element(const Element&) = delete;
  Element& operator=(const Element&) = delete;

  // Kinds that keep state of their own in an attribute (a form field's
  // value, a style) hear of its changes.
  virtual void OnAttributeChanged(std::u16string_view /*name*/) {}
  void ReplaceChildrenWithText(std::u16string_view text);
  void ChangedTree();

 private:
  void LeaveDocument();
  void EnterDocument(Document* document);
  // A text child's node, its child leaving (taken out, or this element
  // gone), keeps the text.
  static void Orphan(Child& child);
  // `element` left the page of `document`: its host hears of it.
  static void TellRemoved(Document* document, Element& element);

  Document* m_document = nullptr;
  std::u16string m_tag;
  std::vector<Attribute> m_attributes;
  Element* m_parent = nullptr;
  std::vector<Child> m_children;
};

// A text of the page as a node scripts hold (a text child reached through
// childNodes, firstChild, ...; one document.createTextNode made), or a
// comment's. While it is a child, its text is that child's text.
class TextNode {
 public:
  using folio_interfaces = folio::com::Interfaces<>;
  // Answered by the COM object (so that ComPtr<TextNode> holds references).
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

  // The element it is a child of; null while it is none's.
  Element* Parent() const { return m_parent; }
  std::u16string Text() const;
  void SetText(std::u16string_view text);
  // A comment's node, not a text's (as it was made).
  virtual bool IsComment() const = 0;

 protected:
  TextNode() = default;
  ~TextNode() = default;
  TextNode(const TextNode&) = delete;
  TextNode& operator=(const TextNode&) = delete;

 private:
  friend class Element;
  Element* m_parent = nullptr;
  std::u16string m_text;  // while it is no child
};

// An OBJECT element: the host creates its control and hands it over.
class ObjectElement {
 public:
  // The class the OBJECT names: its classid attribute ("clsid:..." or a ProgID).
  virtual std::u16string ClassId() const = 0;
  // The control, or null (never created, or let go when the page closed).
  virtual folio::com::ComPtr<IUnknown> Control() const = 0;
  virtual void SetControl(IUnknown* control) = 0;

 protected:
  ~ObjectElement() = default;
};

// A form field as the window that shows it reads and changes it. Changes
// made here are the user's: the field's property sinks hear of them (a
// binder writes them back), its page's events are the caller's to fire.
class FormControl {
 public:
  // "text", "password", "checkbox", "radio", "button", "submit", "reset",
  // "hidden", "file", "image", "textarea", "select-one", "select-multiple".
  virtual std::u16string Type() const = 0;
  virtual std::u16string Value() const = 0;
  virtual void TakeValue(std::u16string_view value) = 0;
  // Check boxes and radio buttons (a radio button checked unchecks the
  // others of its group).
  virtual bool Checked() const = 0;
  virtual void TakeChecked(bool checked) = 0;
  // A SELECT's options: their texts and which are selected.
  struct Option {
    std::u16string text;
    bool selected = false;
  };
  virtual std::vector<Option> Options() const = 0;
  // Selects the options at these indexes and no other.
  virtual void TakeSelection(const std::vector<size_t>& selected) = 0;
  // A SELECT shown as a list (of several rows, or of several choices), not
  // as a drop-down.
  virtual bool ShownAsList() const = 0;
  virtual bool Disabled() const = 0;
  virtual bool ReadOnly() const = 0;
  // The longest text the field takes; 0 for no limit.
  virtual LONG MaxLength() const = 0;
  // What a button shows.
  virtual std::u16string Caption() const = 0;

 protected:
  ~FormControl() = default;
};

// An event as the page delivers it: what happened, to which element.
struct EventInfo {
  std::u16string type;  // without "on": "click", "keydown"
  folio::com::ComPtr<Element> source;
  LONG keyCode = 0;
  LONG button = 0;  // 1 left, 2 right, 4 middle
  LONG clientX = 0, clientY = 0;
  bool shiftKey = false, ctrlKey = false, altKey = false;
  folio::com::ComPtr<Element> fromElement, toElement;
};

// What the handlers made of an event.
struct EventOutcome {
  bool cancelled = false;  // returnValue false: no default action
  LONG keyCode = 0;        // as the handlers left it
};

// The page's window.
class Window {
 public:
  using folio_interfaces = folio::com::Interfaces<>;
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

  virtual IHTMLWindow2* Html() = 0;
  // What scripts get as window.external.
  virtual void SetExternal(IDispatch* external) = 0;
  // The handler scripts assigned to window.onload (empty when none).
  virtual folio::core::Variant Onload() const = 0;
  virtual void SetOnload(IDispatch* handler) = 0;
  // The handler of window.onbeforeunload, likewise (FireBeforeUnload).
  virtual folio::core::Variant OnBeforeUnload() const = 0;
  virtual void SetOnBeforeUnload(IDispatch* handler) = 0;
  // window.event: the event whose handlers run now (null between events).
  virtual void SetEvent(IDispatch* event) = 0;
  virtual folio::com::ComPtr<IDispatch> Event() const = 0;

 protected:
  ~Window() = default;
};

struct PageInfo {
  std::u16string url;      // the page's absolute URL
  UINT codePage = 0;       // the code page its text was read in
  std::u16string charset;  // the character set name it was read in ("euc-kr")
  // The address whose reach the page has, where it is not its own: a blank
  // page in a frame has the page holding the frame's (empty: the url's).
  std::u16string origin;
};

// How a page's boxes are sized. Pages of the time declare no standards
// document type and are laid out in quirks mode: a width or height counts
// the box's border and padding. A page that declares one (html/parser.h,
// CompatModeOf) is laid out by the standard: they come on top.
enum class CompatMode { Quirks, Standards };

// The document, as the host builds it.
class Document {
 public:
  using folio_interfaces = folio::com::Interfaces<>;
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

  virtual IHTMLDocument2* Html() = 0;
  virtual const PageInfo& Info() const = 0;
  virtual Window& GetWindow() = 0;

  // A new element of the kind its tag names, not yet in the page.
  virtual folio::com::ComPtr<Element> CreateElement(std::u16string_view tag, std::vector<Attribute> attributes) = 0;
  // The page's root (the HTML element), set once by the host.
  virtual void SetRoot(Element* root) = 0;
  // How its boxes are sized, set by the host from the page's text before
  // it is laid out; quirks mode until then.
  virtual CompatMode GetCompatMode() const = 0;
  virtual void SetCompatMode(CompatMode mode) = 0;
  virtual Element* Root() const = 0;
  virtual Element* Body() const = 0;
  // Every element of the page in document order.
  virtual std::vector<folio::com::ComPtr<Element>> Elements() = 0;
  // The first element whose id is `id`, ASCII case ignored.
  virtual Element* FindElementById(std::u16string_view id) = 0;

  // The element that has the focus (document.activeElement): the body
  // until a field takes it.
  virtual Element* ActiveElement() const = 0;
  virtual void SetActiveElement(Element* element) = 0;

  // The page's script object (document.Script); names the window does not
  // know are looked up there too.
  virtual void SetScriptObject(IDispatch* script) = 0;
  // The services the page offers its components (its bind host and security
  // manager): the document's and the sites' IServiceProvider forward to it.
  virtual void SetServices(IServiceProvider* services) = 0;
  virtual HRESULT QueryService(REFGUID service, REFIID riid, void** ppv) = 0;
  // readyState becomes "complete".
  virtual void SetComplete() = 0;

  // Ends the page: the window and the document forget their host, and every
  // element leaves the document. Controls must have been let go before.
  virtual void Close() = 0;

  // Called by elements when the tree below the root changed.
  virtual void TreeChanged() = 0;
  // A count that grows whenever the page changes in what its layout reads:
  // elements or texts come, go or change, an attribute or an inline style
  // changes, a button's caption changes (TreeChanged counts too). What is
  // worked out of the page (its layout, its tab order) is worked out again
  // only when it grew, so that a page of thousands of elements costs
  // nothing for a key or a Tab that changes none of them.
  virtual std::uint64_t Changes() const = 0;
  virtual void Changed() = 0;

  // The host of the page (null once the document is closed).
  virtual PageHost* Host() const = 0;
  // The handlers of an event set on the document (document.onkeydown, ...).
  virtual std::vector<folio::com::ComPtr<IDispatch>> EventHandlers(std::u16string_view type) = 0;

 protected:
  ~Document() = default;
};

folio::com::ComPtr<Document> CreateDocument(PageInfo info, PageHost* host);

// Fires an event at `target` as the browser does: its handlers run, then
// those of each element above it and of the document, until one sets
// window.event.cancelBubble; window.event is the event meanwhile. The
// caller does the default action unless the outcome says cancelled.
EventOutcome FireEvent(Element& target, EventInfo info);
// A click, with what it does by default: a check box changes (before the
// handlers, and back when they cancel), a radio button is checked, a link
// is followed, a submit or reset button submits or resets its form, a
// label's field is clicked (a check box) or takes the focus.
EventOutcome Click(Element& target, EventInfo info);
// The page is about to go (its window closed, another page shown in it):
// the window's onbeforeunload runs, window.event its event, and the text
// it gave (its result, or else the event's returnValue; any value but
// undefined, as text) is what the person is asked to leave the page over.
// Nothing when it gave none, or the window has no such handler.
std::optional<std::u16string> FireBeforeUnload(Document& document);
// How an element is named in what the host tells the user: its id, else
// its name, else its tag ("the element \"txtName\"").
std::u16string DescribeElement(const Element& element);

// Enter in a text field of a form submits it as a browser does: its first
// submit button is clicked, or, without one, the form is submitted when
// the field is its only text field.
void SubmitImplicitly(Element& field);

// A length of a style or an attribute in pixels: "120", "120px", "9pt", or
// a percentage of `whole`; nothing for another unit or no number.
std::optional<LONG> PixelsOf(std::u16string_view length, LONG whole);

// The text a value shows when a script writes it (document.write, alert):
// numbers in their shortest form, true/false, null, undefined for VT_EMPTY,
// an object's default value (or "[object]").
std::u16string TextOfValue(const VARIANT& value);

}  // namespace folio::html
