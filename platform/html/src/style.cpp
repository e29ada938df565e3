#include "style.h"

#include <cmath>
#include <iterator>

#include "core/ascii_text.h"
#include "core/wtext.h"
#include "dispids.h"
#include "util.h"

namespace folio::html {

using folio::core::BstrView;
using folio::core::Variant;

const folio::com::DispatchTable& StyleTable() {
  using namespace folio::com;
  namespace id = dispid::style;
  static const DispatchTable table(IHTMLStyle::iid, u"IHTMLStyle",
                                   {
                                       Prop(u"display", id::display, &IHTMLStyle::get_display, &IHTMLStyle::put_display),
                                       Prop(u"visibility", id::visibility, &IHTMLStyle::get_visibility,
                                            &IHTMLStyle::put_visibility),
                                       Prop(u"left", id::left, &IHTMLStyle::get_left, &IHTMLStyle::put_left),
                                       Prop(u"top", id::top, &IHTMLStyle::get_top, &IHTMLStyle::put_top),
                                       Prop(u"width", id::width, &IHTMLStyle::get_width, &IHTMLStyle::put_width),
                                       Prop(u"height", id::height, &IHTMLStyle::get_height, &IHTMLStyle::put_height),
                                       Prop(u"fontSize", id::fontSize, &IHTMLStyle::get_fontSize,
                                            &IHTMLStyle::put_fontSize),
                                       Prop(u"cssText", id::cssText, &IHTMLStyle::get_cssText, &IHTMLStyle::put_cssText),
                                   });
  return table;
}

namespace {

// How a property's value reads and writes: as a text; as a length (a
// number is pixels); as a whole number (zIndex); or in pixels, as a number,
// of the length property it names (pixelLeft is left's).
enum class Kind { Text, Length, Number, Pixels };

struct Property {
  const char16_t* script;  // the name scripts use
  const char16_t* css;     // the declaration's
  Kind kind;
};

constexpr Property kProperties[] = {
    {u"color", u"color", Kind::Text},
    {u"background", u"background", Kind::Text},
    {u"backgroundColor", u"background-color", Kind::Text},
    {u"backgroundImage", u"background-image", Kind::Text},
    {u"backgroundRepeat", u"background-repeat", Kind::Text},
    {u"backgroundPosition", u"background-position", Kind::Text},
    {u"backgroundAttachment", u"background-attachment", Kind::Text},
    {u"cursor", u"cursor", Kind::Text},
    {u"font", u"font", Kind::Text},
    {u"fontFamily", u"font-family", Kind::Text},
    {u"fontWeight", u"font-weight", Kind::Text},
    {u"fontStyle", u"font-style", Kind::Text},
    {u"fontVariant", u"font-variant", Kind::Text},
    {u"textAlign", u"text-align", Kind::Text},
    {u"textDecoration", u"text-decoration", Kind::Text},
    {u"textTransform", u"text-transform", Kind::Text},
    {u"textIndent", u"text-indent", Kind::Length},
    {u"verticalAlign", u"vertical-align", Kind::Text},
    {u"whiteSpace", u"white-space", Kind::Text},
    {u"lineHeight", u"line-height", Kind::Text},
    {u"letterSpacing", u"letter-spacing", Kind::Length},
    {u"wordSpacing", u"word-spacing", Kind::Length},
    {u"position", u"position", Kind::Text},
    {u"right", u"right", Kind::Length},
    {u"bottom", u"bottom", Kind::Length},
    {u"zIndex", u"z-index", Kind::Number},
    {u"overflow", u"overflow", Kind::Text},
    {u"overflowX", u"overflow-x", Kind::Text},
    {u"overflowY", u"overflow-y", Kind::Text},
    {u"styleFloat", u"float", Kind::Text},
    {u"clear", u"clear", Kind::Text},
    {u"clip", u"clip", Kind::Text},
    {u"border", u"border", Kind::Text},
    {u"borderTop", u"border-top", Kind::Text},
    {u"borderRight", u"border-right", Kind::Text},
    {u"borderBottom", u"border-bottom", Kind::Text},
    {u"borderLeft", u"border-left", Kind::Text},
    {u"borderColor", u"border-color", Kind::Text},
    {u"borderStyle", u"border-style", Kind::Text},
    {u"borderWidth", u"border-width", Kind::Text},
    {u"borderTopColor", u"border-top-color", Kind::Text},
    {u"borderRightColor", u"border-right-color", Kind::Text},
    {u"borderBottomColor", u"border-bottom-color", Kind::Text},
    {u"borderLeftColor", u"border-left-color", Kind::Text},
    {u"borderTopStyle", u"border-top-style", Kind::Text},
    {u"borderRightStyle", u"border-right-style", Kind::Text},
    {u"borderBottomStyle", u"border-bottom-style", Kind::Text},
    {u"borderLeftStyle", u"border-left-style", Kind::Text},
    {u"borderTopWidth", u"border-top-width", Kind::Length},
    {u"borderRightWidth", u"border-right-width", Kind::Length},
    {u"borderBottomWidth", u"border-bottom-width", Kind::Length},
    {u"borderLeftWidth", u"border-left-width", Kind::Length},
    {u"borderCollapse", u"border-collapse", Kind::Text},
    {u"margin", u"margin", Kind::Text},
    {u"marginTop", u"margin-top", Kind::Length},
    {u"marginRight", u"margin-right", Kind::Length},
    {u"marginBottom", u"margin-bottom", Kind::Length},
    {u"marginLeft", u"margin-left", Kind::Length},
    {u"padding", u"padding", Kind::Text},
    {u"paddingTop", u"padding-top", Kind::Length},
    {u"paddingRight", u"padding-right", Kind::Length},
    {u"paddingBottom", u"padding-bottom", Kind::Length},
    {u"paddingLeft", u"padding-left", Kind::Length},
    {u"listStyle", u"list-style", Kind::Text},
    {u"listStyleType", u"list-style-type", Kind::Text},
    {u"tableLayout", u"table-layout", Kind::Text},
    {u"direction", u"direction", Kind::Text},
    {u"pageBreakBefore", u"page-break-before", Kind::Text},
    {u"pageBreakAfter", u"page-break-after", Kind::Text},
    {u"pixelLeft", u"left", Kind::Pixels},
    {u"pixelTop", u"top", Kind::Pixels},
    {u"pixelWidth", u"width", Kind::Pixels},
    {u"pixelHeight", u"height", Kind::Pixels},
};

constexpr DISPID kFirstProperty = 100;

const Property* PropertyOf(DISPID id) {
  const DISPID index = id - kFirstProperty;
  if (index < 0 || index >= static_cast<DISPID>(std::size(kProperties))) return nullptr;
  return &kProperties[index];
}

}  // namespace

Style::Style() { SetTables({{&StyleTable(), static_cast<IHTMLStyle*>(this)}}); }

HRESULT Style::FindOtherName(LPOLESTR* names, UINT count, DWORD grfdex, DISPID* ids) {
  if (count != 1) return DISP_E_UNKNOWNNAME;
  const std::u16string_view name(names[0]);
  for (size_t i = 0; i < std::size(kProperties); ++i)
    if ((grfdex & fdexNameCaseSensitive) ? name == kProperties[i].script
                                         : folio::core::WcsIEqualAscii(name, kProperties[i].script)) {
      ids[0] = kFirstProperty + static_cast<DISPID>(i);
      return S_OK;
    }
  return DISP_E_UNKNOWNNAME;
}

HRESULT Style::InvokeOther(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*) {
  const Property* property = PropertyOf(id);
  if (!property) return DISP_E_MEMBERNOTFOUND;
  const UINT count = params ? params->cArgs : 0;
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    if (count != 1) return DISP_E_BADPARAMCOUNT;
    Variant value;
    if (HRESULT hr = VariantCopyInd(&value, &params->rgvarg[0]); FAILED(hr)) return hr;
    switch (property->kind) {
      case Kind::Length: return PutLength(property->css, value);
      case Kind::Pixels:
        if (FAILED(value.ChangeType(VT_I4))) return DISP_E_TYPEMISMATCH;
        Set(property->css, folio::core::FormatInt(value.lVal) + u"px");
        return S_OK;
      case Kind::Number:
      case Kind::Text:
        if (value.vt == VT_EMPTY || value.vt == VT_NULL) Set(property->css, u"");
        else Set(property->css, core::TrimHtmlSpace(TextOfValue(value)));
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
  if (!(flags & DISPATCH_PROPERTYGET) || count != 0) return DISP_E_MEMBERNOTFOUND;
  if (!result) return S_OK;
  VariantInit(result);
  const std::u16string value = Get(property->css);
  if (property->kind == Kind::Pixels) {
    // The length in pixels; 0 when it is not set or not in pixels.
    const std::optional<LONG> pixels = PixelsOf(value, 0);
    Variant(static_cast<int>(pixels && value.find(u'%') == std::u16string::npos ? *pixels : 0)).Detach(result);
    return S_OK;
  }
  if (property->kind == Kind::Number && !value.empty())
    if (std::optional<long long> number = folio::core::ParseInt64(value)) {
      Variant(static_cast<int>(*number)).Detach(result);
      return S_OK;
    }
  Variant(std::u16string_view(value)).Detach(result);
  return S_OK;
}

void Style::SetText(std::u16string_view cssText) {
  m_properties.clear();
  if (m_changed) m_changed();
  while (!cssText.empty()) {
    size_t end = cssText.find(u';');
    std::u16string_view declaration = cssText.substr(0, end);
    cssText = end == std::u16string_view::npos ? std::u16string_view() : cssText.substr(end + 1);
    size_t colon = declaration.find(u':');
    if (colon == std::u16string_view::npos) continue;
    std::u16string_view name = core::TrimHtmlSpace(declaration.substr(0, colon));
    if (name.empty()) continue;
    Set(name, core::TrimHtmlSpace(declaration.substr(colon + 1)));
  }
}

std::u16string Style::Text() const {
  std::u16string out;
  for (const auto& [name, value] : m_properties) {
    if (!out.empty()) out += u" ";
    out += name + u": " + value + u";";
  }
  return out;
}

std::u16string Style::Get(std::u16string_view name) const {
  for (const auto& [n, value] : m_properties)
    if (folio::core::WcsIEqualAscii(n, name)) return value;
  return {};
}

void Style::Set(std::u16string_view name, std::u16string_view value) {
  for (auto it = m_properties.begin(); it != m_properties.end(); ++it)
    if (folio::core::WcsIEqualAscii(it->first, name)) {
      if (value.empty()) m_properties.erase(it);
      else it->second = value;
      if (m_changed) m_changed();
      return;
    }
  if (value.empty()) return;
  m_properties.emplace_back(folio::core::ToLowerAscii(name), std::u16string(value));
  if (m_changed) m_changed();
}

HRESULT Style::put_cssText(BSTR v) {
  SetText(BstrView(v));
  return S_OK;
}

HRESULT Style::get_cssText(BSTR* p) { return Answer(p, Text()); }

HRESULT Style::PutText(std::u16string_view name, BSTR value) {
  Set(name, core::TrimHtmlSpace(BstrView(value)));
  return S_OK;
}

HRESULT Style::GetText(std::u16string_view name, BSTR* value) { return Answer(value, Get(name)); }

HRESULT Style::PutLength(std::u16string_view name, const VARIANT& value) {
  Variant v;
  HRESULT hr = VariantCopyInd(&v, &value);
  if (FAILED(hr)) return hr;
  if (v.vt == VT_EMPTY || v.vt == VT_NULL) {
    Set(name, u"");
    return S_OK;
  }
  if (v.vt == VT_BSTR) {
    Set(name, core::TrimHtmlSpace(BstrView(v.bstrVal)));
    return S_OK;
  }
  // A number is a length in pixels.
  hr = v.ChangeType(VT_R8);
  if (FAILED(hr)) return hr;
  Variant number(v.dblVal);
  Set(name, folio::core::VariantToText(number) + u"px");
  return S_OK;
}

HRESULT Style::GetLength(std::u16string_view name, VARIANT* value) {
  if (!value) return E_POINTER;
  Variant(std::u16string_view(Get(name))).Detach(value);
  return S_OK;
}

std::optional<LONG> PixelsOf(std::u16string_view length, LONG whole) {
  length = core::TrimHtmlSpace(length);
  size_t digits = 0;
  while (digits < length.size() && ((length[digits] >= u'0' && length[digits] <= u'9') || length[digits] == u'.' ||
                                    (digits == 0 && (length[digits] == u'-' || length[digits] == u'+'))))
    ++digits;
  std::optional<double> number = folio::core::ParseDouble(length.substr(0, digits));
  if (!number || !std::isfinite(*number)) return std::nullopt;
  std::u16string unit = folio::core::ToLowerAscii(core::TrimHtmlSpace(length.substr(digits)));
  double pixels;
  if (unit.empty() || unit == u"px") pixels = *number;
  else if (unit == u"%") pixels = *number * whole / 100.0;
  else if (unit == u"pt") pixels = *number * 96.0 / 72.0;
  else return std::nullopt;
  if (pixels < -1e9 || pixels > 1e9) return std::nullopt;
  return static_cast<LONG>(std::lround(pixels));
}

}  // namespace folio::html
