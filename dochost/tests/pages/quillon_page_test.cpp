// Screen applications run end to end by `folio run`: a screen document
// opened by its address activates the host control full page, which loads
// the table, navigates its frame to the document with the thread's marker
// and runs the translated page; pages place the control themselves, type
// keys at its frames, and let it take over their window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/registry.h"
#include "core/wtext.h"
#include "dochost/filter/x_compress.h"
#include "screen_app_fixture.h"

namespace {

using folio::host::testing::Finished;
using folio::host::testing::ReadFile;
using folio::host::testing::WriteFile;
using folio::net::testing::Reply;

constexpr char kQuillon[] = "1C18220D-EC23-48C8-B35E-857ADE9D1465";

class QuillonPageTest : public folio::dochost::testing::ScreenAppPageTest {
 protected:
  void SetUp() override {
    ScreenAppPageTest::SetUp();
    Finished registered = Folio({"regsvr", FOLIO_SERVER_QvDataSet});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }
  int Requested(const std::string& prefix) {
    int n = 0;
    for (const std::string& path : Paths()) n += path.rfind(prefix, 0) == 0;
    return n;
  }
};

int Count(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

// The document's own script runs in the translated page, after the prefix
// has registered it with its frame.
constexpr char kApplication[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<folio><model><qvdataset id=\"ds\"><property timeout=\"4321\"/></qvdataset></model>\n"
    "<script language=\"JScript\">alert('frame ' + (frame != null));\n"
    "alert('timeout ' + ds.TimeOut);\n"
    "alert('opener ' + opener.location.pathname);</script></folio>\n";

// A screen document opened by its address, plain or compressed: the
// browser shows it full page in the control, which fetches it again marked
// for its thread and translated.
TEST_F(QuillonPageTest, AScreenDocumentRunsAsAnApplicationFullPage) {
  const std::string plain = WriteFile(home.dir(), "app.fol", kApplication);
  std::u16string error;
  ASSERT_EQ(folio::dochost::CompressFile(plain, home.dir() + "/app.fcd", &error), S_OK);
  server.Answer("/app/app.fol", Reply::Text(kApplication, "application/x-folios-xml"));
  server.Answer("/app/app.fcd", Reply::Text(ReadFile(home.dir() + "/app.fcd"), "application/x-folios-deflate"));
  for (const std::string name : {"app.fol", "app.fcd"}) {
    SCOPED_TRACE(name);
    Finished run = Folio({"run", server.Url("/app/" + name), "--timeout", "60"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "frame true\ntimeout 4321\nopener /app/" + name + "\n") << run.err;
    std::vector<std::string> fetched;
    for (const std::string& path : Paths())
      if (path.rfind("/app/" + name, 0) == 0) fetched.push_back(path);
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_EQ(fetched[0], "/app/" + name);
    EXPECT_EQ(fetched[1].rfind("/app/" + name + "?_CurrentThreadID=Thread", 0), 0u) << fetched[1];
  }
}

// A compressed screen document that would inflate far beyond the document
// host's limit (set to 1 MB here): the user is told, and the page ends
// there instead of taking the memory of the whole.
TEST_F(QuillonPageTest, ACompressedDocumentInflatingBeyondTheLimitIsRefused) {
  ASSERT_EQ(folio::com::RegSetDword(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Folio\\DocumentHost", u"MaxInflatedMB", 1),
            ERROR_SUCCESS);
  std::string document = std::string(kApplication);
  document.insert(document.find("</folio>"), "<p>" + std::string(32u << 20, ' ') + "</p>");
  const std::string plain = WriteFile(home.dir(), "big.fol", document);
  std::u16string error;
  ASSERT_EQ(folio::dochost::CompressFile(plain, home.dir() + "/big.fcd", &error), S_OK);
  server.Answer("/app/big.fcd", Reply::Text(ReadFile(home.dir() + "/big.fcd"), "application/x-folios-deflate"));
  Finished run = Folio({"run", server.Url("/app/big.fcd"), "--timeout", "60"});
  EXPECT_NE(run.err.find("The document inflates to more than 1 MB."), std::string::npos) << run.err;
  // What was translated before the limit is shown, and the run ends by itself.
  EXPECT_LT(run.exitCode, 128) << run.err;
}

// A screen document whose text runs to tens of thousands of characters
// runs as any other: its text is laid out as a box of its own.
TEST_F(QuillonPageTest, AScreenDocumentOfLongTextRuns) {
  std::string words;
  for (int i = 0; words.size() < 100000; ++i) words += "ledger" + std::to_string(i % 89) + ' ';
  std::string document = std::string(kApplication);
  document.insert(document.find("<script"), "<p>" + words + "</p>\n");
  server.Answer("/app/long.fol", Reply::Text(document, "application/x-folios-xml"));
  Finished run = Folio({"run", server.Url("/app/long.fol"), "--timeout", "120"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "frame true\ntimeout 4321\nopener /app/long.fol\n") << run.err;
}

// An external entity from the document's own site: its text, a script of
// the page here, stands in the translated page where the document refers
// to it.
TEST_F(QuillonPageTest, AnExternalEntityOfTheDocumentsSiteReachesThePage) {
  server.Answer("/app/entity.fol",
                Reply::Text("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                            "<!DOCTYPE folio [<!ENTITY part SYSTEM \"part.xml\">]>\n"
                            "<folio><script language=\"JScript\">alert('before');</script>\n&part;\n"
                            "<script language=\"JScript\">alert('after');</script></folio>\n",
                            "application/x-folios-xml"));
  server.Answer("/app/part.xml", Reply::Text("<script language=\"JScript\">alert('from the entity');</script>"));
  Finished run = Folio({"run", server.Url("/app/entity.fol"), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "before\nfrom the entity\nafter\n") << run.err;
}

// The table writes the menu bar's and the radio group's class ids into the
// page; the controls those ids name are made, and the document's script
// reaches them.
TEST_F(QuillonPageTest, AScreensMenuBarAndRadioGroupAreMade) {
  for (const char* library : {FOLIO_SERVER_QvMenu, FOLIO_SERVER_QvRadio}) {
    Finished registered = Folio({"regsvr", library});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
  }
  server.Answer("/app/menus.fol",
                Reply::Text("<folio><components>"
                            "<qvmenu id=\"bar\" left=\"0\" top=\"0\" width=\"300\" height=\"26\"/>"
                            "<qvradio id=\"sex\" left=\"0\" top=\"30\" width=\"200\" height=\"24\"/>"
                            "</components>\n<script language=\"JScript\">"
                            "alert('menu ' + bar.ErrorCode); alert('radio ' + sex.ErrorCode);</script></folio>",
                            "application/x-folios-xml"));
  Finished run = Folio({"run", server.Url("/app/menus.fol"), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "menu 0\nradio 0\n") << run.err;
}

// Controls placed by a page: each tells it was made once; the table of the
// first one serves the whole process, the second control's is not fetched.
TEST_F(QuillonPageTest, PlacedControlsLoadTheFirstTableAndTellTheyAreMade) {
  server.Answer("/host/page.html",
                Reply::Text(std::string("<html><body>\n"
                                        "<script for=\"q1\" event=\"OnCreateComplete()\">alert('created q1');</script>\n"
                                        "<script for=\"q2\" event=\"OnCreateComplete()\">alert('created q2');</script>\n"
                                        "<object id=\"q1\" classid=\"clsid:") +
                                kQuillon +
                                "\" style=\"width:300px;height:200px\"><param name=\"src\" value=\"doc.fol\">"
                                "<param name=\"TransMap\" value=\"maps/one.atm\"></object>\n"
                                "<object id=\"q2\" classid=\"clsid:" +
                                kQuillon +
                                "\" style=\"width:300px;height:200px\"><param name=\"src\" value=\"doc.fol\">"
                                "<param name=\"TransMap\" value=\"maps/two.atm\"></object>\n"
                                "</body></html>",
                            "text/html"));
  server.Answer("/host/maps/one.atm",
                Reply::Text("define = ( FOLIO_PREFIX = \"<html><head><script>alert(#27table one#27);</script>\"; )"
                            " description = ( )"));
  server.Answer("/host/maps/two.atm",
                Reply::Text("define = ( FOLIO_PREFIX = \"<html><head><script>alert(#27table two#27);</script>\"; )"
                            " description = ( )"));
  server.Answer("/host/doc.fol", Reply::Text("<folio></folio>", "application/x-folios-xml"));
  Finished run = Folio({"run", server.Url("/host/page.html"), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Count(run.out, "created q1\n"), 1) << run.out;
  EXPECT_EQ(Count(run.out, "created q2\n"), 1) << run.out;
  EXPECT_EQ(Count(run.out, "table one\n"), 2) << run.out << run.err;
  EXPECT_EQ(Count(run.out, "table two\n"), 0) << run.out;
  EXPECT_EQ(Requested("/host/maps/one.atm"), 1);
  EXPECT_EQ(Requested("/host/maps/two.atm"), 0);
}

// The application's first page sets the host's keys and makes two frames
// in one tab group; each frame's page maps keys of its own.
constexpr char kKeysMain[] = R"(<html><body><script>
var host = window.external.GetFrame(window);
host.AddGlobalKeyMap("F5", function () { alert("global F5"); }, false);
host.AddGlobalKeyMap("LCONTROL+F7", function () { alert("global left ctrl F7"); }, true);
host.TabKeyForwardDefine("F8");
host.AddTabGroup("g");
host.CreateFrame("A", "frame.html?A", "A", 0, 0, 200, 100);
host.CreateFrame("B", "frame.html?B", "B", 210, 0, 200, 100);
host.ActiveTabGroup = "g";
</script></body></html>)";

constexpr char kKeysFrame[] = R"(<html><body><script>
var f = window.external.GetFrame(window), me = location.search.charAt(1);
f.AddKeyMap("F5", function () { alert(me + " F5"); }, true);
f.AddKeyMap("F6", function () { alert(me + " F6"); }, true);
f.TabIndex("g") = me == "A" ? 1 : 2;
document.title = "ready";
</script></body></html>)";

// Keys typed at the application: the host's global maps act first (and
// stop the key when they say so), a frame's own maps only while it is the
// active frame, and the tab keys move the activation along the group
// (from its first frame while none is current).
TEST_F(QuillonPageTest, KeysGoToTheGlobalMapsThenTheActiveFrame) {
  server.Answer("/keys/page.html",
                Reply::Text(std::string("<html><body style=\"margin:0\"><object id=\"q\" classid=\"clsid:") + kQuillon +
                                "\" style=\"width:500px;height:300px\"><param name=\"src\" value=\"main.html\">"
                                "</object></body></html>",
                            "text/html"));
  server.Answer("/keys/main.html", Reply::Text(kKeysMain, "text/html"));
  server.Answer("/keys/frame.html", Reply::Text(kKeysFrame, "text/html"));
  const std::string input = WriteFile(home.dir(), "keys.txt",
                                      "script alert('active ' + q.Provider.ActiveFrame.FrameID)\n"
                                      "key F5\n"
                                      "key F6\n"
                                      "# from the group's first frame, none being current: to B, then A\n"
                                      "keydown F8\n"
                                      "keyup F8\n"
                                      "keydown F8\n"
                                      "keyup F8\n"
                                      "script alert('active ' + q.Provider.ActiveFrame.FrameID)\n"
                                      "key F6\n"
                                      "key F5\n"
                                      "keydown lctrl\n"
                                      "key F7\n"
                                      "keyup lctrl\n"
                                      "keydown F8\n"
                                      "keyup F8\n"
                                      "script alert('active ' + q.Provider.ActiveFrame.FrameID)\n"
                                      "key F6\n"
                                      "script window.close()\n");
  Finished run = Folio({"run", server.Url("/keys/page.html"), "--timeout", "60", "--input", input});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "active B\n"
            "global F5\n"
            "B F6\n"
            "active A\n"
            "A F6\n"
            "global F5\n"
            "global left ctrl F7\n"
            "active B\n"
            "B F6\n")
      << run.err;
}

// A script has the control take over the page's document window: the
// control's window covers it, follows its size with the frames in it, a
// second call replaces the first, and closing ends the control's window.
TEST_F(QuillonPageTest, AClientAreaTakesOverThePagesWindow) {
  server.Answer("/area/page.html", Reply::Text(R"(<html><body>
<script>
var ins = new ActiveXObject("Folio.HostDouble"), base = location.protocol + "//" + location.host + "/area/";
var q = new ActiveXObject("Aurelin.Quillon");
q.CreateClientArea(base + "main.html", "title");
var p = q.Provider, w = p.FHWND, server = ins.Parent(w);
alert("covers " + (ins.Rect(w) == "0,0," + ins.Rect(server).split(",").slice(2).join(",")));
p.CreateFrame("A", "", "A", 0, 0, 100, 100);
var a = p.Provider("A");
a.Width = "50%";
ins.MoveTo(server, 0, 0, 600, 400);
setTimeout(function () {
  alert("follows " + ins.Rect(w) + " A " + ins.Rect(a.FHWND));
  q.CreateClientArea(base + "main.html", "again");
  alert("same window " + (q.Provider.FHWND == w) + " in " + (ins.Parent(w) == server));
  q.CloseClientArea();
  alert("closed " + ins.Visible(w));
  window.close();
}, 50);
</script></body></html>)",
                                               "text/html"));
  server.Answer("/area/main.html", Reply::Text("<html><body>main</body></html>", "text/html"));
  Finished run = Folio({"run", server.Url("/area/page.html"), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "covers true\n"
            "follows 0,0,600,400 A 0,0,301,100\n"
            "same window true in true\n"
            "closed false\n")
      << run.err;
}

// A window object set before the control has its window goes to the
// environment; once the control takes a placed object's site it reads its
// page, whose window replaces it, and a relative address is the page's.
TEST_F(QuillonPageTest, TheOuterWindowBecomesThePagesOnceTheControlHasASite) {
  server.Answer("/outer/page.html", Reply::Text(R"(<html><head><title>outer page</title></head><body>
<object id="h" classid="clsid:5D3C1E20-7A41-4B8E-9C2F-D0C1E5AB0001" style="width:10px;height:10px"></object>
<script>
var q = new ActiveXObject("Aurelin.Quillon"), before = { name: "set before" };
q.OuterWindow = before;
alert("before " + q.OuterWindow.name);
q.CreateClientArea("main.html", "t", h.object);
alert("after " + q.OuterWindow.document.title);
alert("provider's " + q.Provider.OuterWindow.document.title);
alert("src " + q.Provider.BaseLocation.replace(location.protocol + "//" + location.host, ""));
window.close();
</script></body></html>)",
                                                "text/html"));
  server.Answer("/outer/main.html", Reply::Text("<html><body>main</body></html>", "text/html"));
  Finished run = Folio({"run", server.Url("/outer/page.html"), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "before set before\nafter outer page\nprovider's outer page\nsrc /outer/main.html\n") << run.err;
}

// Registering the library writes the screen documents' extensions with
// their media types, the media types' classes and extensions that full-page
// activation reads, and the control's full-page switch; unregistering takes
// the extensions away again.
TEST_F(QuillonPageTest, RegistrationWritesTheDocumentsForFullPageActivation) {
  using folio::com::RegGetString;
  const std::u16string clsid = u"{1C18220D-EC23-48C8-B35E-857ADE9D1465}";
  struct Type {
    const char16_t* extension;
    const char16_t* contentType;
  };
  for (const Type& t : {Type{u".fol", u"application/x-folios-xml"}, Type{u".fcd", u"application/x-folios-deflate"},
                        Type{u".atm", u"application/x-aurelin-transmap"}}) {
    std::u16string value;
    EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, t.extension, u"", &value), ERROR_SUCCESS);
    EXPECT_EQ(value, u"Aurelin.Quillon");
    RegGetString(HKEY_CLASSES_ROOT, t.extension, u"Content Type", &value);
    EXPECT_EQ(value, t.contentType);
    const std::u16string mime = u"MIME\\Database\\Content Type\\" + std::u16string(t.contentType);
    RegGetString(HKEY_CLASSES_ROOT, mime, u"CLSID", &value);
    EXPECT_EQ(value, clsid);
    RegGetString(HKEY_CLASSES_ROOT, mime, u"Extension", &value);
    EXPECT_EQ(value, t.extension);
  }
  const std::u16string key = u"CLSID\\" + clsid;
  std::u16string value;
  struct Value {
    std::u16string key;
    const char16_t* name;
    const char16_t* expected;
  };
  for (const Value& v : {Value{key + u"\\EnableFullPage", u"", u"folios"},
                         Value{key + u"\\EnableFullPage", u".fol", u"folios"},
                         Value{key + u"\\EnableFullPage", u".fcd", u"folios deflate"},
                         Value{key + u"\\MiscStatus\\1", u"", u"131473"},
                         Value{key + u"\\ToolboxBitmap32", u"", nullptr},
                         Value{key, u"AppID", nullptr},
                         Value{u"Aurelin.Quillon\\CurVer", u"", u"Aurelin.Quillon.1"},
                         Value{u"Aurelin.Quillon.1\\Shell\\Open\\Command", u"",
                               u"\"%PROGRAMFILES%\\Internet Explorer\\IEXPLORE.EXE\" %1"},
                         Value{u"AppID\\Aurelin.DLL", u"AppID", nullptr}}) {
    ASSERT_EQ(RegGetString(HKEY_CLASSES_ROOT, v.key, v.name, &value), ERROR_SUCCESS) << folio::core::Utf16ToUtf8(v.key);
    if (v.expected) EXPECT_EQ(value, v.expected) << folio::core::Utf16ToUtf8(v.key);
  }
  std::u16string appId;
  RegGetString(HKEY_CLASSES_ROOT, key, u"AppID", &appId);
  RegGetString(HKEY_CLASSES_ROOT, u"AppID\\" + appId, u"", &value);
  EXPECT_EQ(value, u"Aurelin");

  Finished unregistered = Folio({"regsvr", "-u", FOLIO_SERVER_Quillon});
  ASSERT_EQ(unregistered.exitCode, 0) << unregistered.err;
  EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, u".fol", u"", &value), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, u"MIME\\Database\\Content Type\\application/x-folios-xml", u"CLSID",
                         &value),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegGetString(HKEY_CLASSES_ROOT, u"AppID\\Aurelin.DLL", u"AppID", &value), ERROR_FILE_NOT_FOUND);
}

}  // namespace
