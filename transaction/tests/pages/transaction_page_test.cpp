// The transaction on real pages run by `folio run`: created from its OBJECT
// tag with PARAMs, answering its properties to the page's script in every
// page language, refusing an overlong ServerIP with its box, and the dumps
// of a page that may not write files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/wtext.h"
#include "net/url_zone.h"
#include "net_testserver/test_server.h"
#include "program_page_test.h"

namespace folio::transaction::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::Lines;
using folio::host::testing::ParamTag;
using folio::host::testing::WriteFile;
using Texts = std::vector<std::string>;

constexpr const char* kClsid = "78E24950-4295-43D8-9B1A-1F41CD7130E5";

std::string TransactionTag(const std::string& id, const std::string& params = "") {
  return folio::host::testing::ObjectTag(id, kClsid, params);
}

class TransactionPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  TransactionPageTest() : ProgramPageTest({FOLIO_SERVER_QvLogicalTR}) {}
  // Writes the page (UTF-8 here) in its code page and runs it.
  Finished RunPage(const std::string& name, const std::string& utf8, UINT codePage) {
    const std::string bytes = core::ToNarrow(core::Utf8ToUtf16(utf8), codePage);
    return Folio({"run", WriteFile(home.dir(), name, bytes), "--timeout", "60"});
  }
};

TEST_F(TransactionPageTest, PropertiesParamsAndCommandsInEveryPageLanguage) {
  for (auto [charset, codePage] : {std::pair{"windows-1252", 1252u}, {"euc-kr", 949u}, {"shift_jis", 932u}}) {
    SCOPED_TRACE(charset);
    const std::string page =
        std::string("<html><head><meta charset=\"") + charset + "\"></head><body>\n" + TransactionTag("plain") +
        TransactionTag("given", ParamTag("TimeOut", "0") + ParamTag("ServerIP", "HTTPS://host:8080/") +
                                    ParamTag("KeyName", "paxel_dataid4") + ParamTag("KeyValue", "Svc(I:a=ds1)") +
                                    ParamTag("SyncLoad", "0") + ParamTag("StatusResetType", "1") +
                                    ParamTag("RUNTIMECHECK", "-1") + ParamTag("UUIDKeyType", "2")) +
        "<script>\n"
        "var p = plain;\n"
        "alert('defaults ' + [p.SyncLoad, p.Capture, p.MakeSessionKey, p.TimeOut, p.UUIDKeyType, p.Status,\n"
        "  p.StatusDetail, p.SSLFlag, p.SendNullData, p.Compress, p.UseEncrypt, p.RunTimeCheck,\n"
        "  '[' + p.Action + p.KeyName + p.KeyValue + p.ServerIP + p.Parameters + p.ErrorMsg + ']', p.ErrorCode].join(' '));\n"
        "alert('params ' + [given.TimeOut, given.ServerIP, given.SSLFlag, given.KeyName, given.KeyValue,\n"
        "  given.SyncLoad, given.StatusResetType, given.RunTimeCheck, given.UUIDKeyType, given.Status].join(' '));\n"
        "p.TimeOut = -1; p.SSLFlag = true;\n"
        "p.ServerIP = 'http://host/app/svc/';\n"
        "alert('path ' + p.ServerIP + ' ' + p.SSLFlag + ' ' + p.Status);\n"
        "p.ServerIP = 'bare'; alert('bare ' + p.ServerIP + ' ' + p.SSLFlag + ' ' + p.TimeOut);\n"
        "alert('version ' + /^\\d+,\\d+,\\d+,\\d+$/.test(p.Version));\n"
        "p.ExtProp('SaveData') = 'T';\n"
        "alert('ext ' + p.ExtProp('SaveData') + ' ' + p.ExtProp('UseActionBlank') + ' [' + p.ExtProp('none') + ']');\n"
        "p.Do('DbgSaveData', 'send^true^dump.bin'); p.Do('Nothing');\n"
        "p.ServerIP = new Array(258).join('s');\n"
        "alert('kept ' + p.ServerIP);\n"
        "</script></body></html>\n";
    Finished run = RunPage(std::string("page") + std::to_string(codePage) + ".html", page, codePage);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out),
              (Texts{"defaults true true true 120000 1 0 0 false false false false false [] 0",
                     "params 120000 host:8080 true paxel_dataid4 Svc(I:a=ds1) false 1 true 2 1",
                     "path host/app/svc false 1", "bare bare false 120000", "version true", "ext T F []",
                     "kept bare"}))
        << run.err;
    EXPECT_NE(run.err.find("message box: ServerIP SizeOver: ServerIP 길이가 256 이상이 될 수 없습니다.\n"),
              std::string::npos)
        << run.err;
  }
}

// A page of the internet zone turns no dump of the transaction on: the
// person is told why, and nothing is written in the temporary folder.
TEST_F(TransactionPageTest, AnInternetPageWritesNoDump) {
  net::testing::TestServer server;
  const std::string page = "<html><body>\n" + TransactionTag("tr") +
                           "<script>\n"
                           "tr.Do('DbgSaveData', 'receive^true^evil.so');\n"
                           "tr.Do('DbgSaveData', 'send^true^evil.so');\n"
                           "alert('asked');\n"
                           "</script></body></html>\n";
  server.Answer("/app/page.html", net::testing::Reply::Text(page, "text/html; charset=utf-8"));
  // The loopback server's site in the internet zone, as any site is.
  ASSERT_EQ(S_OK, net::SetZoneMapping(URLZONE_INTERNET, u"http://127.0.0.1", SZM_CREATE));
  const std::string temporary = home.dir() + "/tmp";
  std::filesystem::create_directory(temporary);
  const Finished run = folio::host::testing::RunProgram(
      FOLIO_PROGRAM, {"run", server.Url("/app/page.html"), "--timeout", "60"}, home.dir(), {}, {"TMPDIR=" + temporary});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "asked\n");
  EXPECT_NE(run.err.find("message box: PaxelTR: DbgSaveData: a page of this zone may not write files on this "
                         "computer"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
}

}  // namespace
}  // namespace folio::transaction::testing
