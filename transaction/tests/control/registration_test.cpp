// QvLogicalTR as the registry and a container know it: its keys, ProgIDs,
// categories and misc status, and what the object says of itself once
// created through COM (safety, error info, extent, type information).
#include "com/categories.h"
#include "tr_fixture.h"

namespace folio::transaction::testing {
namespace {

class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(com::RegisterServerLibrary(ServerPath()), S_OK); }
  void TearDown() override { EXPECT_EQ(com::UnregisterServerLibrary(ServerPath()), S_OK); }

  static std::u16string Value(const std::u16string& key, const char16_t* name = u"") {
    std::u16string text;
    EXPECT_EQ(com::RegGetString(HKEY_CLASSES_ROOT, key, name, &text), ERROR_SUCCESS) << U8(key);
    return text;
  }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
};

TEST_F(RegistrationTest, TheClassIsRegisteredAsASafeInsertableControl) {
  const std::u16string key = u"CLSID\\{78E24950-4295-43D8-9B1A-1F41CD7130E5}";
  EXPECT_EQ(Value(key), u"QvLogicalTR Class");
  EXPECT_EQ(Value(key + u"\\InprocServer32"), core::Utf8ToUtf16(ServerPath()));
  EXPECT_EQ(Value(key + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
  EXPECT_EQ(Value(key + u"\\ProgID"), u"Transaction.QvLogicalTR.1");
  EXPECT_EQ(Value(key + u"\\VersionIndependentProgID"), u"Transaction.QvLogicalTR");
  EXPECT_EQ(Value(u"Transaction.QvLogicalTR\\CurVer"), u"Transaction.QvLogicalTR.1");
  EXPECT_EQ(Value(key + u"\\MiscStatus\\1"), u"132497");
  EXPECT_EQ(Value(key + u"\\ToolboxBitmap32"), core::Utf8ToUtf16(ServerPath()) + u", 101");
  EXPECT_EQ(Value(key + u"\\TypeLib"), u"{F8170D59-1225-44A7-9185-7545C7F626FB}");
  EXPECT_EQ(Value(key + u"\\Version"), u"1.0");
  for (const char16_t* mark : {u"\\Programmable", u"\\Control", u"\\Insertable"}) {
    HKEY h = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, (key + mark).c_str(), 0, KEY_READ, &h), ERROR_SUCCESS) << U8(mark);
    if (h) RegCloseKey(h);
  }
  EXPECT_TRUE(com::ClassImplementsCategory(CLSID_QvLogicalTR, CATID_SafeForScripting));
  EXPECT_TRUE(com::ClassImplementsCategory(CLSID_QvLogicalTR, CATID_SafeForInitializing));
  CLSID byProgId{};
  EXPECT_EQ(CLSIDFromProgID(u"Transaction.QvLogicalTR", &byProgId), S_OK);
  EXPECT_EQ(byProgId, CLSID_QvLogicalTR);
}

TEST_F(RegistrationTest, TheObjectDescribesItself) {
  ComPtr<ILogicalTr> tr;
  ASSERT_EQ(com::CreateInstance(CLSID_QvLogicalTR, &tr), S_OK);

  DWORD supported = 0, enabled = 0;
  auto safety = tr.As<IObjectSafety>();
  ASSERT_TRUE(safety);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(ILogicalTr::iid, &supported, &enabled), S_OK);
  EXPECT_EQ(supported, INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA);

  auto errors = tr.As<ISupportErrorInfo>();
  ASSERT_TRUE(errors);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(ILogicalTr::iid), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IDispatch::iid), S_FALSE);

  auto object = tr.As<IOleObject>();
  DWORD misc = 0;
  EXPECT_EQ(object->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
  EXPECT_EQ(misc, 132497u);
  SIZEL extent{};
  EXPECT_EQ(object->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
  EXPECT_EQ(extent.cx, com::PixelsToHimetric(28));
  EXPECT_EQ(extent.cy, com::PixelsToHimetric(28));

  // Both event interfaces are sources of the class.
  auto info = tr.As<IProvideClassInfo2>();
  GUID source{};
  EXPECT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
  EXPECT_EQ(source, DIID__ILogicalTrEvents);
  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(tr.As<IConnectionPointContainer>()->FindConnectionPoint(DIID__ILogicalTrEvents, point.put()), S_OK);
}

// The property page is a class of the library, and the transaction names it
// as its one page.
TEST_F(RegistrationTest, TheTransactionNamesItsPropertyPage) {
  const std::u16string key = u"CLSID\\{AAB6EA76-D0B1-4B1E-A236-5A26659C824F}";
  EXPECT_EQ(Value(key), u"QvLogicalTRPropPage Class");
  EXPECT_EQ(Value(key + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
  EXPECT_EQ(Value(key + u"\\ProgID"), u"Transaction.QvLogicalTRPropPage.1");
  EXPECT_EQ(Value(key + u"\\VersionIndependentProgID"), u"Transaction.QvLogicalTRPropPage");
  // The page, unlike the control, is registered without the Programmable key.
  HKEY programmable = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, (key + u"\\Programmable").c_str(), 0, KEY_READ, &programmable),
            ERROR_SUCCESS);
  if (programmable) RegCloseKey(programmable);

  ComPtr<ILogicalTr> tr;
  ASSERT_EQ(com::CreateInstance(CLSID_QvLogicalTR, &tr), S_OK);
  auto pages = tr.As<ISpecifyPropertyPages>();
  ASSERT_TRUE(pages);
  CAUUID ids{};
  ASSERT_EQ(pages->GetPages(&ids), S_OK);
  ASSERT_EQ(ids.cElems, 1u);
  EXPECT_EQ(ids.pElems[0], CLSID_QvLogicalTRPropPage);
  CoTaskMemFree(ids.pElems);
  ComPtr<IPropertyPage> page;
  EXPECT_EQ(com::CreateInstance(CLSID_QvLogicalTRPropPage, &page), S_OK);
}

}  // namespace
}  // namespace folio::transaction::testing
