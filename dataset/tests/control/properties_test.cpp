// The object's properties as a page sees them: defaults, the rules of their
// setters, the PARAM tags read in the property map's order and followed by
// one Reset, and the property bag written back.
#include "control_fixture.h"

namespace folio::dataset::testing {
namespace {

using PropertiesTest = DataSetTest;

TEST_F(PropertiesTest, AnswersTheDefaultsByName) {
  auto ds = Create();
  struct Default {
    const char16_t* name;
    const char* text;
  } defaults[] = {
      {u"Name", ""},           {u"Logical", "0"},        {u"DataID", ""},        {u"Protocol", "0"},
      {u"ReadOnly", "0"},      {u"ViewDeletedRow", "0"}, {u"SyncLoad", "0"},     {u"CacheLoad", "0"},
      {u"SecurityID", ""},     {u"SubsumExpr", ""},      {u"GroupExpr", ""},     {u"SortExpr", ""},
      {u"SortExpr2", ""},      {u"UseFilter", "0"},      {u"UseUpdate", "-1"},   {u"UseChangeInfo", "-1"},
      {u"Status", "0"},        {u"StatusDetail", "0"},   {u"TimeOut", "120000"}, {u"ReadyState", "4"},
      {u"ErrorCode", "0"},     {u"ErrorMsg", ""},        {u"RowPosition", "0"},  {u"EncodeColumns", ""},
      {u"UseEncrypt", "0"},    {u"EncryptMethod", ""},   {u"RSAPK", ""},         {u"RunTimeCheck", "0"},
      {u"SizeOverCheck", "0"}, {u"SendUUIDKey", "0"},    {u"UUIDKeyType", "1"},  {u"EditableSubSumColumn", "0"},
  };
  for (const Default& d : defaults) EXPECT_EQ(Text(ds.get(), d.name), d.text) << U8(d.name);
}

TEST_F(PropertiesTest, SettersKeepWhatTheirRulesSay) {
  auto ds = Create();
  // TimeOut keeps a value above 0 only.
  for (int value : {500, 0, -7}) ASSERT_EQ(Put(ds.get(), u"TimeOut", Variant(value)), S_OK);
  EXPECT_EQ(Text(ds.get(), u"TimeOut"), "500");
  // The 1-or-0 flags read back 1 for TRUE, 0 for anything else.
  VARIANT_BOOL flag = 0;
  ASSERT_EQ(ds->put_RunTimeCheck(VARIANT_TRUE), S_OK);
  ds->get_RunTimeCheck(&flag);
  EXPECT_EQ(flag, 1);
  ds->put_SizeOverCheck(1);
  ds->get_SizeOverCheck(&flag);
  EXPECT_EQ(flag, 0);
  // Booleans are kept as given.
  ds->put_ReadOnly(1);
  EXPECT_EQ(Get(ds.get(), u"ReadOnly").boolVal, 1);
  // A script may set ReadyState; the data set never changes it.
  ASSERT_EQ(Put(ds.get(), u"ReadyState", Variant(2)), S_OK);
  EXPECT_EQ(Text(ds.get(), u"ReadyState"), "2");
  ASSERT_EQ(ds->put_Name(nullptr), S_OK);
  EXPECT_EQ(Text(ds.get(), u"Name"), "");
  ASSERT_EQ(Put(ds.get(), u"SortExpr", Variant(u"COL1")), S_OK);
  ASSERT_EQ(Put(ds.get(), u"SortExpr", Variant(u"col1")), S_OK);  // the same ignoring case: kept as it was
  EXPECT_EQ(Text(ds.get(), u"SortExpr"), "COL1");
  ASSERT_EQ(Put(ds.get(), u"UUIDKeyType", Variant(2)), S_OK);
  EXPECT_EQ(Text(ds.get(), u"UUIDKeyType"), "2");
}

TEST_F(PropertiesTest, ProtocolAsksTheContainerFirst) {
  auto ds = Create();
  auto watcher = com::Make<PropertyWatcher>();
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(ds.As<IConnectionPointContainer>()->FindConnectionPoint(IID_IPropertyNotifySink, point.put()), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(watcher.get(), &cookie), S_OK);

  EXPECT_EQ(ds->put_Protocol(40), S_OK);
  EXPECT_EQ(ds->put_Protocol(40), S_OK);  // unchanged: nobody is asked
  watcher->allow = false;
  EXPECT_EQ(ds->put_Protocol(50), S_FALSE);
  EXPECT_EQ(Text(ds.get(), u"Protocol"), "40");
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"request 204", "changed 204", "request 204"}));
  // While the container has frozen events it is neither asked nor told.
  watcher->calls.clear();
  ds.As<IOleControl>()->FreezeEvents(TRUE);
  EXPECT_EQ(ds->put_Protocol(50), S_OK);
  EXPECT_TRUE(watcher->calls.empty());
  point->Unadvise(cookie);
}

