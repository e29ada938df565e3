// The document host's objects on real pages run by `folio run`: the
// resource handler and the style-sheet object created from OBJECT tags of a
// page, called by the page's script.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "com/registry.h"
#include "core/wtext.h"
#include "dochost/translate/translate_buffer.h"
#include "folio_process.h"
#include "map_table_test.h"

namespace folio::dochost::testing {
namespace {

using folio::host::testing::Finished;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::host::testing::WriteFile;
using folio::host::testing::ReadFile;

class DocumentHostPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Finished registered = Folio({"regsvr", FOLIO_SERVER_Quillon});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }

  // The page the built-in table makes of a screen document at `url`.
  static std::string Translate(const std::string& document, const std::u16string& url) {
    ParsedTable table;
    ParseTable(ReadFile(DOCHOST_BUILTIN_TABLE), table);
    EXPECT_FALSE(table.failed);
    CTranslateBuffer buffer;
    buffer.Init(&table.tree(), nullptr, url.c_str());
    EXPECT_EQ(buffer.Feed(document.data(), static_cast<int>(document.size())), 1);
    EXPECT_EQ(buffer.FeedFinal(), 1);
    std::string page;
    char piece[4096];
    while (buffer.HasOutput()) page.append(piece, static_cast<size_t>(buffer.ReadOutput(piece, sizeof piece)));
    buffer.Finish();
    return page;
  }

  TempHome home;
};

