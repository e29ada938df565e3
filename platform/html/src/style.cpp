#include "style.h"

#include <cmath>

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

void Style::SetText(std::u16string_view cssText) {
  m_properties.clear();
  while (!cssText.empty()) {
    size_t end = cssText.find(u';');
    std::u16string_view declaration = cssText.substr(0, end);
    cssText = end == std::u16string_view::npos ? std::u16string_view() : cssText.substr(end + 1);
    size_t colon = declaration.find(u':');
    if (colon == std::u16string_view::npos) continue;
    std::u16string_view name = TrimSpace(declaration.substr(0, colon));
    if (name.empty()) continue;
    Set(name, TrimSpace(declaration.substr(colon + 1)));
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
      return;
    }
  if (!value.empty()) m_properties.emplace_back(folio::core::ToLowerAscii(name), std::u16string(value));
}

HRESULT Style::put_cssText(BSTR v) {
  SetText(BstrView(v));
  return S_OK;
}

HRESULT Style::get_cssText(BSTR* p) { return ReturnText(Text(), p); }

HRESULT Style::PutText(std::u16string_view name, BSTR value) {
  Set(name, TrimSpace(BstrView(value)));
  return S_OK;
}

HRESULT Style::GetText(std::u16string_view name, BSTR* value) { return ReturnText(Get(name), value); }

HRESULT Style::PutLength(std::u16string_view name, const VARIANT& value) {
  Variant v;
  HRESULT hr = VariantCopyInd(&v, &value);
  if (FAILED(hr)) return hr;
  if (v.vt == VT_EMPTY || v.vt == VT_NULL) {
    Set(name, u"");
    return S_OK;
  }
  if (v.vt == VT_BSTR) {
    Set(name, TrimSpace(BstrView(v.bstrVal)));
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
  length = TrimSpace(length);
  size_t digits = 0;
  while (digits < length.size() && ((length[digits] >= u'0' && length[digits] <= u'9') || length[digits] == u'.' ||
                                    (digits == 0 && (length[digits] == u'-' || length[digits] == u'+'))))
    ++digits;
  std::optional<double> number = folio::core::ParseDouble(length.substr(0, digits));
  if (!number || !std::isfinite(*number)) return std::nullopt;
  std::u16string unit = folio::core::ToLowerAscii(TrimSpace(length.substr(digits)));
  double pixels;
  if (unit.empty() || unit == u"px") pixels = *number;
  else if (unit == u"%") pixels = *number * whole / 100.0;
  else if (unit == u"pt") pixels = *number * 96.0 / 72.0;
  else return std::nullopt;
  if (pixels < -1e9 || pixels > 1e9) return std::nullopt;
  return static_cast<LONG>(std::lround(pixels));
}

}  // namespace folio::html
