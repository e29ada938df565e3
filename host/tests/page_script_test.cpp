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

// What the pages of the time (and the system's translated screens) rely on
// of the browser's script surface, each on a small page served from the
// loopback server with the pages it opens.
TEST_F(PageScriptTest, ThePagesOfTheTimeFindTheBrowsersScriptSurface) {
  TestServer other;  // another origin
  other.Answer("/other.html", Reply::Text("<html><body>theirs</body></html>", "text/html"));
  struct Case {
    const char* name;
    std::string page;
    std::vector<std::pair<std::string, std::string>> more;  // other pages served, by path
    std::vector<std::string> extra;
    std::string out;
  };
  const std::vector<Case> cases = {
      // New names on the window (the script's globals), an element and the
      // document, read by the next block and by VBScript; JavaScript
      // matches by case, and a name an element lacks is undefined.
      {"expandos",
       "<div id=\"d\"></div>\n"
       "<script>window.total = 3; d.owner = 'kim'; document.stamp = 'today';\n"
       "d.check = function (n) { return n * 2; };</script>\n"
       "<script>alert(total + ' ' + window.total + ' ' + d.owner + ' ' + document.stamp + ' ' + d.check(21) + ' ' +\n"
       "            typeof d.missing + ' ' + typeof d.OWNER);</script>\n"
       "<script language=\"VBScript\">alert window.total & \" \" & d.OWNER & \" \" & document.Stamp</script>\n",
       {},
       {},
       "3 3 kim today 42 undefined undefined\n3 kim today\n"},
      // MsgBox and InputBox are the page's message boxes, answered by --answer.
      {"VBScript dialogs",
       "<script language=\"VBScript\">\n"
       "r = MsgBox(\"Save?\", vbYesNo + vbQuestion, \"Orders\")\n"
       "alert r & \" \" & (r = vbYes)\n"
       "alert InputBox(\"Name?\", \"Who\", \"Kim\") & \"|\" & InputBox(\"Again?\", \"Who\", \"Lee\") & \"|\"\n"
       "</script>\n",
       {},
       {"--answer", "yes", "--answer", "text=Park", "--answer", "cancel"},
       "6 True\nPark||\n"},
      // JavaScript and VBScript call each other's functions, case ignored
      // from VBScript.
      {"calls both ways",
       "<script>function twice(n) { return n * 2; }</script>\n"
       "<script language=\"VBScript\">\n"
       "Function Total(a, b)\n  Total = a + b + Twice(1)\nEnd Function\n"
       "Sub Say(text)\n  alert \"vb \" & text\nEnd Sub\n"
       "</script>\n"
       "<script>alert(Total(2, 3)); Say('from js');</script>\n",
       {},
       {},
       "7\nvb from js\n"},
      // Style members by their script names, and the metrics of the boxes
      // laid out again after the script changed them (a page of the time:
      // its widths and heights count the border and padding).
      {"style and metrics",
       "<div id=\"box\" style=\"position: absolute; left: 30px; top: 20px; width: 100px; height: 40px;"
       " border: 2px solid black; padding: 3px\">x</div>\n"
       "<div id=\"flow\"><span id=\"inner\">inner</span></div>\n"
       "<script>\n"
       "alert([box.offsetLeft, box.offsetTop, box.offsetWidth, box.offsetHeight, box.clientWidth,\n"
       "       box.offsetParent.tagName, document.body.clientWidth, screen.width].join(' '));\n"
       "box.style.width = 200; box.style.fontWeight = 'bold'; box.style.backgroundColor = 'red';\n"
       "alert(box.offsetWidth + ' ' + box.style.fontWeight + ' ' + (box.style.cssText.indexOf('background-color: red') > 0));\n"
       "box.style.display = 'none';\n"
       "alert(box.offsetWidth + ' ' + box.offsetParent + ' ' + (inner.offsetWidth > 0) + ' ' + inner.offsetParent.tagName);\n"
       "</script>\n",
       {},
       {"--size", "800x600"},
       "30 20 100 40 96 BODY 800 1280\n200 bold true\n0 null true BODY\n"},
      // A window of its own whose opener works both ways, and the dialogs.
      {"window.open",
       "<script>var shared = 42;\n"
       "var w = window.open('popup.html', 'pop', 'width=300,height=200');\n"
       "alert(fromPopup + ' ' + w.ping(1) + ' ' + w.document.title);\n"
       "alert(showModalDialog('dialog.html', { n: 5 }, 'dialogWidth:200px; dialogHeight:100px'));\n"
       "w.close();</script>\n",
       {{"/popup.html", "<title>Popup</title><script>alert('opened by ' + opener.shared);\n"
                        "opener.fromPopup = 'set by the popup'; function ping(x) { return 'pong ' + x; }</script>"},
        {"/dialog.html", "<script>window.returnValue = dialogArguments.n * 2; window.close();</script>"}},
       {},
       "opened by 42\nset by the popup pong 1 Popup\n10\n"},
      // A window keeps its name across its pages, a script may rename it
      // (window.open finds it by its new name), and it reads as closed once
      // closed, from a window object of a page it showed before too.
      {"window name and closed",
       "<script>var w = window.open('named.html', 'pop2');\n"
       "alert(w.name + ' ' + w.closed + ' [' + window.name + ']');\n"
       "w.name = 'renamed';\n"
       "var same = window.open('named.html', 'renamed');\n"
       "alert(same.name);\n"
       "same.close();\n"
       "setTimeout(function () { alert(w.closed + ' ' + same.closed); }, 1);</script>\n",
       {{"/named.html", "<script>alert('shown in ' + window.name);</script>"}},
       {},
       "shown in pop2\npop2 false []\nshown in renamed\nrenamed\ntrue true\n"},
      // An OBJECT's own names are its element's; JavaScript reaches the
      // control's Document by its case.
      {"OBJECT names by case",
       "<object id=\"wb\" classid=\"clsid:8856F961-340A-11D0-A96B-00C04FD705A2\" width=\"100\" height=\"50\"></object>\n"
       "<script>wb.object.Navigate2('about:blank');\n"
       "alert(wb.document.title + '|' + wb.Document.body.tagName + '|' + wb.Document.URL);</script>\n",
       {},
       {},
       "Members|BODY|about:blank\n"},
      {"RegExp statics",
       "<script>if (/(\\d+)-(\\d+)/.test('tel 02-345')) alert(RegExp.$1 + ' ' + RegExp.$2);</script>\n",
       {},
       {},
       "02 345\n"},
      // Frames: laid out, loaded from the server, reached from the page and
      // reaching it; a frame of another origin is not the page's to script.
      {"frames",
       "<iframe id=\"fr\" name=\"list\" src=\"inner.html\" width=\"200\" height=\"100\"></iframe>\n"
       "<iframe id=\"theirs\" src=\"" + other.Url("/other.html") + "\"></iframe>\n"
       "<script>window.onload = function () {\n"
       "  alert(frames.length + ' ' + frames[0].document.getElementById('msg').innerText + ' ' +\n"
       "        fr.contentWindow.hello(1) + ' ' + frames['list'].innerVar + ' ' + frames[0].name + ' ' + fr.offsetWidth + 'x' + fr.offsetHeight);\n"
       "  try { frames[1].document; } catch (e) { alert('theirs: ' + e.message); }\n"
       "};</script>\n",
       {{"/inner.html", "<div id=\"msg\">inner text</div><script>function hello(n) { return 'hi ' + n; }\n"
                        "var innerVar = 5; alert('inner sees ' + parent.document.title);</script>"}},
       {},
       "inner sees Members\n2 inner text hi 1 5 list 200x100\ntheirs: 1: Permission denied (0x80070005)\n"},
  };
  for (const Case& c : cases) {
    for (const auto& [path, text] : c.more) server.Answer(path, Reply::Text("<html><body>" + text + "</body></html>", "text/html"));
    std::vector<std::string> extra = c.extra;
    extra.insert(extra.end(), {"--timeout", "60"});
    Finished run = RunPage("members.html", "<html><head><title>Members</title></head><body>\n" + c.page + "</body></html>\n",
                           "text/html", extra);
    EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.name << ": " << run.err;
  }
}