ComPtr<com::PropertyBag> Params(std::initializer_list<std::pair<const char16_t*, Variant>> params) {
  auto bag = com::Make<com::PropertyBag>();
  for (const auto& [name, value] : params) bag->Set(name, value);
  return bag;
}

TEST_F(PropertiesTest, ParamsAreReadInMapOrderAndEndWithOneReset) {
  auto ds = Place(u"ds1");
  // An error from before the load, which the Reset clears.
  ASSERT_EQ(Put(ds.get(), u"DataID", Variant(std::u16string(2084, u'x'))), S_OK);
  ASSERT_EQ(ErrorCode(ds.get()), 50082);

  // PARAM order and case differ from the map's; text values as pages give them.
  auto bag = Params({{u"dataid", Variant(u"data/list.asp?id=7")},
                     {u"SyncLoad", Variant(u"true")},
                     {u"TimeOut", Variant(u"30000")},
                     {u"runtimecheck", Variant(u"-1")},
                     {u"SortExpr2", Variant(u"[A B]+[C]")},
                     {u"UseChangeInfo", Variant(u"0")},
                     {u"Unknown", Variant(u"x")},
                     {u"Protocol", Variant(u"50")}});
  log.clear();
  ASSERT_EQ(ds.As<IPersistPropertyBag>()->Load(bag.get(), nullptr), S_OK);
  // The Reset has built the request URL into DataID.
  EXPECT_EQ(Text(ds.get(), u"DataID").rfind("data/list.asp?X-UIClient=N40/D", 0), 0u);
  EXPECT_EQ(Text(ds.get(), u"SyncLoad"), "-1");
  EXPECT_EQ(Text(ds.get(), u"TimeOut"), "30000");
  EXPECT_EQ(Text(ds.get(), u"SortExpr2"), "[A B]+[C]");
  EXPECT_EQ(Text(ds.get(), u"UseChangeInfo"), "0");
  EXPECT_EQ(Text(ds.get(), u"Protocol"), "50");
  VARIANT_BOOL check = 0;
  ds->get_RunTimeCheck(&check);
  EXPECT_EQ(check, 1);
  // The Reset that follows the PARAMs cleared the old error and ran the
  // synchronous load, which a page-relative URL on a site that is no page
  // cannot make: the download's own error, as an asynchronous load reports it.
  EXPECT_EQ(Status(ds.get()), 2);
  EXPECT_EQ(ErrorCode(ds.get()), 50017);
}

