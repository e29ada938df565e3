// A person at a page, played by `folio run --input`: clicks and keys reach
// the page's elements with the browser's event model (handlers of every
// kind, window.event, bubbling, cancelBubble, returnValue), form fields work
// as the standard controls they are shown in (typing and editing, lists,
// check boxes and radio buttons, buttons), one focus moves through fields
// and controls in tab order, and what the page asks that the host cannot do
// is told. Each page says what happened; the pages place their elements
// absolutely, so that the steps can name their pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "folio_process.h"
#include "page_fixture.h"
#include "png_pixels.h"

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
  // `answers`: the message boxes' answers (--answer), in order.
  Played Play(const std::string& name, const std::string& body, const std::string& steps,
              const std::vector<std::string>& answers = {}) {
    const std::string page = "<html><body style=\"margin:0\">\n<script>function say(t) { alert(t); }</script>\n" +
                             body + "\n</body></html>\n";
    const std::string input = WriteFile(home.dir(), name + ".txt", steps);
    std::vector<std::string> options{"--timeout", "120", "--input", input};
    for (const std::string& answer : answers) options.insert(options.end(), {"--answer", answer});
    Finished run = RunPage(name + ".html", page, "text/html", options);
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
      "<div id=d " + At(0, 160, 200, 40) + " onclick=\"say('div ' + event.srcElement.id)\""
      " onselectstart=\"say('select ' + event.srcElement.id); return false\">"
      "<span id=s " + At(0, 0, 50, 20) + ">span</span></div>\n"
      "<label for=c " + At(300, 80, 60, 20) + ">labelled</label>";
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
                             "click 320 85\n"
                             "script say([txt.value, c.checked, c2.checked, r1.checked, r2.checked].join(' '))\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"button b1", "button b2", "submit f", "reset start!", "check true",
                                "radio true false", "followed", "kept", "select s", "div s", "select d", "div d",
                                "check false", "start false false true false"}))
      << played.err;
}

// A page's own log of what happened, said at the end in one line.
const char kLog[] =
    "<script>var seen = []; function log(t) { seen.push(t); } function told() { say(seen.join(', ')); seen = []; }</script>\n";

TEST_F(PageInputTest, TypingEditsTextFieldsWithTheirKeyEventsInOrder) {
  const std::string body =
      std::string(kLog) + "<input id=t value=abc " + At(0, 0, 200, 22) +
      " onfocus=\"log('focus')\" onblur=\"log('blur')\" onchange=\"log('change ' + this.value)\""
      " onkeydown=\"log('down ' + event.keyCode)\" onkeypress=\"log('press ' + event.keyCode)\""
      " onkeyup=\"log('up ' + event.keyCode)\">\n"
      "<input id=other " + At(0, 40, 200, 22) + ">\n"
      "<textarea id=ta rows=3 cols=20 " + At(0, 80, 200, 60) + " onchange=\"log('area ' + escape(this.value))\"></textarea>";
  const Played played = Play("typing", body,
                             "click 190 10\n"
                             "script told()\n"
                             "type x\n"
                             "script told()\n"
                             "key Home\n"
                             "key Delete\n"
                             "key End\n"
                             "key Back\n"
                             "key Home\n"
                             "key shift+Right\n"
                             "key shift+Right\n"
                             "script seen = []\n"
                             "type Q\n"
                             "key Tab\n"
                             "script told(); say(t.value + ' / ' + document.activeElement.id)\n"
                             "click 100 100\n"
                             "type one\n"
                             "key Enter\n"
                             "type two\n"
                             "click 100 50\n"
                             "script told()\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  // A capital is typed as a person types it: with Shift around its key.
  EXPECT_EQ(played.said, (Texts{"focus", "down 88, press 120, up 88",
                                "down 16, down 81, press 81, up 81, up 16, down 9, change Q, blur", "Q / other",
                                "area one%0D%0Atwo"}))
      << played.err;
}

// An input method's composition shows in the field at the caret,
// underlined, while the field's text stays what it was; committed, the
// syllable is the field's text and the underline is gone.
TEST_F(PageInputTest, AComposedSyllableShowsUnderlinedUntilItIsCommitted) {
  const std::string body = "<input id=t value=ab " + At(0, 0, 200, 22) + ">";
  const std::string page = "<html><body style=\"margin:0\">\n<script>function say(t) { alert(t); }</script>\n" +
                           body + "\n</body></html>\n";
  struct Case {
    const char* name;
    const char* steps;
    const char* said;
    bool underlined;
  };
  const Case cases[] = {
      {"composing", "compose \xE3\x85\x8E\ncompose \xED\x95\x9C\n", "ab\n", true},
      {"committed", "compose \xED\x95\x9C\ncommit \xED\x95\x9C\n", "ab\xED\x95\x9C\n", false},
  };
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input =
        WriteFile(home.dir(), std::string(c.name) + ".txt", std::string("click 190 10\n") + c.steps + "script say(t.value)\n");
    const std::string shot = home.dir() + "/" + c.name + ".png";
    Finished run = RunPage(std::string(c.name) + ".html", page, "text/html",
                           {"--timeout", "120", "--input", input, "--screenshot", shot});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.said);
    // The syllable after "ab", drawn either way; underlined (a run of the
    // text's colour wider than a stroke) only while composed.
    PngPixels pixels(shot);
    ASSERT_TRUE(pixels.Loaded());
    bool drawn = false, underlined = false;
    for (int y = 2; y < 20; ++y) {
      int run = 0;
      for (int x = 16; x < 60; ++x) {
        const bool inked = pixels.At(x, y) == ink;
        drawn = drawn || inked;
        run = inked ? run + 1 : 0;
        underlined = underlined || run >= 10;
      }
    }
    EXPECT_TRUE(drawn);
    EXPECT_EQ(underlined, c.underlined);
  }
}

