// GridToHtml on the grid object: nothing without a data set; a page whose
// address is unknown gets the Save As dialog even for a given name; the
// file holds the grid's rows and items; the grid let go right after.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mgrid_page_fixture.h"
#include "shell/process.h"
#include "win/responder.h"

namespace folio::mgrid {
namespace {

class MGridExportTest : public MGridPageFixture {
 protected:
  void SetUp() override {
    MGridPageFixture::SetUp();
    win::SetResponder(responder);
    previous = shell::SetShellLauncher([this](const shell::ShellRequest& request) {
      launched.push_back(request.parameters);
      return 42;
    });
  }
  void TearDown() override {
    shell::SetShellLauncher(previous);
    win::SetResponder(nullptr);
    MGridPageFixture::TearDown();
  }
  std::shared_ptr<win::ScriptedResponder> responder =
      std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  shell::ShellLauncher previous;
  std::vector<std::u16string> launched;
};

TEST_F(MGridExportTest, WritesTheGridAndLetsItGo) {
  const std::string path = m_home.dir() + "/grid.htm";
  // No data set: nothing at all.
  EXPECT_EQ(grid->GridToHtml(core::Bstr(core::Utf8ToUtf16(path)).get(), 0), S_OK);
  EXPECT_TRUE(responder->Asked().empty());
  EXPECT_FALSE(std::filesystem::exists(path));

  for (int row = 1; row <= 30; ++row) {
    ds->AddRow();
    ds->put_ColumnString(row, 1, core::Bstr(u"v" + core::Utf8ToUtf16(std::to_string(row))).get());
  }
  grid->put_ColumnInfo(core::Bstr(u"<L><COLUMN id=\"A\" referencecolumnid=\"A\"><HEADER left=\"0\" right=\"50\" "
                                  u"top=\"0\" bottom=\"20\"/><VIEW left=\"0\" right=\"50\" top=\"0\" bottom=\"20\"/>"
                                  u"</COLUMN></L>")
                            .get());
  ASSERT_TRUE(MakeWindow());
  grid->put_DataID(core::Bstr(u"ds").get());
  com::PumpMessages();
  EXPECT_EQ(grid->ExportFooter(1, Variant(u"value:bottom")), S_OK);
  ASSERT_EQ(grid->Rows().Tree().NodeCount(), 30);
  responder->Push(IDOK);  // the Save As dialog: the page's address is not known
  EXPECT_EQ(grid->GridToHtml(core::Bstr(core::Utf8ToUtf16(path)).get(), 0), S_OK);
  grid->Close(OLECLOSE_NOSAVE);
  grid->SetClientSite(nullptr);
  grid = nullptr;

  ASSERT_EQ(responder->Asked().size(), 1u);
  EXPECT_EQ(responder->Asked()[0].caption, u"Save As");
  std::ifstream in(path, std::ios::binary);
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_NE(file.str().find("      v30\r\n"), std::string::npos) << file.str();
  EXPECT_NE(file.str().find("      bottom\r\n"), std::string::npos);
  EXPECT_EQ(launched, (std::vector<std::u16string>{u"\"" + core::Utf8ToUtf16(path) + u"\""}));
}

}  // namespace
}  // namespace folio::mgrid
