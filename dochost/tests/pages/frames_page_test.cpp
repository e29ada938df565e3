// Frames on real pages run by `folio run`: the host control sets up the
// first frame provider; the page creates child frames through it, navigates
// them with the thread marker, and the frames' pages reach their provider
// and their opener. The host double, made by script, tells the pages what
// windows look like.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_app_fixture.h"

namespace {

using folio::host::testing::Finished;
using folio::net::testing::Reply;

using FramesPageTest = folio::dochost::testing::ScreenAppPageTest;

constexpr char kHost[] = R"(<html><head><title>host page</title></head><body>
<object id="h" classid="clsid:1C18220D-EC23-48C8-B35E-857ADE9D1465" style="width: 800px; height: 600px"></object>
<script>
// The element's own names (style, ...) win over the control's.
var ins = new ActiveXObject("Folio.HostDouble"), p = h.object.Provider;
p._SetStartRoot(window);
p.BaseLocation = location.href;
p.CreateFrame("A", "", "t", 10, 20, 300, 200);
p.CreateFrame("S", "", "t", 0, 0, 100, 100, "sunken");
p.ChildWndCollection();
alert("children " + p.CollectionLength);
var a = p.item(0), s = p.item(1);
alert("id " + a.window.frame.FrameID);
alert("A " + ins.Rect(a.FHWND) + " captioned " + ((ins.Style(a.FHWND) & 0xC00000) == 0xC00000));
alert("S captioned " + ((ins.Style(s.FHWND) & 0xC00000) == 0xC00000));
alert("none " + p.item(p.CollectionLength));
try { p.CreateFrame("A", "", "t"); alert("duplicate accepted"); } catch (e) { alert("duplicate refused"); }
a.srcUrl = "b.html?x=1";
// Each step waits for the frame's page to be there, however slow the machine.
function titled(title, then) {
  var w = a.window;
  if (!w || w.document.title != title) { setTimeout(function () { titled(title, then); }, 20); return; }
  then();
}
titled("b done", function () {
  a.srcUrl = "c.html#top";
  titled("c", function () {
    alert("base " + a.BaseLocation.replace(location.protocol + "//" + location.host, ""));
    s.CloseFrame();
    setTimeout(function () {
      p.ChildWndCollection();
      alert("after close " + p.CollectionLength);
      window.close();
    }, 100);
  });
});
</script></body></html>)";

TEST_F(FramesPageTest, AHostsPageCreatesFramesThatNavigateMarked) {
  server.Answer("/host.html", Reply::Text(kHost, "text/html"));
  server.Answer("/b.html", Reply::Text("<html><head><title>b</title></head><body><script>"
                                       "var f = window.external.GetFrame(window);"
                                       "alert('b in ' + f.FrameID + ' opener ' + opener.document.title);"
                                       "window.external.alert('hi through external');"
                                       "document.title = 'b done';"
                                       "</script></body></html>",
                                       "text/html"));
  server.Answer("/c.html", Reply::Text("<html><head><title>c</title></head><body><script>alert('c');</script></body></html>",
                                       "text/html"));
  Finished run = Folio({"run", server.Url("/host.html"), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "children 2\n"
            "id A\n"
            "A 10,20,300,200 captioned true\n"
            "S captioned false\n"
            "none null\n"
            "duplicate refused\n"
            "b in A opener host page\n"
            "hi through external\n"
            "c\n"
            "base /c.html#top\n"
            "after close 1\n")
      << run.err;
  std::vector<std::string> marked;
  for (const std::string& path : Paths())
    if (path.rfind("/b.html", 0) == 0 || path.rfind("/c.html", 0) == 0) marked.push_back(path);
  ASSERT_EQ(marked.size(), 2u) << run.err;
  EXPECT_EQ(marked[0].rfind("/b.html?x=1&_CurrentThreadID=Thread", 0), 0u) << marked[0];
  EXPECT_EQ(marked[1].rfind("/c.html?_CurrentThreadID=Thread", 0), 0u) << marked[1];
}

constexpr char kDialogs[] = R"(<html><head><title>host page</title></head><body>
<object id="h" classid="clsid:1C18220D-EC23-48C8-B35E-857ADE9D1465" style="width: 800px; height: 600px"></object>
<script>
var p = h.object.Provider, ticks = 0;
p.BaseLocation = location.href;
function tick() { ++ticks; setTimeout(tick, 10); }
tick();
setTimeout(function () {
  alert("dialog " + p.CreateDialogFrame2("D", "d.html?n=1", "Dialog"));
  alert("ticked " + (ticks > 0));
  alert("dialog " + p.CreateDialogFrame2("E", "e.html", "Dialog"));
  // The host drops the dialogs' registrations once this script returns.
  setTimeout(lockedFrame, 10);
}, 50);

function lockedFrame() {
  p.CreateFrame("A", "a.html", "t", 0, 0, 200, 100);
  // Once its page has registered itself, the frame is locked and asked to go
  // on. It is found by its page: on a loaded machine the dialogs' frames may
  // still be in the collection.
  function wait() {
    var a = null, w = null;
    p.ChildWndCollection();
    for (var i = 0; i < p.CollectionLength; ++i) {
      var f = p.item(i), fw = f.window;
      if (fw && fw.document.title == "a") a = f, w = fw;
    }
    if (!a) { setTimeout(wait, 20); return; }
    setTimeout(function () {
      a.NavigateLock = true;
      w.location.href = "locked.html";
      setTimeout(function () { window.close(); }, 300);
    }, 100);
  }
  wait();
}
</script></body></html>)";

