// Request bodies as a post builds them, byte for byte against the golden
// files in tests/data (request-<case>.bin; FOLIO_UPDATE_GOLDEN=1 rewrites
// them), with real data-set buffers; the control text in each of its
// forms through the control; the enciphered and compressed data parts
// undone by OpenSSL and zlib; and the security plug-in's part in it.
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "common/base64.h"
#include "common/seed_ecb.h"
#include "crypto_checks.h"
#include "rsa_test_keys.h"
#include "tr_fixture.h"

namespace folio::transaction::testing {
namespace {

const std::string kOpening = "--mellow77&quartzel&tavrel&pilgor&rondel&19981231\r\n";
const std::string kClosing = "--mellow77&quartzel&tavrel&pilgor&rondel&19981231--\r\n";
const std::string kFF = "\xFF";

std::string Buffer2(IDataSet* ds, LONG* rows = nullptr) {
  LONG size = 0, count = 0;
  LPSTR data = nullptr;
  EXPECT_EQ(ComPtr<IDataSet>(ds).As<IDataSetBuf>()->GetBuffer2(&size, &data, &count), S_OK);
  if (rows) *rows = count;
  std::string bytes = data ? std::string(data, static_cast<size_t>(size)) : std::string();
  CoTaskMemFree(data);
  return bytes;
}

std::string TextForm(IDataSet* ds) {
  LONG size = 0;
  LPSTR data = nullptr;
  EXPECT_EQ(ComPtr<IDataSet>(ds).As<IDataSetBuf>()->GetBuffer(&size, &data), S_OK);
  std::string text = data ? std::string(data, static_cast<size_t>(size)) : std::string();
  CoTaskMemFree(data);
  return text;
}

// The data of the part of that name in a body, by its length field.
std::string PartData(const std::string& body, const std::string& name, bool newer = true) {
  const std::string head = "name=\"" + name + "\"\r\n\r\n\xFF";
  const size_t at = body.find(head);
  if (at == std::string::npos) return "(no part " + name + ")";
  const size_t field = at + head.size();
  const size_t end = body.find('\xFF', field);
  long long length = std::stoll(body.substr(field, end - field));
  if (newer && length > 0) --length;
  return body.substr(end + 1, static_cast<size_t>(length));
}

void CompareWithGolden(const std::string& name, const std::string& body) {
  const std::string path = std::string(TRANSACTION_TEST_DATA) + "/request-" + name + ".bin";
  if (std::getenv("FOLIO_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << body;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << " is missing (FOLIO_UPDATE_GOLDEN=1 writes it)";
  std::ostringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(body, golden.str()) << name;
}

class RequestTest : public PageTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    master = DataSetWithRows({{1, u"Kim"}, {2, u"Lee"}});
    detail = DataSetWithRows({{10, u"pen"}});
    result = NewDataSet();
    empty = NewDataSet();
    ASSERT_EQ(result->SetDataHeader(Bstr(u"CODE:str(5)").get()), S_OK);
    ASSERT_EQ(empty->SetDataHeader(Bstr(u"ID:int").get()), S_OK);
    tr = Build({{u"object", u"dsMaster", master.get()},
                {u"object", u"dsDetail", detail.get()},
                {u"object", u"dsResult", result.get()},
                {u"object", u"dsEmpty", empty.get()}});
    dataSets = {{"dsMaster", master.get()}, {"dsDetail", detail.get()}, {"dsResult", result.get()},
                {"dsEmpty", empty.get()}};
  }

  // The newer request as a post builds it: the binding parsed, the control
  // part, each input gathered once, the data part and the closing.
  std::string NewerBody() {
    EXPECT_TRUE(tr->ParseKeyValue());
    tr->Request().Reset();
    for (CKeyValueInfo& entry : tr->Binding().entries) entry.Reset();
    if (!tr->AddControlPart()) return "(no control part)";
    for (CKeyValueInfo& entry : tr->Binding().entries) {
      if (entry.direction != kInput || !entry.clientDataSet || !dataSets.count(*entry.clientDataSet)) continue;
      if (tr->Binding().IsClientDone(kStored, *entry.clientDataSet)) {
        entry.state = kStored;
        continue;
      }
      LONG rows = 0;
      const std::string bytes = Buffer2(dataSets[*entry.clientDataSet], &rows);
      entry.StoreCopy(bytes.data(), static_cast<LONG>(bytes.size()), rows);
    }
    if (!tr->AddDataPart()) return "(no data part)";
    return tr->Request().Body();
  }

  void Configure(const char16_t* keyValue, const char16_t* parameters = u"") {
    tr->put_KeyName(Bstr(u"keys").get());
    tr->put_KeyValue(Bstr(keyValue).get());
    tr->put_Parameters(Bstr(parameters).get());
  }

  ComPtr<IDataSet> master, detail, result, empty;
  ComPtr<CPaxelWTR> tr;
  std::map<std::string, IDataSet*> dataSets;
};

const char16_t kOrders[] = u"Orders(I:master=dsMaster, I:detail=dsDetail, I:again=DSMASTER, O:result=dsResult)";

TEST_F(RequestTest, NewerBodiesByteForByte) {
  Configure(kOrders, u"year=2024");
  const std::string body = NewerBody();
  CompareWithGolden("newer", body);
  // What the golden file holds, part by part.
  const std::string control = std::string(core::Utf16ToUtf8(kOrders)) + "\r\nyear=2024";
  const std::string data = "E0000000010" + kFF + "0000000000" + kFF + "0000000002" + Buffer2(master.get()) +
                           Buffer2(detail.get());
  char field[16];
  std::snprintf(field, sizeof field, "%010zu", control.size() + 1);
  EXPECT_EQ(body.substr(0, 51 + 37 + 7 + 5 + 12 + control.size() + 2),
            kOpening + "Content-Disposition: form-data:name=\"control\"\r\n\r\n" + kFF + field + kFF + control +
                "\r\n");
  EXPECT_EQ(PartData(body, "dataset"), data);
  EXPECT_TRUE(body.ends_with(data + "\r\n" + kClosing));

  tr->put_StandardCD(VARIANT_TRUE);
  const std::string standard = NewerBody();
  CompareWithGolden("newer-standardcd", standard);
  EXPECT_NE(standard.find("Content-Disposition: form-data;name=\"control\""), std::string::npos);
  EXPECT_NE(standard.find("Content-Disposition: form-data;name=\"dataset\""), std::string::npos);
  EXPECT_EQ(standard.find("form-data:name="), std::string::npos);
}

TEST_F(RequestTest, ACompressedDataPartInflatesToThePlainOne) {
  Configure(kOrders);
  const std::string plain = PartData(NewerBody(), "dataset");
  tr->put_Compress(1);
  const std::string body = NewerBody();
  CompareWithGolden("compressdataset", body);
  const std::string compressed = PartData(body, "compressdataset");
  std::string inflated(plain.size() + 16, '\0');
  uLongf length = static_cast<uLongf>(inflated.size());
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &length,
                       reinterpret_cast<const Bytef*>(compressed.data()), static_cast<uLong>(compressed.size())),
            Z_OK);
  inflated.resize(length);
  EXPECT_EQ(inflated, plain);
}

