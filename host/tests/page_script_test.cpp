// The everyday members page scripts call, run by the real program: each
// small page prints what the member did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_fixture.h"

namespace folio::host::testing {
namespace {

using folio::net::testing::ServerRequest;

class PageScriptTest : public PageRunTest {};

TEST_F(PageScriptTest, MembersDoWhatPagesExpect) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> extra;
    std::string out;
  };
  const std::vector<Case> cases = {
      // An interval runs every period until it is cleared; script text
      // runs as well as a function.
      {"interval",
       "var n = 0, text = 0;\n"
       "var id = setInterval(function () {\n"
       "  alert('tick ' + (++n));\n"
       "  if (n < 3) return;\n"
       "  clearInterval(id);\n"
       "  text = window.setInterval(\"alert('text ' + n); clearInterval(text);\", 50);\n"
       "}, 30);\n",
       {},
       "tick 1\ntick 2\ntick 3\ntext 3\n"},
      {"confirm ok", "alert(confirm('Delete the order?'));", {"--answer", "ok"}, "true\n"},
      {"confirm cancel", "alert(window.confirm('Delete the order?'));", {"--answer", "cancel"}, "false\n"},
      // OK gives the text typed with the answer, else the proposal.
      {"prompt",
       "alert(prompt('Name?', 'Kim') + ' ' + prompt('Again?', 'Lee') + ' ' + prompt('Last?', 'Cho') + ' ' +\n"
       "      prompt('Empty?', 'x') + '.');",
       {"--answer", "text=Park Ji", "--answer", "ok", "--answer", "cancel", "--answer", "text="},
       "Park Ji Lee null .\n"},
      {"tree",
       "var list = document.createElement('ul');\n"
       "list.className = 'items';\n"
       "document.body.appendChild(list);\n"
       "var a = document.createElement('li'); a.innerHTML = 'a &amp; <b>b</b>'; list.appendChild(a);\n"
       "var c = document.createElement('li'); c.innerText = 'c'; list.appendChild(c);\n"
       "var first = document.createElement('li'); first.id = 'first'; list.insertBefore(first, a);\n"
       "alert(list.outerHTML);\n"
       "list.removeChild(c);\n"
       "a.insertAdjacentHTML('afterEnd', '<li>after</li>');\n"
       "a.insertAdjacentHTML('afterBegin', 'x ');\n"
       "alert(list.innerHTML);\n"
       "alert(document.getElementsByTagName('li').length + ' ' + document.getElementById('FIRST').tagName);\n"
       "list.appendChild(first);\n"
       "alert(list.innerHTML);\n",
       {},
       "<ul class=\"items\"><li id=\"first\"></li><li>a &amp; <b>b</b></li><li>c</li></ul>\n"
       "<li id=\"first\"></li><li>x a &amp; <b>b</b></li><li>after</li>\n"
       "3 LI\n"
       "<li>x a &amp; <b>b</b></li><li>after</li><li id=\"first\"></li>\n"},
      {"active x",
       "var doc = new ActiveXObject('Msxml2.DOMDocument');\n"
       "doc.loadXML('<a>text</a>');\n"
       "alert(doc.documentElement.text);\n"
       "try { new ActiveXObject('No.Such.Class'); } catch (e) { alert('none: ' + e.message); }\n",
       {},
       "text\nnone: ActiveXObject: no class is registered as \"No.Such.Class\"\n"},
  };
  for (const Case& c : cases) {
    const std::string page = "<html><body><script>\n" + c.script + "</script></body></html>\n";
    std::vector<std::string> extra = c.extra;
    extra.insert(extra.end(), {"--timeout", "60"});
    Finished run = RunPage("members.html", page, "text/html", extra);
    EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.name << ": " << run.err;
  }
}

TEST_F(PageScriptTest, TheXmlHttpObjectPostsABodyWithItsHeaders) {
  server.Answer("/orders", [](const ServerRequest& request) {
    return Reply::Text("got " + request.method + " " + request.body, "text/plain");
  });
  const std::string page =
      "<script>\n"
      "var http = new ActiveXObject('Msxml2.XMLHTTP');\n"
      "http.open('POST', '" + server.Url("/orders") + "', false);\n"
      "http.setRequestHeader('Content-Type', 'application/x-www-form-urlencoded');\n"
      "http.setRequestHeader('X-Order', '42');\n"
      "http.send('item=%ED%95%9C&qty=2');\n"
      "alert(http.status + ' ' + http.responseText);\n"
      // A relative address is the page's.
      "http.open('GET', 'sub/../orders?again', false);\n"
      "http.send();\n"
      "alert(http.status + ' ' + http.responseText);\n"
      "</script>";
  Finished run = RunPage("post.html", page, "text/html");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "200 got POST item=%ED%95%9C&qty=2\n200 got GET \n");
  bool seen = false;
  for (const ServerRequest& request : server.Requests()) {
    if (request.target == "/orders?again") EXPECT_EQ(request.method, "GET");
    if (request.target != "/orders") continue;
    seen = true;
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "item=%ED%95%9C&qty=2");
    EXPECT_EQ(request.HeaderValue("X-Order").value_or(""), "42");
    EXPECT_EQ(request.HeaderValue("Content-Type").value_or(""), "application/x-www-form-urlencoded");
  }
  EXPECT_TRUE(seen);
}

TEST_F(PageScriptTest, TheConsoleWritesToStandardErrorMarked) {
  Finished run = RunPage("console.html",
                         "<script>console.log('rows', 3); console.error('no server'); alert('done');</script>",
                         "text/html");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "done\n");
  EXPECT_NE(run.err.find("folio: console.log: rows 3\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("folio: console.error: no server\n"), std::string::npos) << run.err;
}

TEST_F(PageScriptTest, AnObjectNotSafeForScriptingIsRefused) {
  // The test control is safe for scripting (it says so when asked); the
  // spreadsheet program is not, as a browser in its default zone sees it.
  Finished run = RunPage("unsafe.html",
                         "<script>\n"
                         "alert(typeof new ActiveXObject('Folio.PageControl').Caption);\n"
                         "try { new ActiveXObject('Excel.Application'); } catch (e) { alert(e.message); }\n"
                         "</script>",
                         "text/html");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "string\nActiveXObject: \"Excel.Application\" is not marked safe for scripting\n");
}

TEST_F(PageScriptTest, HelpAndMissingCommandsAreAnsweredWithTheUsage) {
  Finished run = Folio({});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("no command given"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Exit codes:"), std::string::npos) << run.err;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"help"}, {"--help"}, {"run", "--help"}}) {
    run = Folio(args);
    EXPECT_EQ(run.exitCode, 0) << args.back();
    EXPECT_NE(run.out.find("folio run URL-or-path"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Exit codes:"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace folio::host::testing