// Keys typed before anything is clicked go to the page's body; keys typed
// into a field bubble from it to document.onkeydown with their modifiers.
TEST_F(PageInputTest, KeysReachTheDocumentFromTheBodyAndFromAField) {
  const std::string body =
      std::string(kLog) + "<input id=t " + At(0, 0, 100, 22) + ">\n"
      "<script>document.onkeydown = function () {"
      " log(event.srcElement.tagName + ' ' + event.keyCode + (event.shiftKey ? ' shift' : '')); };</script>";
  const Played played = Play("document-keys", body,
                             "key b\n"
                             "script told()\n"
                             "click 50 10\n"
                             "key shift+c\n"
                             "script told(); say(t.value)\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"BODY 66", "INPUT 16 shift, INPUT 67 shift", "C"})) << played.err;
}

// A handler that cancels keeps the key from the field; one that changes
// keyCode types another character; the same for links and submissions.
TEST_F(PageInputTest, ReturnValueFalseCancelsAKeyALinkAndASubmission) {
  const std::string body =
      "<input id=t " + At(0, 0, 200, 22) +
      " onkeypress=\"if (event.keyCode >= 48 && event.keyCode <= 57) return false;"
      " event.keyCode = String.fromCharCode(event.keyCode).toUpperCase().charCodeAt(0)\">\n"
      "<input id=u " + At(0, 40, 200, 22) + " onkeydown=\"if (event.keyCode == 8) event.returnValue = false\">\n"
      "<a id=a href=\"javascript:say('followed')\" " + At(0, 80) + " onclick=\"return allow\">link</a>\n"
      "<form id=f action=\"javascript:say('submitted ' + f.q.value)\" onsubmit=\"return allow\">"
      "<input id=q name=q value=find " + At(0, 120, 100, 22) + "></form>\n"
      "<script>var allow = false;</script>";
  const Played played = Play("cancel", body,
                             "click 100 10\n"
                             "type ab12c\n"
                             "click 100 50\n"
                             "type xy\n"
                             "key Back\n"
                             "click 10 86\n"
                             "click 50 130\n"
                             "key Enter\n"
                             "script allow = true\n"
                             "click 12 86\n"
                             "click 60 130\n"
                             "key Enter\n"
                             "script say(t.value + ' ' + u.value)\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"followed", "submitted find", "ABC xy"})) << played.err;
}

TEST_F(PageInputTest, EventsBubbleToTheDocumentUntilCancelBubbleFromHandlersOfEveryKind) {
  const std::string body =
      std::string(kLog) +
      "<div id=outer " + At(0, 0, 300, 100) + " onclick=\"log('outer attribute ' + this.id)\">\n"
      "<span id=inner " + At(10, 10, 100, 30) + ">inner</span></div>\n"
      "<input type=button id=btn value=B " + At(0, 120, 60, 24) + ">\n"
      "<script for=btn event=onclick>log('script for ' + event.srcElement.id);</script>\n"
      "<script language=VBScript>\nSub btn_onclick\n  log \"vbscript sub\"\nEnd Sub\n</script>\n"
      "<script>\n"
      "function attached() { log('attached ' + event.type); }\n"
      "inner.onclick = function () { log('inner property ' + this.id); event.cancelBubble = stop; };\n"
      "inner.attachEvent('onclick', attached);\n"
      "inner.addEventListener('click', function () { log('listener'); }, false);\n"
      "document.onclick = function () { log('document ' + event.srcElement.id); };\n"
      "var stop = false;\n"
      "</script>";
  const Played played = Play("bubbling", body,
                             "click 20 20\n"
                             "script told(); stop = true; inner.detachEvent('onclick', attached)\n"
                             "click 30 30\n"
                             "script told()\n"
                             "click 200 80\n"
                             "script told()\n"
                             "click 30 130\n"
                             "script told()\n"
                             "script btn.click(); told(); say('fired ' + inner.fireEvent('onclick')); told()\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said,
            (Texts{"inner property inner, attached click, listener, outer attribute outer, document inner",
                   "inner property inner, listener", "outer attribute outer, document outer",
                   "script for btn, vbscript sub, document btn", "script for btn, vbscript sub, document btn",
                   "fired true", "inner property inner, listener"}))
      << played.err;
}

TEST_F(PageInputTest, ListsAndChecksChangeByMouseAndKeys) {
  const std::string body =
      std::string(kLog) +
      "<select id=s " + At(0, 0, 120, 22) + " onchange=\"log('s ' + this.selectedIndex + ' ' + this.value)\">"
      "<option value=a>Apple<option value=b>Banana<option value=c>Cherry</select>\n"
      "<select id=l size=3 " + At(200, 0, 100, 60) + " onchange=\"log('l ' + this.value)\">"
      "<option>X<option>Y<option>Z</select>\n"
      "<select id=m multiple " + At(400, 0, 100, 60) + " onchange=\"var v = []; for (var i = 0; i < this.options.length;"
      " ++i) if (this.options[i].selected) v.push(this.options[i].text); log('m ' + v.join('+'))\">"
      "<option>P<option>Q<option>R</select>\n"
      "<input type=checkbox id=c " + At(0, 100) + " onclick=\"log('c ' + this.checked)\">\n"
      "<input type=radio name=g id=r1 value=one " + At(40, 100) + " onclick=\"log('r1')\">\n"
      "<input type=radio name=g id=r2 value=two " + At(80, 100) + " onclick=\"log('r2')\">\n"
      "<input id=after " + At(0, 140, 100, 22) + ">";
  const Played played = Play("lists", body,
                             "script s.focus()\n"
                             "key Down\n"
                             "key Down\n"
                             "key Up\n"
                             "click 250 30\n"
                             "key Down\n"
                             "click 450 10\n"
                             "keydown ctrl\n"
                             "click 450 50\n"
                             "keyup ctrl\n"
                             "key Tab\n"
                             "key space\n"
                             "key space\n"
                             "click 45 105\n"
                             "key Tab\n"
                             "key space\n"
                             "script told(); say([s.value, l.selectedIndex, m.options[1].selected, c.checked, r1.checked,"
                             " r2.checked].join(' '))\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"s 1 b, s 2 c, s 1 b, l Y, l Z, m P, m P+R, c true, c false, r1, r2",
                                "b 2 false false false true"}))
      << played.err;
}

