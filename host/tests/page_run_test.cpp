// `folio run` end to end: the real program opens pages served by the
// loopback test server (or read from files), with the test control
// registered by `folio regsvr` into a private $FOLIO_HOME.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "page_fixture.h"
#include "com/registry.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "folio_process.h"
#include "png_pixels.h"
#include "gdi/gdi.h"
#include "net_testserver/test_server.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::host::testing {
namespace {

// Korean text of a page, in its code page.
std::string InCodePage(const std::string& utf8, UINT codePage) {
  return folio::core::ToNarrow(folio::core::Utf8ToUtf16(utf8), codePage);
}

TEST_F(PageRunTest, ControlsParamsScriptsAndEventsMeetOnThePage) {
  const std::string page =
      "<html><head><title>주문</title>\n"
      "<script language=\"JavaScript\">alert('start ' + document.title);</script>\n"
      "</head><body>\n" +
      ControlTag("id=\"Alpha\" width=\"200\" height=\"30\"",
                 "<param name=\"Visible\" value=\"1\"><param name=\"Caption\" value=\"첫째\">"
                 "<param name=\"Rows\" value=\"7\">") +
      "\n<script>\n"
      "alert('alpha ' + Alpha.LoadLog + ' ' + Alpha.Rows + ' ' + Alpha.Caption + ' ' + Alpha.Visible);\n"
      "alert('site ' + Alpha.CodePage + ' ' + Alpha.DisplayName + ' ' + Alpha.UserMode);\n"
      "</script>\n" +
      ControlTag("id=\"beta\" style=\"width: 50%\"", "<param name=\"Caption\" value=\"second\">") +
      "\n<script for=\"Alpha\" event=\"OnAsk(n)\">\n  return n * 2;\n</script>\n"
      "<script for=\"beta\" event=\"OnTick(text)\">alert('beta ticked ' + text);</script>\n"
      "<script>\n"
      "alert('answer ' + Alpha.Ask(21));\n"
      "alert('no handler ' + beta.Ask(1));\n"
      "alert('place ' + Alpha.Place + ' ' + beta.Place);\n"
      "alert('found ' + beta.PeerCaption('ALPHA', 'all') + ' ' + beta.PeerCaption('alpha', 'item') + ' ' +\n"
      "      beta.PeerCaption('Alpha', 'container') + ' ' + beta.PeerCaption('aLpHa', 'enum') + ' [' +\n"
      "      beta.PeerCaption('gamma', 'all') + ']');\n"
      "alert('object ' + (document.all.alpha.object.Caption == Alpha.Caption) + ' ' + document.all.length);\n"
      "beta.TickLater('later');\n"
      "window.onload = function () { alert('loaded ' + document.readyState); };\n"
      "</script>\n</body></html>\n";
  Finished run = RunPage("main.html", InCodePage(page, 949), "text/html; charset=euc-kr", {"--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                 "start 주문",
                                 "alpha Rows,Caption,Visible 7 첫째 true",
                                 "site 949 Alpha true",
                                 "answer 42",
                                 "no handler undefined",
                                 "place 200x30 504x20",
                                 "found 첫째 첫째 첫째 첫째 []",
                                 "object true 15",
                                 "loaded complete",
                                 "beta ticked later",
                             }));
  EXPECT_EQ(run.err, "");
}

TEST_F(PageRunTest, AScriptErrorEndsThePageWithItsMessageAndLine) {
  const std::string page =
      "<html><body>\n"
      "<script>\n"
      "alert('before');\n"
      "var total = 1;\n"
      "total += missingFunction(total);\n"
      "alert('not reached');\n"
      "</script>\n"
      "<script>alert('nor this');</script>\n"
      "</body></html>\n";
  Finished run = RunPage("broken.html", page, "text/html");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "before\n");
  EXPECT_NE(run.err.find("script error"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("broken.html:5:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("ReferenceError"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("missingFunction"), std::string::npos) << run.err;
}

TEST_F(PageRunTest, AnErrorInAnEventHandlerNamesTheHandlersLine) {
  const std::string page = "<html><body>\n" + ControlTag("id=c") +
                           "\n<script for=c event=\"OnTick(text)\">\n"
                           "  alert('tick ' + text);\n"
                           "  text.no.such = 1;\n"
                           "</script>\n"
                           "<script>c.TickLater('x');</script>\n"
                           "</body></html>\n";
  Finished run = RunPage("handler.html", page, "text/html");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "tick x\n");
  EXPECT_NE(run.err.find("handler.html:5:"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("TypeError"), std::string::npos) << run.err;
}

// A control that fires while it is being made (here as its window is
// made) reaches the handlers of the page, those written before it and
// those after it alike, each once and in the page's order.
TEST_F(PageRunTest, EventsFiredWhileAControlIsMadeReachHandlersWrittenAfterIt) {
  const std::string page =
      "<html><body>\n"
      "<script for=\"c\" event=\"OnTick(text)\">alert('before ' + text);</script>\n" +
      ControlTag("id=c", "<param name=\"ShowTick\" value=\"shown\">") +
      "\n<script for=\"C\" event=\"OnTick(text)\">alert('after ' + text);</script>\n"
      "<script language=\"VBScript\" for=\"c\" event=\"OnTick(text)\">alert \"vb \" & text</script>\n"
      "<script for=\"other\" event=\"OnTick(text)\">alert('other ' + text);</script>\n"
      "<script>alert('built'); c.Tick('again');</script>\n" +
      ControlTag("id=other") +
      "\n<script>document.write('<script for=c event=OnTick(text)>alert(\"written \" + text);</' + 'script>');"
      "</script>\n"
      "<script>c.Tick('last'); other.Tick('too');</script>\n"
      "</body></html>\n";
  Finished run = RunPage("made.html", page, "text/html");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{"before shown", "after shown", "vb shown", "built", "before again",
                                      "after again", "vb again", "before last", "after last", "vb last",
                                      "written last", "other too"}));
  EXPECT_EQ(run.err, "");
}