TEST_F(PropertiesTest, AFailingParamEndsTheLoadWithoutReset) {
  auto ds = Place(u"ds1");
  auto bag = Params({{u"DataID", Variant(u"a.asp")}, {u"SyncLoad", Variant(u"perhaps")}, {u"SortExpr", Variant(u"X")}});
  EXPECT_EQ(ds.As<IPersistPropertyBag>()->Load(bag.get(), nullptr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(Text(ds.get(), u"DataID"), "a.asp");  // read before the failing one
  EXPECT_EQ(Text(ds.get(), u"SortExpr"), "");     // never reached
  EXPECT_EQ(Status(ds.get()), 1);                 // DataID assigned, no Reset
}

TEST_F(PropertiesTest, WithoutUserModeResetDoesNothing) {
  auto ds = Place(u"ds1", CodePage(949), "script", /*userMode=*/false);
  ASSERT_EQ(ds.As<IPersistPropertyBag>()->Load(Params({{u"DataID", Variant(u"a.asp")}}).get(), nullptr), S_OK);
  EXPECT_EQ(Status(ds.get()), 1);
}

std::vector<std::u16string> SavedNames(IDataSet* ds, ComPtr<com::PropertyBag>* out = nullptr) {
  auto bag = com::Make<com::PropertyBag>();
  EXPECT_EQ(ComPtr<IDataSet>(ds).As<IPersistPropertyBag>()->Save(bag.get(), TRUE, TRUE), S_OK);
  std::vector<std::u16string> names;
  for (const auto& entry : bag->Entries()) names.push_back(entry.first);
  if (out) *out = bag;
  return names;
}

TEST_F(PropertiesTest, SavesExactlyTheSetProperties) {
  auto ds = Create();
  EXPECT_TRUE(SavedNames(ds.get()).empty());
  EXPECT_EQ(ds.As<IPersistPropertyBag>()->Save(nullptr, FALSE, FALSE), E_POINTER);

  // Set back to their defaults afterwards, these stay marked.
  ds->put_UseUpdate(VARIANT_FALSE);
  ds->put_UseUpdate(VARIANT_TRUE);
  ds->put_ReadOnly(VARIANT_TRUE);
  ds->put_ReadOnly(VARIANT_FALSE);
  // Default values mark nothing.
  ds->put_UseFilter(VARIANT_FALSE);
  ds->put_Protocol(0);
  ds->put_SubsumExpr(Bstr(u"").get());
  EXPECT_EQ(SavedNames(ds.get()), (std::vector<std::u16string>{u"ReadOnly", u"UseUpdate"}));

  for (auto name : {u"DataID", u"GroupExpr", u"SortExpr", u"SubsumExpr", u"SortExpr2", u"EncryptMethod", u"RSAPK"})
    ASSERT_EQ(Put(ds.get(), name, Variant(u"x")), S_OK);
  for (auto name : {u"Logical", u"CacheLoad", u"SyncLoad", u"UseFilter", u"ViewDeletedRow", u"UseEncrypt",
                    u"EditableSubSumColumn", u"RunTimeCheck", u"SizeOverCheck", u"SendUUIDKey"})
    ASSERT_EQ(Put(ds.get(), name, Variant(true)), S_OK);
  ds->put_UseChangeInfo(VARIANT_FALSE);
  ds->put_Protocol(50);
  ds->put_UUIDKeyType(2);
  ds->put_TimeOut(5);
  ComPtr<com::PropertyBag> bag;
  EXPECT_EQ(SavedNames(ds.get(), std::addressof(bag)),
            (std::vector<std::u16string>{u"DataID", u"Protocol", u"Logical", u"GroupExpr", u"SortExpr", u"CacheLoad",
                                         u"ReadOnly", u"SyncLoad", u"UseChangeInfo", u"UseFilter", u"ViewDeletedRow",
                                         u"UseUpdate", u"SubsumExpr", u"SortExpr2"}));
  EXPECT_EQ(bag->Get(u"Protocol")->vt, VT_I2);
  EXPECT_EQ(bag->Get(u"Logical")->vt, VT_BOOL);
  EXPECT_EQ(bag->Get(u"UseUpdate")->boolVal, VARIANT_TRUE);
  EXPECT_EQ(bag->Get(u"SortExpr2")->vt, VT_BSTR);
}

}  // namespace
}  // namespace folio::dataset::testing