// A dialog page: the value it sets is what the creator gets; the creator's
// timers run while it is open. A locked frame goes nowhere after its page.
TEST_F(FramesPageTest, DialogFramesGiveBackTheirValueAndLockedFramesStay) {
  server.Answer("/host.html", Reply::Text(kDialogs, "text/html"));
  server.Answer("/d.html", Reply::Text("<html><body><script>"
                                       "var f = window.external.GetFrame(window);"
                                       "setTimeout(function () { f.SetReturnValue('ok ' + location.search.charAt(3));"
                                       " f.CloseFrame(); }, 100);"
                                       "</script></body></html>",
                                       "text/html"));
  server.Answer("/e.html", Reply::Text("<html><body><script>"
                                       "setTimeout(function () { window.external.CloseFrame(); }, 10);"
                                       "</script></body></html>",
                                       "text/html"));
  server.Answer("/a.html", Reply::Text("<html><head><title>a</title></head><body><script>"
                                       "window.external.GetFrame(window);</script></body></html>",
                                       "text/html"));
  server.Answer("/locked.html", Reply::Text("<html><body>locked</body></html>", "text/html"));
  Finished run = Folio({"run", server.Url("/host.html"), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "dialog ok 1\nticked true\ndialog undefined\n") << run.err;
  for (const std::string& path : Paths()) EXPECT_EQ(path.find("locked"), std::string::npos) << path;
  bool sawA = false;
  for (const std::string& path : Paths()) sawA |= path.rfind("/a.html", 0) == 0;
  EXPECT_TRUE(sawA);
}

constexpr char kServices[] = R"(<html><head><title>host page</title></head><body>
<object id="h" classid="clsid:1C18220D-EC23-48C8-B35E-857ADE9D1465" style="width: 800px; height: 600px"></object>
<script>
var p = h.object.Provider, base = location.protocol + "//" + location.host + "/";
p.BaseLocation = location.href;
p.CreateFrame("A", "a.html", "t", 0, 0, 300, 200);
var a = p.Provider("A");
a.SetEvent("OnWinStat", function (name, what) { alert("winstat " + name + " " + what); });
// A second frame takes the activation from the first.
p.CreateFrame("C", "", "t", 400, 0, 100, 100);
a.CreateFrame("B", "", "t", 0, 0, 100, 100);
var b = a.Provider("B");
setTimeout(paths, 100);

function paths() {
  alert("paths " + [b.Provider("..").FrameID, b.Provider("/A/B").FrameID, b.Provider("../B").FrameID,
                    b.Provider("/").FHWND == p.FHWND, b.Provider("C") == null].join(" "));
  a.ExtProp("Data", "k") = 5;
  alert("ext " + a.ExtProp("Data", "k") + " " + typeof a.ExtProp("Data", "none"));
  a.ExtProp("ClearData") = true;
  alert("cleared " + typeof a.ExtProp("Data", "k"));
  a.SetEvent("OnError", function (name, text) { alert("error " + name + " " + text); });
  a.SetInnerData("d1", base + "data.txt");
  a.SetInnerData("d1", base + "data.txt");
  p.IEControlView(document, "StatusBar") = true;
  alert("status bar " + p.IEControlView(document, "StatusBar"));
  try { a.IEControlView(document, "StatusBar"); alert("A's view"); } catch (e) { alert("A has no view"); }
  waitForA();
}

function waitForA() {
  var w = a.window;
  if (!w || w.document.title != "a") { setTimeout(waitForA, 20); return; }
  w.probe();
  // An unhandled close goes up to the parent under the frame's id.
  a.SetEvent("OnClose", function (name) { alert("closed " + name); });
  b.EventChainEnable = true;
  b.CloseFrame();
  setTimeout(function () { window.close(); }, 100);
}
</script></body></html>)";