// The controls read since the last script go in (their windows made)
// together before the next script runs, or when the page has been read:
// what one fires as it goes in finds the OBJECTs read with it, and a
// script finds the controls before it active.
TEST_F(PageRunTest, ControlsReadSinceTheLastScriptGoInBeforeTheNext) {
  std::string page = "<html><body>\n";
  for (const char* id : {"a", "b", "c"})
    page += std::string("<script for=\"") + id + "\" event=\"OnTick(text)\">"
            "alert(text + ' ' + document.getElementsByTagName('object').length);</script>\n";
  page += ControlTag("id=a", "<param name=\"ShowTick\" value=\"a in\">") +
          ControlTag("id=b", "<param name=\"ShowTick\" value=\"b in\">") +
          "\n<script>alert('script ' + a.Place + ' ' + b.Place);</script>\n" +
          ControlTag("id=c", "<param name=\"ShowTick\" value=\"c in\">") + "\n</body></html>\n";
  Finished run = RunPage("together.html", page, "text/html");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  EXPECT_EQ(lines[0], "a in 2");
  EXPECT_EQ(lines[1], "b in 2");
  EXPECT_EQ(lines[2].rfind("script ", 0), 0u);
  EXPECT_EQ(lines[2].find(" 0x0"), std::string::npos) << lines[2];  // both placed
  EXPECT_EQ(lines[3], "c in 3");
}

TEST_F(PageRunTest, VBScriptBlocksAndHandlersRunBesideJavaScript) {
  server.Answer("/lap.vbs", Reply::Text("Sub Unwrap(c)\r\n  alert \"unwrapped \" & c.id\r\nEnd Sub\r\n", "text/plain"));
  const std::string page =
      "<html><body>\n"
      "<script>function twice(n) { return n * 2; }</script>\n"
      "<script language=VBScript src=\"lap.vbs\"></script>\n" +
      ControlTag("id=c", "<param name=\"Caption\" value=\"cap\">") +
      "\n<comment id=wrapped>inside</comment><script language=VBScript> Unwrap(window.wrapped) </script>\n"
      "<script language=\"VBScript\">\n"
      "Dim n\n"
      "n = twice(21)\n"
      "alert \"vb \" & n & \" \" & c.Caption\n"
      "c.Caption = \"set by vb\"\n"
      "</script>\n"
      "<script language=\"VBScript\" for=\"c\" event=\"OnTick(text)\">\n"
      "  alert \"tick \" & text & \" \" & c.Caption\n"
      "</script>\n"
      "<script>alert('js ' + c.Caption); c.TickLater('later');</script>\n"
      "</body></html>\n";
  Finished run = RunPage("vb.html", page, "text/html");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"unwrapped wrapped", "vb 42 cap", "js set by vb",
                                                      "tick later set by vb"}));
  EXPECT_EQ(run.err, "");
}

TEST_F(PageRunTest, VBScriptErrorsEndThePageAsJavaScriptErrorsDo) {
  const struct {
    const char* name;
    std::string script;
    int exitCode;
    const char* out;   // a block that does not parse runs nothing
    const char* told;  // on standard error
  } pages[] = {
      {"syntax.html", "alert \"before\"\nalert 1 2\n", 1, "",
       "syntax.html:4: VBScript compilation error: Expected end of statement"},
      {"runtime.html", "alert \"before\"\nc.Missing 1\nalert \"after\"\n", 1, "before\n",
       "runtime.html:4: VBScript runtime error: Object doesn't support this property or method: 'c.Missing'"},
      {"object.html", "alert \"before\"\nSet f = CreateObject(\"Scripting.FileSystemObject\")\n", 1, "before\n",
       "object.html:4: VBScript runtime error: Type mismatch: 'CreateObject'"},
      {"loop.html", "alert \"before\"\nFor i = 1 To 2 Step 0\nNext\n", 4, "before\n", "a script still running"},
  };
  for (const auto& page : pages) {
    Finished run = RunPage(page.name,
                           "<html><body>" + ControlTag("id=c") + "\n<script language=VBScript>\n" + page.script +
                               "</script>\n<script>alert('not reached');</script></body></html>",
                           // The endless loop is ended by the time limit: long enough for a slow,
                           // loaded machine to build the page and run the first line.
                           "text/html", {"--timeout", page.exitCode == 4 ? "10" : "60"});
    EXPECT_EQ(run.exitCode, page.exitCode) << page.name << ": " << run.err;
    EXPECT_EQ(run.out, page.out) << page.name;
    EXPECT_NE(run.err.find(page.told), std::string::npos) << page.name << ": " << run.err;
  }
}

