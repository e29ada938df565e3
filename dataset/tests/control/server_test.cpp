// QvDataSet as an in-process server: what it registers, how it is created,
// what it answers, and its version.
#include "control_fixture.h"

namespace folio::dataset::testing {
namespace {

using ServerTest = DataSetTest;

TEST_F(ServerTest, RegistersTheClassAsThePageFindsIt) {
  const std::u16string key = u"CLSID\\" + core::GuidToWString(CLSID_QvDataSet);
  const std::u16string library = core::Utf8ToUtf16(ServerPath());
  struct Value {
    std::u16string key, expected;
  } values[] = {
      {key, u"QvDataSet Class"},
      {key + u"\\InprocServer32", library},
      {key + u"\\ProgID", u"Data.QvDataSet.1"},
      {key + u"\\VersionIndependentProgID", u"Data.QvDataSet"},
      {key + u"\\ToolboxBitmap32", library + u", 101"},
      {key + u"\\MiscStatus\\1", u"132497"},
      {key + u"\\TypeLib", u"{FD9D70A9-AF03-4C47-9856-27468AFD333F}"},
      {key + u"\\Version", u"1.0"},
      {u"Data.QvDataSet\\CurVer", u"Data.QvDataSet.1"},
  };
  for (const Value& v : values) {
    SCOPED_TRACE(U8(v.key));
    std::u16string text;
    ASSERT_EQ(com::RegGetString(HKEY_CLASSES_ROOT, v.key, u"", &text), ERROR_SUCCESS);
    EXPECT_EQ(text, v.expected);
  }
  EXPECT_EQ(com::ClassThreadingModel(CLSID_QvDataSet), u"Apartment");
  HKEY programmable = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, (key + u"\\Programmable").c_str(), 0, KEY_READ, &programmable),
            ERROR_SUCCESS);
  RegCloseKey(programmable);
  // Not among the objects a container offers to insert.
  HKEY insertable = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, (key + u"\\Insertable").c_str(), 0, KEY_READ, &insertable),
            ERROR_SUCCESS);
  // Safe for scripting through IObjectSafety, not through categories.
  EXPECT_FALSE(com::ClassImplementsCategory(CLSID_QvDataSet, CATID_SafeForScripting));
}

TEST_F(ServerTest, IsCreatedByClsidOrProgIdAndAnswersItsInterfaces) {
  CLSID byProgId{}, byIndependent{};
  ASSERT_EQ(CLSIDFromProgID(u"Data.QvDataSet.1", &byProgId), S_OK);
  ASSERT_EQ(CLSIDFromProgID(u"Data.QvDataSet", &byIndependent), S_OK);
  EXPECT_EQ(byProgId, CLSID_QvDataSet);
  EXPECT_EQ(byIndependent, CLSID_QvDataSet);
  ComPtr<IUnknown> object;
  ASSERT_EQ(CoCreateInstance(byIndependent, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.put_void()), S_OK);

  EXPECT_TRUE(object.As<IDataSet>());
  EXPECT_TRUE(object.As<IDispatch>());
  EXPECT_TRUE(object.As<IDataSetBuf>());
  EXPECT_TRUE(object.As<IOleObject>());
  EXPECT_TRUE(object.As<IOleControl>());
  EXPECT_TRUE(object.As<IQuickActivate>());
  EXPECT_TRUE(object.As<IPersistPropertyBag>());
  EXPECT_TRUE(object.As<IPersistStreamInit>());
  EXPECT_TRUE(object.As<IProvideClassInfo2>());
  EXPECT_TRUE(object.As<IConnectionPointContainer>());
  // Bound controls register through AddDataSink, not as the data set's sink.
  EXPECT_FALSE(object.As<IDataSetNotify>());

  auto errors = object.As<ISupportErrorInfo>();
  ASSERT_TRUE(errors);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IDataSet::iid), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IDataSetBuf::iid), S_FALSE);

  auto safety = object.As<IObjectSafety>();
  ASSERT_TRUE(safety);
  const DWORD safe = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IDispatch::iid, safe, safe), S_OK);
  DWORD supported = 0, enabled = 0;
  ASSERT_EQ(safety->GetInterfaceSafetyOptions(IDataSet::iid, &supported, &enabled), S_OK);
  EXPECT_EQ(supported, safe);

  auto points = object.As<IConnectionPointContainer>();
  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(points->FindConnectionPoint(DIID__IDataSetEvents, point.put()), S_OK);
  EXPECT_EQ(points->FindConnectionPoint(IID_IPropertyNotifySink, point.put()), S_OK);
  EXPECT_EQ(points->FindConnectionPoint(IDataSetNotify::iid, point.put()), CONNECT_E_NOCONNECTION);

  GUID source{};
  ASSERT_EQ(object.As<IProvideClassInfo2>()->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
  EXPECT_EQ(source, DIID__IDataSetEvents);
  SIZEL extent{};
  object.As<IOleObject>()->GetExtent(DVASPECT_CONTENT, &extent);
  EXPECT_EQ(extent.cx, com::PixelsToHimetric(28));
}

TEST_F(ServerTest, AnswersEveryMemberByNameAndItsVersion) {
  auto ds = Create();
  // Every member of the interface has its name and number.
  struct Member {
    const char16_t* name;
    DISPID id;
  } members[] = {{u"Name", static_cast<DISPID>(0x80010000)},
                 {u"Text", -517},
                 {u"ReadyState", -525},
                 {u"Protocol", 204},
                 {u"ExportData", 401},
                 {u"AddDataSink", 300},
                 {u"RemoveDataSink", 301},
                 {u"EncodeColumns", 600},
                 {u"Version", 700},
                 {u"ExtProp", 261},
                 {u"Do", 262},
                 {u"SortExpr2", 264},
                 {u"DataHeader", 265},
                 {u"EditableSubSumColumn", 266},
                 {u"SetSendDataHeader", 267},
                 {u"TimeOut", 271},
                 {u"UUIDKeyType", 116},
                 {u"rowposition", 85}};
  for (const Member& m : members) EXPECT_EQ(Id(ds.get(), m.name), m.id) << U8(m.name);
  EXPECT_EQ(DataSetTable().members().size(), 116u);

  EXPECT_EQ(Text(ds.get(), u"Version"), "2,5,0,90");
}

}  // namespace
}  // namespace folio::dataset::testing
