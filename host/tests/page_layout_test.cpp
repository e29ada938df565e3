// Pages laid out and drawn as a browser does, run by the real program:
// normal flow, tables, headings, preformatted text, fonts and colours,
// positioned boxes, controls in the flow, the page window's size and its
// scrolling, and the full-page screenshot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/wtext.h"
#include "page_fixture.h"
#include "png_pixels.h"

namespace folio::host::testing {
namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

std::string Golden(const std::string& name) { return std::string(HOST_GOLDEN) + "/" + name + ".png"; }

// The bounding box of the pixels of `color` in the picture (empty when none).
RECT BoxOfColor(const PngPixels& png, COLORREF color) {
  constexpr LONG kFar = 1 << 30;
  RECT box{kFar, kFar, -kFar, -kFar};
  for (int y = 0; y < png.Size().cy; ++y)
    for (int x = 0; x < png.Size().cx; ++x)
      if (png.At(x, y) == color) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  if (box.left == kFar) return RECT{};
  return box;
}

class PageLayoutTest : public PageRunTest {};

TEST_F(PageLayoutTest, FlowTablesHeadingsPreFontsAndColoursAreDrawn) {
  const std::string page =
      "<html><head><title>Layout</title><style>\n"
      "  .note { color: #a00000; font-family: Arial; font-size: 13px; }\n"
      "  table.grid { border-collapse: collapse; }\n"
      "  table.grid td, table.grid th { border: 1px solid #000080; padding: 2px 6px; }\n"
      "</style></head><body>\n"
      "<h1>Orders</h1>\n"
      "<p>The <b>open</b> orders of <i>this week</i>, <span class=\"note\">as of today</span>.</p>\n"
      "<table class=\"grid\"><tr><th>No</th><th>Customer</th><th align=\"right\">Amount</th></tr>\n"
      "<tr><td>1</td><td>Kim</td><td align=\"right\">1,200</td></tr>\n"
      "<tr bgcolor=\"#e0e0ff\"><td>2</td><td>Lee</td><td align=\"right\">35,000</td></tr></table>\n"
      "<h3>Notes</h3>\n"
      "<pre>line  one\n  line two</pre>\n"
      "<ul><li>first</li><li>second</li></ul>\n"
      "<font face=\"Courier New\" color=\"blue\">fixed and blue</font>\n"
      "<div id=\"mark\" style=\"position: absolute; left: 300px; top: 200px; width: 60px; height: 40px;"
      " background-color: #00ff00; border: 2px solid #ff0000\"></div>\n"
      "</body></html>\n";
  const std::string shot = home.dir() + "/flow.png";
  Finished run = RunPage("flow.html", page, "text/html", {"--size", "480x360", "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  PngPixels png(shot);
  ASSERT_TRUE(png.Loaded());
  EXPECT_EQ(png.Size().cx, 480);
  EXPECT_EQ(png.Size().cy, 360);
  // The positioned box is where its style puts it, its border inside the
  // size it gives (a page of the time).
  const RECT green = BoxOfColor(png, kGreen);
  EXPECT_EQ(green.left, 302);
  EXPECT_EQ(green.top, 202);
  EXPECT_EQ(green.right, 358);
  EXPECT_EQ(green.bottom, 238);
  EXPECT_EQ(png.At(300, 220), kRed);
  EXPECT_TRUE(MatchesGoldenScreenshot(shot, Golden("flow"), RECT{0, 0, 480, 360}, 48, 400));
}

// A page of the time (no standards document type, or an old or loose
// one) sizes its boxes in quirks mode: a width and a height count the
// border and padding, so a 100 by 50 box with a 2 pixel border is drawn
// 100 by 50 with an area of 96 by 46 inside, and scripts measure it so;
// a form field too. A page with a standards document type keeps the
// standard model. A table is sized the same in both.
TEST_F(PageLayoutTest, BoxesCountTheirBorderAndPaddingWithoutAStandardsDoctype) {
  const std::string body =
      "<body style=\"margin: 0\">"
      "<div id=\"a\" style=\"position: absolute; left: 10px; top: 10px; width: 100px; height: 50px;"
      " border: 2px solid #ff0000; background-color: #00ff00\"></div>"
      "<div id=\"b\" style=\"position: absolute; left: 200px; top: 10px; width: 100px; height: 50px;"
      " border: 2px solid #ff0000; padding: 5px\"></div>"
      "<input id=\"f\" style=\"position: absolute; left: 10px; top: 100px; width: 100px; height: 24px;"
      " border: 3px solid #000000\">"
      "<table id=\"t\" style=\"position: absolute; left: 200px; top: 100px; width: 100px; height: 50px;"
      " border: 3px solid #000000\"><tr><td>t</td></tr></table>"
      "<script>function m(e) { return [e.id, e.offsetWidth, e.offsetHeight, e.clientWidth, e.clientHeight,"
      " e.clientLeft, e.clientTop].join(' '); }\n"
      "alert([m(a), m(b), m(f), m(t)].join(', '));</script></body></html>\n";
  struct Case {
    const char* name;
    const char* doctype;
    const char* said;
    RECT green;  // the box's area inside its border
  };
  for (const Case& c :
       {Case{"none", "", "a 100 50 96 46 2 2, b 100 50 96 46 2 2, f 100 24 94 18 3 3, t 100 50 94 44 3 3",
             RECT{12, 12, 108, 58}},
        Case{"loose", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
             "a 100 50 96 46 2 2, b 100 50 96 46 2 2, f 100 24 94 18 3 3, t 100 50 94 44 3 3", RECT{12, 12, 108, 58}},
        Case{"strict",
             "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">",
             "a 104 54 100 50 2 2, b 114 64 110 60 2 2, f 106 30 100 24 3 3, t 100 50 94 44 3 3",
             RECT{12, 12, 112, 62}}}) {
    SCOPED_TRACE(c.name);
    const std::string shot = home.dir() + "/boxes.png";
    Finished run = RunPage("boxes.html", std::string(c.doctype) + "<html>" + body, "text/html",
                           {"--size", "400x200", "--screenshot", shot});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string(c.said) + "\n") << run.err;
    PngPixels png(shot);
    ASSERT_TRUE(png.Loaded());
    const RECT green = BoxOfColor(png, kGreen);
    EXPECT_EQ(green.left, c.green.left);
    EXPECT_EQ(green.top, c.green.top);
    EXPECT_EQ(green.right, c.green.right);
    EXPECT_EQ(green.bottom, c.green.bottom);
    EXPECT_EQ(png.At(c.green.right + 1, 30), kRed);  // its right border
  }
}

// A box as wide as its content (placed absolutely) takes the width of text
// that cannot wrap, however long, not the window's; a box that scrolls its
// content measures it as its scrollWidth and scrollHeight, its clientWidth
// staying its own. So do the digits' widths add up: ten of them measure
// the unit.
TEST_F(PageLayoutTest, BoxesFollowTheWidthOfTextThatCannotWrap) {
  auto digits = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + i % 10);
    return text;
  };
  auto span = [&](const char* id, int count, int top) {
    return "<span id=" + std::string(id) + " style=\"position: absolute; left: 0; top: " + std::to_string(top) +
           "px; white-space: nowrap\">" + digits(count) + "</span>\n";
  };
  const std::string scroller = "position: absolute; left: 0; width: 200px; height: 50px; overflow: auto; ";
  const std::string page =
      "<html><body>\n" + span("s10", 10, 0) + span("s1k", 1000, 20) + span("s70k", 70000, 40) +
      "<div id=wide style=\"" + scroller + "top: 100px\"><div style=\"width: 16000px; height: 300px\">x</div></div>\n"
      "<div id=text style=\"" + scroller + "top: 200px\"><span style=\"white-space: nowrap\">" + digits(1000) +
      "</span></div>\n"
      "<div id=small style=\"" + scroller + "top: 300px\">a few words</div>\n"
      "<script>window.onload = function () {\n"
      "  var unit = s10.offsetWidth / 10;\n"
      "  alert([unit > 0, s1k.offsetWidth / unit, s70k.offsetWidth / unit].join(' '));\n"
      "  function m(e) { return [e.id, e.scrollWidth, e.scrollHeight, e.clientWidth, e.clientHeight].join(' '); }\n"
      "  alert([m(wide), m(small)].join(', '));\n"
      "  alert(text.scrollWidth / unit);\n"
      "};</script></body></html>\n";
  Finished run = RunPage("nowrap.html", page, "text/html", {"--timeout", "60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"true 1000 70000", "wide 16000 300 200 50, small 200 50 200 50",
                                                       "1000"}))
      << run.err;
}