TEST_F(PageRunTest, APageStillBusyAtTheTimeoutSaysWhatWasPending) {
  // The data never comes: the server waits for a release that never comes.
  Reply slow = Reply::Text("never");
  slow.pacer = std::make_shared<folio::net::testing::Pacer>();
  server.Answer("/slow.txt", slow);
  const std::string page = "<html><body>" + ControlTag("id=c") +
                           "<script>\n"
                           "setTimeout(\"alert('too late')\", 600000);\n"
                           "c.Fetch('slow.txt');\n"
                           "alert('waiting');\n"
                           "</script></body></html>";
  Finished run = RunPage("busy.html", page, "text/html", {"--timeout", "3"});
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(run.out, "waiting\n");
  EXPECT_NE(run.err.find("still busy after 3 s"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("download of " + server.Url("/slow.txt")), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("a timer of 600000 ms set by setTimeout(\"alert('too late')\")"), std::string::npos)
      << run.err;
  server.Stop();
}

TEST_F(PageRunTest, AScriptThatNeverEndsIsStoppedAtTheTimeout) {
  // Long enough for a loaded machine to reach the loop; the loop itself
  // only ends at the time-out.
  Finished run = RunPage("loop.html", "<script>\nalert('in');\nwhile (true) {}\n</script>", "text/html",
                         {"--timeout=3"});
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(run.out, "in\n");
  EXPECT_NE(run.err.find("a script still running"), std::string::npos) << run.err;
}

// Seconds a run took, to show that a time-out holds (with room for a
// loaded machine: the faults these catch ran for minutes).
class Stopwatch {
 public:
  double Seconds() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count(); }

 private:
  std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

TEST_F(PageRunTest, TheTimeoutHoldsWhateverTheScriptIsBusyWith) {
  const struct {
    const char* name;
    std::string script;
    const char* pending;  // what the report names
  } pages[] = {
      // Each turn is one long call of a built-in: few instructions between.
      {"builtins.html", "for (;;) { new Array(200000).join('x'); }", "a script still running"},
      // The loop runs in a script of a script: the stop is a time-out, not
      // an empty script error.
      {"nested.html", "alert('in'); execScript('for (;;) {}'); alert('not after');", "a script still running"},
  };
  for (const auto& page : pages) {
    Stopwatch watch;
    // Long enough for a loaded machine to build the page and start the script.
    Finished run = RunPage(page.name, "<script>\n" + page.script + "\n</script>", "text/html", {"--timeout", "5"});
    EXPECT_LT(watch.Seconds(), 40.0) << page.name;
    EXPECT_EQ(run.exitCode, 4) << page.name << ": " << run.err;
    EXPECT_NE(run.err.find("still busy after 5 s"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(page.pending), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("script error"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("not after"), std::string::npos) << run.out;
  }
}

TEST_F(PageRunTest, ScriptsThatWriteScriptsStopAFewLevelsDown) {
  const std::string writer =
      "function w(n) { document.write('<script>w(' + (n + 1) + ');</scr' + 'ipt>'); }\n";
  // While the page is read, and after: both end in a script error, not in
  // the exhausted stack of thousands of levels.
  for (const std::string& start : {std::string("w(0);"), std::string("setTimeout(function () { w(0); }, 1);")}) {
    Finished run = RunPage("writes.html", "<html><body><script>\n" + writer + start + "\n</script></body></html>",
                           "text/html", {"--timeout", "60"});
    EXPECT_EQ(run.exitCode, 1) << start << ": " << run.err;
    EXPECT_NE(run.err.find("folio: script error: " + server.Url("/writes.html")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("nest more than 20 levels deep"), std::string::npos) << run.err;
  }
}

TEST_F(PageRunTest, APageIsReadPastANulAndADeepNesting) {
  std::string page = "<html><body><script>alert('first');</script>";
  page += '\0';
  page += "<p>after the NUL</p><script>alert('second');</script>";
  for (int i = 0; i < 2000; ++i) page += "<div>";
  page += "<script>alert('deep ' + document.all.length);</script>";
  for (int i = 0; i < 2000; ++i) page += "</div>";
  page += "<script>alert('last');</script></body></html>";
  Finished run = RunPage("odd.html", page, "text/html", {"--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4u) << run.out;
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1], "second");
  EXPECT_EQ(lines[2].substr(0, 5), "deep ");
  EXPECT_EQ(lines[3], "last");
  // Nested deeper than it is kept, the page says so once.
  const std::string deep = "odd.html: line 1: elements are nested more than 512 deep";
  const size_t told = run.err.find(deep);
  EXPECT_NE(told, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(deep, told + 1), std::string::npos) << run.err;
}

TEST_F(PageRunTest, AnObjectWithVeryManyParamsIsBuiltInTimeAndBuildingKeepsTheTimeout) {
  std::string params;
  for (int i = 0; i < 100000; ++i) params += "<param name=p" + std::to_string(i) + " value=" + std::to_string(i) + ">";
  params += "<param name=Caption value=many>";
  const std::string page = ControlTag("id=c", params) + "<script>alert(c.Caption);</script>";
  // Seconds on an idle machine; the room is for a loaded one.
  Finished run = RunPage("params.html", page, "text/html", {"--timeout", "180"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "many\n");

  // Far too many to build in the time: the time-out ends the building
  // (or, on a machine too slow to read the file in time, its reading).
  const std::string path = WriteFile(home.dir(), "many.html", page + page + page + page + page + page);
  Stopwatch watch;
  run = Folio({"run", path, "--timeout", "2"});
  EXPECT_LT(watch.Seconds(), 30.0);
  EXPECT_EQ(run.exitCode, 4) << run.err;
  EXPECT_TRUE(run.err.find("the building of the page") != std::string::npos ||
              run.err.find("the download of the page") != std::string::npos)
      << run.err;
}

TEST_F(PageRunTest, AHomeThatCannotBeWrittenIsNamedWithTheReason) {
  WriteFile(home.dir(), "plain", "a file, not a folder");
  const std::string unusable = home.dir() + "/plain/home";
  Finished run = RunProgram(FOLIO_PROGRAM, {"regsvr", FOLIO_SERVER_FolioPageControl}, home.dir(), unusable);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("cannot make the folder " + unusable + " for the registry: Not a directory"),
            std::string::npos)
      << run.err;
}

// A page that registers nothing leaves the registry file as it was: a run
// never rewrites it (a rewrite is where a file that cannot be read would
// be lost).
TEST_F(PageRunTest, RunningAPageLeavesTheRegistryFileAlone) {
  const std::string file = home.dir() + "/registry";
  ASSERT_EQ(RunPage("first.html", "<script>alert('one');</script>", "text/html").exitCode, 0);
  struct stat before{};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  const std::string content = ReadFile(file);
  Finished run = RunPage("second.html", ControlTag("id=c", "") + "<script>alert(c.Caption);</script>", "text/html");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  struct stat after{};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  // A rewrite goes through a new file renamed over the old one.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReadFile(file), content);
}

TEST_F(PageRunTest, AControlThatCannotBeCreatedLeavesItsElementWithoutObject) {
  const std::string page =
      "<html><body>\n"
      "<object id=\"ghost\" classid=\"clsid:00000000-1111-2222-3333-444444444444\"><param name=a value=b>fallback</object>\n"
      "<object id=\"nameless\" classid=\"Some.ProgId\"></object>\n" +
      ControlTag("id=\"real\"", "<param name=Caption value=here>") +
      "\n<script>alert((ghost.object === null) + ' ' + ghost.innerText + ' ' + real.Caption);</script>\n"
      "</body></html>";
  Finished run = RunPage("partial.html", page, "text/html");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "true fallback here\n");
  // The class that is not registered is named, with what to do about it.
  EXPECT_NE(run.err.find("partial.html:2: the OBJECT \"ghost\": class not registered: "
                         "{00000000-1111-2222-3333-444444444444}"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("folio regsvr"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("partial.html:3: the OBJECT \"nameless\" names no class"), std::string::npos) << run.err;
}

TEST_F(PageRunTest, WrittenObjectsAndScriptsJoinThePageAfterTheScriptThatWroteThem) {
  const std::string tag = ControlTag("id=w");
  const std::string page =
      "<html><body><script>\n"
      "document.write('" + tag.substr(0, tag.find('>') + 1) + "');\n"
      "document.write('<param name=Caption value=written></object>');\n"
      "document.write('<script>alert(\"inner \" + w.Caption);</scr' + 'ipt>');\n"
      "alert('writer ' + (document.all.item('w') == null));\n"
      "</script><script>alert('next ' + document.all.w.Caption);</script></body></html>";
  Finished run = RunPage("write.html", page, "text/html");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"writer true", "inner written", "next written"}));
}

TEST_F(PageRunTest, WindowCloseEndsThePageWhateverIsPending) {
  const std::string page =
      "<html><body onload=\"alert('onload'); setTimeout(function () { alert('closing'); window.close(); }, 10);\">"
      "<script>setTimeout(\"alert('never')\", 600000); alert('built');</script></body></html>";
  Finished run = RunPage("close.html", page, "text/html");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"built", "onload", "closing"}));
}

