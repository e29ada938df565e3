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

enum : DISPID {
  kLevel = 1,
  kLabel,
  kCount,
  kRatio,
  kShown,
  kStyle,
  kVersion,
  kFace,
  kLit,
  kLoose,
  kWide,
  kNote,
  kTitle,
  kLanguage,
  kTint
};
const CLSID kDialClass = folio::core::MakeGuid("6C1E0B52-7D3A-4E19-9F20-3A4B5C6D7E81");

const folio::com::DispatchTable& DialTable();
const folio::com::ControlClass& DialClass();

// A part of the dial that keeps some of its properties.
struct Look {
  struct Tint {
    std::u16string text;
    int uses = 0;
  };
  Tint tint;
  VARIANT_BOOL lit = VARIANT_FALSE;
};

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

 public:
  // What the tests look at besides the answers.
  Look m_look;
  int m_face = 0;        // a flag kept as 1 or 0
  bool m_loose = false;  // set by any value but VARIANT_FALSE
  std::u16string m_wide;
  folio::core::Bstr m_note;
  folio::core::Bstr m_title;
  LONG m_language = -1;
};

const folio::com::DispatchTable& DialTable() {
  using namespace folio::com;
  using I = IDial;
  static const DispatchTable table(
      I::iid, u"IDial",
      {
          FieldProp<I>(u"Level", kLevel, FieldOf<&Dial::m_level>, &I::put_Level),
          FieldProp<I>(u"Label", kLabel, FieldOf<&Dial::m_label>),
          FieldProp<I>(u"Count", kCount, FieldOf<&Dial::m_count>, OnPut::Mark),
          FieldProp<I>(u"Ratio", kRatio, FieldOf<&Dial::m_ratio>, OnPut::Notify),
          FieldProp<I>(u"Shown", kShown, FieldOf<&Dial::m_shown>, OnPut::MarkNotify),
          FieldProp<I>(u"Style", kStyle, FieldOf<&Dial::m_style>, OnPut::Mark).Type(VT_I2),
          FieldPropGet<I>(u"Version", kVersion, FieldOf<&Dial::m_version>),
          FieldProp<I>(u"Face", kFace, FieldOf<&Dial::m_face>, FlagTrueOnly),
          FieldProp<I>(u"Lit", kLit, FieldOf<&Dial::m_look, &Look::lit>, FlagNonZero, MarkUnless(true)),
          FieldProp<I>(u"Loose", kLoose, FieldOf<&Dial::m_loose>, FlagNonZero),
          FieldProp<I>(u"Wide", kWide, FieldOf<&Dial::m_wide>, MarkUnless(u"")),
          FieldProp<I>(u"Note", kNote, FieldOf<&Dial::m_note>, TextNullIfEmpty),
          FieldPropGet<I>(u"Title", kTitle, FieldOf<&Dial::m_title>, TextEmptyIfNull),
          FieldProp<I>(u"Language", kLanguage, FieldOf<&Dial::m_language>, MarkUnless(-1)),
          FieldProp<I>(u"Tint", kTint, FieldOf<&Dial::m_look, &Look::tint, &Look::Tint::text>, OnPut::Notify),
      });
  return table;
}

