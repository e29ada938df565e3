// A screen document on the host's own download path, in one process: the
// table loaded by a manager, the filter registered for the process, and the
// page host's page machinery opening a document whose address carries this
// thread's marker. What the page's DOM holds is the translated page.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "com/apartment.h"
#include "com/class_factory.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "dochost/filter/folio_filter.h"
#include "dochost/frames/env_manager.h"
#include "net_testserver/test_server.h"
#include "page_run.h"
#include "test_support.h"

using namespace folio::dochost;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

namespace {

std::string Golden(const std::string& name) {
  std::ifstream in(std::string(DOCHOST_GOLDEN_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(FilterOnTheHostsPath, AMarkedDocumentBecomesThePageTheHostBuilds) {
  folio::com::testing::TempHome home;
  folio::com::testing::StaThread apartment;
  folio::core::SetSystemAnsiCodePage(949);
  CEnvManager manager;
  ASSERT_EQ(manager.Initialize(reinterpret_cast<HWND>(0x1234), nullptr), ENV_TOP_WINDOW);
  ASSERT_EQ(manager.LoadTable(nullptr, u""), 0);
  folio::com::ComPtr<IInternetSession> session;
  ASSERT_EQ(CoInternetGetSession(0, session.put(), 0), S_OK);
  auto factory = folio::com::Make<folio::com::ClassFactory<CFolioFilter>>();
  ASSERT_EQ(session->RegisterMimeFilter(factory.get(), CLSID_FolioFilter, kFolioXmlType), S_OK);

  // The golden grid document, and a script of its own that reads the DOM
  // the translated page made.
  std::string document = Golden("grid.fol");
  document.insert(document.rfind("</folio>"),
                  "<script language=\"JScript\">\n"
                  "var o = document.getElementsByTagName('object').item(0);\n"
                  "alert(o.id + ' ' + o.classid);\n"
                  "var p = document.getElementsByTagName('param');\n"
                  "for (var i = 0; p.length > i; i++) alert(p.item(i).getAttribute('name') + '=' + "
                  "p.item(i).getAttribute('value'));\n"
                  "</script>\n");
  TestServer server;
  server.Answer("/app/grid.fol", Reply::Text(document, "application/x-folios-xml"));

  folio::host::RunOptions options;
  options.target = folio::core::Utf16ToUtf8(folio::core::Utf8ToUtf16(server.Url("/app/grid.fol?")) +
                                            ThreadMarker(GetCurrentThreadId()));
  std::ostringstream out, err;
  int exitCode = -1;
  {
    folio::host::PageRun page(options, out, err);
    exitCode = page.Run();
  }
  session->UnregisterMimeFilter(factory.get(), kFolioXmlType);
  EXPECT_EQ(exitCode, 0) << err.str();
  EXPECT_EQ(out.str(),
            "grid1 clsid:EA8B6EE6-3DD8-4534-B4BB-27148CF0042B\n"
            "dataid=ds\n"
            "format=<C> id='CODE' name='Code' width='80' </C> <FC> id='AMT' name='Amount' </FC> \n"
            "viewheader=true\n");
}
