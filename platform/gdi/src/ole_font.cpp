// IFont and IFontDisp over a font description; OleCreateFontIndirect.
#include "gdi/ole_font.h"

#include <algorithm>
#include <string>

#include "com/dispatch.h"
#include "com/object.h"
#include "core/bstr.h"
#include "core/property_answer.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/settings.h"
#include "gdi/text.h"

namespace folio::gdi {

namespace {

using core::Answer;

// The members of IFontDisp, as its dispatch table calls them.
struct IFontMembers : IDispatch {
  FOLIO_IID("2C7E5B14-8F3A-4D19-9E60-B1A4D2C87F35");
  virtual HRESULT disp_get_Name(BSTR* p) = 0;
  virtual HRESULT disp_put_Name(BSTR v) = 0;
  virtual HRESULT disp_get_Size(CY* p) = 0;
  virtual HRESULT disp_put_Size(CY v) = 0;
  virtual HRESULT disp_get_Bold(VARIANT_BOOL* p) = 0;
  virtual HRESULT disp_put_Bold(VARIANT_BOOL v) = 0;
  virtual HRESULT disp_get_Italic(VARIANT_BOOL* p) = 0;
  virtual HRESULT disp_put_Italic(VARIANT_BOOL v) = 0;
  virtual HRESULT disp_get_Underline(VARIANT_BOOL* p) = 0;
  virtual HRESULT disp_put_Underline(VARIANT_BOOL v) = 0;
  virtual HRESULT disp_get_Strikethrough(VARIANT_BOOL* p) = 0;
  virtual HRESULT disp_put_Strikethrough(VARIANT_BOOL v) = 0;
  virtual HRESULT disp_get_Weight(SHORT* p) = 0;
  virtual HRESULT disp_put_Weight(SHORT v) = 0;
  virtual HRESULT disp_get_Charset(SHORT* p) = 0;
  virtual HRESULT disp_put_Charset(SHORT v) = 0;

 protected:
  ~IFontMembers() = default;
};

const folio::com::DispatchTable& FontTable() {
  using namespace folio::com;
  using F = IFontMembers;
  static const DispatchTable table(
      IFontDisp::iid, u"IFontDisp",
      {
          Prop(u"Name", DISPID_FONT_NAME, &F::disp_get_Name, &F::disp_put_Name),
          Prop(u"Size", DISPID_FONT_SIZE, &F::disp_get_Size, &F::disp_put_Size),
          Prop(u"Bold", DISPID_FONT_BOLD, &F::disp_get_Bold, &F::disp_put_Bold).Type(VT_BOOL),
          Prop(u"Italic", DISPID_FONT_ITALIC, &F::disp_get_Italic, &F::disp_put_Italic).Type(VT_BOOL),
          Prop(u"Underline", DISPID_FONT_UNDER, &F::disp_get_Underline, &F::disp_put_Underline).Type(VT_BOOL),
          Prop(u"Strikethrough", DISPID_FONT_STRIKE, &F::disp_get_Strikethrough, &F::disp_put_Strikethrough)
              .Type(VT_BOOL),
          Prop(u"Weight", DISPID_FONT_WEIGHT, &F::disp_get_Weight, &F::disp_put_Weight).Type(VT_I2),
          Prop(u"Charset", DISPID_FONT_CHARSET, &F::disp_get_Charset, &F::disp_put_Charset).Type(VT_I2),
      },
      DispatchTable::Kind::Dispinterface);
  return table;
}

struct Description {
  std::u16string name;
  LONGLONG size = 12 * 10000;  // points as currency
  SHORT weight = FW_NORMAL;
  SHORT charset = DEFAULT_CHARSET;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  friend bool operator==(const Description&, const Description&) = default;
};

class OleFont final : public folio::com::Object<folio::com::DispatchImpl<IFontMembers, FontTable>, IFont> {
 public:
  explicit OleFont(Description d) : m_d(std::move(d)) {}

