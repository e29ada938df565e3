// The DISPIDs of the page objects' members. Element and window members lie
// in a range of their own, above those of any control: an OBJECT element
// answers its control's members through the same IDispatch, and the window
// the names of the page's script. The names scripts add to an object
// (expandos) have the range above.
#pragma once

#include "core/unknown.h"

namespace folio::html::dispid {

inline constexpr DISPID kElementBase = static_cast<DISPID>(0x80010000u);
inline constexpr DISPID kWindowBase = static_cast<DISPID>(0x80011000u);
inline constexpr DISPID kExpandoBase = static_cast<DISPID>(0x80020000u);

namespace element {
enum : DISPID {
  setAttribute = kElementBase + 1,
  getAttribute,
  removeAttribute,
  className,
  id,
  tagName,
  parentElement,
  style,
  innerText,
  document,
  innerHTML,
  outerHTML,
  insertAdjacentHTML,
  // text and the attributes read as properties
  outerText = kElementBase + 44,
  insertAdjacentText,
  title,
  tabIndex,
  accessKey,
  dir,
  // the laid-out box
  offsetLeft = kElementBase + 50,
  offsetTop,
  offsetWidth,
  offsetHeight,
  offsetParent,
  clientWidth,
  clientHeight,
  clientLeft,
  clientTop,
  scrollWidth,
  scrollHeight,
  scrollTop,
  scrollLeft,
  // OBJECT
  object = kElementBase + 100,
  classid,
  // IFRAME
  frameSrc = kElementBase + 150,
  frameName,
  frameWidth,
  frameHeight,
  frameBorder,
  scrolling,
  contentWindow,
  // DIV
  align = kElementBase + 200,
  noWrap,
  // SCRIPT
  src = kElementBase + 300,
  htmlFor,
  event,
  text,
  type,
  // form fields
  value = kElementBase + 400,
  checked,
  disabled,
  name,
  fieldType,
  selectedIndex,
  focus,
  blur,
  defaultValue,
  readOnly,
  maxLength,
  size,
  form,
  select,
  options,
  defaultChecked,
  length,
  add,
  remove,
  // OPTION
  optionText = kElementBase + 450,
  optionValue,
  selected,
  index,
  defaultSelected,
  // FORM
  elements = kElementBase + 500,
  submit,
  reset,
  action,
  method,
  formName,
  formLength,
  target,
  // events: the on... properties in the order of kEventNames, then the methods
  onEvent = kElementBase + 600,
  attachEvent = kElementBase + 640,
  detachEvent,
  addEventListener,
  removeEventListener,
  click,
  fireEvent,
};
}  // namespace element

// The node tree (DomNode), elements' and texts' own members of it, and
// the collections of children.
namespace node {
enum : DISPID {
  nodeType = kElementBase + 20,
  nodeName,
  nodeValue,
  parentNode,
  childNodes,
  firstChild,
  lastChild,
  previousSibling,
  nextSibling,
  hasChildNodes,
  appendChild,
  insertBefore,
  removeChild,
  replaceChild,
  cloneNode,
  // elements
  children = kElementBase + 36,
  contains,
  sourceIndex,
  getElementsByTagName,
  all,
  // texts
  data = kElementBase + 42,
  length,
};
}  // namespace node

// Tables, their sections, rows and cells.
namespace table {
enum : DISPID {
  rows = kElementBase + 700,
  tHead,
  tFoot,
  tBodies,
  insertRow,
  deleteRow,
  rowIndex,
  sectionRowIndex,
  cells,
  insertCell,
  deleteCell,
  colSpan,
  rowSpan,
  cellIndex,
};
}  // namespace table

namespace eventobj {
enum : DISPID {
  srcElement = 1,
  altKey,
  ctrlKey,
  shiftKey,
  returnValue,
  cancelBubble,
  fromElement,
  toElement,
  keyCode,
  button,
  type,
  x,
  y,
  clientX,
  clientY,
};
}  // namespace eventobj

namespace window {
enum : DISPID {
  document = kWindowBase + 1,
  location,
  navigator,
  alert,
  setTimeout,
  clearTimeout,
  close,
  execScript,
  external,
  onload,
  parent,
  top,
  self,
  window,
  opener,
  open,
  navigate,
  setInterval,
  clearInterval,
  confirm,
  prompt,
  screen,
  frames,
  showModalDialog,
  showModelessDialog,
  frameElement,
  onbeforeunload,
  event = kWindowBase + 0x100,
  // what the window keeps across its pages
  closed = kWindowBase + 0x40,
  name,
};
}  // namespace window

namespace collection {
enum : DISPID {
  item = DISPID_VALUE,
  length = 1,
  tags = 2,
  // the collection's elements found as its members by id or name
  named = 0x1000,
};
}

namespace document {
enum : DISPID {
  script = 1,
  all,
  body,
  scripts,
  title,
  readyState,
  location,
  url,
  charset,
  parentWindow,
  activeElement,
  write,
  writeln,
  getElementById,
  getElementsByTagName,
  documentMode,
  createElement,
  forms,
  createTextNode,
  getElementsByName,
  open,
  close,
  referrer,
  documentElement,
  compatMode,
  // forms and named elements found as the document's members by name
  named = 0x1000,
};
}  // namespace document

namespace style {
enum : DISPID { display = 1, visibility, left, top, width, height, fontSize, cssText };
}

namespace location {
enum : DISPID { href = DISPID_VALUE, protocol = 1, host, hostname, port, pathname, search, hash, toString, assign, replace };
}

namespace screen {
enum : DISPID { colorDepth = 1, width, height, availHeight, availWidth };
}

namespace navigator {
enum : DISPID { appCodeName = 1, appName, appVersion, userAgent, platform };
}

}  // namespace folio::html::dispid
