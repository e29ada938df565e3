// OBJECT elements. The element stands for its control on the page: besides
// its own interfaces it answers every interface of the control, and its
// IDispatch answers the control's members after its own (id, style, object,
// ...), as the browser's extended controls do.
#include "com/object.h"
#include "dispids.h"
#include "element_impl.h"
#include "elements.h"
#include "util.h"

namespace folio::html {

using folio::com::ComPtr;

namespace {

const folio::com::DispatchTable& ObjectTable() {
  using namespace folio::com;
  namespace id = dispid::element;
  using O = IHTMLObjectElement;
  static const DispatchTable table(IHTMLObjectElement::iid, u"IHTMLObjectElement",
                                   {
                                       PropGet(u"object", id::object, &O::get_object),
                                       PropGet(u"classid", id::classid, &O::get_classid),
                                   });
  return table;
}

class ObjectElementImpl final : public folio::com::Object<ElementOf<IHTMLObjectElement>>, public ObjectElement {
 public:
  ObjectElementImpl(Document* document, std::vector<Attribute> attributes) {
    Init(document, u"object", std::move(attributes));
    SetTables(TablesWith({{&ObjectTable(), static_cast<IHTMLObjectElement*>(this)}}));
  }

  ObjectElement* AsObject() override { return this; }

  // ObjectElement
  std::u16string ClassId() const override { return GetAttribute(u"classid").value_or(u""); }
  ComPtr<IUnknown> Control() const override { return m_control; }
  void SetControl(IUnknown* control) override {
    m_control = control;
    m_controlDispatch = m_control.As<IDispatch>();
  }

  // IHTMLObjectElement
  HRESULT get_object(IDispatch** p) override {
    if (!p) return E_POINTER;
    return m_controlDispatch.CopyTo(p);
  }
  HRESULT get_classid(BSTR* p) override { return GetReflected(u"classid", p); }

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    return m_control ? m_control->QueryInterface(riid, ppv) : E_NOINTERFACE;
  }
  // Scripts are told the control's members, the ones they call most.
  HRESULT ObjectTypeInfo(ITypeInfo** typeInfo) override {
    UINT count = 0;
    if (m_controlDispatch && SUCCEEDED(m_controlDispatch->GetTypeInfoCount(&count)) && count > 0 &&
        SUCCEEDED(m_controlDispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, typeInfo)) && *typeInfo)
      return S_OK;
    return ElementOf<IHTMLObjectElement>::ObjectTypeInfo(typeInfo);
  }
  // The control matches names its own way, whatever case the caller asks for.
  HRESULT FindOtherName(LPOLESTR* names, UINT count, DWORD, DISPID* ids) override {
    if (!m_controlDispatch) return DISP_E_UNKNOWNNAME;
    return m_controlDispatch->GetIDsOfNames(IID_NULL, names, count, LOCALE_USER_DEFAULT, ids);
  }
  HRESULT InvokeOther(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                      UINT* argErr) override {
    if (!m_controlDispatch) return DISP_E_MEMBERNOTFOUND;
    return m_controlDispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, params, result, excepInfo, argErr);
  }

 private:
  ComPtr<IUnknown> m_control;
  ComPtr<IDispatch> m_controlDispatch;
};

}  // namespace

ComPtr<Element> MakeObjectElement(Document* document, std::vector<Attribute> attributes) {
  return folio::com::Make<ObjectElementImpl>(document, std::move(attributes));
}

}  // namespace folio::html