  // IFont
  HRESULT get_Name(BSTR* p) override { return Answer(p, m_d.name); }
  HRESULT put_Name(BSTR v) override {
    if (!v) return CTL_E_INVALIDPROPERTYVALUE;
    return Change([&] { m_d.name = v; });
  }
  HRESULT get_Size(CY* p) override {
    if (!p) return E_POINTER;
    p->int64 = m_d.size;
    return S_OK;
  }
  HRESULT put_Size(CY v) override { return Change([&] { m_d.size = v.int64; }); }
  HRESULT get_Bold(BOOL* p) override { return Answer(p, m_d.weight >= FW_BOLD); }
  HRESULT put_Bold(BOOL v) override { return Change([&] { m_d.weight = v ? FW_BOLD : FW_NORMAL; }); }
  HRESULT get_Italic(BOOL* p) override { return Answer(p, m_d.italic); }
  HRESULT put_Italic(BOOL v) override { return Change([&] { m_d.italic = v != 0; }); }
  HRESULT get_Underline(BOOL* p) override { return Answer(p, m_d.underline); }
  HRESULT put_Underline(BOOL v) override { return Change([&] { m_d.underline = v != 0; }); }
  HRESULT get_Strikethrough(BOOL* p) override { return Answer(p, m_d.strikethrough); }
  HRESULT put_Strikethrough(BOOL v) override { return Change([&] { m_d.strikethrough = v != 0; }); }
  HRESULT get_Weight(SHORT* p) override { return Answer(p, m_d.weight); }
  HRESULT put_Weight(SHORT v) override { return Change([&] { m_d.weight = v; }); }
  HRESULT get_Charset(SHORT* p) override { return Answer(p, m_d.charset); }
  HRESULT put_Charset(SHORT v) override { return Change([&] { m_d.charset = v; }); }
  HRESULT get_hFont(HFONT* p) override {
    if (!p) return E_POINTER;
    if (!m_font) {
      const LOGFONTW lf = LogFont();
      m_font = CreateFontIndirectW(&lf);
    }
    *p = m_font;
    return m_font ? S_OK : E_FAIL;
  }
  HRESULT Clone(IFont** p) override {
    if (!p) return E_POINTER;
    *p = folio::com::Make<OleFont>(m_d).Detach();
    return *p ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT IsEqual(IFont* other) override {
    if (!other) return E_POINTER;
    Description d;
    folio::core::Bstr name;
    CY size{};
    BOOL italic = FALSE, underline = FALSE, strike = FALSE;
    if (FAILED(other->get_Name(&name)) || FAILED(other->get_Size(&size)) || FAILED(other->get_Weight(&d.weight)) ||
        FAILED(other->get_Charset(&d.charset)) || FAILED(other->get_Italic(&italic)) ||
        FAILED(other->get_Underline(&underline)) || FAILED(other->get_Strikethrough(&strike)))
      return S_FALSE;
    d.name = name.view();
    d.size = size.int64;
    d.italic = italic != 0;
    d.underline = underline != 0;
    d.strikethrough = strike != 0;
    return d == m_d ? S_OK : S_FALSE;
  }
  HRESULT SetRatio(LONG cyLogical, LONG cyHimetric) override {
    if (cyLogical == 0 || cyHimetric == 0) return E_FAIL;
    return Change([&] { m_ratio = {cyLogical, cyHimetric}; });
  }
  HRESULT QueryTextMetrics(TEXTMETRICW* tm) override {
    if (!tm) return E_POINTER;
    HFONT font = nullptr;
    if (HRESULT hr = get_hFont(&font); FAILED(hr)) return hr;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    BOOL ok = GetTextMetricsW(dc, tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return ok ? S_OK : E_FAIL;
  }
  // The object's font is its own: lending it out needs no count.
  HRESULT AddRefHfont(HFONT font) override { return font && font == m_font ? S_OK : S_FALSE; }
  HRESULT ReleaseHfont(HFONT font) override { return font && font == m_font ? S_OK : S_FALSE; }
  HRESULT SetHdc(HDC) override { return S_OK; }

  // IFontDisp
  HRESULT disp_get_Name(BSTR* p) override { return get_Name(p); }
  HRESULT disp_put_Name(BSTR v) override { return put_Name(v); }
  HRESULT disp_get_Size(CY* p) override { return get_Size(p); }
  HRESULT disp_put_Size(CY v) override { return put_Size(v); }
  HRESULT disp_get_Bold(VARIANT_BOOL* p) override { return Answer(p, m_d.weight >= FW_BOLD); }
  HRESULT disp_put_Bold(VARIANT_BOOL v) override { return put_Bold(v != 0); }
  HRESULT disp_get_Italic(VARIANT_BOOL* p) override { return Answer(p, m_d.italic); }
  HRESULT disp_put_Italic(VARIANT_BOOL v) override { return put_Italic(v != 0); }
  HRESULT disp_get_Underline(VARIANT_BOOL* p) override { return Answer(p, m_d.underline); }
  HRESULT disp_put_Underline(VARIANT_BOOL v) override { return put_Underline(v != 0); }
  HRESULT disp_get_Strikethrough(VARIANT_BOOL* p) override { return Answer(p, m_d.strikethrough); }
  HRESULT disp_put_Strikethrough(VARIANT_BOOL v) override { return put_Strikethrough(v != 0); }
  HRESULT disp_get_Weight(SHORT* p) override { return get_Weight(p); }
  HRESULT disp_put_Weight(SHORT v) override { return put_Weight(v); }
  HRESULT disp_get_Charset(SHORT* p) override { return get_Charset(p); }
  HRESULT disp_put_Charset(SHORT v) override { return put_Charset(v); }

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != IFontDisp::iid) return E_NOINTERFACE;
    *ppv = static_cast<IFontMembers*>(this);
    AddRef();
    return S_OK;
  }