// Enter presses a push button only: a check box and a radio button keep
// their state (only a click or the space bar changes them) and tell no
// click.
TEST_F(PageInputTest, EnterPressesAButtonButChangesNoCheckBoxOrRadioButton) {
  const std::string body =
      std::string(kLog) + "<input type=checkbox id=c " + At(0, 0) + " onclick=\"log('c ' + this.checked)\">\n"
      "<input type=radio name=g id=r " + At(40, 0) + " onclick=\"log('r ' + this.checked)\">\n"
      "<input type=button id=b value=Go " + At(80, 0, 60, 24) + " onclick=\"log('b')\">";
  const Played played = Play("enter", body,
                             "script c.focus()\n"
                             "key Enter\n"
                             "script r.focus()\n"
                             "key Enter\n"
                             "script b.focus()\n"
                             "key Enter\n"
                             "script c.focus()\n"
                             "key space\n"
                             "script told(); say(c.checked + ' ' + r.checked)\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"b, c true", "true false"})) << played.err;
}

// A text field's and a text area's sunken edge are part of the field: a
// click on them gives the field the focus with the caret at the nearest
// place inside, as a click just inside would.
TEST_F(PageInputTest, AClickOnAFieldsEdgeIsAClickInTheField) {
  const std::string body = "<input id=t value=mid " + At(10, 10, 120, 22) + ">\n"
                           "<textarea id=a " + At(10, 60, 120, 40) + ">area</textarea>\n"
                           "<input type=button id=away value=Away " + At(200, 10, 60, 24) + ">";
  struct Case {
    const char* where;
    int x, y;
    const char* shown;
  } cases[] = {
      {"left edge", 11, 20, "t |mid"},   {"top edge", 12, 11, "t |mid"},
      {"right edge", 128, 20, "t mid|"}, {"bottom edge", 128, 30, "t mid|"},
      {"area's left edge", 11, 70, "a |area"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const Played played =
        Play("edge", body,
             "script away.focus()\n"
             "click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n"
             "type |\n"
             "script var f = document.activeElement; say(f.id + ' ' + f.value)\n");
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.said, (Texts{c.shown})) << played.err;
  }
}

// A press and a drag through a list tell its change once, as the button
// comes up (before onmouseup), and only when the choice is not what it was
// before the press; a drag held below the list scrolls it on. A multiple
// list's drag makes a range.
TEST_F(PageInputTest, ADragThroughAListTellsItsChangeOnce) {
  std::string options;
  for (int i = 0; i < 20; ++i) options += "<option>o" + std::to_string(i);
  const std::string body =
      std::string(kLog) +
      "<select id=l size=6 " + At(0, 0, 100) + " onchange=\"log('l ' + this.selectedIndex)\"" +
      " onmouseup=\"log('up')\">" + options + "</select>\n"
      "<select id=m multiple size=6 " + At(200, 0, 100) + " onchange=\"var v = [];"
      " for (var i = 0; i < this.options.length; ++i) if (this.options[i].selected) v.push(i); log('m ' + v)\">" +
      options + "</select>\n";
  const Played played = Play("drag", body,
                             // Down the list from its first row.
                             "down 20 5\nmove 20 25\nmove 20 45\nup 20 45\n"
                             // Away and back to where it began.
                             "down 20 45\nmove 20 5\nmove 20 45\nup 20 45\n"
                             // Past its bottom edge: it scrolls on to its
                             // last row before the next step (a step waits
                             // for quiet), and is released there.
                             "down 20 5\nmove 20 200\nup 20 200\n"
                             // A range of the multiple list.
                             "down 220 5\nmove 220 25\nmove 220 45\nup 220 45\n"
                             "script told(); say(l.selectedIndex)\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"l 2, up, up, l 19, up, m 0,1,2", "19"})) << played.err;
}

// A drop-down's list tells its change once, as it closes up on a choice
// that is not the one it dropped with: by a release on a row (a drag from
// the box, or a click), by a press outside it. Escape puts the choice it
// dropped with back and tells nothing. Closed, its keys tell each change
// at once.
TEST_F(PageInputTest, ADroppedListTellsItsChangeOnceAsItClosesUp) {
  std::string options;
  for (int i = 0; i < 8; ++i) options += "<option>o" + std::to_string(i);
  const std::string body = std::string(kLog) + "<select id=s " + At(0, 0, 120) +
                           " onchange=\"log('s ' + this.selectedIndex)\">" + options + "</select>\n";
  const Played played = Play("dropped", body,
                             // A drag from the box down the rows, released
                             // on one.
                             "down 60 10\nmove 60 30\nmove 60 50\nmove 60 70\nup 60 70\n"
                             "script told()\n"
                             // Dropped and closed by a click on the box; a
                             // drag away and back to the choice.
                             "click 60 10\nclick 60 10\n"
                             "down 60 10\nmove 60 120\nmove 60 70\nup 60 70\n"
                             "script told()\n"
                             // Down by the keys, back by Escape.
                             "click 60 10\nkey Down\nkey Down\nkey Escape\n"
                             "script told(); say(s.selectedIndex)\n"
                             // Closed, each key tells its change (from
                             // the choice Escape put back in the box).
                             "key Down\nkey Up\ntype o\n"
                             "script told()\n"
                             // A click on a row; down by a key and a press
                             // outside.
                             "click 60 10\nclick 60 120\n"
                             "click 60 10\nkey Down\nclick 300 300\n"
                             "script told(); say(s.selectedIndex)\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"s 2", "", "", "2", "s 3, s 2, s 3", "s 5, s 6", "6"})) << played.err;
}

// A closed drop-down list and a list box change by the keys the standard
// controls take, each change told at once: the arrows a row, page up and
// down a page (the rows the drop-down shows dropped; the rows of the box
// less one, so that Page Down from the first row goes to the last row
// shown), home and end to the first and the last option, a letter to the
// next option it begins.
TEST_F(PageInputTest, ListsChangeByEveryKeyTheStandardControlsTake) {
  std::string options;
  for (int i = 0; i < 30; ++i) options += "<option>" + std::string(1, static_cast<char>('a' + i % 10)) + std::to_string(i);
  const std::string body = std::string(kLog) + "<select id=s " + At(0, 0, 120) +
                           " onchange=\"log('s ' + this.selectedIndex)\">" + options + "</select>\n" +
                           "<select id=l size=5 " + At(200, 0, 120) + " onchange=\"log('l ' + this.selectedIndex)\">" +
                           options + "</select>\n" +
                           "<select id=t size=3 " + At(400, 0, 120) + " onchange=\"log('t ' + this.selectedIndex)\">" +
                           "<option>a<option>b<option>c<option>d<option>e<option>f</select>\n";
  const std::string keys = "key End\nkey Home\nkey PageDown\nkey Down\nkey PageUp\nkey Up\ntype c\ntype c\ntype c\n";
  const Played played = Play("listkeys", body,
                             "script s.focus()\n" + keys + "script told()\n"
                             "script l.focus()\nkey Down\n" + keys + "script told()\n"
                             "script t.focus()\nkey Home\nkey PageDown\nkey PageDown\nkey PageUp\nscript told()\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  // The drop-down shows all thirty rows when it drops; the list boxes five
  // and three.
  EXPECT_EQ(played.said, (Texts{"s 29, s 0, s 29, s 0, s 2, s 12, s 22",
                                "l 0, l 29, l 0, l 4, l 5, l 1, l 0, l 2, l 12, l 22", "t 0, t 2, t 4, t 2"}))
      << played.err;
}

// A field that its own key or mouseup handler takes out of the page is
// gone when the handler returns: nothing of it is used after.
TEST_F(PageInputTest, AFieldItsHandlerTakesAwayIsLeftAlone) {
  const std::string body = std::string(kLog) + "<select id=d " + At(0, 0, 120) +
                           " onkeydown=\"if (event.keyCode == 27) this.parentElement.removeChild(this)\">"
                           "<option>a<option>b</select>\n"
                           "<select id=l size=3 " + At(200, 0, 120) +
                           " onmouseup=\"this.parentElement.removeChild(this)\"><option>a<option>b</select>\n";
  const Played played = Play("taken", body,
                             "click 60 10\nkey Down\nkey Escape\n"
                             "down 260 8\nup 260 8\n"
                             "script say(document.getElementsByTagName('select').length)\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"0"})) << played.err;
}

// A list opens on its chosen options: the last chosen is in view, the rows
// scrolled no further than that takes. A click on each list's first row
// tells which option leads it.
TEST_F(PageInputTest, AListOpensShowingItsChosenOption) {
  struct Case {
    const char* attributes;
    int options;
    std::vector<int> chosen;
    const char* first;  // the option in the first row
  };
  const Case cases[] = {
      {"size=7", 10, {6}, "o0"},  {"size=7", 8, {6}, "o0"},          {"size=3", 7, {5}, "o3"},
      {"size=3", 7, {1}, "o0"},   {"multiple", 7, {5}, "o2"},        {"multiple size=3", 7, {0, 5}, "o3"},
      {"multiple size=3", 3, {2}, "o0"},
  };
  std::string body = kLog, steps, expected;
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    const std::string id = "l" + std::to_string(k);
    const int left = static_cast<int>(k) * 80;
    body += "<select id=" + id + " " + c.attributes + " " + At(left, 0) +
            " onchange=\"log(this.id + ' ' + this.options[this.selectedIndex].text)\">";
    for (int i = 0; i < c.options; ++i)
      body += std::string("<option") +
              (std::find(c.chosen.begin(), c.chosen.end(), i) != c.chosen.end() ? " selected" : "") + ">o" +
              std::to_string(i);
    body += "</select>\n";
    steps += "click " + std::to_string(left + 10) + " 8\n";
    expected += (k ? ", " : "") + id + " " + c.first;
  }
  const Played played = Play("chosen", body, steps + "script told()\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{expected})) << played.err;
}

// A dropped list closes on Enter with the choice made, so that a click
// where it lay reaches the button under it.
TEST_F(PageInputTest, EnterClosesADroppedListOnItsChoice) {
  const std::string body =
      std::string(kLog) + "<select id=s " + At(0, 0, 120, 22) + " onchange=\"log('s ' + this.value)\">"
      "<option value=a>Apple<option value=b>Banana<option value=c>Cherry</select>\n"
      "<button id=b " + At(0, 40, 120, 22) + " onclick=\"log('button')\">Under</button>";
  const Played played = Play("enter", body,
                             "click 60 10\n"
                             "key Down\n"
                             "key enter\n"
                             "click 60 50\n"
                             "script told(); say(s.value)\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"s b, button", "b"})) << played.err;
}

// One focus for fields and components: Tab and Shift+Tab go through them in
// tabindex, then document, order, skipping what is disabled or hidden.
TEST_F(PageInputTest, TabMovesTheFocusThroughFieldsAndControlsInTabOrder) {
  const std::string body =
      std::string(kLog) + "<input id=f1 tabindex=2 " + At(0, 0, 80, 22) + " onfocus=\"log(this.id)\">\n"
      "<input id=f2 " + At(100, 0, 80, 22) + " onfocus=\"log(this.id)\">\n" +
      ControlTag("id=ctl tabindex=1 width=100 height=30 " + At(200, 0) + " onfocus=\"log(this.id)\"") +
      "\n<input id=off disabled " + At(320, 0, 80, 22) + " onfocus=\"log(this.id)\">\n"
      "<div style=\"display:none\"><input id=gone " + At(420, 0, 80, 22) + " onfocus=\"log(this.id)\"></div>\n"
      "<select id=f3 " + At(520, 0, 80, 22) + " onfocus=\"log(this.id)\"><option>one</select>\n"
      "<input type=button id=f4 value=Go tabindex=-1 " + At(620, 0, 80, 22) + " onfocus=\"log(this.id)\">";
  const Played played = Play("tabs", body,
                             "script f2.focus()\n"
                             "key Tab\n"
                             "key Tab\n"
                             "key Tab\n"
                             "key Tab\n"
                             "key shift+Tab\n"
                             "key shift+Tab\n"
                             "script told(); say(document.activeElement.id)\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"f2, f3, ctl, f1, f2, f1, ctl", "ctl"})) << played.err;
}

// The tab order follows what scripts change between the keys: a tabindex
// given, a field added, a field disabled.
TEST_F(PageInputTest, TheTabOrderFollowsWhatScriptsChange) {
  const std::string body =
      std::string(kLog) + "<input id=f1 " + At(0, 0, 80, 22) + " onfocus=\"log(this.id)\">\n"
      "<input id=f2 " + At(100, 0, 80, 22) + " onfocus=\"log(this.id)\">\n"
      "<input id=f3 " + At(200, 0, 80, 22) + " onfocus=\"log(this.id)\">";
  const Played played =
      Play("taborder", body,
           "script f1.focus()\n"
           "key Tab\n"
           "script f3.setAttribute('tabindex', '1')\n"
           "key Tab\n"
           "script var f = document.createElement('input'); f.id = 'f4'; f.onfocus = function () { log(this.id) };"
           " document.body.appendChild(f)\n"
           "key Tab\n"
           "key Tab\n"
           "key Tab\n"
           "script f1.disabled = true\n"
           "key Tab\n"
           "key Tab\n"
           "script told()\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"f1, f2, f3, f1, f2, f4, f3, f2"})) << played.err;
}

// A text field or text area reached with Tab or Shift+Tab has its whole
// text chosen: what is typed replaces it. A click places the caret.
TEST_F(PageInputTest, TypingIntoAFieldReachedWithTabReplacesItsText) {
  const std::string body = "<input id=one value=first " + At(0, 0, 120, 22) + ">\n"
                           "<input id=two value=second " + At(0, 40, 120, 22) + ">\n"
                           "<textarea id=three " + At(0, 80, 120, 40) + ">third</textarea>";
  const Played played = Play("tabbed", body,
                             "click 100 10\n"
                             "key end\n"
                             "type 1\n"
                             "key Tab\n"
                             "type 2\n"
                             "key Tab\n"
                             "type 3\n"
                             "key shift+Tab\n"
                             "type 4\n"
                             "script say([one.value, two.value, three.value].join(' '))\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"first1 4 3"})) << played.err;
}

// Ctrl+A in a text field or a text area selects its whole text, so that
// what is typed next replaces it (a full field of maxlength too); the page
// still hears the key.
TEST_F(PageInputTest, CtrlASelectsAFieldsWholeText) {
  const std::string body = "<input id=date maxlength=8 value=20261114 " + At(0, 0, 120, 22) +
                           " onkeydown=\"if (event.ctrlKey && event.keyCode != 17) say('down ' + event.keyCode)\">\n"
                           "<textarea id=note " + At(0, 40, 160, 60) + ">two\nlines</textarea>";
  const Played played = Play("selectall", body,
                             "click 20 10\n"
                             "key ctrl+a\n"
                             "type 20261201\n"
                             "click 20 60\n"
                             "key ctrl+a\n"
                             "type one\n"
                             "script say(date.value + ' / ' + note.value)\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"down 65", "20261201 / one"})) << played.err;
}

// Keys typed into a field go to it, not to the component that was active
// before; a paste lands in the field that has the focus, and the key typed
// after it is not lost.
TEST_F(PageInputTest, KeysAndAPasteGoToTheFocusedFieldNotTheComponentActiveBefore) {
  const std::string body = ControlTag("id=A width=100 height=30 " + At(0, 100)) +
                           "\n<input id=one value=copied " + At(0, 0, 120, 22) + ">\n"
                           "<input id=two value=x " + At(0, 40, 120, 22) + ">\n"
                           "<script>A.Activate(); A.Focus();</script>";
  const Played played = Play("paste", body,
                             "key F5\n"
                             "click 60 10\n"
                             "key Home\n"
                             "key shift+End\n"
                             "key ctrl+c\n"
                             "click 100 50\n"
                             "key End\n"
                             "key ctrl+v\n"
                             "type !\n"
                             "script say([one.value, two.value, 'A ' + A.Keys].join(' / '))\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"copied / xcopied! / A F5 taken"})) << played.err;
}

// A form submitted by its button goes to its action with its fields as a
// query, in the page's code page; Enter in its only text field submits it
// too.
TEST_F(PageInputTest, AFormGoesToItsActionWithItsFieldsAsAQuery) {
  server.Answer("/next.html", Reply::Text("<html><body><script>alert('next ' + location.search);</script>"
                                          "</body></html>",
                                          "text/html"));
  const std::string body =
      "<form name=order action=next.html>"
      "<input name=who id=who " + At(0, 0, 120, 22) + ">"
      "<input type=checkbox name=rush id=rush value=yes " + At(140, 4) + ">"
      "<input type=checkbox name=gift value=yes " + At(170, 4) + ">"
      "<select name=size id=size " + At(200, 0, 80, 22) + "><option value=S>Small<option value=L>Large</select>"
      "<input type=radio name=pay value=card " + At(300, 4) + "><input type=radio name=pay value=cash checked " +
      At(330, 4) + ">"
      "<input name=note disabled value=skipped " + At(360, 0, 60, 22) + ">"
      "<input type=hidden name=step value=2>"
      "<input type=submit id=go value=Order " + At(440, 0, 80, 22) + "></form>\n"
      "<script>say(document.forms.length + ' ' + document.order.elements.length + ' ' + document.order.who.id +"
      " ' ' + document.forms[0].elements['size'].value);</script>";
  const Played played = Play("form", body,
                             "click 60 10\n"
                             "type Kim & Lee\n"
                             "click 145 10\n"
                             "script size.selectedIndex = 1\n"
                             "click 480 10\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(played.said, (Texts{"1 9 who S", "next ?who=Kim+%26+Lee&rush=yes&size=L&pay=cash&step=2"}))
      << played.err;
}

// A page whose person typed what is not saved asks before it goes, as the
// time's browser asked: the text its onbeforeunload gives, in the time's
// box. Cancel keeps the page and what was typed into it; OK lets it go (to
// the page its link shows, or closed); a page with nothing to say is let
// go without a box.
TEST_F(PageInputTest, APageAsksBeforeItGoesAndCancelKeepsItWithWhatWasTyped) {
  server.Answer("/next.html", Reply::Text("<html><body><script>alert('next')</script></body></html>", "text/html"));
  const std::string body =
      "<input id=t " + At(0, 0, 100, 22) + ">\n"
      "<a id=a href=next.html " + At(0, 40) + ">next</a>\n"
      "<script>window.onbeforeunload = function () { if (t.value) return 'Unsaved: ' + t.value; };</script>";
  const std::string typed = "click 50 10\ntype abc\n";
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    std::string steps;
    Texts said;
    int boxes;
  } cases[] = {
      {"cancel keeps the page",
       {"cancel", "cancel"},
       typed + "click 5 45\nscript say('stayed ' + t.value)\nscript window.close()\nscript say('still ' + t.value)\n",
       {"stayed abc", "still abc"},
       2},
      {"ok follows the link", {"ok"}, typed + "click 5 45\n", {"next"}, 1},
      {"ok closes", {"cancel", "ok"},
       typed + "script window.close()\nscript say('still')\nscript window.close()\nscript say('never')\n",
       {"still"},
       2},
      {"nothing to say", {}, "click 5 45\n", {"next"}, 0},
  };
  const std::string box =
      "folio: message box: Message from the page: Are you sure you want to navigate away from this page?\n\n"
      "Unsaved: abc\n\nPress OK to continue, or Cancel to stay on the current page.\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Played played = Play("leaving", body, c.steps, c.answers);
    EXPECT_EQ(played.exitCode, 0) << played.err;
    EXPECT_EQ(played.said, c.said) << played.err;
    int boxes = 0;
    for (size_t at = played.err.find(box); at != std::string::npos; at = played.err.find(box, at + 1)) ++boxes;
    EXPECT_EQ(boxes, c.boxes) << played.err;
    EXPECT_EQ(played.err.find("does not have"), std::string::npos) << played.err;
  }
}

// A link to another window opens it; what the page asks that this host
// cannot do is told.
TEST_F(PageInputTest, WhatThePageCannotDoIsToldWithTheMemberAndTheElement) {
  const std::string body =
      "<form id=f method=post action=save.asp><input name=q id=q value=1 " + At(0, 0, 80, 22) + ">"
      "<input type=submit id=go " + At(100, 0, 80, 22) + "></form>\n"
      "<a id=a href=other.html target=_blank " + At(0, 40) + ">away</a>\n"
      "<script>q.onclick = \"say('never')\"; q.attachEvent('onpropertychange', function () {});</script>";
  server.Answer("/other.html", Reply::Text("<html><body><script>alert('other opened by ' + (window.opener ? 'its opener' : 'none'))"
                                           "</script></body></html>",
                                           "text/html"));
  const Played played = Play("unsupported", body,
                             "click 140 10\n"
                             "click 5 45\n"
                             "click 40 10\n"
                             "script say('done')\n");
  EXPECT_EQ(played.exitCode, 0) << played.err;
  // The link opens its page in a new window, as the time's browser does.
  EXPECT_EQ(played.said, (Texts{"other opened by its opener", "done"})) << played.err;
  EXPECT_NE(played.err.find("the property onclick of the element \"q\" was given script text, not a function"),
            std::string::npos)
      << played.err;
  EXPECT_NE(played.err.find("form.submit: the element \"f\" sends its fields with POST to \"save.asp\""),
            std::string::npos)
      << played.err;
  EXPECT_NE(played.err.find("attachEvent: the event onpropertychange of the element \"q\" is never fired here"),
            std::string::npos)
      << played.err;
}

// A handler that recurses deeper than the stack allows fails alone, in the
// time's words: caught by its page, the next click runs; recursing through
// its own event, the page's run ends with that one error, told once.
TEST_F(PageInputTest, AHandlerThatRecursesTooDeepFailsAloneAsOutOfStackSpace) {
  const std::string next = "<input type=button id=next value=Next " + At(100, 0, 80, 24) + " onclick=\"say('next')\">\n";
  struct Case {
    const char* name;
    std::string body;
    int exitCode;
    Texts said;
  } cases[] = {
      {"caught",
       "<script>function down(n) { return down(n + 1) + 1; }</script>\n"
       "<input type=button id=deep value=Deep " + At(0, 0, 80, 24) +
           " onclick=\"try { down(0); } catch (e) { say(e.message); }\">\n" + next,
       0,
       {"Out of stack space", "next"}},
      {"its own event",
       "<input type=button id=deep value=Deep " + At(0, 0, 80, 24) + ">\n" + next +
           "<script>deep.onclick = function () { deep.click(); };</script>",
       1,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Played played = Play("recursing", c.body, "click 40 12\nclick 140 12\n");
    EXPECT_EQ(played.exitCode, c.exitCode) << played.err;
    EXPECT_EQ(played.said, c.said) << played.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(played.err, "");
      continue;
    }
    EXPECT_EQ(played.err, "folio: script error: RangeError: Out of stack space\n");
  }
}

}  // namespace
}  // namespace folio::host::testing
