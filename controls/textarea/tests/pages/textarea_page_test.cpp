// The text area on real pages run by `folio run`: a source beside the page
// downloads into it, a source of another host is refused (also when a
// redirection leads there), and typing changes Modified.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/url_zone.h"
#include "net_testserver/test_server.h"
#include "program_page_test.h"

namespace folio::textarea::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::ParamTag;
using folio::host::testing::WriteFile;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

constexpr const char* kClsid = "2F5DF8D9-F63C-460E-B5CB-399E816B0274";

std::string Area(const std::string& params) {
  return "<object id=\"t\" classid=\"clsid:" + std::string(kClsid) +
         "\" style=\"position:absolute; left:10px; top:10px\" width=\"300\" height=\"100\">" + params + "</object>\n"
         "<script for=\"t\" event=\"OnDownCompleted(n)\">alert('completed ' + n);</script>\n"
         "<script for=\"t\" event=\"OnLoadCompleted()\">alert('loaded [' + t.Text + ']');</script>\n"
         "<script for=\"t\" event=\"OnDownFailed()\">alert('failed ' + t.ErrorCode);</script>\n";
}

class TextAreaPageTest : public folio::host::testing::ProgramPageTest {
 protected:
  TextAreaPageTest() : ProgramPageTest({FOLIO_SERVER_QvTextArea}) {}
};

TEST_F(TextAreaPageTest, ASourceBesideThePageFillsTheArea) {
  WriteFile(home.dir(), "note.txt", "abc");
  // A PARAM's source is downloaded as the window is made (its events reach
  // the handlers written after the OBJECT); a script's when it is set.
  const std::string page = "<html><body>\n" + Area(ParamTag("Src", "note.txt")) +
                           "<script>alert(t.Modified + ' ' + t.Text);\n"
                           "t.Text = ''; t.Src = 'note.txt';</script>\n</body></html>\n";
  const std::string input = "click 50 50\ntype x\nscript alert(t.Modified + ' ' + t.Text.length)\n";
  Finished run = Folio({"run", WriteFile(home.dir(), "page.html", page), "--timeout", "60", "--input",
                        WriteFile(home.dir(), "input.txt", input)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "completed 4\nloaded [abc]\nfalse abc\ncompleted 4\nloaded [abc]\ntrue 4\n");
}

TEST_F(TextAreaPageTest, AnotherHostsTextIsRefusedEvenAfterARedirection) {
  TestServer server;
  const std::string other = "http://localhost:" + std::to_string(server.Port());
  server.Answer("/same.txt", Reply::Text("same host"));
  server.Answer("/jump", Reply::Redirect(302, other + "/same.txt"));
  server.Answer("/page.html",
                Reply::Text("<html><body>\n" + Area("") +
                                "<script>\n"
                                "t.Src = '/same.txt';\n"
                                "t.Src = '" + other + "/same.txt';\n"
                                "t.Src = '/jump';\n"
                                "</script>\n</body></html>\n",
                            "text/html"));
  Finished run = Folio({"run", server.Url("/page.html"), "--timeout", "60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "completed 10\nloaded [same host]\n"
            "completed 0\nfailed 0\nfailed 50055\n"
            "completed 0\nfailed 50055\nfailed 50055\n");
}

// A page of the internet names a file of this machine: the cross-domain
// rule could never let the page have it, and it is not even read (no
// download starts: the path fails at once).
TEST_F(TextAreaPageTest, AFileOfThisMachineIsNotReadForAnInternetPage) {
  ASSERT_EQ(net::SetZoneMapping(URLZONE_INTERNET, u"http://127.0.0.1", SZM_CREATE), S_OK);
  const std::string secret = WriteFile(home.dir(), "secret.txt", "local secret");
  TestServer server;
  server.Answer("/page.html", Reply::Text("<html><body>\n" + Area("") +
                                              "<script>\n"
                                              "t.Src = 'file://" + secret + "';\n"
                                              "</script>\n</body></html>\n",
                                          "text/html"));
  Finished run = Folio({"run", server.Url("/page.html"), "--timeout", "60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "failed 50055\n") << run.err;
}

}  // namespace
}  // namespace folio::textarea::testing
