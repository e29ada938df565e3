// A person at a page, played by `folio run --input`: clicks and keys reach
// the page's elements with the browser's event model (handlers of every
// kind, window.event, bubbling, cancelBubble, returnValue), form fields work
// as the standard controls they are shown in (typing and editing, lists,
// check boxes and radio buttons, buttons), one focus moves through fields
// and controls in tab order, and what the page asks that the host cannot do
// is told. Each page says what happened; the pages place their elements
// absolutely, so that the steps can name their pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folio_process.h"
#include "page_fixture.h"

namespace folio::host::testing {
namespace {

using Texts = std::vector<std::string>;

// A page played: what it said (alert) and what the host told.
struct Played {
  Texts said;
  std::string err;
  int exitCode = 0;
};

class PageInputTest : public PageRunTest {
 protected:
  Played Play(const std::string& name, const std::string& body, const std::string& steps) {
    const std::string page = "<html><body style=\"margin:0\">\n" + body +
                             "\n<script>function say(t) { alert(t); }</script></body></html>\n";
    const std::string input = WriteFile(home.dir(), name + ".txt", steps);
    Finished run = RunPage(name + ".html", page, "text/html", {"--timeout", "120", "--input", input});
    return {Lines(run.out), run.err, run.exitCode};
  }
};

// An element at a place of the page: "left:Xpx;top:Ypx" and a size.
std::string At(int left, int top, int width = 0, int height = 0) {
  std::string style = "position:absolute;left:" + std::to_string(left) + "px;top:" + std::to_string(top) + "px";
  if (width) style += ";width:" + std::to_string(width) + "px";
  if (height) style += ";height:" + std::to_string(height) + "px";
  return "style=\"" + style + "\"";
}

TEST_F(PageInputTest, ClicksReachEveryClickableKindWithTheirDefaultActions) {
  const std::string body =
      "<input type=button id=b1 value=One " + At(0, 0, 80, 24) + " onclick=\"say('button ' + this.id)\">\n"
      "<button id=b2 " + At(100, 0, 80, 24) + " onclick=\"say('button ' + this.id)\">Two</button>\n"
      "<form id=f action=next.html onsubmit=\"say('submit ' + event.srcElement.id); return false\""
      " onreset=\"say('reset ' + txt.value)\">\n"
      "  <input type=submit id=go value=Go " + At(200, 0, 80, 24) + ">\n"
      "  <input type=reset id=undo " + At(300, 0, 80, 24) + ">\n"
      "  <input id=txt value=start " + At(0, 40, 120, 22) + ">\n"
      "</form>\n"
      "<input type=checkbox id=c " + At(0, 80) + " onclick=\"say('check ' + this.checked)\">\n"
      "<input type=checkbox id=c2 " + At(30, 80) + " onclick=\"return false\">\n"
      "<input type=radio name=g id=r1 " + At(60, 80) + " onclick=\"say('radio ' + r1.checked + ' ' + r2.checked)\">\n"
      "<input type=radio name=g id=r2 checked " + At(90, 80) + ">\n"
      "<a id=a1 href=\"javascript:say('followed')\" " + At(0, 120) + ">followed</a>\n"
      "<a id=a2 href=next.html " + At(100, 120) + " onclick=\"say('kept'); event.returnValue = false\">kept</a>\n"
      "<div id=d " + At(0, 160, 200, 40) + " onclick=\"say('div ' + event.srcElement.id)\">"
      "<span id=s " + At(0, 0, 50, 20) + ">span</span></div>";
  const Played played = Play("clicks", body,
                             "click 40 12\n"
                             "click 140 12\n"
                             "click 240 12\n"
                             "click 60 50\n"
                             "key End\n"
                             "type !\n"
                             "click 340 12\n"
                             "click 5 85\n"
                             "click 35 85\n"
                             "click 65 85\n"
                             "click 10 126\n"
                             "click 110 126\n"
                             "click 10 165\n"
                             "click 150 190\n"
                             "script say([txt.value, c.checked, c2.checked, r1.checked, r2.checked].join(' '))\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"button b1", "button b2", "submit f", "reset start!", "check true",
                                "radio true false", "followed", "kept", "div s", "div d",
                                "start true false true false"}))
      << played.err;
}

}  // namespace
}  // namespace folio::host::testing