// A page's onbeforeunload is written as any handler of its window is: the
// body's attribute, a `<script for=window>` block, the window's property.
// Its text is what it returns, or else window.event.returnValue; the
// person asked chooses to stay (--answer cancel) and the page goes on. A
// handler that gives no text lets the page close without a box.
TEST_F(PageRunTest, OnBeforeUnloadIsWrittenAsAnyHandlerOfTheWindow) {
  struct Case {
    const char* name;
    std::string head, body;
    const char* text;  // the box's, null for none
  } cases[] = {
      {"attribute", "", "<body onbeforeunload=\"event.returnValue = 'by ' + event.type\">", "by beforeunload"},
      {"script for", "<script for=\"window\" event=\"onbeforeunload\">return 'for ' + event.type;</script>", "<body>",
       "for beforeunload"},
      {"property", "<script>window.onbeforeunload = function () { return 42; };</script>", "<body>", "42"},
      {"silent", "<script>window.onbeforeunload = function () { alert('asked'); };</script>", "<body>", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = "<html><head>" + c.head + "</head>" + c.body +
                             "<script>alert('set ' + (window.onbeforeunload != null)); window.close(); "
                             "setTimeout(function () { alert('stayed'); }, 0);</script></body></html>";
    Finished run = RunPage("unload.html", page, "text/html", {"--timeout", "60", "--answer", "cancel"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (c.text) {
      EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"set true", "stayed"}));
      EXPECT_EQ(run.err, std::string("folio: message box: Message from the page: Are you sure you want to navigate "
                                     "away from this page?\n\n") +
                             c.text + "\n\nPress OK to continue, or Cancel to stay on the current page.\n"
                             "folio: answered cancel\n");
    } else {
      EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"set true", "asked"}));
      EXPECT_EQ(run.err, "");
    }
  }
}

