// An element's inline style: the declarations of its style attribute, read
// and changed by name (display, visibility, left, top, width, height, font
// size, and the other properties scripts set by their script names:
// color, backgroundColor, cursor, fontWeight, ...) or as a whole (cssText).
// What a script changes is laid out and drawn again with the page.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "com/dispatch.h"
#include "dispatch_over.h"
#include "html/dom.h"

namespace folio::html {

const folio::com::DispatchTable& StyleTable();

class Style final : public folio::com::Object<DispatchOver<IHTMLStyle>> {
 public:
  Style();

  // Declarations "name: value; ..."; names are kept in lower case, a
  // declaration without a colon or a name is passed over.
  void SetText(std::u16string_view cssText);
  std::u16string Text() const;
  // "" when the property is not set.
  std::u16string Get(std::u16string_view name) const;
  // An empty value removes the property.
  void Set(std::u16string_view name, std::u16string_view value);
  // Called whenever the declarations change (null: nobody hears).
  void OnChange(std::function<void()> changed) { m_changed = std::move(changed); }

  HRESULT put_display(BSTR v) override { return PutText(u"display", v); }
  HRESULT get_display(BSTR* p) override { return GetText(u"display", p); }
  HRESULT put_visibility(BSTR v) override { return PutText(u"visibility", v); }
  HRESULT get_visibility(BSTR* p) override { return GetText(u"visibility", p); }
  HRESULT put_left(VARIANT v) override { return PutLength(u"left", v); }
  HRESULT get_left(VARIANT* p) override { return GetLength(u"left", p); }
  HRESULT put_top(VARIANT v) override { return PutLength(u"top", v); }
  HRESULT get_top(VARIANT* p) override { return GetLength(u"top", p); }
  HRESULT put_width(VARIANT v) override { return PutLength(u"width", v); }
  HRESULT get_width(VARIANT* p) override { return GetLength(u"width", p); }
  HRESULT put_height(VARIANT v) override { return PutLength(u"height", v); }
  HRESULT get_height(VARIANT* p) override { return GetLength(u"height", p); }
  HRESULT put_fontSize(VARIANT v) override { return PutLength(u"font-size", v); }
  HRESULT get_fontSize(VARIANT* p) override { return GetLength(u"font-size", p); }
  HRESULT put_cssText(BSTR v) override;
  HRESULT get_cssText(BSTR* p) override;

 protected:
  // The properties IHTMLStyle does not declare, by their script names.
  HRESULT FindOtherName(LPOLESTR* names, UINT count, DWORD grfdex, DISPID* ids) override;
  HRESULT InvokeOther(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                      UINT* argErr) override;

 private:
  HRESULT PutText(std::u16string_view name, BSTR value);
  HRESULT GetText(std::u16string_view name, BSTR* value);
  HRESULT PutLength(std::u16string_view name, const VARIANT& value);
  HRESULT GetLength(std::u16string_view name, VARIANT* value);

  std::vector<std::pair<std::u16string, std::u16string>> m_properties;
  std::function<void()> m_changed;
};

}  // namespace folio::html
