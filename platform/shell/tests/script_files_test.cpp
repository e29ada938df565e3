// Files named by page scripts: what a local or trusted page names is used,
// any other page gets the user's answer to a dialog that proposes the
// script's path; Windows paths land under the platform's home folder.
#include <gtest/gtest.h>

#include <memory>

#include "com/registry.h"
#include "core/wtext.h"
#include "net/url_zone.h"
#include "shell/script_files.h"
#include "test_support.h"
#include "win/msgbox.h"
#include "win/responder.h"

using namespace folio;
using shell::ScriptFileAccess;
using shell::ScriptFileRequest;

namespace {

class ScriptFilesTest : public ::testing::Test {
 protected:
  ScriptFilesTest() { win::SetResponder(responder); }
  ~ScriptFilesTest() override { win::SetResponder(nullptr); }
  com::testing::TempHome home;
  std::shared_ptr<win::ScriptedResponder> responder =
      std::make_shared<win::ScriptedResponder>([](const std::string&) {});
};

TEST_F(ScriptFilesTest, WindowsPathsLandUnderTheHomeFolder) {
  const std::string h = com::FolioHome();
  EXPECT_EQ(shell::LocalPath(u"C:\\temp\\out.xml"), h + "/drive_c/temp/out.xml");
  EXPECT_EQ(shell::LocalPath(u"d:/Reports/a b.xml"), h + "/drive_d/Reports/a b.xml");
  EXPECT_EQ(shell::LocalPath(u"file:///tmp/a%20b.xml"), "/tmp/a b.xml");
  EXPECT_EQ(shell::LocalPath(u"/tmp/x\\y.xml"), "/tmp/x/y.xml");
  EXPECT_EQ(shell::LocalPath(u"out.xml"), "out.xml");
  EXPECT_EQ(shell::LocalPath(u"보고서.xml"), "보고서.xml");
  EXPECT_TRUE(std::filesystem::is_directory(h + "/drive_c"));
}

// As Windows takes "C:\..\" for "C:\", no drive path climbs out of its
// drive's folder, however many ".." it holds.
TEST_F(ScriptFilesTest, DotsInADrivePathStayInsideTheDrive) {
  const std::string c = com::FolioHome() + "/drive_c";
  const struct {
    const char16_t* path;
    std::string local;
  } cases[] = {
      {u"C:\\..\\..\\..\\tmp\\x.xml", c + "/tmp/x.xml"},
      {u"c:/a/b/../../../../etc/passwd", c + "/etc/passwd"},
      {u"C:\\out\\.\\sub\\..\\list.xml", c + "/out/list.xml"},
      {u"C:\\..", c + "/"},
      {u"C:\\out\\", c + "/out/"},
      {u"C:..\\x", "C:../x"},  // relative to a drive's working folder: not a drive path here
  };
  for (const auto& k : cases) EXPECT_EQ(shell::LocalPath(k.path), k.local) << core::Utf16ToUtf8(k.path);
}

TEST_F(ScriptFilesTest, LocalAndTrustedPagesNameTheirFilesOthersAsk) {
  ASSERT_EQ(net::SetZoneMapping(URLZONE_TRUSTED, u"http://trusted.test", SZM_CREATE), S_OK);
  const struct {
    const char16_t* page;
    bool may;
  } pages[] = {
      {u"file:///home/a/page.html", true},
      {u"http://trusted.test/page.html", true},
      {u"http://127.0.0.1:8080/page.html", false},
      {u"", false},
  };
  for (const auto& p : pages) {
    EXPECT_EQ(shell::PageMayNameFiles(p.page), p.may) << core::Utf16ToUtf8(p.page);
    ScriptFileRequest request{p.page, u"/tmp/out.xml", ScriptFileAccess::kWrite};
    const std::optional<std::string> path = shell::ScriptFilePath(request);
    if (p.may) {
      EXPECT_EQ(path, "/tmp/out.xml");
    } else {
      // Headless, the dialog's default answer cancels: nothing is written.
      EXPECT_FALSE(path) << core::Utf16ToUtf8(p.page);
    }
  }
  EXPECT_EQ(responder->Asked().size(), 2u);
}

TEST_F(ScriptFilesTest, TheDialogProposesTheScriptsPathAndTheAnswerDecides) {
  const std::u16string page = u"http://site.test/page.html";
  responder->Push(u"Save");
  ScriptFileRequest write{page, u"C:\\out\\list.xml", ScriptFileAccess::kWrite};
  write.filter = u"xml files(*.xml)\0*.xml\0";
  EXPECT_EQ(shell::ScriptFilePath(write), com::FolioHome() + "/drive_c/out/list.xml");
  responder->Push(u"Cancel");
  ScriptFileRequest read{page, u"/etc/passwd", ScriptFileAccess::kRead};
  EXPECT_FALSE(shell::ScriptFilePath(read));
  // Confirmed, the proposal is the file.
  responder->Push([](const win::Question& q) {
    EXPECT_EQ(q.text, u"/etc/passwd");
    return IDOK;
  });
  EXPECT_EQ(shell::ScriptFilePath(read), "/etc/passwd");
  const std::vector<win::Question> asked = responder->Asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].kind, win::QuestionKind::Dialog);
  EXPECT_EQ(asked[0].caption, u"Save As");
  EXPECT_EQ(asked[0].text, u"C:\\out\\list.xml");
  EXPECT_EQ(asked[1].caption, u"Open");
  EXPECT_EQ(win::ChoiceLabel(asked[1], IDOK), u"Open");
}

}  // namespace