// Inputs that stored nothing still send the 33-byte header; an output's
// data set is not sent, and "NULL" stands for no data set.
TEST_F(RequestTest, InputsWithoutBytesSendTheBareHeader) {
  Configure(u"Svc(I:a=dsNone,I:b=NULL,O:c=dsResult)");
  const std::string body = NewerBody();
  CompareWithGolden("no-data", body);
  EXPECT_EQ(PartData(body, "dataset"), "E0000000010" + kFF + "0000000000" + kFF + "0000000000");
}

TEST_F(RequestTest, OlderBodiesNameTheServicesAndSendTextForms) {
  Configure(u"Orders=dsMaster,Empty=dsEmpty");
  ASSERT_TRUE(tr->ParseKeyValue());
  tr->Request().Reset();
  ASSERT_TRUE(tr->AddServiceNamesPart());
  // One part per data set, as the gathering adds them: its text form, or no
  // data for a header without rows.
  const std::string masterText = TextForm(master.get());
  ASSERT_EQ(tr->Request().AddPart("Orders", masterText, false), 1);
  ASSERT_EQ(tr->Request().AddPart("Empty", nullptr, 0, false), 1);
  ASSERT_EQ(tr->Request().AddClosing(), 1);
  const std::string body = tr->Request().Body();
  CompareWithGolden("older", body);
  EXPECT_EQ(body, kOpening + "Content-Disposition: form-data:name=\"keys\"\r\n\r\n" + kFF + "12" + kFF +
                      "Orders,Empty\r\n" + kOpening + "Content-Disposition: form-data:name=\"Orders\"\r\n\r\n" + kFF +
                      std::to_string(masterText.size()) + kFF + masterText + "\r\n" + kOpening +
                      "Content-Disposition: form-data:name=\"Empty\"\r\n\r\n" + kFF + "0" + kFF + "\r\n" + kClosing);
}

