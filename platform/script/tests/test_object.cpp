#include "test_object.h"

#include "core/wtext.h"

namespace folio::script::testing {

using folio::core::Bstr;
using folio::core::BstrView;
using folio::core::Variant;

const folio::com::DispatchTable& TestItemTable() {
  using namespace folio::com;
  static const DispatchTable table(
      ITestItem::iid, u"ITestItem",
      {
          Method(u"Item", DISPID_VALUE, &ITestItem::Item, {u"index"}),
          Prop(u"Name", 1, &ITestItem::get_Name, &ITestItem::put_Name),
          Prop(u"Count", 2, &ITestItem::get_Count, &ITestItem::put_Count),
          Prop(u"Amount", 3, &ITestItem::get_Amount, &ITestItem::put_Amount),
          Prop(u"Flag", 4, &ITestItem::get_Flag, &ITestItem::put_Flag).Type(VT_BOOL),
          Prop(u"When", 5, &ITestItem::get_When, &ITestItem::put_When).Type(VT_DATE),
          Prop(u"Value", 6, &ITestItem::get_Value, &ITestItem::put_Value),
          PropGet(u"Big", 7, &ITestItem::get_Big),
          PropGet(u"Price", 8, &ITestItem::get_Price),
          Prop(u"NameValue", 9, &ITestItem::get_NameValue, &ITestItem::put_NameValue, {u"row", u"col"}),
          PropGet(u"Child", 10, &ITestItem::get_Child),
          PropPut(u"Callback", 11, &ITestItem::put_Callback),
          Method(u"Add", 12, &ITestItem::Add, {u"a", u"b"}),
          Method(u"Concat", 13, &ITestItem::Concat, {u"a", u"b"}),
          Method(u"Reset", 14, &ITestItem::Reset),
          Method(u"Fire", 15, &ITestItem::Fire, {Optional(u"a"), Optional(u"b")}),
          Method(u"Fail", 16, &ITestItem::Fail),
          Method(u"TypeOf", 17, &ITestItem::TypeOf, {u"value"}),
      });
  return table;
}

HRESULT TestItem::Item(VARIANT index, VARIANT* result) {
  std::u16string text = u"item:" + folio::core::VariantToText(index);
  result->vt = VT_BSTR;
  result->bstrVal = SysAllocString(text.c_str());
  return S_OK;
}

HRESULT TestItem::get_Name(BSTR* value) {
  *value = m_name.Copy();
  return S_OK;
}
HRESULT TestItem::put_Name(BSTR value) {
  m_name = Bstr(BstrView(value));
  return S_OK;
}
HRESULT TestItem::get_Count(LONG* value) {
  *value = m_count;
  return S_OK;
}
HRESULT TestItem::put_Count(LONG value) {
  m_count = value;
  return S_OK;
}
HRESULT TestItem::get_Amount(double* value) {
  *value = m_amount;
  return S_OK;
}
HRESULT TestItem::put_Amount(double value) {
  m_amount = value;
  return S_OK;
}
HRESULT TestItem::get_Flag(VARIANT_BOOL* value) {
  *value = m_flag;
  return S_OK;
}
HRESULT TestItem::put_Flag(VARIANT_BOOL value) {
  m_flag = value;
  return S_OK;
}
HRESULT TestItem::get_When(DATE* value) {
  *value = m_when;
  return S_OK;
}
HRESULT TestItem::put_When(DATE value) {
  m_when = value;
  return S_OK;
}
HRESULT TestItem::get_Value(VARIANT* value) { return VariantCopy(value, &m_value); }
HRESULT TestItem::put_Value(VARIANT value) { return VariantCopy(&m_value, &value); }
HRESULT TestItem::get_Big(LONGLONG* value) {
  *value = 9007199254740993LL;  // 2^53 + 1: a number rounds it
  return S_OK;
}
HRESULT TestItem::get_Price(CY* value) {
  value->int64 = 123456;  // 12.3456
  return S_OK;
}
HRESULT TestItem::get_NameValue(LONG row, BSTR col, VARIANT* value) {
  for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it)
    if (it->row == row && it->col == BstrView(col)) return VariantCopy(value, &it->value);
  return folio::com::ReportError(kTestItemClass, ITestItem::iid, u"no such cell", E_INVALIDARG);
}
HRESULT TestItem::put_NameValue(LONG row, BSTR col, VARIANT value) {
  m_cells.push_back({row, std::u16string(BstrView(col)), Variant(value)});
  return S_OK;
}
HRESULT TestItem::get_Child(IDispatch** child) {
  if (!m_child) m_child = folio::com::Make<TestItem>();
  ITestItem* item = m_child.get();
  item->AddRef();
  *child = item;
  return S_OK;
}
HRESULT TestItem::put_Callback(VARIANT callback) {
  if (callback.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
  m_callback = callback.pdispVal;
  return S_OK;
}
HRESULT TestItem::Add(LONG a, LONG b, LONG* sum) {
  *sum = a + b;
  return S_OK;
}
HRESULT TestItem::Concat(BSTR a, BSTR b, BSTR* joined) {
  std::u16string text = std::u16string(BstrView(a)) + std::u16string(BstrView(b));
  *joined = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return S_OK;
}
HRESULT TestItem::Reset() {
  ++m_resets;
  return S_OK;
}
// Calls the kept callback with (a, b), as a component fires an event, and
// answers its result.
HRESULT TestItem::Fire(VARIANT a, VARIANT b, VARIANT* result) {
  if (!m_callback) return E_UNEXPECTED;
  folio::com::DispArgs args{Variant(a), Variant(b)};
  EXCEPINFO info{};
  HRESULT hr = m_callback->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, args.get(), result,
                                  &info, nullptr);
  Bstr description = Bstr::Attach(info.bstrDescription);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrHelpFile);
  if (FAILED(hr))
    return folio::com::ReportError(kTestItemClass, ITestItem::iid, u"callback failed: " + std::u16string(description.view()),
                                   hr);
  return hr;
}
HRESULT TestItem::Fail() { return folio::com::ReportError(kTestItemClass, ITestItem::iid, u"it broke", E_FAIL); }
HRESULT TestItem::TypeOf(VARIANT value, BSTR* type) {
  std::u16string text = folio::core::FormatInt(value.vt);
  *type = SysAllocString(text.c_str());
  return S_OK;
}

}  // namespace folio::script::testing