constexpr char kFramePage[] = R"(<html><head><title>a</title></head><body><script>
window.external.GetFrame(window);
function probe() {
  var x = window.external, out = "external " + x.B.FrameID;
  try { out += " " + x.C.FrameID; } catch (e) { out += " no C"; }
  x.EnableGlobalID = true;
  alert(out + ", global " + x.C.FrameID);
}
</script></body></html>)";

// What a frame's page reaches through window.external: other frames by
// path and by name, activation events, the private store, public data with
// its error event, the browser window's bars (the host's alone), and a
// close event that goes up to the parent.
TEST_F(FramesPageTest, FramePagesUseTheProvidersServices) {
  server.Answer("/host.html", Reply::Text(kServices, "text/html"));
  server.Answer("/a.html", Reply::Text(kFramePage, "text/html"));
  server.Answer("/data.txt", Reply::Text("shared", "text/plain"));
  Finished run = Folio({"run", server.Url("/host.html"), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "winstat A activate\n"
            "winstat A deactivate\n"
            "paths A B B true true\n"
            "ext 5 undefined\n"
            "cleared undefined\n"
            "error A SetInnerData에 설정된 ID는 이미 존재합니다.\n"
            "status bar true\n"
            "A has no view\n"
            "external B no C, global C\n"
            "closed B\n")
      << run.err;
}

// The provider made from the library tells the library's version.
TEST_F(FramesPageTest, TheProviderTellsTheLibrarysVersion) {
  server.Answer("/v.html", Reply::Text("<html><body><script>"
                                       "alert('version ' + new ActiveXObject('Aurelin.MDIHandler').Version);"
                                       "window.close();</script></body></html>",
                                       "text/html"));
  Finished run = Folio({"run", server.Url("/v.html"), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "version 4,0,0,1\n") << run.err;
}

constexpr char kLayout[] = R"(<html><head><title>host page</title></head><body>
<object id="h" classid="clsid:1C18220D-EC23-48C8-B35E-857ADE9D1465" style="width: 800px; height: 600px"></object>
<script>
var ins = new ActiveXObject("Folio.HostDouble"), p = h.object.Provider;
p.CreateFrame("A", "", "t", 10, 20, 300, 200);
var a = p.Provider("A");
a.Width = "50%";
alert("A " + ins.Rect(a.FHWND) + " width " + a.Width);
a.XPos = null;
// The host's window shrinks: A keeps half of it.
ins.MoveTo(p.FHWND, 0, 0, 600, 400);
alert("A " + ins.Rect(a.FHWND));
a.FrameModify("", "THICKFRAME");
alert("thick " + ((ins.Style(a.FHWND) & 0x40000) != 0));
a.FrameShow("HIDE");
alert("visible " + ins.Visible(a.FHWND));
try { p.DockingLeft(); alert("host docked"); } catch (e) { alert("host does not dock"); }
a.FrameShow("SHOW");
a.DockingLeft();
alert("docked " + ins.Rect(a.FHWND));

// A frame divided into columns.
p.CreateFrame("F", "", "t", 0, 0, 1000, 300, "sunken");
var f = p.Provider("F"), fs = f.CreateFrameset("cols");
fs.AddFrame("L", "", 200);
fs.AddFrame("M", "", "30%");
fs.AddFrame("R", "", "*");
alert("columns " + [ins.Rect(f.Provider("L").FHWND), ins.Rect(f.Provider("M").FHWND),
                    ins.Rect(f.Provider("R").FHWND)].join(" "));
alert("sizes " + fs.size("L") + " " + fs.size("M") + " " + f.Provider("R").size + " " + fs.size("none"));
alert("second " + f.CreateFrameset("rows"));
var loose = new ActiveXObject("Aurelin.Frameset");
try { loose.AddFrame("X", ""); alert("loose added"); } catch (e) { alert("loose refused, size " + loose.size("X")); }
window.close();
</script></body></html>)";

// Frames placed by per cent and pixels follow the host's size; a frameset
// divides a frame into columns.
TEST_F(FramesPageTest, FramesFollowTheHostAndFramesetsDivideAFrame) {
  server.Answer("/host.html", Reply::Text(kLayout, "text/html"));
  Finished run = Folio({"run", server.Url("/host.html"), "--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "A 10,20,401,200 width 50%\n"
            "A 0,20,301,200\n"
            "thick true\n"
            "visible false\n"
            "host does not dock\n"
            "docked 0,20,301,200\n"
            "columns 0,0,200,300 200,0,240,300 440,0,560,300\n"
            "sizes 200 30% * null\n"
            "second null\n"
            "loose refused, size null\n")
      << run.err;
}

}  // namespace
