// A COM object for the bridge tests: properties of the automation types,
// methods, a parameterized property, a default member, a child object, a
// kept callback and a failing member.
#pragma once

#include <vector>

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "core/bstr.h"
#include "core/variant.h"

struct ITestItem : IDispatch {
  FOLIO_IID("2C4F8E10-7B3A-4D5E-9F61-0A1B2C3D4E5F");
  virtual HRESULT Item(VARIANT index, VARIANT* result) = 0;
  virtual HRESULT get_Name(BSTR* value) = 0;
  virtual HRESULT put_Name(BSTR value) = 0;
  virtual HRESULT get_Count(LONG* value) = 0;
  virtual HRESULT put_Count(LONG value) = 0;
  virtual HRESULT get_Amount(double* value) = 0;
  virtual HRESULT put_Amount(double value) = 0;
  virtual HRESULT get_Flag(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_Flag(VARIANT_BOOL value) = 0;
  virtual HRESULT get_When(DATE* value) = 0;
  virtual HRESULT put_When(DATE value) = 0;
  virtual HRESULT get_Value(VARIANT* value) = 0;
  virtual HRESULT put_Value(VARIANT value) = 0;
  virtual HRESULT get_Big(LONGLONG* value) = 0;
  virtual HRESULT get_Price(CY* value) = 0;
  virtual HRESULT get_NameValue(LONG row, BSTR col, VARIANT* value) = 0;
  virtual HRESULT put_NameValue(LONG row, BSTR col, VARIANT value) = 0;
  virtual HRESULT get_Child(IDispatch** child) = 0;
  virtual HRESULT put_Callback(VARIANT callback) = 0;
  virtual HRESULT Add(LONG a, LONG b, LONG* sum) = 0;
  virtual HRESULT Concat(BSTR a, BSTR b, BSTR* joined) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Fire(VARIANT a, VARIANT b, VARIANT* result) = 0;
  virtual HRESULT Fail() = 0;
  virtual HRESULT TypeOf(VARIANT value, BSTR* type) = 0;
};

namespace folio::script::testing {

const folio::com::DispatchTable& TestItemTable();
inline constexpr CLSID kTestItemClass = folio::core::MakeGuid("2C4F8E10-7B3A-4D5E-9F61-0A1B2C3D4EFF");

class TestItem final : public folio::com::Object<folio::com::DispatchImpl<ITestItem, TestItemTable>,
                                                  folio::com::SupportErrorInfoImpl<ITestItem>> {
 public:
  HRESULT Item(VARIANT index, VARIANT* result) override;
  HRESULT get_Name(BSTR* value) override;
  HRESULT put_Name(BSTR value) override;
  HRESULT get_Count(LONG* value) override;
  HRESULT put_Count(LONG value) override;
  HRESULT get_Amount(double* value) override;
  HRESULT put_Amount(double value) override;
  HRESULT get_Flag(VARIANT_BOOL* value) override;
  HRESULT put_Flag(VARIANT_BOOL value) override;
  HRESULT get_When(DATE* value) override;
  HRESULT put_When(DATE value) override;
  HRESULT get_Value(VARIANT* value) override;
  HRESULT put_Value(VARIANT value) override;
  HRESULT get_Big(LONGLONG* value) override;
  HRESULT get_Price(CY* value) override;
  HRESULT get_NameValue(LONG row, BSTR col, VARIANT* value) override;
  HRESULT put_NameValue(LONG row, BSTR col, VARIANT value) override;
  HRESULT get_Child(IDispatch** child) override;
  HRESULT put_Callback(VARIANT callback) override;
  HRESULT Add(LONG a, LONG b, LONG* sum) override;
  HRESULT Concat(BSTR a, BSTR b, BSTR* joined) override;
  HRESULT Reset() override;
  HRESULT Fire(VARIANT a, VARIANT b, VARIANT* result) override;
  HRESULT Fail() override;
  HRESULT TypeOf(VARIANT value, BSTR* type) override;

  ULONG Refs() const { return RefCount(); }

  folio::core::Bstr m_name;
  LONG m_count = 0;
  double m_amount = 0;
  VARIANT_BOOL m_flag = VARIANT_FALSE;
  DATE m_when = 0;
  folio::core::Variant m_value;
  struct Cell {
    LONG row;
    std::u16string col;
    folio::core::Variant value;
  };
  std::vector<Cell> m_cells;  // every NameValue put, in order
  folio::com::ComPtr<TestItem> m_child;
  folio::com::ComPtr<IDispatch> m_callback;
  int m_resets = 0;
};

}  // namespace folio::script::testing