 private:
  ~OleFont() override {
    if (m_font) DeleteObject(m_font);
  }

  template <class F>
  HRESULT Change(F change) {
    change();
    if (m_font) DeleteObject(m_font);
    m_font = nullptr;
    return S_OK;
  }

  // Points to pixels of the screen, or of the container's ratio once set.
  LOGFONTW LogFont() const {
    LOGFONTW lf{};
    const LONGLONG dpi = GetScreenSettings().dpi;
    LONGLONG pixels = (m_d.size * dpi + 360000) / 720000;
    if (m_ratio.himetric) pixels = pixels * m_ratio.logical * 2540 / (m_ratio.himetric * dpi);
    lf.lfHeight = -static_cast<LONG>(std::clamp<LONGLONG>(pixels, 0, 0x7FFF));
    lf.lfWeight = m_d.weight;
    lf.lfItalic = m_d.italic;
    lf.lfUnderline = m_d.underline;
    lf.lfStrikeOut = m_d.strikethrough;
    lf.lfCharSet = static_cast<BYTE>(m_d.charset);
    const size_t n = std::min<size_t>(m_d.name.size(), LF_FACESIZE - 1);
    std::copy_n(m_d.name.begin(), n, lf.lfFaceName);
    return lf;
  }

  Description m_d;
  struct {
    LONG logical = 0, himetric = 0;
  } m_ratio;
  HFONT m_font = nullptr;
};

}  // namespace

}  // namespace folio::gdi

HRESULT OleCreateFontIndirect(LPFONTDESC desc, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  folio::gdi::Description d;
  if (desc) {
    if (desc->lpstrName) d.name = desc->lpstrName;
    d.size = desc->cySize.int64;
    d.weight = desc->sWeight;
    d.charset = desc->sCharset;
    d.italic = desc->fItalic != 0;
    d.underline = desc->fUnderline != 0;
    d.strikethrough = desc->fStrikethrough != 0;
  } else {
    d.name = u"Arial";
  }
  auto font = folio::com::Make<folio::gdi::OleFont>(std::move(d));
  if (!font) return E_OUTOFMEMORY;
  return static_cast<IFont*>(font.get())->QueryInterface(riid, object);
}
