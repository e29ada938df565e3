#include "era_members.h"

#include "core/wtext.h"

namespace folio::html {

namespace {

constexpr std::u16string_view kElement[] = {
    u"addBehavior",      u"applyElement",     u"attributes",      u"behaviorUrns",     u"canHaveChildren",
    u"canHaveHTML",      u"clearAttributes",  u"componentFromPoint", u"contentEditable", u"currentStyle",
    u"doScroll",         u"dragDrop",         u"filters",         u"getAdjacentText",  u"getBoundingClientRect",
    u"getClientRects",   u"getExpression",    u"hideFocus",       u"isContentEditable", u"isDisabled",
    u"isMultiLine",      u"isTextEdit",       u"lang",            u"language",         u"mergeAttributes",
    u"normalize",        u"onactivate",       u"onbeforecopy",    u"onbeforepaste",    u"oncontextmenu",
    u"oncopy",           u"oncut",            u"ondrag",          u"ondrop",           u"onfocusin",
    u"onfocusout",       u"onload",           u"onmousewheel",    u"onpaste",          u"onpropertychange",
    u"onreadystatechange", u"onresize",       u"onscroll",        u"ownerDocument",    u"readyState",
    u"releaseCapture",   u"removeBehavior",   u"removeExpression", u"removeNode",      u"replaceAdjacentText",
    u"replaceNode",      u"runtimeStyle",     u"scrollIntoView",  u"setActive",        u"setCapture",
    u"setExpression",    u"swapNode",
};

constexpr std::u16string_view kDocument[] = {
    u"activeXObject",    u"alinkColor",       u"anchors",         u"applets",          u"bgColor",
    u"cookie",           u"createAttribute",  u"createComment",   u"createDocumentFragment",
    u"createEventObject", u"createStyleSheet", u"defaultCharset", u"designMode",       u"dir",
    u"domain",           u"elementFromPoint", u"embeds",          u"execCommand",      u"expando",
    u"fgColor",          u"fileSize",         u"images",          u"lastModified",     u"linkColor",
    u"links",            u"mimeType",         u"oncontextmenu",   u"onreadystatechange", u"onstop",
    u"plugins",          u"protocol",         u"queryCommandEnabled", u"queryCommandState", u"queryCommandValue",
    u"recalc",           u"releaseCapture",   u"selection",       u"styleSheets",      u"vlinkColor",
};

constexpr std::u16string_view kWindow[] = {
    u"attachEvent",      u"blur",             u"clientInformation", u"clipboardData",  u"createPopup",
    u"defaultStatus",    u"detachEvent",      u"dialogHeight",    u"dialogLeft",       u"dialogTop",
    u"dialogWidth",      u"focus",            u"history",         u"moveBy",           u"moveTo",
    u"onerror",          u"onfocus",         u"onhelp",           u"onresize",
    u"onscroll",         u"onunload",         u"print",           u"resizeBy",         u"resizeTo",
    u"screenLeft",       u"screenTop",        u"scroll",          u"scrollBy",         u"scrollTo",
};

template <size_t N>
bool Holds(const std::u16string_view (&names)[N], std::u16string_view name) {
  for (std::u16string_view known : names)
    if (folio::core::WcsIEqualAscii(known, name)) return true;
  return false;
}

}  // namespace

bool IsMissingEraMember(EraObject object, std::u16string_view name) {
  switch (object) {
    case EraObject::Element: return Holds(kElement, name);
    case EraObject::Document: return Holds(kDocument, name);
    case EraObject::Window: return Holds(kWindow, name);
  }
  return false;
}

}  // namespace folio::html
