// XML import and export of a data set on a page run by `folio run`: the
// page and its documents served by the loopback test server, relative URLs
// resolved against the page.
#include <gtest/gtest.h>

#include "folio_process.h"
#include "net_testserver/test_server.h"

namespace folio::dataset::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::ReadFile;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

constexpr char kDataSet[] = "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\"></object>\n";

std::string Table(int rows) {
  std::string text = "<?xml version=\"1.0\"?>\n<Dataset><Columns><Column Name=\"code\" Size=\"8\"/>"
                     "<Column Name=\"n\" Type=\"int\"/></Columns><Rows>\n";
  for (int i = 1; i <= rows; ++i)
    text += "<Row><Data>c" + std::to_string(i) + "</Data><Data>" + std::to_string(i) + "</Data></Row>\n";
  return text + "</Rows></Dataset>\n";
}

// Handlers that tell what the data set says.
std::string Handlers() {
  return "<script for=\"ds\" event=\"OnLoadStarted()\">alert('started');</script>\n"
         "<script for=\"ds\" event=\"OnLayoutChanged(n)\">alert('layout ' + n);</script>\n"
         "<script for=\"ds\" event=\"OnLoadProcess(n)\">alert('progress ' + n);</script>\n"
         "<script for=\"ds\" event=\"OnLoadError()\">alert('error ' + ds.ErrorCode);</script>\n";
}

class XmlPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Finished registered = Folio({"regsvr", FOLIO_SERVER_QvDataSet});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }
  Finished RunPage(const std::string& body, std::vector<std::string> options = {}) {
    server.Answer("/app/page.html", Reply::Text("<html><body>\n" + std::string(kDataSet) + Handlers() + body +
                                                    "</body></html>",
                                                "text/html"));
    std::vector<std::string> args = {"run", server.Url("/app/page.html"), "--timeout", "60"};
    args.insert(args.end(), options.begin(), options.end());
    return Folio(args);
  }

  TempHome home;
  TestServer server;
};

TEST_F(XmlPageTest, APageImportsADocumentOfItsServerWithProgress) {
  server.Answer("/app/data/list.xml", Reply::Text(Table(1100), "text/xml"));
  const std::string out = home.dir() + "/out.xml";
  Finished run = RunPage(
      "<script for=\"ds\" event=\"OnLoadCompleted(n)\">\n"
      "  alert('completed ' + n + ' status ' + ds.Status);\n"
      "  alert(ds.ExportData(1099, 5, false).replace(/\\r\\n/g, '|'));\n"
      "  ds.Do('ExportXML', '" + out + "');\n"
      "</script>\n"
      "<script>ds.Do('ImportXML', 'data/list.xml, , 500'); alert('asked');</script>\n",
      {"--answer", "ok"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // A page of a site writes where its user confirms: the dialog proposed the page's path.
  EXPECT_NE(run.err.find("folio: dialog: Save As: " + out + "\nfolio: answered ok\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.out,
            "layout 0\nstarted\nasked\nlayout 2\nprogress 500\nprogress 1000\ncompleted 1100 status 4\n"
            "\"c1099\",1099|\"c1100\",1100|\n");
  const std::string written = ReadFile(out);
  EXPECT_TRUE(written.starts_with("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Dataset><Columns><Column "
                                  "Name=\"code\" Type=\"string\" Size=\"8\"/>"))
      << written.substr(0, 200);
  EXPECT_NE(written.find("<Row><Data>c1100</Data><Data>1100</Data></Row></Rows></Dataset>\r\n"), std::string::npos);
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[1].path, "/app/data/list.xml");
}

TEST_F(XmlPageTest, FailuresReachThePage) {
  server.Answer("/app/nocolumns.xml", Reply::Text("<Dataset><Rows/></Dataset>", "text/xml"));
  server.Answer("/app/broken.xml", Reply::Text("<Dataset><Columns></Dataset>", "text/xml"));
  Finished run = RunPage(
      "<script>\n"
      "var next = ['broken.xml', 'missing.xml'];\n"
      "function again() { if (next.length) ds.Do('ImportXML', next.shift()); }\n"
      "</script>\n"
      "<script for=\"ds\" event=\"OnLoadError()\">again();</script>\n"
      "<script>ds.Do('ImportXML', 'nocolumns.xml');</script>\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Each import starts by clearing the data set (OnLayoutChanged with 0).
  EXPECT_EQ(run.out,
            "layout 0\nstarted\nerror 54004\nlayout 0\nstarted\nerror 54000\nlayout 0\nstarted\nerror 54000\n");
}

TEST_F(XmlPageTest, AClosingPageStopsTheImport) {
  server.Answer("/app/big.xml", Reply::Text(Table(30000), "text/xml"));
  Finished run = RunPage(
      "<script for=\"ds\" event=\"OnLayoutChanged(n)\">if (n > 0) window.close();</script>\n"
      "<script for=\"ds\" event=\"OnLoadCompleted(n)\">alert('completed ' + n);</script>\n"
      "<script>ds.Do('ImportXML', 'big.xml,,500');</script>\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "layout 0\nstarted\nlayout 2\n");
}

}  // namespace
}  // namespace folio::dataset::testing
