// Properties bound to fields by the dispatch table, driven as a page's
// script drives them: through IDispatch.
#include "com/dispatch_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/com.h"
#include "com/control.h"
#include "core/bstr.h"
#include "test_site.h"

struct IDial : IDispatch {
  FOLIO_IID("6C1E0B52-7D3A-4E19-9F20-3A4B5C6D7E80");
  // The put of a property that does more than store: its get is the field.
  virtual HRESULT put_Level(LONG value) = 0;
};

namespace dial_fields {

using folio::com::ComPtr;
using folio::core::Variant;

enum : DISPID { kLevel = 1, kLabel, kCount, kRatio, kShown, kStyle, kVersion };
const CLSID kDialClass = folio::core::MakeGuid("6C1E0B52-7D3A-4E19-9F20-3A4B5C6D7E81");

const folio::com::DispatchTable& DialTable();
const folio::com::ControlClass& DialClass();

class Dial final
    : public folio::com::Object<folio::com::DispatchImpl<IDial, DialTable>, folio::com::Control<DialClass>> {
 public:
  // A level below 0 counts as 0.
  HRESULT put_Level(LONG value) override {
    m_level = value < 0 ? 0 : value;
    return S_OK;
  }

 private:
  friend const folio::com::DispatchTable& DialTable();
  LONG m_level = 0;
  folio::core::Bstr m_label;
  LONG m_count = 0;
  float m_ratio = 1.0f;
  bool m_shown = false;
  SHORT m_style = 2;
  folio::core::Bstr m_version{u"1.0"};
};

const folio::com::DispatchTable& DialTable() {
  using namespace folio::com;
  using I = IDial;
  static const DispatchTable table(I::iid, u"IDial",
                                   {
                                       FieldProp<I>(u"Level", kLevel, &Dial::m_level, &I::put_Level),
                                       FieldProp<I>(u"Label", kLabel, &Dial::m_label),
                                       FieldProp<I>(u"Count", kCount, &Dial::m_count, OnPut::Mark),
                                       FieldProp<I>(u"Ratio", kRatio, &Dial::m_ratio, OnPut::Notify),
                                       FieldProp<I>(u"Shown", kShown, &Dial::m_shown, OnPut::MarkNotify),
                                       FieldProp<I>(u"Style", kStyle, &Dial::m_style, OnPut::Mark).Type(VT_I2),
                                       FieldPropGet<I>(u"Version", kVersion, &Dial::m_version),
                                   });
  return table;
}

const folio::com::ControlClass& DialClass() {
  using namespace folio::com;
  static const ControlClass cls{
      .coclass = {kDialClass, u"Dial", {{&DialTable, IMPLTYPEFLAG_FDEFAULT}}, true},
      .properties = {{Persisted(u"Count", kCount), Persisted(u"Label", kLabel)}, {}},
  };
  return cls;
}

class DispatchFieldTest : public ::testing::Test {
 protected:
  DispatchFieldTest()
      : dial(folio::com::Make<Dial>()), changes(folio::com::Make<folio::com::testing::PropertyWatcher>()) {
    EXPECT_EQ(dial.As<IConnectionPointContainer>()->FindConnectionPoint(IID_IPropertyNotifySink, point.put()), S_OK);
    EXPECT_EQ(point->Advise(static_cast<IPropertyNotifySink*>(changes.get()), &cookie), S_OK);
  }
  ~DispatchFieldTest() override { point->Unadvise(cookie); }

  IDispatch* Script() { return static_cast<IDial*>(dial.get()); }
  Variant Get(DISPID id) {
    Variant value;
    EXPECT_EQ(folio::com::GetProperty(Script(), id, &value), S_OK);
    return value;
  }

