#include "ambient_font.h"

#include "com/dispatch.h"

namespace folio::host {

namespace {

struct IAmbientFont : IDispatch {
  FOLIO_IID("7D3A9E61-1C4B-4F08-B2D5-84E6A1C3F920");
  virtual HRESULT get_Name(BSTR* p) = 0;
  virtual HRESULT get_Size(CY* p) = 0;
  virtual HRESULT get_Bold(VARIANT_BOOL* p) = 0;
  virtual HRESULT get_Italic(VARIANT_BOOL* p) = 0;
  virtual HRESULT get_Underline(VARIANT_BOOL* p) = 0;
  virtual HRESULT get_Strikethrough(VARIANT_BOOL* p) = 0;
  virtual HRESULT get_Weight(SHORT* p) = 0;
  virtual HRESULT get_Charset(SHORT* p) = 0;

 protected:
  ~IAmbientFont() = default;
};

const folio::com::DispatchTable& FontTable() {
  using namespace folio::com;
  using F = IAmbientFont;
  static const DispatchTable table(IFontDisp::iid, u"IFontDisp",
                                   {
                                       PropGet(u"Name", DISPID_FONT_NAME, &F::get_Name),
                                       PropGet(u"Size", DISPID_FONT_SIZE, &F::get_Size),
                                       PropGet(u"Bold", DISPID_FONT_BOLD, &F::get_Bold).Type(VT_BOOL),
                                       PropGet(u"Italic", DISPID_FONT_ITALIC, &F::get_Italic).Type(VT_BOOL),
                                       PropGet(u"Underline", DISPID_FONT_UNDER, &F::get_Underline).Type(VT_BOOL),
                                       PropGet(u"Strikethrough", DISPID_FONT_STRIKE, &F::get_Strikethrough)
                                           .Type(VT_BOOL),
                                       PropGet(u"Weight", DISPID_FONT_WEIGHT, &F::get_Weight).Type(VT_I2),
                                       PropGet(u"Charset", DISPID_FONT_CHARSET, &F::get_Charset).Type(VT_I2),
                                   });
  return table;
}

class AmbientFont final : public folio::com::Object<folio::com::DispatchImpl<IAmbientFont, FontTable>> {
 public:
  AmbientFont(const char16_t* name, SHORT charset) : m_name(name), m_charset(charset) {}

  HRESULT get_Name(BSTR* p) override {
    if (!p) return E_POINTER;
    *p = SysAllocString(m_name);
    return *p ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT get_Size(CY* p) override {
    if (!p) return E_POINTER;
    p->int64 = 9 * 10000;
    return S_OK;
  }
  HRESULT get_Bold(VARIANT_BOOL* p) override { return False(p); }
  HRESULT get_Italic(VARIANT_BOOL* p) override { return False(p); }
  HRESULT get_Underline(VARIANT_BOOL* p) override { return False(p); }
  HRESULT get_Strikethrough(VARIANT_BOOL* p) override { return False(p); }
  HRESULT get_Weight(SHORT* p) override {
    if (!p) return E_POINTER;
    *p = 400;
    return S_OK;
  }
  HRESULT get_Charset(SHORT* p) override {
    if (!p) return E_POINTER;
    *p = m_charset;
    return S_OK;
  }

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != IFontDisp::iid) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }

 private:
  static HRESULT False(VARIANT_BOOL* p) {
    if (!p) return E_POINTER;
    *p = VARIANT_FALSE;
    return S_OK;
  }
  const char16_t* m_name;
  SHORT m_charset;
};

}  // namespace

folio::com::ComPtr<IDispatch> MakeAmbientFont(UINT codePage) {
  // HANGEUL_CHARSET 129, SHIFTJIS_CHARSET 128, ANSI_CHARSET 0.
  switch (codePage) {
    case 949: return folio::com::Make<AmbientFont>(u"\uAD74\uB9BC", SHORT{129});  // Gulim
    case 932: return folio::com::Make<AmbientFont>(u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", SHORT{128});  // MS PGothic
    default: return folio::com::Make<AmbientFont>(u"Tahoma", SHORT{0});
  }
}

}  // namespace folio::host