const folio::com::ControlClass& DialClass() {
  using namespace folio::com;
  static const ControlClass cls{
      .coclass = {kDialClass, u"Dial", {{&DialTable, IMPLTYPEFLAG_FDEFAULT}}, true},
      .properties = {{Persisted(u"Count", kCount), Persisted(u"Label", kLabel), Persisted(u"Lit", kLit),
                      Persisted(u"Wide", kWide), Persisted(u"Language", kLanguage)},
                     {}},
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

TEST_F(DispatchFieldTest, FieldsInsideMembersConvertAsTheLineSays) {
  struct Case {
    DISPID id;
    Variant put;
    VARTYPE vt;  // the value's type in the answer
    LONG read;   // the answer as a number (a text's length)
    bool marked;
  };
  const Case cases[] = {
      // A flag kept as a number takes VARIANT_TRUE alone and reads as kept.
      {kFace, Variant(true), VT_BOOL, 1, false},
      {kFace, Variant(false), VT_BOOL, 0, false},
      // A flag inside a member, set by any non-zero value, kept as
      // VARIANT_TRUE; marked only when it differs from its default (set).
      {kLit, Variant(7), VT_BOOL, VARIANT_TRUE, false},
      {kLit, Variant(0), VT_BOOL, VARIANT_FALSE, true},
      {kLoose, Variant(2), VT_BOOL, VARIANT_TRUE, false},
      // A text marks when it is not empty; a number when it is not -1.
      {kWide, Variant(u""), VT_BSTR, 0, false},
      {kWide, Variant(u"abc"), VT_BSTR, 3, true},
      {kLanguage, Variant(-1), VT_I4, -1, false},
      {kLanguage, Variant(u"1042"), VT_I4, 1042, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.read);
    ASSERT_EQ(folio::com::PutProperty(Script(), c.id, c.put), S_OK);
    const Variant read = Get(c.id);
    ASSERT_EQ(read.vt, c.vt);
    EXPECT_EQ(c.vt == VT_BSTR   ? static_cast<LONG>(SysStringLen(read.bstrVal))
              : c.vt == VT_BOOL ? read.boolVal
                                : read.lVal,
              c.read);
    EXPECT_EQ(dial->IsMarkedForSave(c.id), c.marked);
  }
  EXPECT_EQ(dial->m_look.lit, VARIANT_FALSE);
  EXPECT_TRUE(dial->m_loose);

  // A text three members in; its put tells the sinks.
  changes->calls.clear();
  ASSERT_EQ(folio::com::PutProperty(Script(), kTint, Variant(u"#102030")), S_OK);
  EXPECT_EQ(dial->m_look.tint.text, u"#102030");
  EXPECT_EQ(std::u16string_view(Get(kTint).bstrVal), u"#102030");
  EXPECT_EQ(changes->calls, std::vector<std::string>{"changed " + std::to_string(kTint)});

  // An empty note reads null, a text never set reads empty, not null.
  EXPECT_EQ(Get(kNote).bstrVal, nullptr);
  ASSERT_EQ(folio::com::PutProperty(Script(), kNote, Variant(u"n")), S_OK);
  EXPECT_EQ(std::u16string_view(Get(kNote).bstrVal), u"n");
  ASSERT_EQ(folio::com::PutProperty(Script(), kNote, Variant(u"")), S_OK);
  EXPECT_EQ(Get(kNote).bstrVal, nullptr);
  const Variant title = Get(kTitle);
  ASSERT_EQ(title.vt, VT_BSTR);
  ASSERT_NE(title.bstrVal, nullptr);
  EXPECT_EQ(SysStringLen(title.bstrVal), 0u);
}

// A member table that says which properties are kept with the page.
struct IKept : IDispatch {
  FOLIO_IID("6C1E0B52-7D3A-4E19-9F20-3A4B5C6D7E82");
};
struct Kept : IKept {
  LONG a = 0, b = 0, c = 0, d = 0, e = 0;
};

TEST(SavedPropertiesTest, TheMapIsTheTablesSavedLinesInOrder) {
  using namespace folio::com;
  using I = IKept;
  const CLSID page = folio::core::MakeGuid("6C1E0B52-7D3A-4E19-9F20-3A4B5C6D7E83");
  const PropertyEntry extent{u"_cx", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentX};
  struct Entry {
    std::u16string name;
    DISPID id;
    bool page;
  };
  auto expect = [&](const PropertyMap& map, const std::vector<Entry>& entries, const std::vector<DISPID>& order) {
    ASSERT_EQ(map.entries.size(), entries.size() + 1);
    EXPECT_EQ(map.entries[0].kind, PropertyEntry::Kind::ExtentX);
    for (size_t i = 0; i < entries.size(); ++i) {
      const PropertyEntry& e = map.entries[i + 1];
      EXPECT_EQ(e.kind, PropertyEntry::Kind::Property);
      EXPECT_EQ(e.name, entries[i].name);
      EXPECT_EQ(e.dispid, entries[i].id);
      EXPECT_EQ(e.page, entries[i].page ? page : GUID_NULL);
    }
    EXPECT_EQ(map.saveOrder, order);
  };

  // Every one written, in the table's order: no save order of its own.
  const DispatchTable plain(
      I::iid, u"IKept",
      {FieldProp<I>(u"A", 1, FieldOf<&Kept::a>).Saved(page), FieldProp<I>(u"B", 2, FieldOf<&Kept::b>),
       FieldProp<I>(u"C", 3, FieldOf<&Kept::c>).SavedAs(u"CEE")});
  expect(SavedProperties(plain, {extent}), {{u"A", 1, true}, {u"CEE", 3, false}}, {});

  // A class that reads its extent after its properties.
  const PropertyMap extentLast = SavedProperties(plain, {}, ExtentEntries());
  ASSERT_EQ(extentLast.entries.size(), 4u);
  EXPECT_EQ(extentLast.entries[0].name, u"A");
  EXPECT_EQ(extentLast.entries[1].name, u"CEE");
  EXPECT_EQ(extentLast.entries[2].kind, PropertyEntry::Kind::ExtentX);
  EXPECT_EQ(extentLast.entries[3].kind, PropertyEntry::Kind::ExtentY);

  // One read and never written: the others in the table's order.
  const DispatchTable partly(I::iid, u"IKept",
                             {FieldProp<I>(u"A", 1, FieldOf<&Kept::a>).Saved(),
                              FieldProp<I>(u"B", 2, FieldOf<&Kept::b>).Saved(page).NotWritten(),
                              FieldProp<I>(u"C", 3, FieldOf<&Kept::c>).Saved()});
  expect(SavedProperties(partly, {extent}), {{u"A", 1, false}, {u"B", 2, true}, {u"C", 3, false}}, {1, 3});

  // Written at ranks: in the ranks' order.
  const DispatchTable ranked(I::iid, u"IKept",
                             {FieldProp<I>(u"A", 1, FieldOf<&Kept::a>).Saved().WrittenAt(2),
                              FieldProp<I>(u"B", 2, FieldOf<&Kept::b>).Saved().NotWritten(),
                              FieldProp<I>(u"C", 3, FieldOf<&Kept::c>).Saved().WrittenAt(1)});
  expect(SavedProperties(ranked, {extent}), {{u"A", 1, false}, {u"B", 2, false}, {u"C", 3, false}}, {3, 1});
}

TEST(SavedPropertiesDeathTest, RanksRunFromOneEachOnceForEveryWrittenProperty) {
  using namespace folio::com;
  using I = IKept;
  EXPECT_DEATH(DispatchTable(I::iid, u"IKept",
                             {FieldProp<I>(u"A", 1, FieldOf<&Kept::a>).Saved().WrittenAt(1),
                              FieldProp<I>(u"B", 2, FieldOf<&Kept::b>).Saved().WrittenAt(1)}),
               "each once");
  EXPECT_DEATH(DispatchTable(I::iid, u"IKept",
                             {FieldProp<I>(u"A", 1, FieldOf<&Kept::a>).Saved().WrittenAt(1),
                              FieldProp<I>(u"B", 2, FieldOf<&Kept::b>).Saved()}),
               "every written one");
  EXPECT_DEATH(DispatchTable(I::iid, u"IKept", {FieldPropGet<I>(u"A", 1, FieldOf<&Kept::a>).Saved()}), "needs a put");
}

}  // namespace dial_fields