  ComPtr<Dial> dial;
  ComPtr<folio::com::testing::PropertyWatcher> changes;
  ComPtr<IConnectionPoint> point;
  DWORD cookie = 0;
};

TEST_F(DispatchFieldTest, PutsConvertStoreAndMarkOrTellAsDeclared) {
  struct Case {
    DISPID id;
    Variant put;
    Variant read;  // as the get answers
    bool marked, told;
  };
  const Case cases[] = {
      {kLabel, Variant(7), Variant(u"7"), false, false},    {kCount, Variant(u"42"), Variant(42), true, false},
      {kRatio, Variant(u"2.5"), Variant(2.5), false, true}, {kShown, Variant(1), Variant(true), true, true},
      {kStyle, Variant(-3), Variant(-3), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    changes->calls.clear();
    EXPECT_FALSE(dial->IsMarkedForSave(c.id));
    ASSERT_EQ(folio::com::PutProperty(Script(), c.id, c.put), S_OK);
    Variant read = Get(c.id);
    const VARTYPE expected = c.read.vt == VT_R8                        ? VARTYPE{VT_R4}
                             : c.read.vt == VT_I4 && c.id == kStyle ? VARTYPE{VT_I2}
                                                                    : c.read.vt;
    EXPECT_EQ(read.vt, expected);
    Variant readText(read), expectedText(c.read);
    ASSERT_EQ(readText.ChangeType(VT_BSTR), S_OK);
    ASSERT_EQ(expectedText.ChangeType(VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string_view(readText.bstrVal), std::u16string_view(expectedText.bstrVal));
    EXPECT_EQ(dial->IsMarkedForSave(c.id), c.marked);
    // A bound put does not ask first: it only tells.
    EXPECT_EQ(changes->calls,
              c.told ? std::vector<std::string>{"changed " + std::to_string(c.id)} : std::vector<std::string>{});
  }
  EXPECT_EQ(Get(kShown).boolVal, VARIANT_TRUE);

  // A put of its own stores through its handler; the get reads the field.
  ASSERT_EQ(folio::com::PutProperty(Script(), kLevel, Variant(u"-4")), S_OK);
  EXPECT_EQ(Get(kLevel).vt, VT_I4);
  EXPECT_EQ(Get(kLevel).lVal, 0);
  ASSERT_EQ(folio::com::PutProperty(Script(), kLevel, Variant(9)), S_OK);
  EXPECT_EQ(Get(kLevel).lVal, 9);

  // A marked field is saved with its value; an unmarked one is not.
  auto bag = folio::com::Make<folio::com::PropertyBag>();
  ASSERT_EQ(dial.As<IPersistPropertyBag>()->Save(bag.get(), FALSE, FALSE), S_OK);
  ASSERT_NE(bag->Get(u"Count"), nullptr);
  EXPECT_EQ(bag->Get(u"Count")->lVal, 42);
  EXPECT_EQ(bag->Get(u"Label"), nullptr);
}

TEST_F(DispatchFieldTest, RefusesWhatAHandWrittenPropertyRefuses) {
  // A value that does not convert is refused as a typed handler refuses it,
  // and leaves the field as it was.
  ASSERT_EQ(folio::com::PutProperty(Script(), kCount, Variant(5)), S_OK);
  Variant object(static_cast<IDispatch*>(Script()));
  const HRESULT typed = folio::com::PutProperty(Script(), kLevel, object);
  EXPECT_TRUE(FAILED(typed));
  EXPECT_EQ(folio::com::PutProperty(Script(), kCount, object), typed);
  EXPECT_EQ(Get(kCount).lVal, 5);
  EXPECT_EQ(folio::com::PutProperty(Script(), kCount, Variant(u"five")),
            folio::com::PutProperty(Script(), kLevel, Variant(u"five")));
  EXPECT_EQ(Get(kCount).lVal, 5);

  // A read-only field takes no put, and keeps its value.
  changes->calls.clear();
  EXPECT_EQ(folio::com::PutProperty(Script(), kVersion, Variant(u"2.0")), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(std::u16string_view(Get(kVersion).bstrVal), u"1.0");
  EXPECT_FALSE(dial->IsMarkedForSave(kVersion));
  EXPECT_TRUE(changes->calls.empty());
}

}  // namespace dial_fields