// Another process (the installer, replacing a module the page holds) asks
// the page's frame to close: the page ends as closed, its timers dropped.
TEST_F(PageRunTest, TheFrameAskedToCloseByAnotherProcessEndsThePage) {
  server.Answer("/wait.html", Reply::Text("<html><body><script>setTimeout(\"alert('never')\", 600000);"
                                          "alert('built');</script></body></html>",
                                          "text/html"));
  Finished run;
  std::thread page([&] { run = Folio({"run", server.Url("/wait.html"), "--timeout", "600"}); });
  struct Search {
    HWND frame = nullptr;
  } search;
  // Waits for the frame to show up among the windows of other processes.
  for (int tries = 0; tries < 60000 && !search.frame; ++tries) {
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
          char16_t name[32] = {};
          DWORD process = 0;
          GetClassNameW(window, name, 32);
          GetWindowThreadProcessId(window, &process);
          if (std::u16string(name) != u"IEFrame" || process == static_cast<DWORD>(::getpid())) return TRUE;
          reinterpret_cast<Search*>(found)->frame = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    if (!search.frame) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_NE(search.frame, nullptr);
  // The frame is there before the page is built: the close is asked once
  // the page's script has run (its output says so).
  auto built = [&] {
    for (const auto& entry : std::filesystem::directory_iterator(home.dir()))
      if (entry.path().extension() == ".out" && ReadFile(entry.path().string()) == "built\n") return true;
    return false;
  };
  for (int tries = 0; tries < 60000 && !built(); ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(PostMessageW(search.frame, WM_CLOSE, 0, 0));
  page.join();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "built\n");
}

TEST_F(PageRunTest, AFileIsReadInTheSystemCodePageUnlessItSaysOtherwise) {
  // A Korean system.
  struct KoreanSystem {
    const char* before = std::getenv("FOLIO_ACP");
    std::string saved = before ? before : "";
    KoreanSystem() { ::setenv("FOLIO_ACP", "949", 1); }
    ~KoreanSystem() { before ? ::setenv("FOLIO_ACP", saved.c_str(), 1) : ::unsetenv("FOLIO_ACP"); }
  } korean;
  const std::string path =
      WriteFile(home.dir(), "local.html", InCodePage("<script>alert('파일 ' + document.charset + ' ' + "
                                          "document.URL.substring(0, 8));</script>",
                                          949));
  Finished run = Folio({"run", path});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "파일 euc-kr file:///\n");

  const std::string declared =
      WriteFile(home.dir(), "declared.html", InCodePage("<meta charset=\"shift_jis\"><script>alert('ファイル ' + "
                                             "document.charset);</script>",
                                             932));
  run = Folio({"run", declared});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "ファイル shift_jis\n");
}

// A document of a type registered for full-page activation becomes a page
// of only that control, which gets the document's address as "src"; a
// type that is neither a page nor registered ends the run naming it.
TEST_F(PageRunTest, ADocumentOfAFullPageTypeIsShownByItsControl) {
  ASSERT_EQ(folio::com::RegSetString(HKEY_CLASSES_ROOT, u"MIME\\Database\\Content Type\\application/x-folio-test",
                                     u"CLSID", u"{" + folio::core::Utf8ToUtf16(page_control::kClsidText) + u"}"),
            ERROR_SUCCESS);
  struct Case {
    const char* name;
    const char* type;
    int exitCode;
    std::string out;
    const char* err;
  } cases[] = {
      {"doc.fts", "application/x-folio-test", 0, "src " + server.Url("/doc.fts") + "\n", ""},
      {"doc.other", "application/x-other", 3, "", "its type \"application/x-other\" is not a page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Finished run = RunPage(c.name, "<folio>not a page</folio>", c.type, {"--timeout", "60"});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
  // The control fills the window exactly: the page neither scrolls nor
  // gives room to a scroll bar.
  const std::string input =
      WriteFile(home.dir(), "measure.txt",
                "script alert(document.body.scrollHeight + 'x' + document.body.clientHeight + ' ' +"
                " document.body.scrollWidth + 'x' + document.body.clientWidth)\n");
  Finished run = RunPage("doc.fts", "<folio>not a page</folio>", "application/x-folio-test",
                         {"--timeout", "60", "--size", "500x260", "--input", input});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"src " + server.Url("/doc.fts"), "260x260 500x500"}));
}

TEST_F(PageRunTest, RegsvrUnregistersAndSaysSo) {
  Finished run = Folio({"regsvr", "-u", FOLIO_SERVER_FolioPageControl});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("unregistered"), std::string::npos) << run.out;
  run = RunPage("gone.html", ControlTag("id=c") + "<script>alert(c.object === null);</script>", "text/html");
  EXPECT_EQ(run.out, "true\n");
  EXPECT_NE(run.err.find("class not registered"), std::string::npos) << run.err;

  run = Folio({"regsvr", WriteFile(home.dir(), "not-a-library.so", "text")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("not-a-library.so"), std::string::npos) << run.err;
}