TEST_F(RequestTest, UseEncryptSendsTheKeyAndASeedEncipheredPart) {
  Configure(kOrders, u"year=2024,dept=7");
  tr->put_UseEncrypt(VARIANT_TRUE);
  tr->put_RSAPK(Bstr(core::Utf8ToUtf16(common::test::kPublic2048)).get());
  tr->PrepareSessionKey();
  const std::string key = tr->SessionKey();
  ASSERT_EQ(key.size(), 16u);
  const std::string body = NewerBody();
  const std::string control = PartData(body, "control");
  const std::string head = core::Utf16ToUtf8(kOrders) + "\r\nyear = 2024, dept = 7, Algorithm = SEED, SessionKey = ";
  ASSERT_TRUE(control.starts_with(head)) << control;
  const std::string enciphered = control.substr(head.size());
  EXPECT_EQ(enciphered.size(), 344u);
  EXPECT_EQ(common::test::PrivateDecrypt(common::test::kPrivate2048, common::Base64Decode(enciphered).bytes), key);

  // The data part: OpenSSL's SEED-ECB under the session key, then Base64.
  const std::string part = PartData(body, "encryptdataset");
  const common::SeedKey seedKey = common::SeedKeyFromSessionKey(key);
  BYTE raw[16];
  std::copy(seedKey.begin(), seedKey.end(), raw);
  auto plain = common::test::OpenSslSeedEcb(false, raw, std::vector<BYTE>(part.begin(), part.end()));
  ASSERT_TRUE(plain) << "OpenSSL's legacy provider and its SEED-ECB are needed";
  const std::vector<BYTE> decoded = common::Base64Decode(std::span<const BYTE>(*plain)).bytes;
  EXPECT_EQ(std::string(decoded.begin(), decoded.end()), "E0000000010" + kFF + "0000000000" + kFF + "0000000002" +
                                                             Buffer2(master.get()) + Buffer2(detail.get()));

  // Without parameters: the empty line before the algorithm.
  tr->put_Parameters(Bstr(u"").get());
  const std::string bare = PartData(NewerBody(), "control");
  EXPECT_TRUE(bare.starts_with(core::Utf16ToUtf8(kOrders) + "\r\n\r\nAlgorithm = SEED, SessionKey = ")) << bare;
  // Parameters that cannot be written: 51010.
  tr->put_Parameters(Bstr(u"a=1=2").get());
  EXPECT_EQ(NewerBody(), "(no control part)");
  EXPECT_EQ(ErrorCode(tr.get()), 51010);
}

class PluginRequestTest : public RequestTest {
 protected:
  void SetUp() override {
    PageTest::SetUp();
    plugin = NewPlugin(u"guard");
    master = DataSetWithRows({{1, u"Kim"}});
    tr = Build({{u"object", u"Guard", plugin.get()}, {u"object", u"dsMaster", master.get()}});
    dataSets = {{"dsMaster", master.get()}};
    Configure(u"Svc(I:a=dsMaster)", u"a=1");
    tr->put_SecurityID(Bstr(u"GUARD").get());
    tr->put_PacketSecurity(VARIANT_TRUE);
  }
  ComPtr<IQvSecurityTestPlugin> plugin;
};

TEST_F(PluginRequestTest, AReadyPluginNamesItsAlgorithmAndKeyAndEnciphersThePart) {
  tr->PreparePlugin();
  EXPECT_TRUE(Boxes().empty());
  const std::string body = NewerBody();
  EXPECT_EQ(PartData(body, "control"), "Svc(I:a=dsMaster)\r\na=1, Algorithm=HEX, SessionKey=KEY1");
  const std::string part = PartData(body, "encryptdataset");
  ASSERT_NE(part, "(no part encryptdataset)");
  // The plug-in's text of the Base64 of the plain part, compressed.
  std::string inflated(1 << 16, '\0');
  uLongf length = static_cast<uLongf>(inflated.size());
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &length,
                       reinterpret_cast<const Bytef*>(part.data()), static_cast<uLong>(part.size())),
            Z_OK);
  EXPECT_TRUE(inflated.starts_with("HEX:")) << inflated.substr(0, 20);

  // ParamEncode: each value enciphered by the plug-in.
  tr->put_ParamEncode(VARIANT_TRUE);
  const std::string encoded = PartData(NewerBody(), "control");
  EXPECT_TRUE(encoded.starts_with("Svc(I:a=dsMaster)\r\na=HEX:")) << encoded;
  EXPECT_NE(encoded.find(", Algorithm=HEX, SessionKey=KEY2"), std::string::npos) << encoded;
}

// MakeSessionKey FALSE: the current key, which a plug-in without one
// answers E_NOTIMPL for: neither algorithm nor key.
TEST_F(PluginRequestTest, APluginWithoutACurrentKeyLeavesBothOut) {
  tr->put_MakeSessionKey(VARIANT_FALSE);
  tr->PreparePlugin();
  EXPECT_EQ(PartData(NewerBody(), "control"), "Svc(I:a=dsMaster)\r\na=1");
}

TEST_F(PluginRequestTest, AMissingOrUnreadyPluginIsSaidAndItsPartFails) {
  tr->put_SecurityID(Bstr(u"nobody").get());
  tr->PreparePlugin();
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"PaxelTR: Failed to init PaxelSecurity!"}));
  EXPECT_EQ(NewerBody(), "(no data part)");
  EXPECT_EQ(ErrorCode(tr.get()), 51020);
  EXPECT_EQ(ErrorMsg(tr.get()), u"[TRNS-51020] 데이터를 암호화할 수 없습니다.");

  tr->put_SecurityID(Bstr(u"guard").get());
  plugin->put_ReadyAnswer(0);
  tr->PreparePlugin();
  EXPECT_EQ(Boxes().size(), 2u);
}

}  // namespace
}  // namespace folio::transaction::testing
