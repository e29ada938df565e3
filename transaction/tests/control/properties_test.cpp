// The transaction's properties: defaults, the put rules of each (TRUE only
// at -1 or at any non-zero value, ignored time-outs, SecurityID compared
// without case, Protocol asking the property sinks), ServerIP's scheme and
// its size-over box, Status, Version, and what the property bag saves.
#include <regex>

#include "com/property_bag.h"
#include "tr_fixture.h"
#include "win/responder.h"

namespace folio::transaction::testing {
namespace {

using namespace common::transaction_dispid;

class PropertiesTest : public TransactionTest {
 protected:
  void SetUp() override { tr = Place(); }

  Variant Get(DISPID id) {
    Variant value;
    EXPECT_EQ(com::GetProperty(tr.get(), id, &value), S_OK) << id;
    return value;
  }
  std::string Text(DISPID id) { return U8(core::VariantToText(Get(id))); }
  std::u16string ServerIp() { return core::VariantToText(Get(kServerIP)); }
  VARIANT_BOOL Ssl() { return Flag(kSSLFlag); }
  // A flag as stored, which may be a number other than VARIANT_TRUE.
  VARIANT_BOOL Flag(DISPID id) {
    const Variant value = Get(id);
    EXPECT_EQ(value.vt, VT_BOOL) << id;
    return value.boolVal;
  }