// A component's message boxes go through the page's responder (answered as
// scripted, logged on standard error), and the screenshot shows the
// windowed control at its place and the positioned text.
TEST_F(PageRunTest, MessageBoxesAreAnsweredAndTheScreenshotShowsThePage) {
  const std::string page =
      "<html><body>\n"
      "<div style=\"position: absolute; left: 300px; top: 20px; width: 200px; height: 40px\">"
      "Orders of the day</div>\n" +
      ControlTag("id=\"Alpha\" style=\"position: absolute; left: 40px; top: 100px\" width=\"120\" height=\"60\"",
                 "<param name=\"Caption\" value=\"Alpha\">") +
      "\n<script>\n"
      "alert('said ' + Alpha.Say('Delete the row?', 'Grid', 4));\n"
      "alert('said ' + Alpha.Say('Saved.', 'Grid', 0));\n"
      "alert('said ' + Alpha.Say('Again?', 'Grid', 0x104));\n"
      "</script></body></html>";
  const std::string shot = home.dir() + "/page.png";
  Finished run = RunPage("boxes.html", page, "text/html; charset=utf-8",
                         {"--answer", "no", "--answer", "cancel", "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"said 7", "said 1", "said 7"}));
  EXPECT_NE(run.err.find("folio: message box: Grid: Delete the row?\nfolio: answered no\n"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("folio: the answer \"cancel\" is not a button of this box; \"ok\" was taken\n"),
            std::string::npos)
      << run.err;
  // No answer left: the default button (the second, "no").
  EXPECT_NE(run.err.find("folio: message box: Grid: Again?\nfolio: answered no\n"), std::string::npos) << run.err;

  PngPixels picture(shot);
  EXPECT_EQ(picture.Size().cx, 1024);
  EXPECT_EQ(picture.Size().cy, 768);
  EXPECT_EQ(picture.At(40, 100), page_control::kWindowColor);
  EXPECT_EQ(picture.At(159, 159), page_control::kWindowColor);
  EXPECT_EQ(picture.At(160, 160), RGB(255, 255, 255));
  EXPECT_EQ(picture.At(39, 99), RGB(255, 255, 255));
  // The positioned text is drawn in its box, and nothing below it.
  int ink = 0;
  for (int y = 20; y < 40; ++y)
    for (int x = 300; x < 400; ++x) ink += picture.At(x, y) != RGB(255, 255, 255);
  EXPECT_GT(ink, 20);
  for (int x = 300; x < 500; ++x) EXPECT_EQ(picture.At(x, 64), RGB(255, 255, 255)) << x;

  // A screenshot that cannot be written fails the run and says why.
  run = RunPage("boxes.html", page, "text/html", {"--screenshot", home.dir() + "/no/such/folder/page.png", "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("cannot write the screenshot"), std::string::npos) << run.err;
}

TEST_F(PageRunTest, AMissingPageOrABadCommandLineIsToldAndFails) {
  Finished run = Folio({"run", server.Url("/nothing-here.html")});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("cannot open"), std::string::npos) << run.err;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"run"}, {"run", "a.html", "--timeout", "soon"}, {"run", "a.html", "--answer", "maybe"},
           {"run", "a.html", "--screenshot"}, {"jump"}}) {
    run = Folio(args);
    EXPECT_EQ(run.exitCode, 2) << args.back();
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
  }
}


// The browser control's OBJECT tag.
std::string BrowserTag(const std::string& id) {
  return "<object id=\"" + id + "\" classid=\"clsid:8856F961-340A-11D0-A96B-00C04FD705A2\" width=\"300\" height=\"200\"></object>";
}

TEST_F(PageRunTest, ABrowserOnThePageTellsItsNavigationsAndShowsThePagesItIsSentTo) {
  server.Answer("/a.html", Reply::Text("<html><head><title>Inner A</title></head><body>\n"
                                       "<script>alert('inner a ' + document.readyState);\n"
                                       "window.onload = function () { setTimeout(\"location.href = 'b.html?x=1'\", 0); };</script>\n"
                                       "</body></html>",
                                       "text/html"));
  server.Answer("/b.html", Reply::Text("<html><head><title>Inner B</title></head><body>"
                                       "<script>alert('inner b');</script></body></html>",
                                       "text/html"));
  const std::string page =
      "<html><body>\n" + BrowserTag("wb") +
      "\n<script for=\"wb\" event=\"BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)\">\n"
      "alert('before ' + URL.substring(URL.lastIndexOf('/') + 1) + ' from [' + pDisp.LocationURL.substring(pDisp.LocationURL.lastIndexOf('/') + 1) + ']');\n"
      "</script>\n"
      "<script for=\"wb\" event=\"NavigateComplete2(pDisp, URL)\">\n"
      "alert('navigated ' + URL.substring(URL.lastIndexOf('/') + 1) + ' ' + wb.object.ReadyState);\n"
      "</script>\n"
      "<script for=\"wb\" event=\"DocumentComplete(pDisp, URL)\">\n"
      "alert('complete ' + URL.substring(URL.lastIndexOf('/') + 1) + ' ' + pDisp.Document.title + ' ' + wb.object.Busy);\n"
      "</script>\n"
      "<script>wb.Navigate2('" + server.Url("/a.html") + "'); alert('asked ' + wb.object.Busy);</script>\n"
      "</body></html>\n";
  Finished run = RunPage("outer.html", page, "text/html", {"--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{
                                 "before a.html from []",
                                 "asked true",
                                 "navigated a.html 1",
                                 "inner a loading",
                                 "complete a.html Inner A false",
                                 "before b.html?x=1 from [a.html]",
                                 "navigated b.html?x=1 1",
                                 "inner b",
                                 "complete b.html?x=1 Inner B false",
                             }));
  EXPECT_EQ(run.err, "");
}

