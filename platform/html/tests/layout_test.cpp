// The page laid out by the layout engine: boxes of controls and fields in
// the flow, laid out again when the model changes, drawn through the
// drawing layer.
#include <climits>
#include <functional>
#include <map>
#include <memory>

#include "core/wtext.h"
#include "gdi/gdi.h"
#include "heap_peak.h"
#include "html/page_layout.h"
#include "page_fixture.h"
#include "win/control_paint.h"
#include "win/controls.h"
#include "win/win.h"

namespace folio::html::testing {
namespace {

// Controls of the given sizes, by element id; the draws asked of it.
class SizedControls final : public LayoutHost {
 public:
  std::optional<SIZE> ControlSize(Element& object) override {
    auto found = sizes.find(object.Id());
    if (found == sizes.end()) return std::nullopt;
    return found->second;
  }
  AskedSize ControlAskedSize(Element& object) override {
    auto found = asked.find(object.Id());
    return found == asked.end() ? AskedSize{} : found->second;
  }
  void DrawControl(Element& object, HDC, const RECT& box) override { drawn[object.Id()] = box; }
  bool Fetch(const std::u16string&, std::string&) override { return false; }
  void Tell(const std::string& what) override { told.push_back(what); }

  std::map<std::u16string, SIZE> sizes;
  std::vector<std::string> told;
  std::map<std::u16string, AskedSize> asked;
  std::map<std::u16string, RECT> drawn;
};

// Paints as the painter it stands in for, and keeps where each combo box
// asked the chosen item's text drawn.
class ComboTextPlaces final : public folio::win::ControlPainter {
 public:
  explicit ComboTextPlaces(std::shared_ptr<ControlPainter> inner) : m_inner(std::move(inner)) {}
  void FillControlRect(HDC dc, const RECT& rect, HBRUSH brush) override {
    if (m_inner) m_inner->FillControlRect(dc, rect, brush);
  }
  void DrawControlText(HDC dc, int x, int y, HFONT font, std::u16string_view text, const COLORREF* textColor,
                       const COLORREF* backColor) override {
    if (m_inner) m_inner->DrawControlText(dc, x, y, font, text, textColor, backColor);
  }
  void DrawButton(HDC dc, const folio::win::ButtonPicture& p) override {
    if (m_inner) m_inner->DrawButton(dc, p);
  }
  void DrawStatic(HDC dc, const folio::win::StaticPicture& p) override {
    if (m_inner) m_inner->DrawStatic(dc, p);
  }
  void DrawFrame(HDC dc, const folio::win::FramePicture& p) override {
    if (m_inner) m_inner->DrawFrame(dc, p);
  }
  void DrawTabStrip(HDC dc, const folio::win::TabStripPicture& p) override {
    if (m_inner) m_inner->DrawTabStrip(dc, p);
  }
  void DrawComboBox(HDC dc, const folio::win::ComboBoxPicture& p) override {
    places.push_back(p.itemText);
    if (m_inner) m_inner->DrawComboBox(dc, p);
  }
  HFONT MenuFont() override { return m_inner ? m_inner->MenuFont() : nullptr; }
  void DrawMenuItem(HDC dc, const folio::win::MenuItemPicture& p) override {
    if (m_inner) m_inner->DrawMenuItem(dc, p);
  }

  std::vector<RECT> places;

 private:
  std::shared_ptr<ControlPainter> m_inner;
};

bool Same(const std::optional<RECT>& a, RECT b) {
  return a && a->left == b.left && a->top == b.top && a->right == b.right && a->bottom == b.bottom;
}

class LayoutTest : public PageTest {
 protected:
  // The page drawn on a surface of `size`, the page's point `scroll` at its top left.
  static std::shared_ptr<folio::gdi::DrawingSurface> Drawn(PageLayout& layout, POINT scroll, SIZE size) {
    auto surface = std::make_shared<folio::gdi::DrawingSurface>(size.cx, size.cy);
    HDC dc = folio::gdi::CreateSurfaceDC(surface, POINT{0, 0}, nullptr);
    layout.Draw(dc, scroll, RECT{0, 0, size.cx, size.cy});
    DeleteDC(dc);
    return surface;
  }

  // A page of one select, "s", of `attributes` and `options`, its body in
  // `font`, laid out on 800 by 600 pixels; `box` is the select's.
  std::unique_ptr<PageLayout> LaidOutSelect(const char16_t* attributes, const char16_t* font,
                                            const std::u16string& options, std::optional<RECT>& box) {
    Load(u"<html><body style=\"margin: 0; font: " + std::u16string(font) + u"\"><select id=\"s\" " + attributes +
         u">" + options + u"</select></body></html>");
    auto layout = std::make_unique<PageLayout>(*document, controls);
    layout->Update(SIZE{800, 600});
    box = layout->BoxOf(*document->FindElementById(u"s"));
    return layout;
  }