TEST_F(PageLayoutTest, ALongPageScrollsInItsWindowAndIsTakenWholeWithFullPage) {
  const std::string page =
      "<html><body style=\"margin: 0\">\n"
      "<div style=\"height: 1000px; background: #ffff00\">top</div>\n"
      "<div style=\"height: 50px; background: #ff0000\">bottom</div>\n"
      "</body></html>\n";
  const std::string shot = home.dir() + "/window.png";
  Finished run = RunPage("long.html", page, "text/html", {"--size", "320x240", "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  PngPixels window(shot);
  ASSERT_TRUE(window.Loaded());
  EXPECT_EQ(window.Size().cx, 320);
  EXPECT_EQ(window.Size().cy, 240);
  // The window shows the page's top, and a vertical scroll bar at its
  // right: the page is laid out for what the bar leaves.
  EXPECT_EQ(window.At(10, 120), kYellow);
  EXPECT_NE(window.At(315, 120), kYellow);
  EXPECT_EQ(BoxOfColor(window, kRed).right, 0);

  const std::string whole = home.dir() + "/whole.png";
  run = RunPage("long.html", page, "text/html", {"--size", "320x240", "--screenshot", whole, "--full-page"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  PngPixels full(whole);
  ASSERT_TRUE(full.Loaded());
  EXPECT_EQ(full.Size().cy, 1050);
  const RECT red = BoxOfColor(full, kRed);
  EXPECT_EQ(red.top, 1000);
  EXPECT_EQ(red.bottom, 1050);
  EXPECT_EQ(full.At(10, 500), kYellow);
}

TEST_F(PageLayoutTest, ControlsSitInTheFlowAndMoveWhenTheLayoutDoes) {
  const std::string page =
      "<html><body>\n"
      "<div id=\"spacer\" style=\"height: 100px\">spacer</div>\n"
      "<table border=\"1\" cellpadding=\"4\"><tr><td>windowed</td><td>" +
      ControlTag("id=\"win\" width=\"120\" height=\"40\"", "<param name=\"Caption\" value=\"W\">") +
      "</td></tr>\n<tr><td>windowless</td><td>" +
      ControlTag("id=\"less\" width=\"90\" height=\"30\"",
                 "<param name=\"Caption\" value=\"L\"><param name=\"Windowless\" value=\"1\">") +
      "</td></tr></table>\n"
      "<script>\n"
      "window.onload = function () {\n"
      "  alert('before ' + win.Where);\n"
      "  document.getElementById('spacer').style.display = 'none';\n"
      "  setTimeout(function () { alert('after ' + win.Where); }, 0);\n"
      "};\n"
      "</script></body></html>\n";
  const std::string shot = home.dir() + "/controls.png";
  Finished run = RunPage("controls.html", page, "text/html", {"--size", "400x300", "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  // The control's window is in its cell, right of the first cell's text,
  // and goes up with the table when the spacer above it is hidden.
  int left = 0, top = 0, right = 0, bottom = 0, left2 = 0, top2 = 0, right2 = 0, bottom2 = 0;
  ASSERT_EQ(std::sscanf(lines[0].c_str(), "before %d,%d,%d,%d", &left, &top, &right, &bottom), 4) << lines[0];
  ASSERT_EQ(std::sscanf(lines[1].c_str(), "after %d,%d,%d,%d", &left2, &top2, &right2, &bottom2), 4) << lines[1];
  EXPECT_GT(left, 60);
  EXPECT_GT(top, 108);
  EXPECT_EQ(right - left, 120);
  EXPECT_EQ(bottom - top, 40);
  EXPECT_EQ(left2, left);
  EXPECT_EQ(top2, top - 100);
  // Both controls are drawn where the layout put them: the windowed one by
  // its window, the windowless one by the page.
  PngPixels png(shot);
  ASSERT_TRUE(png.Loaded());
  const RECT windowed = BoxOfColor(png, page_control::kWindowColor);
  EXPECT_EQ(windowed.left, left2);
  EXPECT_EQ(windowed.top, top2);
  const RECT windowless = BoxOfColor(png, page_control::kWindowlessColor);
  EXPECT_EQ(windowless.right - windowless.left, 90);
  EXPECT_EQ(windowless.bottom - windowless.top, 30);
  EXPECT_GT(windowless.top, windowed.bottom);
  EXPECT_TRUE(MatchesGoldenScreenshot(shot, Golden("controls"), RECT{0, 0, 400, 300}, 48, 200));
}

// A control that asks for a taller place gets it: the page is laid out
// again around it and what follows it moves down. A size it has already
// changes nothing; one the page's style does not give (max-height) leaves
// it at its box, however often it asks again.
TEST_F(PageLayoutTest, AControlThatAsksForAnotherSizeIsLaidOutAtIt) {
  const std::string page =
      "<html><body style=\"margin: 0\">\n<div>" + ControlTag("id=\"grow\" width=\"120\" height=\"40\"") +
      "</div>\n<div id=\"next\" style=\"height: 20px; background: #00ff00\"></div>\n<div>" +
      ControlTag("id=\"capped\" width=\"120\" height=\"40\" style=\"max-height: 50px\"") +
      "</div>\n<script>\n"
      "window.onload = function () {\n"
      "  var next = document.getElementById('next');\n"
      "  grow.Resize(120, 90);\n"
      "  alert(grow.Where + ' ' + next.offsetTop + ' ' + grow.Placings);\n"
      "  grow.Resize(120, 90);\n"
      "  alert(grow.Placings);\n"
      "  capped.Resize(120, 90);\n"
      "  alert(capped.Where);\n"
      "};\n"
      "</script></body></html>\n";
  const std::string shot = home.dir() + "/asked.png";
  Finished run = RunPage("asked.html", page, "text/html", {"--size", "400x300", "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;
  int left = 0, top = 0, right = 0, bottom = 0, nextTop = 0, placings = 0;
  ASSERT_EQ(std::sscanf(lines[0].c_str(), "%d,%d,%d,%d %d %d", &left, &top, &right, &bottom, &nextTop, &placings), 6)
      << lines[0];
  EXPECT_EQ(right - left, 120);
  EXPECT_EQ(bottom - top, 90);
  EXPECT_GE(nextTop, bottom);
  EXPECT_EQ(lines[1], std::to_string(placings));
  int cappedLeft = 0, cappedTop = 0, cappedRight = 0, cappedBottom = 0;
  ASSERT_EQ(std::sscanf(lines[2].c_str(), "%d,%d,%d,%d", &cappedLeft, &cappedTop, &cappedRight, &cappedBottom), 4)
      << lines[2];
  EXPECT_EQ(cappedBottom - cappedTop, 50);
  // The page shows the element after the control below its window.
  PngPixels png(shot);
  ASSERT_TRUE(png.Loaded());
  const RECT green = BoxOfColor(png, kGreen);
  EXPECT_GE(green.top, bottom);
  EXPECT_EQ(green.bottom - green.top, 20);
}

// A control that asks for another size again as it is placed at the one it
// asked for is answered in turn, once the page has placed it; one never
// content with its place (it asks for 10 pixels more each time) stops
// being answered after a few requests, and the page runs on.
TEST_F(PageLayoutTest, AControlAskingAgainAsItIsPlacedIsAnsweredAFewTimes) {
  const std::string page = "<html><body style=\"margin: 0\">\n<div>" +
                           ControlTag("id=\"never\" width=\"120\" height=\"40\"") +
                           "</div>\n<script>\n"
                           "window.onload = function () {\n"
                           "  never.Grow = 10;\n"
                           "  never.Resize(120, 60);\n"
                           "  alert(never.Where + ' ' + never.Placings);\n"
                           "};\n"
                           "</script></body></html>\n";
  Finished run = RunPage("again.html", page, "text/html", {"--size", "400x300"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  int left = 0, top = 0, right = 0, bottom = 0, placings = 0;
  ASSERT_EQ(std::sscanf(run.out.c_str(), "%d,%d,%d,%d %d", &left, &top, &right, &bottom, &placings), 5) << run.out;
  EXPECT_EQ(right - left, 120);
  EXPECT_GT(bottom - top, 70);
  EXPECT_LT(placings, 20);
}

// A script that builds a table of `rows` (an array of rows of texts) with
// createElement and innerHTML in the element "out", and puts a green box
// after it.
const std::string kBuildTable =
    "var table = document.createElement('table');\n"
    "table.setAttribute('border', '1');\n"
    "var body = document.createElement('tbody');\n"
    "table.appendChild(body);\n"
    "for (var i = 0; i < rows.length; ++i) {\n"
    "  var tr = document.createElement('tr');\n"
    "  tr.innerHTML = '<td>' + rows[i].join('</td><td>') + '</td>';\n"
    "  body.appendChild(tr);\n"
    "}\n"
    "document.getElementById('out').appendChild(table);\n"
    "document.getElementById('out').insertAdjacentHTML('beforeEnd',\n"
    "    '<div style=\"width: 40px; height: 20px; background: #00ff00\"></div>');\n";

TEST_F(PageLayoutTest, ATableBuiltByAScriptIsShown) {
  const std::string page =
      "<html><body><div id=\"out\"></div><script>\n"
      "var rows = [['1', 'Kim', '1,200'], ['2', 'Lee', '35,000'], ['3', 'Park', '800']];\n" +
      kBuildTable + "</script></body></html>\n";
  const std::string shot = home.dir() + "/built.png";
  Finished run = RunPage("built.html", page, "text/html", {"--size", "300x200", "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  PngPixels png(shot);
  ASSERT_TRUE(png.Loaded());
  // The box written after the table is below its three rows.
  const RECT green = BoxOfColor(png, kGreen);
  EXPECT_EQ(green.left, 8);
  EXPECT_GT(green.top, 8 + 3 * 16);
  EXPECT_EQ(green.right - green.left, 40);
  EXPECT_TRUE(MatchesGoldenScreenshot(shot, Golden("built"), RECT{0, 0, 300, 200}, 48, 200));
}

// The rows of a data set loaded from the server become a table of the
// page through createElement and innerHTML, and the screenshot shows them.
TEST_F(PageLayoutTest, ATableBuiltFromADataSetsRowsIsShown) {
  Finished registered = Folio({"regsvr", FOLIO_SERVER_QvDataSet});
  ASSERT_EQ(registered.exitCode, 0) << registered.err;
  server.Answer("/rows.csv", Reply::Text("id:int,name:str(10),amount:int\n1,\"Kim\",1200\n2,\"Lee\",35000\n"
                                         "3,\"Park\",800\n4,\"Cho\",15\n",
                                         "text/plain"));
  const std::string page =
      "<html><body>\n"
      "<object id=\"ds\" classid=\"clsid:2506B38B-0FF7-4249-BA3E-8BC1DC399FBB\" width=\"0\" height=\"0\">\n"
      "  <param name=\"SyncLoad\" value=\"true\"><param name=\"DataID\" value=\"rows.csv\"></object>\n"
      "<div id=\"out\"></div><script>\n"
      "var rows = [];\n"
      "for (var r = 1; r <= ds.CountRow; ++r)\n"
      "  rows.push([ds.NameString(r, 'id'), ds.NameString(r, 'name'), ds.NameValue(r, 'amount')]);\n" +
      kBuildTable +
      "alert(document.getElementsByTagName('td').length + ' ' + body.innerText);\n"
      "</script></body></html>\n";
  const std::string shot = home.dir() + "/dataset.png";
  Finished run = RunPage("dataset.html", page, "text/html", {"--size", "300x200", "--screenshot", shot});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 3), "12 ") << run.out;
  EXPECT_NE(run.out.find("Park"), std::string::npos) << run.out;
  PngPixels png(shot);
  ASSERT_TRUE(png.Loaded());
  // The box written after the table is below its four rows, and the table
  // is drawn (its text is dark on the white page) above it.
  const RECT green = BoxOfColor(png, kGreen);
  EXPECT_EQ(green.left, 8);
  EXPECT_GT(green.top, 8 + 4 * 16);
  int dark = 0;
  for (int y = 8; y < green.top; ++y)
    for (int x = 8; x < 200; ++x) dark += GetRValue(png.At(x, y)) < 96 ? 1 : 0;
  EXPECT_GT(dark, 200);
}

// A page whose picture is still downloading while a timer of the page
// navigates away: the page is replaced only once its layout has its
// picture, and the next page runs.
TEST_F(PageLayoutTest, ANavigationDuringAPicturesDownloadWaitsForTheLayout) {
  std::FILE* file = std::fopen(Golden("built").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::string picture;
  char buffer[4096];
  for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) picture.append(buffer, read);
  std::fclose(file);
  // The picture's body goes out only once the timer has asked for /tick.
  Reply slow = Reply::Text(picture, "image/png");
  slow.pacer = std::make_shared<folio::net::testing::Pacer>();
  server.Answer("/slow.png", slow);
  server.Answer("/tick", [pacer = slow.pacer](const folio::net::testing::ServerRequest&) {
    pacer->Release();
    return Reply::Text("ticked");
  });
  server.Answer("/next.html", Reply::Text("<title>Next</title><script>alert('next ' + document.title);</script>",
                                          "text/html"));
  const std::string page =
      "<html><body><script>\n"
      "setTimeout(function () {\n"
      "  var http = new ActiveXObject('Msxml2.XMLHTTP');\n"
      "  http.open('GET', 'tick', false);\n"
      "  http.send();\n"
      "  alert(http.responseText);\n"
      "  window.navigate('next.html');\n"
      "}, 10);\n"
      "</script><p>before</p><img src=\"slow.png\"><p>after</p></body></html>\n";
  Finished run = RunPage("picture.html", page, "text/html", {"--timeout", "60"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "ticked\nnext Next\n");
}

// A frame's page is drawn in its box, and what a script changes of the
// style after the page was shown is laid out and drawn again.
TEST_F(PageLayoutTest, FramesAreDrawnInTheirBoxesAndStyleChangesAreDrawnAgain) {
  server.Answer("/yellow.html",
                Reply::Text("<html><body style=\"margin: 0; background-color: #ffff00\"></body></html>",
                            "text/html"));
  const std::string page =
      "<html><body style=\"margin: 0\">\n"
      "<iframe src=\"yellow.html\" width=\"200\" height=\"100\" frameborder=\"0\""
      " style=\"position: absolute; left: 40px; top: 30px\"></iframe>\n"
      "<iframe src=\"yellow.html\" width=\"60\" height=\"40\" style=\"position: absolute; left: 40px; top: 200px\">"
      "</iframe>\n"
      "<div id=\"box\" style=\"position: absolute; left: 300px; top: 30px; width: 50px; height: 20px;"
      " background-color: #00ff00\"></div>\n"
      "<script>setTimeout(function () {\n"
      "  box.style.backgroundColor = '#ff0000'; box.style.left = '320px'; box.style.height = 60;\n"
      "}, 50);</script>\n"
      "</body></html>\n";
  const std::string shot = home.dir() + "/frames.png";
  Finished run = RunPage("frames.html", page, "text/html", {"--size", "480x360", "--screenshot", shot, "--timeout", "60"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  PngPixels png(shot);
  ASSERT_TRUE(png.Loaded());
  // The first frame's page fills its box; the second's is within its
  // border (a sunken edge two pixels wide).
  const RECT yellow = BoxOfColor(png, kYellow);
  EXPECT_EQ(yellow.left, 40);
  EXPECT_EQ(yellow.top, 30);
  EXPECT_EQ(yellow.right, 240);
  EXPECT_EQ(yellow.bottom, 238);
  EXPECT_EQ(png.At(45, 40), kYellow);
  EXPECT_NE(png.At(40, 200), kYellow);
  EXPECT_EQ(png.At(42, 202), kYellow);
  EXPECT_EQ(png.At(97, 237), kYellow);
  // The box the timer changed: red, moved and taller; no green is left.
  const RECT red = BoxOfColor(png, kRed);
  EXPECT_EQ(red.left, 320);
  EXPECT_EQ(red.top, 30);
  EXPECT_EQ(red.right, 370);
  EXPECT_EQ(red.bottom, 90);
  EXPECT_EQ(BoxOfColor(png, kGreen).right, 0);
}

// A page whose text runs to tens of thousands of characters outside a
// PRE (the layout keeps such a text as a box of its own), up to a text of
// 16 MB and a single word of a megabyte: laid out and drawn, in memory of
// about ten times the text at most (printed).
TEST_F(PageLayoutTest, LongTextsAreLaidOutAndDrawnInBoundedMemory) {
  auto words = [](size_t bytes) {
    static const char* const kWords[] = {"order", "customer", "ledger", "invoice", "total", "amount", "due"};
    std::string text;
    text.reserve(bytes + 16);
    for (size_t i = 0; text.size() < bytes; ++i) text += std::string(kWords[i % 7]) + std::to_string(i % 97) + ' ';
    return text;
  };
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"words70k", words(70 * 1024)},
      {"words16m", words(16u << 20)},
      {"word1m", std::string(1u << 20, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string shot = home.dir() + "/" + c.name + ".png";
    const Finished run =
        RunPage(std::string(c.name) + ".html",
                "<html><body style=\"margin: 8px; font: 16px serif\"><p>" + c.text +
                    "</p><script>alert('laid out')</script></body></html>",
                "text/html", {"--timeout", "600", "--screenshot", shot});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "laid out\n");
    const double peakMiB = static_cast<double>(run.peakKiB) / 1024;
    std::printf("%s: %zu bytes of text, peak %.0f MiB\n", c.name, c.text.size(), peakMiB);
    RecordProperty(std::string(c.name) + "_peak_MiB", static_cast<int>(peakMiB));
    EXPECT_LT(run.peakKiB, 512 * 1024 + static_cast<long>(c.text.size() / 1024) * 12) << run.peakKiB;
    // Its first line is drawn across the page's width.
    const PngPixels png(shot);
    ASSERT_TRUE(png.Loaded());
    int dark = 0;
    for (int y = 8; y < 30; ++y)
      for (int x = 8; x < png.Size().cx - 8; ++x) dark += GetRValue(png.At(x, y)) < 128;
    EXPECT_GT(dark, 500) << c.name;
  }
}

}  // namespace
}  // namespace folio::host::testing
