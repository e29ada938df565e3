// Frames on real pages run by `folio run`: a stand-in for the host control
// sets up the first frame provider; the page creates child frames through
// it, navigates them with the thread marker, and the frames' pages reach
// their provider and their opener.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folio_process.h"
#include "net_testserver/test_server.h"

namespace {

using folio::host::testing::Finished;
using folio::host::testing::RunProgram;
using folio::host::testing::TempHome;
using folio::net::testing::Reply;
using folio::net::testing::TestServer;

class FramesPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* server : {FOLIO_SERVER_Quillon, FOLIO_SERVER_DochostHostDouble}) {
      Finished registered = Folio({"regsvr", server});
      ASSERT_EQ(registered.exitCode, 0) << registered.err;
    }
  }
  Finished Folio(const std::vector<std::string>& args) { return RunProgram(FOLIO_PROGRAM, args, home.dir()); }
  // The targets requested (path and query).
  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (const auto& r : server.Requests()) paths.push_back(r.target);
    return paths;
  }

  TempHome home;
  TestServer server;
};

constexpr char kHost[] = R"(<html><head><title>host page</title></head><body>
<object id="h" classid="clsid:5D3C1E20-7A41-4B8E-9C2F-D0C1E5AB0001" style="width: 800px; height: 600px"></object>
<script>
// The element's own names (style, ...) win over the control's.
var ins = h.object, p = ins.Provider;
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
setTimeout(function () {
  a.srcUrl = "c.html#top";
  setTimeout(function () {
    alert("base " + a.BaseLocation.replace(location.protocol + "//" + location.host, ""));
    s.CloseFrame();
    setTimeout(function () {
      p.ChildWndCollection();
      alert("after close " + p.CollectionLength);
      window.close();
    }, 100);
  }, 300);
}, 300);
</script></body></html>)";

TEST_F(FramesPageTest, AHostsPageCreatesFramesThatNavigateMarked) {
  server.Answer("/host.html", Reply::Text(kHost, "text/html"));
  server.Answer("/b.html", Reply::Text("<html><head><title>b</title></head><body><script>"
                                       "var f = window.external.GetFrame(window);"
                                       "alert('b in ' + f.FrameID + ' opener ' + opener.document.title);"
                                       "window.external.alert('hi through external');"
                                       "</script></body></html>",
                                       "text/html"));
  server.Answer("/c.html", Reply::Text("<html><body><script>alert('c');</script></body></html>", "text/html"));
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
<object id="h" classid="clsid:5D3C1E20-7A41-4B8E-9C2F-D0C1E5AB0001" style="width: 800px; height: 600px"></object>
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
  p.ChildWndCollection();
  var a = p.item(0);
  // Once its page has registered itself, the frame is locked and asked to go on.
  function wait() {
    var w = a.window;
    if (!w || w.document.title != "a") { setTimeout(wait, 20); return; }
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

}  // namespace