  ComPtr<CPaxelWTR> tr;
};

TEST_F(PropertiesTest, ANewTransactionHasItsDefaults) {
  struct Case {
    DISPID id;
    const char* text;
  } cases[] = {
      {kSyncLoad, "-1"},       {kCapture, "-1"},       {kMakeSessionKey, "-1"},  {kTimeOut, "120000"},
      {kUUIDKeyType, "1"},     {kStatus, "0"},         {kStatusDetail, "0"},     {kErrorCode, "0"},
      {kSendNullData, "0"},    {kSSLFlag, "0"},        {kCompress, "0"},         {kTreatNoChangeAsError, "0"},
      {kParamEncode, "0"},     {kPacketSecurity, "0"}, {kStandardCD, "0"},       {kUseEncrypt, "0"},
      {kRunTimeCheck, "0"},    {kSendUUIDKey, "0"},    {kSendDataHeader, "0"},   {kStatusResetType, "0"},
      {kProtocol, "0"},        {kAction, ""},          {kKeyName, ""},           {kKeyValue, ""},
      {kServerIP, ""},         {kParameters, ""},      {kSecurityID, ""},        {kEncryptMethod, ""},
      {kRSAPK, ""},            {kText, ""},            {kName, ""},              {kErrorMsg, ""},
  };
  for (const Case& c : cases) {
    Variant value = Get(c.id);
    EXPECT_EQ(U8(core::VariantToText(value)), c.text) << c.id;
    if (c.id == kSyncLoad || c.id == kSSLFlag) EXPECT_EQ(value.vt, VT_BOOL);
  }
}

// Early-bound puts with values a script cannot give (a script's TRUE is
// always -1): which flags take 1 as TRUE, what get answers, which puts a
// value ignores.
TEST_F(PropertiesTest, EachFlagFollowsItsPutRule) {
  using Put = HRESULT (CPaxelWTR::*)(VARIANT_BOOL);
  struct Case {
    const char* name;
    Put put;
    DISPID get;
    VARIANT_BOOL afterOne;  // what get answers after a put of 1
  } cases[] = {
      {"SSLFlag", &CPaxelWTR::put_SSLFlag, kSSLFlag, 0},
      {"TreatNoChangeAsError", &CPaxelWTR::put_TreatNoChangeAsError, kTreatNoChangeAsError, 0},
      {"RunTimeCheck", &CPaxelWTR::put_RunTimeCheck, kRunTimeCheck, 0},
      {"SendUUIDKey", &CPaxelWTR::put_SendUUIDKey, kSendUUIDKey, 0},
      {"SyncLoad", &CPaxelWTR::put_SyncLoad, kSyncLoad, 0},
      {"SendDataHeader", &CPaxelWTR::put_SendDataHeader, kSendDataHeader, 0},
      // Kept as given: any non-zero value counts (or -1 only, for the post).
      {"SendNullData", &CPaxelWTR::put_SendNullData, kSendNullData, 1},
      {"Compress", &CPaxelWTR::put_Compress, kCompress, 1},
      {"Capture", &CPaxelWTR::put_Capture, kCapture, 1},
      {"PacketSecurity", &CPaxelWTR::put_PacketSecurity, kPacketSecurity, 1},
      {"StandardCD", &CPaxelWTR::put_StandardCD, kStandardCD, 1},
      {"UseEncrypt", &CPaxelWTR::put_UseEncrypt, kUseEncrypt, 1},
      {"ParamEncode", &CPaxelWTR::put_ParamEncode, kParamEncode, 1},
      {"MakeSessionKey", &CPaxelWTR::put_MakeSessionKey, kMakeSessionKey, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(((*tr).*c.put)(1), S_OK);
    EXPECT_EQ(Flag(c.get), c.afterOne);
    EXPECT_EQ(((*tr).*c.put)(VARIANT_TRUE), S_OK);
    EXPECT_EQ(Flag(c.get), VARIANT_TRUE);
    EXPECT_EQ(((*tr).*c.put)(VARIANT_FALSE), S_OK);
    EXPECT_EQ(Flag(c.get), VARIANT_FALSE);
  }

  for (LONG ignored : {0L, -5L}) {
    EXPECT_EQ(tr->put_TimeOut(ignored), S_OK);
    EXPECT_EQ(Text(kTimeOut), "120000");
  }
  EXPECT_EQ(tr->put_TimeOut(1), S_OK);
  EXPECT_EQ(Text(kTimeOut), "1");

  // SecurityID: a value that differs only in letter case is not taken.
  EXPECT_EQ(tr->put_SecurityID(Bstr(u"secMain").get()), S_OK);
  EXPECT_EQ(tr->put_SecurityID(Bstr(u"SECMAIN").get()), S_OK);
  EXPECT_EQ(Text(kSecurityID), "secMain");
  EXPECT_EQ(tr->put_SecurityID(Bstr(u"secOther").get()), S_OK);
  EXPECT_EQ(Text(kSecurityID), "secOther");

  // Texts that are only stored; a null text is the empty one.
  EXPECT_EQ(tr->put_Text(Bstr(u"label").get()), S_OK);
  EXPECT_EQ(tr->put_Name(nullptr), S_OK);
  EXPECT_EQ(Text(kText), "label");
  EXPECT_EQ(Text(kName), "");
  EXPECT_EQ(tr->put_UUIDKeyType(-3), S_OK);
  EXPECT_EQ(Text(kUUIDKeyType), "-3");
}

// The texts of a post make the control configured: Status 0, then 1.
TEST_F(PropertiesTest, TheTextsOfAPostMakeItConfigured) {
  using PutText = HRESULT (CPaxelWTR::*)(BSTR);
  for (PutText put : {&CPaxelWTR::put_Action, &CPaxelWTR::put_KeyName, &CPaxelWTR::put_KeyValue,
                      &CPaxelWTR::put_ServerIP, &CPaxelWTR::put_Parameters}) {
    auto fresh = Place(u"fresh");
    EXPECT_EQ(Status(fresh.get()), 0);
    EXPECT_EQ(((*fresh).*put)(Bstr(u"x").get()), S_OK);
    EXPECT_EQ(Status(fresh.get()), 1);
  }
  // Other properties do not.
  tr->put_SecurityID(Bstr(u"sec").get());
  tr->put_EncryptMethod(Bstr(u"SEED").get());
  tr->put_Protocol(50);
  EXPECT_EQ(Status(tr.get()), 0);
}

TEST_F(PropertiesTest, ServerIpLosesItsSchemeAndItsLastSlash) {
  struct Case {
    const char16_t* given;
    VARIANT_BOOL sslBefore;
    const char16_t* stored;
    VARIANT_BOOL ssl;
  } cases[] = {
      {u"HTTPS://host:8080/", VARIANT_FALSE, u"host:8080", VARIANT_TRUE},
      {u"HTTP://host/", VARIANT_TRUE, u"host", VARIANT_FALSE},
      {u"https://host/app/svc/", VARIANT_FALSE, u"host/app/svc", VARIANT_TRUE},
      {u"http://host/app//", VARIANT_TRUE, u"host/app/", VARIANT_FALSE},
      {u"host", VARIANT_TRUE, u"host", VARIANT_TRUE},
      {u"host/", VARIANT_FALSE, u"host/", VARIANT_FALSE},
      {u"httpgate", VARIANT_FALSE, u"httpgate", VARIANT_FALSE},
      {u"https://", VARIANT_FALSE, u"", VARIANT_TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.given));
    tr->put_SSLFlag(c.sslBefore);
    EXPECT_EQ(tr->put_ServerIP(Bstr(c.given).get()), S_OK);
    EXPECT_EQ(ServerIp(), c.stored);
    EXPECT_EQ(Ssl(), c.ssl);
  }
}

TEST_F(PropertiesTest, AnOverlongServerIpShowsTheSizeOverBoxAndKeepsTheOldValue) {
  tr->put_ServerIP(Bstr(u"host").get());
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  EXPECT_EQ(tr->put_ServerIP(Bstr(std::u16string(257, u'a')).get()), S_OK);
  EXPECT_EQ(tr->put_ServerIP(Bstr(std::u16string(256, u'b')).get()), S_OK);
  win::SetResponder(nullptr);
  ASSERT_EQ(responder->Asked().size(), 1u);
  EXPECT_EQ(responder->Asked()[0].caption, u"ServerIP SizeOver");
  EXPECT_EQ(responder->Asked()[0].text, u"ServerIP 길이가 256 이상이 될 수 없습니다.");
  EXPECT_EQ(ServerIp(), std::u16string(256, u'b'));
}

TEST_F(PropertiesTest, ProtocolAsksThePropertySinksFirst) {
  auto watcher = com::Make<PropertyWatcher>();
  watcher->allow = false;
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(tr->FindConnectionPoint(IID_IPropertyNotifySink, point.put()), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(static_cast<IPropertyNotifySink*>(watcher.get()), &cookie), S_OK);

  EXPECT_EQ(tr->put_Protocol(50), S_FALSE);  // refused
  EXPECT_EQ(Text(kProtocol), "0");
  watcher->allow = true;
  EXPECT_EQ(tr->put_Protocol(50), S_OK);
  EXPECT_EQ(tr->put_Protocol(50), S_OK);  // the same value: nobody is asked
  EXPECT_EQ(Text(kProtocol), "50");
  EXPECT_EQ(watcher->calls, (std::vector<std::string>{"request 16", "request 16", "changed 16"}));
  EXPECT_EQ(tr->IsDirty(), S_OK);

  // Frozen events: neither asked nor told.
  watcher->calls.clear();
  tr->FreezeEvents(TRUE);
  EXPECT_EQ(tr->put_Protocol(30), S_OK);
  tr->FreezeEvents(FALSE);
  EXPECT_TRUE(watcher->calls.empty());
  EXPECT_EQ(Text(kProtocol), "30");
  point->Unadvise(cookie);
}

TEST_F(PropertiesTest, VersionIsTheLibrarysFileVersion) {
  // The control of this program lives in the test program, whose file
  // carries no version: nothing is answered.
  BSTR none = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(tr->get_Version(&none), S_OK);
  EXPECT_EQ(none, nullptr);

  ASSERT_EQ(com::RegisterServerLibrary(ServerPath()), S_OK);
  ComPtr<ILogicalTr> served;
  ASSERT_EQ(com::CreateInstance(CLSID_QvLogicalTR, &served), S_OK);
  Bstr version;
  EXPECT_EQ(served->get_Version(&version), S_OK);
  EXPECT_TRUE(std::regex_match(U8(version.view()), std::regex("[0-9]+,[0-9]+,[0-9]+,[0-9]+"))) << U8(version.view());
  served = nullptr;
  EXPECT_EQ(com::UnregisterServerLibrary(ServerPath()), S_OK);
}

// The property bag keeps what was ever set away from its default, in its
// order, and never the properties outside the twelve.
TEST_F(PropertiesTest, ThePropertyBagSavesTheMarkedTwelveInTheirOrder) {
  tr->put_Action(Bstr(u"svc.do").get());
  tr->put_Action(Bstr(u"").get());  // marked once: still saved
  tr->put_Compress(VARIANT_TRUE);   // never saved
  tr->put_TimeOut(5000);            // never saved
  tr->put_ParamEncode(VARIANT_TRUE);
  tr->put_SSLFlag(VARIANT_TRUE);
  tr->put_MakeSessionKey(VARIANT_FALSE);
  tr->put_StatusResetType(0);  // the default: not marked
  tr->put_SendNullData(1);     // only -1 marks
  tr->put_Parameters(Bstr(u"a=1").get());
  tr->put_KeyValue(Bstr(u"Svc(I:a=ds1)").get());
  tr->put_Protocol(40);
  auto bag = com::Make<com::PropertyBag>();
  EXPECT_EQ(tr->Save(bag.get(), TRUE, FALSE), S_OK);
  std::vector<std::string> saved;
  for (const auto& [name, value] : bag->Entries())
    saved.push_back(U8(name) + "=" + U8(core::VariantToText(value)));
  EXPECT_EQ(saved, (std::vector<std::string>{"Action=", "KeyValue=Svc(I:a=ds1)", "Parameters=a=1", "SSLFlag=-1",
                                             "MakeSessionKey=0", "Protocol=40", "ParamEncode=-1"}));
  EXPECT_EQ(tr->Save(static_cast<IPropertyBag*>(nullptr), TRUE, FALSE), E_POINTER);
}

// PARAMs are read in map order through the put rules.
TEST_F(PropertiesTest, ParamsAreAssignedThroughThePutRules) {
  auto bag = com::Make<com::PropertyBag>();
  bag->Set(u"TimeOut", Variant(u"0"));
  bag->Set(u"ServerIP", Variant(u"https://host:8443/"));
  bag->Set(u"SSLFlag", Variant(u"0"));  // read after ServerIP: the flag falls again
  bag->Set(u"RUNTIMECHECK", Variant(u"-1"));
  bag->Set(u"Parameters", Variant(u"a=1"));
  EXPECT_EQ(tr->Load(bag.get(), nullptr), S_OK);
  EXPECT_EQ(Text(kTimeOut), "120000");
  EXPECT_EQ(Text(kServerIP), "host:8443");
  EXPECT_EQ(Text(kSSLFlag), "0");
  EXPECT_EQ(Text(kRunTimeCheck), "-1");
  EXPECT_EQ(Text(kParameters), "a=1");
  EXPECT_EQ(Text(kStatus), "1");
}

}  // namespace
}  // namespace folio::transaction::testing