  SizedControls controls;
};

TEST_F(LayoutTest, ControlsAreBoxesInTheFlowThatFollowTheModel) {
  Load(u"<html><body style=\"margin: 10px\"><div id=\"top\" style=\"height: 50px\">top</div>"
       u"<object id=\"a\" classid=\"clsid:00000000-0000-0000-0000-000000000001\"></object>"
       u"<div id=\"half\" style=\"width: 50%\"><object id=\"b\" width=\"50%\"></object></div>"
       u"<object id=\"none\"><p>what it holds</p></object></body></html>");
  controls.sizes = {{u"a", SIZE{100, 40}}, {u"b", SIZE{80, 20}}};
  PageLayout layout(*document, controls);
  ASSERT_TRUE(layout.Update(SIZE{800, 600}));
  EXPECT_FALSE(layout.Update(SIZE{800, 600}));  // nothing changed
  // Below the 50 pixel box, at the body's margin, of the control's size.
  EXPECT_TRUE(Same(layout.BoxOf(*document->FindElementById(u"a")), RECT{10, 60, 110, 100}));
  // Half of its box, which is half of the body's 780 pixels; its own height.
  std::optional<RECT> b = layout.BoxOf(*document->FindElementById(u"b"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->right - b->left, 195);
  EXPECT_EQ(b->bottom - b->top, 20);
  // An OBJECT without a control is no box: it shows what it holds.
  EXPECT_FALSE(layout.BoxOf(*document->FindElementById(u"none")));

  // A script hides the top box: the control moves up.
  ASSERT_EQ(Put(Get(ById(u"top").get(), u"style").pdispVal, u"display", Variant(u"none")), S_OK);
  EXPECT_TRUE(layout.Update(SIZE{800, 600}));
  EXPECT_TRUE(Same(layout.BoxOf(*document->FindElementById(u"a")), RECT{10, 10, 110, 50}));
  // Hidden above it, a control has no box.
  ASSERT_EQ(Call(ById(u"half").get(), u"setAttribute", {Variant(u"style"), Variant(u"display: none")}), S_OK);
  EXPECT_TRUE(layout.Update(SIZE{800, 600}));
  EXPECT_FALSE(layout.BoxOf(*document->FindElementById(u"b")));
  // A narrower window: the page is laid out again for it, its elements
  // found again where they now stand.
  EXPECT_TRUE(layout.Update(SIZE{400, 600}));
  EXPECT_EQ(layout.PageSize().cx, 400);
  EXPECT_TRUE(Same(layout.BoxOf(*document->FindElementById(u"a")), RECT{10, 10, 110, 50}));
  EXPECT_EQ(layout.ElementAt(POINT{20, 20}), document->FindElementById(u"a"));
  const std::optional<PageView::Box> a = layout.ElementBox(*document->FindElementById(u"a"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->border.left, 10);
  EXPECT_FALSE(layout.Update(SIZE{400, 600}));
}

// What the layout reads of the page changes only through the page model,
// which counts its changes: each change below lays the page out again (a
// script's style, an attribute, a text, a button's caption), and a field's
// typed value, which its box does not show, does not.
TEST_F(LayoutTest, EveryChangeTheLayoutReadsLaysThePageOutAgain) {
  Load(u"<html><body><div id=\"d\">text</div><input id=\"t\" value=\"abc\">"
       u"<input id=\"b\" type=\"button\" value=\"Go\"></body></html>");
  PageLayout layout(*document, controls);
  ASSERT_TRUE(layout.Update(SIZE{800, 600}));
  const LONG buttonWidth = layout.BoxOf(*document->FindElementById(u"b"))->right -
                           layout.BoxOf(*document->FindElementById(u"b"))->left;
  const Variant styleObject = Get(ById(u"d").get(), u"style");
  IDispatch* style = styleObject.pdispVal;
  const struct {
    const char* what;
    std::function<HRESULT()> change;
    bool laidOut;
  } cases[] = {
      {"a style's property", [&] { return Put(style, u"width", Variant(u"200px")); }, true},
      {"a style's text", [&] { return Put(style, u"cssText", Variant(u"width: 300px")); }, true},
      {"an attribute", [&] { return Call(ById(u"d").get(), u"setAttribute", {Variant(u"title"), Variant(u"x")}); }, true},
      {"an attribute taken away", [&] { return Call(ById(u"d").get(), u"removeAttribute", {Variant(u"title")}); }, true},
      {"a text", [&] { return Put(ById(u"d").get(), u"innerText", Variant(u"other")); }, true},
      {"a button's caption", [&] { return Put(ById(u"b").get(), u"value", Variant(u"A much longer caption")); }, true},
      {"a text field's value", [&] { return Put(ById(u"t").get(), u"value", Variant(u"typed")); }, false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.change(), S_OK) << c.what;
    EXPECT_EQ(layout.Update(SIZE{800, 600}), c.laidOut) << c.what;
    EXPECT_FALSE(layout.Update(SIZE{800, 600})) << c.what;  // nothing more changed
  }
  const std::optional<RECT> button = layout.BoxOf(*document->FindElementById(u"b"));
  ASSERT_TRUE(button);
  EXPECT_GT(button->right - button->left, buttonWidth);
}

// The sides a control asked for itself win over the OBJECT's width and
// height, attribute or style; the others stay the OBJECT's.
TEST_F(LayoutTest, TheSidesAControlAskedForWinOverTheObjects) {
  struct Case {
    LayoutHost::AskedSize asked;
    SIZE box;
  } cases[] = {
      {{}, {120, 17}},
      {{std::nullopt, 23}, {120, 23}},
      {{200, std::nullopt}, {200, 17}},
      {{200, 23}, {200, 23}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.box.cx) + "x" + std::to_string(c.box.cy));
    Load(u"<html><body><object id=\"c\" width=\"120\" height=\"40\" style=\"height: 17px\"></object>"
         u"</body></html>");
    controls.sizes = {{u"c", SIZE{120, 40}}};
    controls.asked = {{u"c", c.asked}};
    PageLayout layout(*document, controls);
    ASSERT_TRUE(layout.Update(SIZE{800, 600}));
    std::optional<RECT> box = layout.BoxOf(*document->FindElementById(u"c"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->right - box->left, c.box.cx);
    EXPECT_EQ(box->bottom - box->top, c.box.cy);
  }
}

// A page's root and body are as tall as the window's area (the body less
// its margins) unless their own height is given, so that a percentage
// height of what stands in them follows the window; content taller than
// the window makes them taller and the page scrolls. Under a parent of no
// height a percentage height stays the content's.
TEST_F(LayoutTest, PercentageHeightsFollowTheWindowThroughTheRootAndBody) {
  struct Case {
    const char* name;
    const char16_t* body;  // in <body>, the measured element "m"
    SIZE window;
    LONG height;      // of "m"'s box
    LONG bodyHeight;  // of the body's box, 0: not measured
    LONG pageHeight;
  } cases[] = {
      // (The OBJECT stands on a line of text, whose descent the body and
      // the page add below it.)
      {"an OBJECT at 100%", u"<object id=\"m\" style=\"width: 100%; height: 100%\"></object>", {800, 600}, 584, 0,
       0},
      {"a block OBJECT at 100%", u"<object id=\"m\" style=\"display: block; height: 100%\"></object>", {800, 600},
       584, 584, 600},
      {"a DIV at 100%", u"<div id=\"m\" style=\"height: 100%\"></div>", {800, 600}, 584, 584, 600},
      {"a DIV at 50%", u"<div id=\"m\" style=\"height: 50%\"></div>", {800, 600}, 292, 584, 600},
      {"a smaller window", u"<div id=\"m\" style=\"height: 100%\"></div>", {800, 400}, 384, 384, 400},
      {"under a DIV of no height",
       u"<div><div id=\"m\" style=\"height: 100%\"><div style=\"height: 30px\"></div></div></div>", {800, 600}, 30,
       584, 600},
      {"content taller than the window",
       u"<div id=\"m\" style=\"height: 50%\"></div><div style=\"height: 1000px\"></div>", {800, 600}, 292, 1292,
       1308},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(u"<html><body>" + std::u16string(c.body) + u"</body></html>");
    controls.sizes = {{u"m", SIZE{120, 40}}};
    PageLayout layout(*document, controls);
    ASSERT_TRUE(layout.Update(c.window));
    std::optional<PageView::Box> m = layout.ElementBox(*document->FindElementById(u"m"));
    std::optional<PageView::Box> body = layout.ElementBox(*document->Body());
    ASSERT_TRUE(m && body);
    EXPECT_EQ(m->border.bottom - m->border.top, c.height);
    if (!c.bodyHeight) continue;
    EXPECT_EQ(body->border.bottom - body->border.top, c.bodyHeight);
    EXPECT_EQ(layout.PageSize().cy, c.pageHeight);
  }
}

// A width in percent is of the content of the box it is in: in quirks
// mode a box's given width counts its border and padding, which its
// children's percentages leave out (the box itself keeps its border box).
// A box of no given width, a standards page and a form field agree.
TEST_F(LayoutTest, PercentagesAreOfTheContentOfTheBoxTheyAreIn) {
  const std::u16string box = u"border: 3px solid #000; padding: 7px";
  struct Case {
    const char* name;
    std::u16string page;
    LONG container, measured;  // border box widths of "c" and "m"
  } cases[] = {
      {"half", u"<div id=c style=\"width: 300px; " + box + u"\"><div id=m style=\"width: 50%\"></div></div>", 300, 140},
      {"whole", u"<div id=c style=\"width: 300px; " + box + u"\"><div id=m style=\"width: 100%\"></div></div>", 300,
       280},
      {"a field", u"<div id=c style=\"width: 300px; " + box + u"\"><input id=m style=\"width: 50%\"></div>", 300, 140},
      {"nested percentages",
       u"<div style=\"width: 600px; padding: 10px\"><div id=c style=\"width: 50%; " + box +
           u"\"><div id=m style=\"width: 50%\"></div></div></div>",
       290, 135},
      {"a box of no width", u"<div id=c style=\"" + box + u"\"><div id=m style=\"width: 50%\"></div></div>", 800,
       390},
      {"standards", u"<!DOCTYPE html><div id=c style=\"width: 300px; " + box +
                        u"\"><div id=m style=\"width: 50%\"></div></div>",
       320, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t body = c.page.starts_with(u"<!") ? c.page.find(u'>') + 1 : 0;
    Load(c.page.substr(0, body) + u"<html><body style=\"margin: 0\">" + c.page.substr(body) + u"</body></html>");
    PageLayout layout(*document, controls);
    ASSERT_TRUE(layout.Update(SIZE{800, 600}));
    std::optional<PageView::Box> container = layout.ElementBox(*document->FindElementById(u"c"));
    std::optional<PageView::Box> measured = layout.ElementBox(*document->FindElementById(u"m"));
    ASSERT_TRUE(container && measured);
    EXPECT_EQ(container->border.right - container->border.left, c.container);
    EXPECT_EQ(measured->border.right - measured->border.left, c.measured);
  }
}

// The body's margin attributes set its margins, as hints a style sheet of
// the page overrides; a length they do not make is passed over.
TEST_F(LayoutTest, TheBodysMarginAttributesAreItsMarginsUnlessAStyleSheetSaysOtherwise) {
  struct Case {
    const char* name;
    const char16_t* head;  // in <head>
    const char16_t* body;  // the body's attributes
    RECT box;              // of a DIV 50 px tall, the body's content, in 800x600
  } cases[] = {
      {"none", u"", u"", {8, 8, 792, 58}},
      {"leftmargin", u"", u"leftmargin=20", {20, 8, 792, 58}},
      {"rightmargin", u"", u"rightmargin=\"30px\"", {8, 8, 770, 58}},
      {"topmargin", u"", u"topmargin=0", {8, 0, 792, 50}},
      {"bottommargin, below the content", u"", u"topmargin=0 bottommargin=0", {8, 0, 792, 50}},
      {"all four", u"", u"leftmargin=0 rightmargin=0 topmargin=5 bottommargin=0", {0, 5, 800, 55}},
      {"not a length", u"", u"leftmargin=wide topmargin=-4", {8, 8, 792, 58}},
      {"a style sheet wins", u"<style>body { margin-left: 12px }</style>", u"leftmargin=0 topmargin=0",
       {12, 0, 792, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(u"<html><head>" + std::u16string(c.head) + u"</head><body " + c.body +
         u"><div id=\"d\" style=\"height: 50px\"></div></body></html>");
    PageLayout layout(*document, controls);
    ASSERT_TRUE(layout.Update(SIZE{800, 600}));
    std::optional<PageView::Box> d = layout.ElementBox(*document->FindElementById(u"d"));
    ASSERT_TRUE(d);
    const RECT& r = d->border;
    EXPECT_TRUE(Same(r, c.box)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  // The bottom margin is below the body, which is the window's height.
  Load(u"<html><body topmargin=0 bottommargin=20><div style=\"height: 1000px\"></div></body></html>");
  PageLayout layout(*document, controls);
  ASSERT_TRUE(layout.Update(SIZE{800, 600}));
  EXPECT_EQ(layout.PageSize().cy, 1020);
}

// A page that holds a screen in a frame the window's size: the frame fills
// the window.
TEST_F(LayoutTest, AFrameOfTheWholeWindowFillsItInABodyOfNoMargins) {
  Load(u"<html>\r\n<head>\r\n</head>\r\n"
       u"<body scroll=no leftmargin=0 rightmargin=0 topmargin=0 bottommargin=0>\r\n"
       u"<iframe id=\"f\" src='http://h/screen.html' width=100% height=100%>\r\n</body>\r\n</html>");
  controls.sizes = {{u"f", SIZE{300, 150}}};
  PageLayout layout(*document, controls);
  ASSERT_TRUE(layout.Update(SIZE{800, 600}));
  std::optional<RECT> f = layout.BoxOf(*document->FindElementById(u"f"));
  ASSERT_TRUE(f);
  EXPECT_TRUE(Same(f, RECT{0, 0, 800, 600})) << f->left << "," << f->top << "," << f->right << "," << f->bottom;
}

// The window changes size: a box of a percentage height follows it.
TEST_F(LayoutTest, APercentageHeightFollowsTheWindowsSize) {
  Load(u"<html><body style=\"margin: 0\"><object id=\"app\" style=\"width: 100%; height: 100%\"></object>"
       u"</body></html>");
  controls.sizes = {{u"app", SIZE{120, 40}}};
  PageLayout layout(*document, controls);
  ASSERT_TRUE(layout.Update(SIZE{800, 600}));
  EXPECT_TRUE(Same(layout.BoxOf(*document->FindElementById(u"app")), RECT{0, 0, 800, 600}));
  ASSERT_TRUE(layout.Update(SIZE{640, 300}));
  EXPECT_TRUE(Same(layout.BoxOf(*document->FindElementById(u"app")), RECT{0, 0, 640, 300}));
}

TEST_F(LayoutTest, ABoxIsNeverLessThanEmpty) {
  // A negative width from a style (the engine keeps it in a table cell)
  // leaves the box empty, not turned inside out.
  Load(u"<html><body><table><tr><td><object id=\"c\" style=\"width: -420px; height: 30px\"></object>"
       u"</td></tr></table></body></html>");
  controls.sizes = {{u"c", SIZE{60, 20}}};
  PageLayout layout(*document, controls);
  ASSERT_TRUE(layout.Update(SIZE{800, 600}));
  std::optional<RECT> c = layout.BoxOf(*document->FindElementById(u"c"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->right, c->left);
  EXPECT_EQ(c->bottom - c->top, 30);
}

// A cell spans the columns and rows its attributes say, read as browsers
// read them (leading digits; none or 0 is one) and within their bounds, so
// that a span of hundreds of millions is laid out as a thousand columns,
// in little memory, not as that many cells.
TEST_F(LayoutTest, ACellSpansWhatItsAttributesSayWithinBrowsersBounds) {
  controls.sizes = {{u"a", SIZE{200, 20}}, {u"b", SIZE{60, 20}}, {u"c", SIZE{60, 20}}};
  struct Case {
    const char16_t* span;
    bool spans;
  };
  // Over the columns: "a" above "b" and "c", which share its width when it spans them.
  for (const Case& k : {Case{u"2", true}, Case{u"2abc", true}, Case{u" +2", true}, Case{u"399999999=2", true},
                        Case{u"1", false}, Case{u"0", false}, Case{u"x", false}, Case{u"-3", false}}) {
    Load(u"<html><body><table><tr><td colspan=\"" + std::u16string(k.span) +
         u"\"><object id=\"a\"></object></td></tr><tr><td><object id=\"b\"></object></td>"
         u"<td><object id=\"c\"></object></td></tr></table></body></html>");
    std::optional<folio::testing::HeapPeak> peak;
    if (folio::testing::HeapPeak::Available()) peak.emplace();
    PageLayout layout(*document, controls);
    ASSERT_TRUE(layout.Update(SIZE{800, 600}));
    if (peak) EXPECT_LT(peak->Bytes(), size_t{64} << 20) << folio::core::Utf16ToUtf8(k.span);
    std::optional<RECT> a = layout.BoxOf(*document->FindElementById(u"a"));
    std::optional<RECT> c = layout.BoxOf(*document->FindElementById(u"c"));
    ASSERT_TRUE(a && c);
    EXPECT_EQ(c->left < a->right, k.spans) << folio::core::Utf16ToUtf8(k.span);
  }
  // Over the rows: "c", in the second row, stands under "b" when "a" spans both rows.
  for (const Case& k : {Case{u"2", true}, Case{u"999999999", true}, Case{u"0", false}, Case{u"", false}}) {
    Load(u"<html><body><table><tr><td rowspan=\"" + std::u16string(k.span) +
         u"\"><object id=\"a\"></object></td><td><object id=\"b\"></object></td></tr>"
         u"<tr><td><object id=\"c\"></object></td></tr></table></body></html>");
    PageLayout layout(*document, controls);
    ASSERT_TRUE(layout.Update(SIZE{800, 600}));
    std::optional<RECT> b = layout.BoxOf(*document->FindElementById(u"b"));
    std::optional<RECT> c = layout.BoxOf(*document->FindElementById(u"c"));
    ASSERT_TRUE(b && c);
    EXPECT_EQ(c->left == b->left, k.spans) << folio::core::Utf16ToUtf8(k.span);
  }
}

// Tables nested deep are laid out as one table is: what the innermost
// holds stands where its cell's final width puts it, however often the
// cells around it were measured at other widths on the way. Tables as wide
// as their content, the innermost cell's content aligned right: it stays
// at the page's left; tables as wide as their cells, each cell beside a
// narrow one: it stands at the right edge, in the middle of its row. At
// every depth it stands where it stands in one table.
TEST_F(LayoutTest, TablesNestedDeepPlaceTheirContentAtTheirCellsFinalWidths) {
  controls.sizes = {{u"o", SIZE{20, 10}}};
  struct Case {
    const char16_t* level;
    LONG left;  // of "o"
  };
  for (const Case& c : {Case{u"<table cellspacing=\"0\" cellpadding=\"0\"><tr><td align=\"right\">", 8},
                        Case{u"<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                             u"<td style=\"width: 30px; height: 40px\">a</td><td align=\"right\" valign=\"middle\">",
                             772}}) {
    std::optional<LONG> top;  // in one table
    for (int depth : {1, 2, 3, 12}) {
      std::u16string page = u"<html><body style=\"margin: 8px\">";
      for (int i = 0; i < depth; ++i) page += c.level;
      page += u"<object id=\"o\"></object>";
      for (int i = 0; i < depth; ++i) page += u"</td></tr></table>";
      Load(page + u"</body></html>");
      PageLayout layout(*document, controls);
      ASSERT_TRUE(layout.Update(SIZE{800, 600}));
      const std::optional<RECT> o = layout.BoxOf(*document->FindElementById(u"o"));
      ASSERT_TRUE(o) << depth;
      EXPECT_EQ(o->left, c.left) << depth;
      if (!top) top = o->top;
      EXPECT_EQ(o->top, *top) << depth;
    }
  }
}

// Elements a script nested deeper than the engine lays out are laid out
// after one another at that depth, as the parser keeps a page nested too
// deep: what the deepest holds is laid out, and the host is told once.
TEST_F(LayoutTest, ElementsNestedPastTheLaidOutDepthAreLaidOutAfterOneAnother) {
  controls.sizes = {{u"o", SIZE{20, 10}}};
  Load(u"<html><body style=\"margin: 0\"><div id=\"top\"></div></body></html>");
  Element* parent = document->FindElementById(u"top");
  ComPtr<Element> kept;
  for (int i = 0; i < 3 * static_cast<int>(kMostLaidOutDepth); ++i) {
    ComPtr<Element> div = document->CreateElement(u"div", {});
    parent->AppendChild(div.get());
    parent = div.get();
    if (i == 100) kept = div;
  }
  ComPtr<Element> object = document->CreateElement(u"object", {{u"id", u"o"}});
  parent->AppendChild(object.get());
  document->TreeChanged();
  PageLayout layout(*document, controls);
  ASSERT_TRUE(layout.Update(SIZE{800, 600}));
  ASSERT_TRUE(layout.Update(SIZE{600, 600}));
  EXPECT_TRUE(layout.BoxOf(*object));
  EXPECT_TRUE(layout.ElementBox(*kept));
  ASSERT_EQ(controls.told.size(), 1u);
  EXPECT_NE(controls.told[0].find("nested more than 512 deep"), std::string::npos) << controls.told[0];
}

// What an element inherits follows the page's styles as they change with
// the window (a style sheet's media), however deep it stands.
TEST_F(LayoutTest, InheritedStylesFollowTheStyleSheetsMediaAsTheWindowChanges) {
  std::u16string page = u"<html><head><style>body { color: #0000ff } @media (max-width: 500px) { body { color: #ff0000 } }"
                        u"</style></head><body>";
  for (int i = 0; i < 60; ++i) page += u"<div>";
  page += u"<span id=\"s\">deep</span>";
  for (int i = 0; i < 60; ++i) page += u"</div>";
  Load(page + u"</body></html>");
  PageLayout layout(*document, controls);
  const Element& deep = *document->FindElementById(u"s");
  for (const auto& [width, color] : {std::pair{800, RGB(0, 0, 255)}, std::pair{400, RGB(255, 0, 0)},
                                     std::pair{800, RGB(0, 0, 255)}}) {
    ASSERT_TRUE(layout.Update(SIZE{width, 600}));
    const std::optional<PageView::Colors> colors = layout.ElementColors(deep);
    ASSERT_TRUE(colors) << width;
    EXPECT_EQ(colors->text, color) << width;
  }
}

TEST_F(LayoutTest, ALineBreakStartsTheNextLine) {
  Load(u"<html><body style=\"margin: 0\"><object id=\"a\"></object>text<br><object id=\"b\"></object>"
       u"<div><object id=\"c\"></object><br/>more</div></body></html>");
  controls.sizes = {{u"a", SIZE{60, 20}}, {u"b", SIZE{60, 20}}, {u"c", SIZE{60, 20}}};
  PageLayout layout(*document, controls);
  ASSERT_TRUE(layout.Update(SIZE{800, 600}));
  std::optional<RECT> a = layout.BoxOf(*document->FindElementById(u"a"));
  std::optional<RECT> b = layout.BoxOf(*document->FindElementById(u"b"));
  std::optional<RECT> c = layout.BoxOf(*document->FindElementById(u"c"));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(b->left, a->left);
  EXPECT_GE(b->top, a->bottom);
  EXPECT_GE(c->top, b->bottom);
  // The text after the break stands under the OBJECT before it.
  std::optional<PageView::Box> more = layout.ElementBox(*document->FindElementById(u"c")->Parent());
  ASSERT_TRUE(more);
  EXPECT_GT(more->border.bottom, c->bottom);
}

// Breaks in a row leave empty lines between them, each a line of the
// text's font; a break that ends a block adds no line of its own.
TEST_F(LayoutTest, BreaksInARowLeaveEmptyLines) {
  auto gap = [&](const std::u16string& between) {
    Load(u"<html><body style=\"margin: 0; font: 16px Arial\"><object id=\"a\"></object>" + between +
         u"<object id=\"b\"></object></body></html>");
    controls.sizes = {{u"a", SIZE{60, 20}}, {u"b", SIZE{60, 20}}};
    PageLayout layout(*document, controls);
    EXPECT_TRUE(layout.Update(SIZE{800, 600}));
    std::optional<RECT> a = layout.BoxOf(*document->FindElementById(u"a"));
    std::optional<RECT> b = layout.BoxOf(*document->FindElementById(u"b"));
    return a && b ? b->top - a->top : -1;
  };
  const int one = gap(u"<br>");
  ASSERT_GT(one, 0);
  const int line = gap(u"<br><br>") - one;
  EXPECT_GT(line, 10);
  EXPECT_LT(line, 30);
  EXPECT_EQ(gap(u"<br><br><br>"), one + 2 * line);
  EXPECT_EQ(gap(u"<br> <br>"), one + line);
  EXPECT_EQ(gap(u"<br>\n<br/>\n"), one + line);
  // The break at a block's end closes its line and nothing more.
  EXPECT_EQ(gap(u"<div>text<br></div>"), gap(u"<div>text</div>"));
}

TEST_F(LayoutTest, FieldsAreBoxesAndHiddenOnesAreNot) {
  Load(u"<html><body><input id=\"text\" value=\"abc\"><input id=\"secret\" type=\"hidden\" value=\"x\">"
       u"<input id=\"check\" type=\"checkbox\" checked><select id=\"pick\"><option>one</option>"
       u"<option>a longer one</option></select><button id=\"go\" style=\"width: 90px\">Go</button></body></html>");
  PageLayout layout(*document, controls);
  layout.Update(SIZE{800, 600});
  for (const char16_t* id : {u"text", u"check", u"pick", u"go"})
    EXPECT_TRUE(layout.BoxOf(*document->FindElementById(id))) << folio::core::Utf16ToUtf8(id);
  EXPECT_FALSE(layout.BoxOf(*document->FindElementById(u"secret")));
  std::optional<RECT> check = layout.BoxOf(*document->FindElementById(u"check"));
  EXPECT_EQ(check->right - check->left, 13);
  std::optional<RECT> go = layout.BoxOf(*document->FindElementById(u"go"));
  EXPECT_EQ(go->right - go->left, 90);  // its style's width
}

// A list (a select of a size, or a multiple one) is as tall as the list box
// window that shows it needs for its rows whole, whatever the page's fonts:
// fields show the system's. Where no window shows it, its rows are drawn in
// the window's row height too, the last one at the box's inner foot.
TEST_F(LayoutTest, AListIsItsRowsTallInTheListBoxWindowsRows) {
  struct Case {
    const char16_t* attributes;
    const char16_t* font;  // the body's
    int rows;
  };
  const Case cases[] = {
      {u"size=\"2\"", u"13px sans-serif", 2},
      {u"size=\"4\"", u"13px sans-serif", 4},
      {u"size=\"9\"", u"24px serif", 9},
      {u"multiple", u"13px sans-serif", 4},
      {u"multiple size=\"3\"", u"9px monospace", 3},
      {u"size=\"5\" style=\"font-size: 30px\"", u"13px sans-serif", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.attributes) + " in " + Narrow(c.font));
    // More options than rows, the last row's selected.
    std::u16string options;
    for (int i = 0; i < c.rows + 3; ++i)
      options += std::u16string(u"<option") + (i == c.rows - 1 ? u" selected" : u"") + u">row</option>";
    std::optional<RECT> box;
    const std::unique_ptr<PageLayout> layout = LaidOutSelect(c.attributes, c.font, options, box);
    ASSERT_TRUE(box);

    // The window the page's host shows a list in, at the box.
    HWND list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTBOX, u"", WS_POPUP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT,
                                box->left, box->top, box->right - box->left, box->bottom - box->top, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_TRUE(list);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    const LONG row = static_cast<LONG>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    RECT client{}, outer{};
    GetClientRect(list, &client);
    GetWindowRect(list, &outer);
    DestroyWindow(list);
    ASSERT_GT(row, 0);
    EXPECT_EQ(client.bottom, c.rows * row);
    const LONG edge = ((outer.bottom - outer.top) - client.bottom) / 2;

    // Drawn by the page: the selected row is the last whole one.
    const SIZE size{box->right + 10, box->bottom + 10};
    auto surface = Drawn(*layout, POINT{0, 0}, size);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const int x = box->left + edge + 1;
    LONG top = -1, bottom = -1;
    for (int y = 0; y < size.cy; ++y)
      if (surface->Pixel(x, y) == highlight) {
        if (top < 0) top = y;
        bottom = y + 1;
      }
    EXPECT_EQ(top, box->top + edge + (c.rows - 1) * row);
    EXPECT_EQ(bottom, box->bottom - edge);
  }
}

// A drop-down list is as tall as the combo box window that shows it makes
// itself in the fields' font, whatever the page's fonts; a height the page
// gives is kept.
TEST_F(LayoutTest, ADropDownIsTheComboBoxWindowsHeight) {
  const LONG natural = folio::win::ComboBoxHeight(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  struct Case {
    const char16_t* attributes;
    const char16_t* font;  // the body's
    LONG height;           // 0: the combo box's own
  };
  const Case cases[] = {
      {u"", u"13px sans-serif", 0},
      {u"", u"24px serif", 0},
      {u"size=\"1\" style=\"font-size: 30px\"", u"9px monospace", 0},
      {u"style=\"height: 40px\"", u"13px sans-serif", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.attributes) + " in " + Narrow(c.font));
    std::optional<RECT> box;
    const std::unique_ptr<PageLayout> layout =
        LaidOutSelect(c.attributes, c.font, u"<option>one</option><option selected>two</option>", box);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->bottom - box->top, c.height ? c.height : natural);
  }
}

// A height the page gives a list may cut its last row: the row shows down
// to the list's sunken edge, and nothing of it below.
TEST_F(LayoutTest, AListsCutRowEndsAtItsInnerEdge) {
  const LONG row = folio::win::ListBoxItemHeight(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  const LONG edge = GetSystemMetrics(SM_CYEDGE);
  // Room for one row and a half; the second, cut one selected.
  const LONG height = 2 * edge + row + row / 2;
  Load(u"<html><body style=\"margin: 0\"><select id=\"s\" size=\"4\" style=\"height: " +
       folio::core::Utf8ToUtf16(std::to_string(height)) +
       u"px\"><option>one</option><option selected>two</option><option>three</option></select></body></html>");
  PageLayout layout(*document, controls);
  layout.Update(SIZE{800, 600});
  const std::optional<RECT> box = layout.BoxOf(*document->FindElementById(u"s"));
  ASSERT_TRUE(box);
  ASSERT_EQ(box->bottom - box->top, height);

  const SIZE size{box->right + 10, box->bottom + 2 * row};
  auto surface = Drawn(layout, POINT{0, 0}, size);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  LONG top = -1, bottom = -1;
  for (int y = 0; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x)
      if (surface->Pixel(x, y) == highlight) {
        if (top < 0) top = y;
        bottom = y + 1;
      }
  EXPECT_EQ(top, box->top + edge + row);
  EXPECT_EQ(bottom, box->bottom - edge);
  // Below the list the page's own background.
  const COLORREF page = surface->Pixel(box->right + 5, box->bottom + 5);
  for (int y = box->bottom; y < size.cy; ++y)
    for (int x = 0; x < size.cx; ++x) ASSERT_EQ(surface->Pixel(x, y), page) << x << "," << y;
}

// A drop-down list is as wide as the combo box window that shows it needs
// to show its widest option whole, whatever the page's fonts: fields show
// the system's.
TEST_F(LayoutTest, ADropDownIsWideEnoughForItsWidestOption) {
  struct Case {
    std::vector<std::u16string> options;
    const char16_t* font;  // the body's
  };
  const Case cases[] = {
      {{u"Apple", u"Banana", u"Fig"}, u"13px sans-serif"},
      {{u"i", u"W"}, u"24px serif"},
      {{u"", u"A much longer option than the others", u"WWWWWWWWWW"}, u"9px monospace"},
      {{u"Kiwi"}, u"bold 30px sans-serif"},
  };
  const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HDC measure = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(measure, font);
  const std::shared_ptr<folio::win::ControlPainter> painter = folio::win::GetControlPainter();
  auto places = std::make_shared<ComboTextPlaces>(painter);
  folio::win::SetControlPainter(places);
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.options.back().c_str()) + " in " + Narrow(c.font));
    std::u16string markup;
    LONG widest = 0;
    size_t widestAt = 0;
    for (size_t i = 0; i < c.options.size(); ++i) {
      markup += u"<option>" + c.options[i] + u"</option>";
      SIZE size{};
      if (!c.options[i].empty())
        GetTextExtentPoint32W(measure, c.options[i].c_str(), static_cast<int>(c.options[i].size()), &size);
      if (size.cx > widest) widest = size.cx, widestAt = i;
    }
    std::optional<RECT> box;
    const std::unique_ptr<PageLayout> layout = LaidOutSelect(u"", c.font, markup, box);
    if (!box) {
      ADD_FAILURE() << "no box";
      continue;
    }

    // The window the page's host shows a drop-down list in, at the box,
    // showing the widest option.
    HWND combo = CreateWindowExW(0, WC_COMBOBOX, u"", WS_POPUP | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL,
                                 box->left, box->top, box->right - box->left, box->bottom - box->top, nullptr,
                                 nullptr, nullptr, nullptr);
    if (!combo) {
      ADD_FAILURE() << "no combo box";
      continue;
    }
    SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const std::u16string& option : c.options)
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(option.c_str()));
    SendMessageW(combo, CB_SETCURSEL, widestAt, 0);
    places->places.clear();
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    DestroyWindow(combo);
    if (places->places.empty()) {
      ADD_FAILURE() << "not painted";
      continue;
    }
    const RECT text = places->places.back();
    EXPECT_GE(text.right - text.left, widest);
  }
  folio::win::SetControlPainter(painter);
  SelectObject(measure, oldFont);
  DeleteDC(measure);
}

TEST_F(LayoutTest, ThePageIsDrawnWhereItsBoxesAreScrolledTo) {
  Load(u"<html><body style=\"margin: 0\"><div style=\"height: 300px\"></div>"
       u"<div style=\"width: 40px; height: 20px; background-color: #ff0000; border-left: 4px solid #0000ff\"></div>"
       u"<object id=\"c\" style=\"display: block\"></object></body></html>");
  controls.sizes = {{u"c", SIZE{30, 10}}};
  PageLayout layout(*document, controls);
  layout.Update(SIZE{200, 100});
  EXPECT_EQ(layout.PageSize().cy, 330);
  auto surface = std::make_shared<folio::gdi::DrawingSurface>(200, 100);
  HDC dc = folio::gdi::CreateSurfaceDC(surface, POINT{0, 0}, nullptr);
  layout.Draw(dc, POINT{0, 250}, RECT{0, 0, 200, 100});
  DeleteDC(dc);
  EXPECT_EQ(surface->Pixel(2, 60), RGB(0, 0, 255));    // the border, 300 - 250 pixels down
  EXPECT_EQ(surface->Pixel(20, 60), RGB(255, 0, 0));   // the background
  EXPECT_EQ(surface->Pixel(60, 60), RGB(255, 255, 255));
  ASSERT_EQ(controls.drawn.count(u"c"), 1u);
  EXPECT_EQ(controls.drawn[u"c"].left, 0);
  EXPECT_EQ(controls.drawn[u"c"].top, 70);
}

// Dotted and dashed sides are drawn only where the drawing shows them, and
// in the pattern they have from the box's start, wherever the drawing starts.
// (In the standard box model: the second side starts below the first box's
// height and border.)
TEST_F(LayoutTest, DottedAndDashedSidesKeepTheirPatternWhereverTheDrawingStarts) {
  Load(u"<!DOCTYPE html><html><body style=\"margin: 0\">"
       u"<div style=\"width: 40000px; height: 10px; border-top: 2px dotted #ff0000\"></div>"
       u"<div style=\"width: 10px; height: 40000px; border-left: 3px dashed #0000ff\"></div></body></html>");
  PageLayout layout(*document, controls);
  layout.Update(SIZE{200, 100});
  struct Case {
    POINT scroll;
    bool horizontal;
    LONG start, period, dash;  // the side's start on the page, its pattern
    COLORREF color;
  };
  const Case cases[] = {
      {{30001, 0}, true, 0, 4, 2, RGB(255, 0, 0)},    // dotted: dots as long as the side is thick
      {{0, 25007}, false, 12, 18, 9, RGB(0, 0, 255)},  // dashed: dashes three times as long
  };
  for (const Case& c : cases) {
    auto surface = std::make_shared<folio::gdi::DrawingSurface>(200, 100);
    HDC dc = folio::gdi::CreateSurfaceDC(surface, POINT{0, 0}, nullptr);
    layout.Draw(dc, c.scroll, RECT{0, 0, 200, 100});
    DeleteDC(dc);
    for (int at = 0; at < (c.horizontal ? 200 : 100); ++at) {
      const LONG page = (c.horizontal ? c.scroll.x : c.scroll.y) + at - c.start;
      const COLORREF expected = page % c.period < c.dash ? c.color : RGB(255, 255, 255);
      ASSERT_EQ(c.horizontal ? surface->Pixel(at, 0) : surface->Pixel(1, at), expected) << "at " << at;
    }
  }
}

// Sides as wide as a style may name, beyond what the engine's integers
// hold: drawn (or left out) without any arithmetic overflowing.
TEST_F(LayoutTest, SidesWiderThanAnyPageAreDrawnWithoutOverflow) {
  Load(u"<html><body style=\"margin: 0\"><div style=\"height: 20px; border: 2444444444px solid #0000ff\">a</div>"
       u"<div style=\"border:2444444444\">b</div>"
       u"<div style=\"height: 20px; border-right: 2147483647px solid #ff0000\">c</div>"
       // (boxes wider than any page, their sides of every kind that splits a side)
       u"<div style=\"position: relative; left: -20px; float: right; width: 2888888888px; border: 3px double red\">d</div>"
       u"<div style=\"float: right; width: 2888888888px; border: 4px groove red\">e</div>"
       u"<div style=\"float: right; width: 2888888888px; border: 4px ridge red\">f</div>"
       u"<div style=\"float: right; width: 2888888888px; border: 2px dotted red\">g</div></body></html>");
  PageLayout layout(*document, controls);
  layout.Update(SIZE{200, 100});
  Drawn(layout, POINT{0, 0}, SIZE{200, 100});
  EXPECT_GE(layout.PageSize().cy, 100);
}

// A box whose edge stands at the end of what an int holds (a fixed box
// reaching back from the window's right side by nearly 2^31 pixels) drawn
// on a page scrolled along: its place on the surface is kept within the
// page's coordinates instead of wrapping round.
TEST_F(LayoutTest, ABoxAtTheEndOfTheCoordinatesIsDrawnScrolledWithoutOverflow) {
  Load(u"<html><body><div style=\"width: 6000px; height: 20px\">a</div>"
       u"<object id=\"c\" style=\"position: fixed; right: 0; top: 0; width: 2147483000px; height: 20px\">"
       u"</object></body></html>");
  controls.sizes = {{u"c", SIZE{30, 20}}};
  PageLayout layout(*document, controls);
  layout.Update(SIZE{336, 300});
  const std::optional<RECT> box = layout.BoxOf(*document->FindElementById(u"c"));
  ASSERT_TRUE(box);
  ASSERT_EQ(box->left, -kPageCoordinateLimit);
  Drawn(layout, POINT{2002, 0}, SIZE{200, 100});
  ASSERT_TRUE(controls.drawn.contains(u"c"));
  EXPECT_EQ(controls.drawn[u"c"].left, -kPageCoordinateLimit);
  EXPECT_EQ(controls.drawn[u"c"].right, box->right - 2002);
}

// A body whose margins, borders or padding are past what an int holds, or
// whose content ends past one: the window-tall body's room and height are
// reckoned without overflow (a sum that wrapped would leave the page
// shorter than its content).
TEST_F(LayoutTest, ABodyWithSpacingPastAnIntIsLaidOut) {
  struct Case {
    const char16_t* body;
    const char16_t* content;
    LONG atLeast;  // the page's height
  };
  const Case cases[] = {
      {u"margin: 10000000000001px", u"", 100},
      {u"margin: 1200000000px 0 1200000000px 0", u"", 100},
      {u"padding: 1200000000px; border: 1200000000px solid red", u"", 100},
      {u"margin: 0", u"<div style=\"margin: 1200000000px 0\">b</div>", 1200000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(folio::core::Utf16ToUtf8(c.body));
    Load(std::u16string(u"<html><body style=\"") + c.body + u"\"><div style=\"height: 50%\">a</div>" + c.content +
         u"</body></html>");
    PageLayout layout(*document, controls);
    layout.Update(SIZE{200, 100});
    Drawn(layout, POINT{0, 0}, SIZE{200, 100});
    EXPECT_GE(layout.PageSize().cy, c.atLeast);
  }
}

// An element of 40,000 attributes read into the model and laid out: by its
// attributes in memory (the parsers look each attribute up among those
// before it only within parts of a few hundred).
TEST_F(LayoutTest, AnElementOfVeryManyAttributesTakesMemoryByItsAttributes) {
  if (!folio::testing::HeapPeak::Available()) GTEST_SKIP() << "no allocation hooks in this build";
  const int count = 40000;
  std::u16string page = u"<html><body><object id=\"c\"";
  for (int i = 0; i < count; ++i) page += u" a" + folio::core::FormatInt(i) + u"=\"v\"";
  page += u" style=\"position: absolute; left: 40px; top: 10px\"></object></body></html>";
  controls.sizes = {{u"c", SIZE{30, 20}}};
  folio::testing::HeapPeak peak;
  Load(page);
  PageLayout layout(*document, controls);
  layout.Update(SIZE{200, 100});
  EXPECT_LT(peak.Bytes(), static_cast<size_t>(count) * 1024) << peak.Bytes();
  const Element* object = document->FindElementById(u"c");
  ASSERT_TRUE(object);
  EXPECT_EQ(object->Attributes().size(), static_cast<size_t>(count) + 2);
  EXPECT_EQ(object->GetAttribute(u"a39999"), u"v");
  // The style after them all still places the box.
  EXPECT_TRUE(Same(layout.BoxOf(*object), RECT{40, 10, 70, 30}));
}

// A text of 4 million characters: laid out at the width of its block, a
// control after it below its last line, drawn where it stands, and held in
// memory at a few times its own size (the engine would have made an element
// of every word and blank).
TEST_F(LayoutTest, ALongTextTakesMemoryOfAboutItsOwnSize) {
  const char16_t* words[] = {u"alpha ", u"beta ", u"gamma ", u"delta "};
  std::u16string text;
  for (size_t i = 0; text.size() < (4u << 20); ++i) text += words[i % 4];
  folio::testing::HeapPeak peak;
  Load(u"<html><body style=\"margin: 0\"><div id=\"d\" style=\"width: 300px; color: #00ff00\">" + text +
       u"</div><object id=\"c\"></object></body></html>");
  controls.sizes = {{u"c", SIZE{30, 20}}};
  PageLayout layout(*document, controls);
  ASSERT_TRUE(layout.Update(SIZE{800, 600}));
  if (folio::testing::HeapPeak::Available()) EXPECT_LT(peak.Bytes(), 16 * text.size()) << peak.Bytes();
  // The text's box is no form field of the page.
  EXPECT_TRUE(layout.Fields().empty());
  // Some 35 words of 5 or 6 characters a line in 300 pixels: a page of
  // tens of thousands of lines, the control below them.
  const std::optional<RECT> box = layout.BoxOf(*document->FindElementById(u"c"));
  ASSERT_TRUE(box);
  EXPECT_GT(box->top, 100000);
  EXPECT_GE(layout.PageSize().cy, box->bottom);
  // Drawn from the middle of the text: green inside the block's 300 pixels only.
  const auto surface = Drawn(layout, POINT{0, box->top / 2}, SIZE{400, 100});
  int inside = 0, outside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 400; ++x)
      if (surface->Pixel(x, y) == RGB(0, 255, 0)) ++(x < 300 ? inside : outside);
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
  // The same text again changes nothing; another of the same length lays
  // the page out anew.
  EXPECT_FALSE(layout.Update(SIZE{800, 600}));
  text[7] = u'B';
  ASSERT_EQ(Put(ById(u"d").get(), u"innerText", Variant(text)), S_OK);
  EXPECT_TRUE(layout.Update(SIZE{800, 600}));
}

TEST_F(LayoutTest, TheModelIsWrittenBackAsHtml) {
  Load(u"<html><body><div id=\"d\" class=\"c\">a &amp; b<br><span title='say \"hi\"'>x&lt;y</span>"
       u"<script>if (a < b) go();</script></div></body></html>");
  ComPtr<IDispatch> d = ById(u"d");
  EXPECT_EQ(Text(d.get(), u"innerHTML"),
            "a &amp; b<br><span title=\"say &quot;hi&quot;\">x&lt;y</span><script>if (a < b) go();</script>");
  ASSERT_EQ(Put(Get(d.get(), u"style").pdispVal, u"display", Variant(u"none")), S_OK);
  const std::string outer = Text(d.get(), u"outerHTML");
  EXPECT_EQ(outer.rfind("<div id=\"d\" class=\"c\" style=\"display: none;\">a &amp; b<br>", 0), 0u) << outer;
  ASSERT_EQ(Put(d.get(), u"innerHTML", Variant(u"<b>new</b> text")), S_OK);
  EXPECT_EQ(Text(d.get(), u"innerText"), "new text");
  EXPECT_EQ(Text(d.get(), u"innerHTML"), "<b>new</b> text");
  // An element cannot go below itself.
  EXPECT_EQ(Call(ById(u"d").get(), u"appendChild", {Variant(ById(u"d").get())}), E_INVALIDARG);
}

}  // namespace
}  // namespace folio::html::testing