// Registering the library names its MIME filter for both kinds of screen
// document.
TEST_F(DocumentHostPageTest, RegistrationNamesTheFilterForBothDocumentTypes) {
  for (const auto& [type, description] : {std::pair{u"application/x-folios-xml", u"Folio MIME Filter"},
                                          std::pair{u"application/x-folios-deflate", u"Folio FCD MIME Filter"}}) {
    const std::u16string key = u"PROTOCOLS\\Filter\\" + std::u16string(type);
    std::u16string value;
    EXPECT_EQ(folio::com::RegGetString(HKEY_CLASSES_ROOT, key, u"", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, description);
    EXPECT_EQ(folio::com::RegGetString(HKEY_CLASSES_ROOT, key, u"CLSID", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, u"{16F165FF-E9B6-496C-AD6D-039418EA3420}");
  }
  Finished unregistered = Folio({"regsvr", "-u", FOLIO_SERVER_Quillon});
  ASSERT_EQ(unregistered.exitCode, 0) << unregistered.err;
  std::u16string value;
  EXPECT_EQ(folio::com::RegGetString(HKEY_CLASSES_ROOT, u"PROTOCOLS\\Filter\\application/x-folios-xml", u"CLSID", &value),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(DocumentHostPageTest, ResourcesAndStyleSheetsServeThePagesScript) {
  const std::string page =
      "<html><body>\n"
      "<object id=\"res\" classid=\"clsid:7150732E-4520-4FB6-A33A-2B253E1B5CE2\"></object>\n"
      "<object id=\"vss\" classid=\"clsid:A577585E-F674-4983-9476-E0750D1F3DF0\"></object>\n"
      "<script>\n"
      "res.CreateResource(100);\n"
      "res.Insert(\"k\", \"a<b&\\\"c\", true);\n"
      "alert(res.Resource(\"k\"));\n"
      "alert(res.Count);\n"
      "vss.ImportVStyleString(\"\", \"#a { color: blue } grid { color: red }\");\n"
      "vss.SelectVStyle(\"grid\", \"a\", \"\");\n"
      "alert(vss.GetStyleDataString(\":\", \";\"));\n"
      "alert(vss.CollectStyleData());\n"
      "window.close();\n"
      "</script>\n"
      "</body></html>\n";
  Finished run = Folio({"run", WriteFile(home.dir(), "page.html", page), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "a&lt;b&amp;&quot;c\n1\ncolor:blue;\n1\n");
}

// The data-set golden page, translated as the document host does it, run
// by the page host: the data set is made from the OBJECT tag the table
// wrote, with its PARAMs (the property's dataid over the style sheet's),
// and the page's own script, translated with it, reads them.
TEST_F(DocumentHostPageTest, TheDataSetGoldenPageRunsWithItsParams) {
  ASSERT_EQ(Folio({"regsvr", FOLIO_SERVER_QvDataSet}).exitCode, 0);
  const std::string page =
      Translate(ReadFile(std::string(DOCHOST_GOLDEN_DIR) + "/dataset.fol"), u"file:///golden/dataset.fol");
  ASSERT_EQ(page, ReadFile(std::string(DOCHOST_GOLDEN_DIR) + "/dataset.html"));

  Finished run = Folio({"run", WriteFile(home.dir(), "dataset.html", page), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The data set keeps its address with the client's mark added as a query.
  EXPECT_EQ(run.out.substr(0, run.out.find_first_of("?\n")), "prop.csv") << run.out;
  EXPECT_EQ(run.out.substr(run.out.find('\n') + 1), "5000\nfalse\n");
}

// A screen document translated through the built-in table, run by the
// page host: the table's closing script makes the document's onload block
// for "folio" the window's folio_onload and its onload, which runs once
// the page is complete.
TEST_F(DocumentHostPageTest, TheTablesClosingScriptRunsTheDocumentsOnloadBlock) {
  const std::string document =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<folio>\n"
      "<script language=\"JScript\">var __Folios_Attach__Onload__ = true; var state = 'read';</script>\n"
      "<events><event for=\"folio\" event=\"onload\">alert('folio_onload: ' + state + ' ' + "
      "(window.onload == window.folio_onload) + ' ' + document.readyState);</event></events>\n"
      "</folio>\n";
  const std::string page = Translate(document, u"file:///screens/onload.fol");
  ASSERT_NE(page.find("window.folio_onload = new Function(scripts[i].text);"), std::string::npos) << page;

  Finished run = Folio({"run", WriteFile(home.dir(), "onload.html", page), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "folio_onload: read true complete\n");
}

// A tool's page exports a screen document with the export object; the
// exported page, run in its turn, makes the data set from the OBJECT tag
// the table wrote, and the document's own script reads the PARAM.
TEST_F(DocumentHostPageTest, AnExportedDocumentRunsAsItsPage) {
  ASSERT_EQ(Folio({"regsvr", FOLIO_SERVER_QvDataSet}).exitCode, 0);
  const std::string document = WriteFile(home.dir(), "orders.fol",
                                         "<folio><model><qvdataset id=\"ds\"><property sortexpr=\"name desc\"/>"
                                         "</qvdataset></model>\n"
                                         "<script language=\"JScript\">alert('sort ' + ds.SortExpr);</script></folio>");
  const std::string exported = home.dir() + "/orders.html";
  const std::string tool =
      "<html><body>\n"
      "<object id=\"x\" classid=\"clsid:D6F67F74-966C-49A2-82D7-E6DB5E392A36\"></object>\n"
      "<script>\n"
      "alert(x.TrmExportFile('" + document + "', '" + exported + "', 'utf8'));\n"
      "alert(x.GetErrorMsg());\n"
      "window.close();\n"
      "</script></body></html>\n";
  Finished run = Folio({"run", WriteFile(home.dir(), "tool.html", tool), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "undefined\nOk\n");
  const std::string page = ReadFile(exported);
  ASSERT_EQ(page.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_NE(page.find("<param name=\"sortexpr\" value=\"name desc\">"), std::string::npos) << page;

  Finished shown = Folio({"run", exported, "--timeout", "60"});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(shown.out, "sort name desc\n");
}

// A tool's page asks for files that are not there: the export answers with
// its error text, compressing and uncompressing go on, no target is made
// from a missing source, and nobody is asked anything.
TEST_F(DocumentHostPageTest, ToolsGoOnPastFilesThatCannotBeHad) {
  const std::string dir = home.dir() + "/";
  WriteFile(home.dir(), "doc.fol", "<folio></folio>");
  const std::string tool =
      "<html><body>\n"
      "<object id=\"x\" classid=\"clsid:D6F67F74-966C-49A2-82D7-E6DB5E392A36\"></object>\n"
      "<object id=\"filter\" classid=\"clsid:16F165FF-E9B6-496C-AD6D-039418EA3420\"></object>\n"
      "<script>\n"
      "var dir = '" + dir + "';\n"
      "alert(x.TrmExportFile(dir + 'missing.fol', dir + 'missing.html', 'utf8'));\n"
      "alert(x.GetErrorMsg());\n"
      "function attempt(name, act) {\n"
      "  try { act(); alert(name + ' went on'); } catch (e) { alert(name + ' failed: ' + e.description); }\n"
      "}\n"
      "attempt('compress', function () { filter.Compress(dir + 'missing.fol', dir + 'c.fcd'); });\n"
      "attempt('uncompress', function () { filter.Uncompress(dir + 'missing.fcd', dir + 'd.fol'); });\n"
      "attempt('unwritable', function () { filter.Compress(dir + 'doc.fol', dir + 'no/such/e.fcd'); });\n"
      "window.close();\n"
      "</script></body></html>\n";
  Finished run = Folio({"run", WriteFile(home.dir(), "tool.html", tool), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "undefined\n[" + dir + "missing.fol] File not found\n"
                     "compress went on\nuncompress went on\nunwritable went on\n");
  EXPECT_EQ(run.err.find("message box"), std::string::npos) << run.err;
  for (const char* name : {"c.fcd", "d.fol"}) EXPECT_FALSE(std::filesystem::exists(dir + name)) << name;
}

}  // namespace
}  // namespace folio::dochost::testing