TEST_F(PageRunTest, OpenerIsNullUntilSetAndTheSelfWindowClosesThePage) {
  server.Answer("/other.html", Reply::Text("<script>alert('other ' + opener.document.title);</script>", "text/html"));
  const std::string page =
      "<html><head><title>Self</title></head><body><script>\n"
      "alert('opener ' + opener + ' ' + window.opener);\n"
      "window.opener = 'from window';\n"
      "alert('global ' + opener);\n"
      "execScript('function _self_register(w) { opener = w; }');\n"
      "document.Script._self_register('from script');\n"
      "alert('window ' + window.opener);\n"
      "alert('self ' + window.open('', '_self', '').document.title);\n"
      "try { window.open('other.html', '_blank'); alert('opened'); } catch (e) { alert('refused'); }\n"
      "window.open('', '_self', ''); window.close();\n"
      "window.setTimeout(\"alert('not after close')\", 0);\n"
      "</script></body></html>\n";
  Finished run = RunPage("opener.html", page, "text/html", {"--timeout", "30"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"opener null null", "global from window",
                                                       "window from script", "self Self", "other Self", "opened"}));
}


TEST_F(PageRunTest, AComponentHostsABrowserWhosePagesReachItAsTheirExternal) {
  server.Answer("/never.html", Reply::Text("<html><head><title>never</title></head></html>", "text/html"));
  const std::string page =
      "<html><body>\n" + ControlTag("id=\"Ctl\" width=\"200\" height=\"100\"") +
      "\n<script>\n"
      "var log = Ctl.Browse('about:blank', 'never', '<html><head><title>Written</title><script>"
      "window.external.Ping(window); alert(\\'inner \\' + document.title);<' + '/script></head><body></body></html>');\n"
      "alert(log);\n"
      "alert(Ctl.Go('" + server.Url("/never.html") + "'));\n"
      "alert('still ' + Ctl.BrowserUrl);\n"
      "alert(Ctl.Browse('about:blank', '', '<script>window.close();<' + '/script>'));\n"
      "alert('after close');\n"
      "</script></body></html>\n";
  Finished run = RunPage("hosting.html", page, "text/html", {"--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{
                "inner Written",
                "before about:blank|navigated about:blank|complete about:blank|ping Written",
                "before about:blank|navigated about:blank|complete about:blank|ping Written|before never.html|cancelled",
                "still about:blank",
                "before about:blank|navigated about:blank|complete about:blank|closing",
                "after close",
            }));
  for (const auto& request : server.Requests()) EXPECT_EQ(request.path.find("never"), std::string::npos);
}

TEST_F(PageRunTest, APageInAModalDialogHandsBackItsValueWhileThePageTimersRun) {
  server.Answer("/dialog.html",
                Reply::Text("<html><head><title>Dialog</title></head><body><script>\n"
                            "var n = 0;\n"
                            "function tick() { n++; if (n < 3) setTimeout(tick, 20); else window.external.Done('ok ' + n); }\n"
                            "setTimeout(tick, 20);\n"
                            "</script></body></html>",
                            "text/html"));
  const std::string page =
      "<html><body>\n" + ControlTag("id=\"Ctl\" width=\"200\" height=\"100\"") +
      "\n<script>\n"
      "var outer = 0;\n"
      "setTimeout(function () { outer++; }, 0);\n"
      "var value = Ctl.Dialog('" + server.Url("/dialog.html") + "');\n"
      "alert('value ' + value + ', outer timers ' + outer);\n"
      "</script></body></html>\n";
  Finished run = RunPage("modal.html", page, "text/html", {"--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"value ok 3, outer timers 1"}));
}

TEST_F(PageRunTest, ADialogNeverEndedIsNamedAtTheTimeout) {
  server.Answer("/forever.html", Reply::Text("<html><body><script>\n"
                                             "function tick() { setTimeout(tick, 50); }\n"
                                             "tick();\n"
                                             "</script></body></html>",
                                             "text/html"));
  const std::string page = "<html><body>\n" + ControlTag("id=\"Ctl\" width=\"200\" height=\"100\"") +
                           "\n<script>Ctl.Dialog('" + server.Url("/forever.html") +
                           "'); alert('after');</script></body></html>\n";
  Finished run = RunPage("never.html", page, "text/html", {"--timeout", "5"});
  EXPECT_EQ(run.exitCode, 4) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("the modal dialog \"Page dialog\""), std::string::npos) << run.err;
}

TEST_F(PageRunTest, KeysGoToTheControlTheyAreTypedIntoNeverToOneActiveBefore) {
  const std::string page = "<html><body>\n" + ControlTag("id=\"A\" width=\"100\" height=\"30\"") +
                           ControlTag("id=\"B\" width=\"100\" height=\"30\"") +
                           "\n<script>A.Activate(); B.Focus();</script></body></html>\n";
  const std::string input = WriteFile(home.dir(), "keys.txt",
                                      "key F5\n"
                                      "key a\n"
                                      "script alert('A ' + A.Keys + ' / B ' + B.Keys)\n");
  Finished run = RunPage("keys.html", page, "text/html", {"--timeout", "60", "--input", input});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // A was made UI-active, but the keys are typed into B: B is offered
  // them, A never.
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"A  / B F5 taken,A"}));

  // In a browser's page: the browser passes the key on to its page, where
  // the control it was typed into is offered it.
  server.Answer("/inner.html", Reply::Text("<html><body>" + ControlTag("id=\"C\" width=\"100\" height=\"30\"") +
                                               ControlTag("id=\"D\" width=\"100\" height=\"30\"") +
                                               "<script>C.Activate(); D.Focus();</script></body></html>",
                                           "text/html"));
  const std::string outer = "<html><body>\n" + BrowserTag("wb") + "<script>wb.object.Navigate2('" +
                            server.Url("/inner.html") + "');</script></body></html>\n";
  const std::string inner = WriteFile(home.dir(), "inner-keys.txt",
                                      "key F5\n"
                                      "script var d = wb.object.Document; alert('C ' + d.all.C.Keys + ' / D ' + d.all.D.Keys)\n");
  run = RunPage("outer-keys.html", outer, "text/html", {"--timeout", "60", "--input", inner});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"C  / D F5 taken"}));
}


