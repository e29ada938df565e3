// What a page served from a site may reach, run by the real program: its own
// origin always; this machine's files never (scripts, style sheets,
// pictures, the XML objects, a navigation); another origin only from the
// intranet, never from the internet, and not by a redirection either.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/wtext.h"
#include "net/url_zone.h"
#include "page_fixture.h"

namespace folio::host::testing {
namespace {

class PageReachTest : public PageRunTest {
 protected:
  void SetUp() override {
    PageRunTest::SetUp();
    WriteFile(home.dir(), "secret.txt", "local secret");
    WriteFile(home.dir(), "secret.xml", "<a>local xml</a>");
    WriteFile(home.dir(), "local.js", "alert('local script');");
    WriteFile(home.dir(), "secret.html", "<script>alert('local page');</script>");
    other.Answer("/data.txt", Reply::Text("other data"));
    other.Answer("/other.js", Reply::Text("alert('other script');", "text/javascript"));
    other.Answer("/style.css", Reply::Text("body { color: red }", "text/css"));
    server.Answer("/app/data.txt", Reply::Text("own data"));
    server.Answer("/app/own.xml", Reply::Text("<a>own xml</a>", "text/xml"));
    server.Answer("/app/own.js", Reply::Text("alert('own script');", "text/javascript"));
    server.Answer("/app/away", Reply::Redirect(302, other.Url("/data.txt")));
  }

  std::string Page() const {
    const std::string file = "file://" + home.dir();
    return "<html><head><link rel=\"stylesheet\" href=\"" + other.Url("/style.css") + "\"></head><body>\n"
           "<img src=\"" + file + "/pic.png\">\n"
           "<script src=\"" + file + "/local.js\"></script>\n"
           "<script src=\"" + other.Url("/other.js") + "\"></script>\n"
           "<script src=\"own.js\"></script>\n"
           "<script>\n"
           "function get(url) {\n"
           "  var h = new ActiveXObject('Msxml2.XMLHTTP');\n"
           "  try { h.open('GET', url, false); h.send(); return h.status + ' ' + h.responseText; }\n"
           "  catch (e) { return e.message.indexOf('Access is denied') == 0 ? 'denied' : 'failed ' + e.message; }\n"
           "}\n"
           "function load(url) {\n"
           "  var d = new ActiveXObject('Msxml2.DOMDocument');\n"
           "  d.async = false;\n"
           "  if (d.load(url)) return d.documentElement.text;\n"
           "  return d.parseError.errorCode == -2147024891 ? 'denied' : 'not loaded';\n"
           "}\n"
           "alert('xhr own: ' + get('data.txt'));\n"
           "alert('xhr file: ' + get('" + file + "/secret.txt'));\n"
           "alert('xhr other: ' + get('" + other.Url("/data.txt") + "'));\n"
           "alert('xhr redirect: ' + get('away'));\n"
           "alert('dom own: ' + load('own.xml'));\n"
           "alert('dom file: ' + load('" + file + "/secret.xml'));\n"
           // A path is the site's own path, as a browser reads it.
           "alert('dom path: ' + load('" + home.dir() + "/secret.xml'));\n"
           "try { location.href = '" + file + "/secret.html'; alert('navigation: went'); }\n"
           "catch (e) { alert('navigation: denied'); }\n"
           "</script></body></html>\n";
  }