// A blank frame its page writes is open until document.close(): a script
// written into it runs as it is written, before the writer goes on, with
// what was written before it built; close() builds the rest (an element
// written in pieces whole) and completes it (its onload runs), with the
// title written. So from a script of the page as it is read and from its
// onload, opened first or not.
TEST_F(PageScriptTest, ABlankFrameIsBuiltAsItIsWritten) {
  const std::string writer =
      "var ran = [];\n"
      "function note(t) { ran.push(t); }\n"
      "function writeInto(w, name, open) {\n"
      "  var d = w.document;\n"
      "  if (open) d.open();\n"
      "  d.write('<html><head><title>' + name + '</title></head><body onload=\"parent.note(\\'onload\\')\">');\n"
      "  d.write('<script>parent.note(\"script \" + document.title)<\\/script>');\n"
      "  ran.push('written ' + d.title);\n"
      "  d.write('<div id=x>te'); d.write('xt</d'); d.write('iv></body></html>');\n"
      "  d.close();\n"
      "  ran.push(w.document.getElementById('x').innerText);\n"
      "  alert(ran.join(', ') + ' | ' + w.document.title);\n"
      "  ran = [];\n"
      "}\n";
  const std::string page = "<html><head><title>Writer</title></head><body>\n"
                           "<iframe></iframe><iframe src=\"about:blank\"></iframe>\n"
                           "<script>" + writer + "writeInto(frames[0], 'read', false);\n"
                           "window.onload = function () { writeInto(frames[1], 'loaded', true); };</script>\n"
                           "</body></html>\n";
  Finished run = RunPage("writer.html", page, "text/html", {"--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"script read, written read, onload, text | read",
                                                       "script loaded, written loaded, onload, text | loaded"}));
  EXPECT_EQ(run.err, "");
}

// What a page cannot do is said on standard error, and the page goes on.
TEST_F(PageScriptTest, AFrameThatWouldHoldItsOwnPageIsNotLoaded) {
  Finished run = RunPage("self.html",
                         "<html><body><iframe src=\"self.html#again\"></iframe>\n"
                         "<script>window.onload = function () { alert(frames.length + ' ' + frames[0]); };</script>"
                         "</body></html>",
                         "text/html", {"--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "1 null\n");
  EXPECT_NE(run.err.find("self.html#again is not loaded: it would show a page that holds it"), std::string::npos)
      << run.err;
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