TEST_F(PageRunTest, ComponentsFindTheTopBrowserAndTheirPagesWindowAndAFailedFetchShowsAnEmptyPage) {
  server.Answer("/inner.html", Reply::Text("<html><head><title>Inner</title></head><body>\n" +
                                               ControlTag("id=\"In\" width=\"50\" height=\"20\"") +
                                               "<script>alert('inner ' + In.Services);</script></body></html>",
                                           "text/html"));
  const std::string page =
      "<html><head><title>Top</title></head><body>\n" + ControlTag("id=\"Ctl\" width=\"50\" height=\"20\"") +
      BrowserTag("wb") +
      "\n<script for=\"wb\" event=\"DocumentComplete(pDisp, URL)\">\n"
      "alert('complete ' + URL.substring(URL.lastIndexOf('/') + 1) + ' [' + pDisp.Document.title + ']');\n"
      "if (URL.indexOf('inner') >= 0) setTimeout(\"wb.object.Navigate2('missing.html')\", 0);\n"
      "</script>\n"
      "<script>alert('top ' + Ctl.Services); wb.object.Navigate2('" + server.Url("/inner.html") + "');</script>\n"
      "</body></html>\n";
  Finished run = RunPage("services.html", page, "text/html", {"--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"top app services.html window Top",
                                                       "inner app services.html window Inner",
                                                       "complete inner.html [Inner]", "complete missing.html []"}));
  EXPECT_NE(run.err.find("cannot open " + server.Url("/missing.html")), std::string::npos) << run.err;
}

TEST_F(PageRunTest, TheTopPageClosingEndsTheLoopsNestedInIt) {
  server.Answer("/forever.html", Reply::Text("<html><body><script>\n"
                                             "function tick() { setTimeout(tick, 50); }\n"
                                             "tick();\n"
                                             "</script></body></html>",
                                             "text/html"));
  const std::string page = "<html><body>\n" + ControlTag("id=\"Ctl\" width=\"200\" height=\"100\"") +
                           "\n<script>setTimeout(function () { alert('closing'); window.close(); }, 200);\n"
                           "Ctl.Dialog('" + server.Url("/forever.html") + "'); alert('back');</script></body></html>\n";
  Finished run = RunPage("closing.html", page, "text/html", {"--timeout", "30"});
  // The dialog's loop ended with the page (not at the time-out); the script
  // that was waiting in it ends as scripts do after window.close().
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"closing", "back"}));
}


// The browser's page is drawn in the browser's place: its positioned text
// and its controls, in the page's picture.
TEST_F(PageRunTest, TheScreenshotShowsThePageInsideABrowser) {
  server.Answer("/inner.html",
                Reply::Text("<html><body>\n"
                            "<div style=\"position: absolute; left: 10px; top: 10px; width: 150px; height: 30px\">"
                            "Inner page text</div>\n" +
                                ControlTag("id=\"In\" style=\"position: absolute; left: 20px; top: 60px\" width=\"80\" "
                                           "height=\"40\"") +
                                "</body></html>",
                            "text/html"));
  const std::string page =
      "<html><body>\n"
      "<object id=\"wb\" classid=\"clsid:8856F961-340A-11D0-A96B-00C04FD705A2\" "
      "style=\"position: absolute; left: 200px; top: 100px\" width=\"300\" height=\"200\"></object>\n"
      "<script>wb.object.Navigate2('" + server.Url("/inner.html") + "');</script></body></html>";
  const std::string shot = home.dir() + "/browser.png";
  Finished run = RunPage("framed.html", page, "text/html", {"--screenshot", shot, "--timeout", "60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  PngPixels picture(shot);
  EXPECT_EQ(picture.Size().cx, 1024);
  EXPECT_EQ(picture.Size().cy, 768);
  // The inner control at (200 + 20, 100 + 60), 80 x 40.
  EXPECT_EQ(picture.At(220, 160), page_control::kWindowColor);
  EXPECT_EQ(picture.At(299, 199), page_control::kWindowColor);
  EXPECT_EQ(picture.At(300, 200), RGB(255, 255, 255));
  int ink = 0;
  for (int y = 110; y < 130; ++y)
    for (int x = 210; x < 330; ++x) ink += picture.At(x, y) != RGB(255, 255, 255);
  EXPECT_GT(ink, 20);
  for (int x = 0; x < 200; ++x) EXPECT_EQ(picture.At(x, 120), RGB(255, 255, 255)) << x;
}

}  // namespace
}  // namespace folio::host::testing