  TestServer other;
};

TEST_F(PageReachTest, ASiteReachesItsOwnOriginAndTheIntranetItsOtherSites) {
  struct Case {
    const char* zone;
    bool internet;
    std::vector<std::string> said;
  } cases[] = {
      {"internet",
       true,
       {"own script", "xhr own: 200 own data", "xhr file: denied", "xhr other: denied", "xhr redirect: denied",
        "dom own: own xml", "dom file: denied", "dom path: not loaded", "navigation: denied"}},
      {"intranet",
       false,
       {"other script", "own script", "xhr own: 200 own data", "xhr file: denied", "xhr other: 200 other data",
        "xhr redirect: 200 other data", "dom own: own xml", "dom file: denied", "dom path: not loaded",
        "navigation: denied"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    // The loopback server is of the intranet unless the settings say otherwise.
    ASSERT_EQ(net::SetZoneMapping(URLZONE_INTERNET, u"http://127.0.0.1", c.internet ? SZM_CREATE : SZM_DELETE), S_OK);
    const size_t heard = other.Requests().size();
    Finished run = RunPage("app/page.html", Page(), "text/html", {"--timeout", "60"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out), c.said) << run.err;
    // Nothing of this machine was read: its script did not run, and the
    // program said why.
    EXPECT_NE(run.err.find("Access is denied: this page may not reach file://" + home.dir() + "/local.js"),
              std::string::npos)
        << run.err;
    // The other site heard nothing from an internet page.
    if (c.internet) EXPECT_EQ(other.Requests().size(), heard);
  }
}

// A BASE element changes where the layout's relative addresses lead, not
// what the page may reach: a style sheet and a picture it sends to another
// origin are refused like any address of that origin.
TEST_F(PageReachTest, ABaseElementLeadsNoFetchBeyondThePagesReach) {
  ASSERT_EQ(net::SetZoneMapping(URLZONE_INTERNET, u"http://127.0.0.1", SZM_CREATE), S_OK);
  other.Answer("/pic.png", Reply::Text("not a picture", "image/png"));
  const size_t heard = other.Requests().size();
  Finished run = RunPage("app/page.html",
                         "<html><head><base href=\"" + other.Url("/") + "\">\n"
                         "<link rel=\"stylesheet\" href=\"style.css\"></head><body>\n"
                         "<img src=\"pic.png\"></body></html>\n",
                         "text/html", {"--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  for (const char* refused : {"/style.css", "/pic.png"})
    EXPECT_NE(run.err.find("Access is denied: this page may not reach " + other.Url(refused)), std::string::npos)
        << run.err;
  EXPECT_EQ(other.Requests().size(), heard) << run.err;
}

// A frame is part of its page: it shows what the page may reach and no
// more, whether its address is the frame's, a redirection's or one the
// frame's own page navigates to; what its own page fetches holds to the rule
// as any page's fetches do.
TEST_F(PageReachTest, AFrameOfAnInternetPageShowsOnlyItsOwnOrigin) {
  ASSERT_EQ(net::SetZoneMapping(URLZONE_INTERNET, u"http://127.0.0.1", SZM_CREATE), S_OK);
  const std::string file = "file://" + home.dir();
  other.Answer("/other.html", Reply::Text("<html><body><script>alert('other page');</script></body></html>", "text/html"));
  server.Answer("/app/away.html", Reply::Redirect(302, other.Url("/other.html")));
  server.Answer("/app/inner.html",
                Reply::Text("<html><body><script>\n"
                            "var h = new ActiveXObject('Msxml2.XMLHTTP');\n"
                            "h.open('GET', 'data.txt', false); h.send(); alert('inner own: ' + h.responseText);\n"
                            "try { h.open('GET', '" + file + "/secret.txt', false); h.send(); alert('inner file: read'); }\n"
                            "catch (e) { alert('inner file: denied'); }\n"
                            "</script></body></html>",
                            "text/html"));
  server.Answer("/app/leave.html",
                Reply::Text("<html><body><script>location.href = '" + other.Url("/other.html") +
                                "';</script></body></html>",
                            "text/html"));
  const size_t heard = other.Requests().size();
  Finished run = RunPage("app/page.html",
                         "<html><body>\n"
                         "<iframe src=\"" + file + "/secret.html\"></iframe>\n"
                         "<iframe src=\"" + other.Url("/other.html") + "\"></iframe>\n"
                         "<iframe src=\"away.html\"></iframe>\n"
                         "<iframe src=\"leave.html\"></iframe>\n"
                         "<iframe src=\"inner.html\"></iframe>\n"
                         "<script>window.onload = function () {\n"
                         "  try { frames[4].location.href = '" + file + "/secret.html'; alert('parent: went'); }\n"
                         "  catch (e) { alert('parent: denied'); }\n"
                         "  alert('frames: ' + frames.length);\n"
                         "};</script></body></html>\n",
                         "text/html", {"--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"inner own: own data", "inner file: denied", "parent: denied",
                                                      "frames: 5"}))
      << run.err;
  EXPECT_NE(run.err.find("the frame is not loaded: Access is denied: this page may not reach " + file + "/secret.html"),
            std::string::npos)
      << run.err;
  // The other site heard nothing: not the frame's address, not the
  // redirection, not the frame page's navigation.
  EXPECT_EQ(other.Requests().size(), heard);
}

// A blank frame that its page writes is that page's: it reaches what the
// page reaches, no more (an internet page's) and no less (a local page's).
TEST_F(PageReachTest, ABlankFrameReachesWhatItsPageReaches) {
  ASSERT_EQ(net::SetZoneMapping(URLZONE_INTERNET, u"http://127.0.0.1", SZM_CREATE), S_OK);
  const std::string written =
      "<script>var h = new ActiveXObject(\"Msxml2.XMLHTTP\");\n"
      "function get(u) { try { h.open(\"GET\", u, false); h.send(); return h.responseText; }\n"
      "catch (e) { return \"denied\"; } }\n"
      "alert(\"blank file: \" + get(\"file://" + home.dir() + "/secret.txt\"));\n"
      "alert(\"blank site: \" + get(\"" + server.Url("/app/data.txt") + "\"));<\\/script>";
  std::string page = "<html><body><iframe></iframe>\n<script>window.onload = function () {\n"
                     "  frames[0].document.write('" + written + "');\n"
                     "};</script></body></html>\n";
  // One line: the script writes it as one string.
  for (char& c : page)
    if (c == '\n') c = ' ';
  WriteFile(home.dir(), "local.html", page);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> said;
  } cases[] = {
      {"internet", {"run", server.Url("/app/page.html")}, {"blank file: denied", "blank site: own data"}},
      {"local", {"run", "file://" + home.dir() + "/local.html"}, {"blank file: local secret", "blank site: own data"}},
  };
  server.Answer("/app/page.html", Reply::Text(page, "text/html"));
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.args.insert(c.args.end(), {"--timeout", "60"});
    Finished run = Folio(c.args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out), c.said) << run.err;
  }
}

// A window a page opens is a fetch of the page's: an internet page opens
// none of this machine's files and none of another origin, neither by
// window.open nor by a dialog; a redirection there leaves its window
// empty, as a failed fetch does. A window of its own origin is its to
// script both ways.
TEST_F(PageReachTest, AnInternetPageOpensWindowsOfItsOwnOriginOnly) {
  ASSERT_EQ(net::SetZoneMapping(URLZONE_INTERNET, u"http://127.0.0.1", SZM_CREATE), S_OK);
  const std::string file = "file://" + home.dir();
  other.Answer("/other.html", Reply::Text("<html><body><script>alert('other page');</script></body></html>", "text/html"));
  server.Answer("/app/away.html", Reply::Redirect(302, other.Url("/other.html")));
  server.Answer("/app/own.html",
                Reply::Text("<html><head><title>Own</title></head><body><script>var ownValue = 'own value';\n"
                            "opener.fromOwn = 'set by own ' + opener.shared;</script></body></html>",
                            "text/html"));
  server.Answer("/app/dialog.html",
                Reply::Text("<html><body><script>window.returnValue = 'dialog ' + dialogArguments.n * 2;\n"
                            "window.close();</script></body></html>",
                            "text/html"));
  const size_t heard = other.Requests().size();
  Finished run = RunPage(
      "app/page.html",
      "<html><body><script>\n"
      "var shared = 'shared';\n"
      "function tryOpen(what, open) {\n"
      "  try { alert(what + ': ' + (open() ? 'window' : 'none')); } catch (e) { alert(what + ': denied'); }\n"
      "}\n"
      "tryOpen('open file', function () { return window.open('" + file + "/secret.html'); });\n"
      "tryOpen('open other', function () { return window.open('" + other.Url("/other.html") + "', 'named'); });\n"
      "tryOpen('open redirect', function () { return window.open('away.html'); });\n"
      "tryOpen('modal file', function () { return showModalDialog('" + file + "/secret.html'); });\n"
      "tryOpen('modal other', function () { return showModalDialog('" + other.Url("/other.html") + "'); });\n"
      "tryOpen('modeless other', function () { return showModelessDialog('" + other.Url("/other.html") + "'); });\n"
      "var w = window.open('own.html', 'own');\n"
      "alert(w.document.title + ', ' + w.ownValue + ', ' + fromOwn);\n"
      "w.document.title = 'rewritten';\n"
      "alert(w.document.title + ', ' + showModalDialog('dialog.html', { n: 2 }));\n"
      "</script></body></html>\n",
      "text/html", {"--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{"open file: denied", "open other: denied", "open redirect: window",
                                      "modal file: denied", "modal other: denied", "modeless other: denied",
                                      "Own, own value, set by own shared", "rewritten, dialog 4"}))
      << run.err;
  EXPECT_NE(run.err.find("the window is not opened: Access is denied: this page may not reach " + file + "/secret.html"),
            std::string::npos)
      << run.err;
  // The other site heard nothing: not the windows', not the redirection's.
  EXPECT_EQ(other.Requests().size(), heard);
}

// A page that may fetch another origin's page (this machine's, or the
// intranet's from another of its sites, a redirection's included) opens
// it, but the two pages' scripts do not reach each other: the opener gets
// no window, the opened page no opener and no dialog arguments, as a
// frame of another origin and its page.
TEST_F(PageReachTest, WindowsOfAnotherOriginAreNotScriptedEitherWay) {
  const std::string probe =
      "<html><body><script>alert('opened: ' + opener + ' ' + typeof dialogArguments);\n"
      "window.returnValue = 'answered';</script></body></html>";
  other.Answer("/other.html", Reply::Text(probe, "text/html"));
  server.Answer("/app/away.html", Reply::Redirect(302, other.Url("/other.html")));
  std::string page = "<html><body><script>var secret = 'opener secret';\n"
                     "alert('window: ' + window.open('" + other.Url("/other.html") + "'));\n"
                     "alert('modeless: ' + showModelessDialog('" + other.Url("/other.html") + "', window));\n"
                     "alert('modal: ' + showModalDialog('" + other.Url("/other.html") + "', window));\n"
                     "alert('redirected: ' + window.open('" + server.Url("/app/away.html") + "'));\n"
                     "</script></body></html>\n";
  WriteFile(home.dir(), "local.html", page);
  server.Answer("/app/intranet.html", Reply::Text(page, "text/html"));
  const std::vector<std::string> said{"opened: null undefined", "window: null",
                                      "opened: null undefined", "modeless: null",
                                      "opened: null undefined", "modal: answered",
                                      "opened: null undefined", "redirected: null"};
  for (const std::string& url : {"file://" + home.dir() + "/local.html", server.Url("/app/intranet.html")}) {
    SCOPED_TRACE(url);
    Finished run = Folio({"run", url, "--timeout", "60"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out), said) << run.err;
    EXPECT_NE(run.err.find("of another origin: its scripts get no opener nor dialogArguments"), std::string::npos)
        << run.err;
  }
}

}  // namespace
}  // namespace folio::host::testing
