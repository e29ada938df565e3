// Which tip shows for a point and its text, without the control: the
// page's answers first, else the title's, the group's, the summary's or
// the cell's own text; nothing past the rows or the columns, nor over the
// header unless the settings ask for it.
#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "core/wtext.h"
#include "grid/grid_interfaces.h"
#include "grid/grid_model.h"
#include "grid/view/tip_text.h"
#include "plain_window.h"

using namespace folio::grid;

namespace {

// A (16-116, title "Alpha") and B (116-216, its own tip, and a tip column
// of the data set); the titles are y 0-20, the rows 20 high from there.
constexpr char16_t kTipColumns[] =
    u"<C> id=A, name=Alpha, width=100 </C> <C> id=B, name=Bee, ttt=Bee-tip, tts=true, ttc=NOTE, width=100 </C>";

class TipGrid final : public GridTipHost, public GridScrollHost {
 public:
  TipGrid() {
    model.ParseFormat(kTipColumns);
    view.borderStyle = 0;
    scroller.SetRowCount(3);
    LayOutGrid(scroller.Layout(), model, scroller.View(), 300, 200, 3);
  }

  HWND Window() const override { return window.hwnd; }
  HFONT GridFont() const override { return nullptr; }
  UINT CodePage() override { return 1252; }
  ToolTipSettings& TipSettings() override { return settings; }
  bool TipsOn() const override { return true; }
  void OverrideTipLook() override { log.push_back("override"); }
  std::u16string FireTextEvent(DISPID id, std::initializer_list<folio::core::Variant> args) override {
    std::string line = id == event::kOnToolTip ? "OnToolTip(" : "OnToolTipText(";
    for (const VARIANT& a : args)
      line += (a.vt == VT_BSTR ? folio::core::Utf16ToUtf8(a.bstrVal) : std::to_string(a.lVal)) + ",";
    line.back() = ')';
    log.push_back(line);
    if (onEvent) onEvent();
    return id == event::kOnToolTip ? lookAnswer : textAnswer;
  }
  std::u16string SummaryTipText(int column) override { return u"sum " + folio::core::Widen(std::to_string(column)); }
  std::u16string CellTipText(int row, int column) override { return cellText; }
  std::u16string DataSetText(int row, const std::u16string& column) override {
    return column + u" of " + folio::core::Widen(std::to_string(row));
  }

  // The tip asked for at a client point (the window is at the screen's
  // corner, without a frame): its text, empty for none.
  std::string TipAt(int x, int y, int* split = nullptr) {
    GRID_TIP_REQUEST request{};
    request.x = x;
    request.y = y;
    GridTipText(model, scroller, *this).Answer(&request);
    if (split) *split = request.splitAtSemicolon;
    return std::string(request.text, static_cast<size_t>(request.length));
  }

  // ---- GridScrollHost: the scroller keeps the layout and the rows ----
  GridViewState ViewSettings() const override { return view; }
  LONG GetRowCount() const override { return 3; }
  LONG GetRowPosition() const override { return 0; }
  bool ScrollShowsCurrentWhole() const override { return false; }
  bool SuspendEdit() override { return false; }
  void ResumeEdit() override {}
  void RepaintAll(bool) override {}
  folio::core::Variant FireEvent(DISPID, std::initializer_list<folio::core::Variant>) override { return {}; }

  CGridModel model;
  GridViewState view;
  ToolTipSettings settings;
  folio::grid::testing::PlainWindow window{u"FolioTipGrid", WS_POPUP | WS_VISIBLE, 300, 200};
  std::u16string lookAnswer, textAnswer, cellText;
  std::vector<std::string> log;
  // What the page's handler does when a tip event reaches it.
  std::function<void()> onEvent;
  GridScroller scroller{model, *this};
};

TEST(GridTipText, TheGridsOwnTextForAPoint) {
  struct Case {
    const char* what;
    int x, y;
    bool header;
    std::string text;
    int split;
    std::vector<std::string> asked;
  } cases[] = {
      {"a title", 30, 10, true, "Alpha", 1, {"OnToolTip(-3,1,A)", "OnToolTipText(-3,1,A)"}},
      {"a title's own tip", 130, 10, true, "Bee-tip", 1, {"OnToolTip(-3,2,B)", "OnToolTipText(-3,2,B)"}},
      {"no header tips", 30, 10, false, "", 0, {}},
      {"the data set's tip column", 130, 30, false, "NOTE of 0", 0, {"OnToolTip(1,2,B)", "OnToolTipText(1,2,B)"}},
      {"a cell without tips", 30, 50, false, "", 0, {"OnToolTip(2,1,A)", "OnToolTipText(2,1,A)"}},
      {"the indicator's corner", 8, 10, true, "", 0,
       {"OnToolTip(-6,0,__INDICATOR__)", "OnToolTipText(-6,0,__INDICATOR__)"}},
      {"past the columns", 290, 30, false, "", 0, {}},
  };
  for (const Case& c : cases) {
    TipGrid g;
    g.settings.header = c.header;
    int split = -1;
    EXPECT_EQ(g.TipAt(c.x, c.y, &split), c.text) << c.what;
    EXPECT_EQ(split, c.split) << c.what;
    EXPECT_EQ(g.log, c.asked) << c.what;
  }
}

TEST(GridTipText, ThePagesAnswersComeFirst) {
  TipGrid g;
  // OnToolTipText: its text, for this showing only.
  g.textAnswer = u"From the page";
  EXPECT_EQ(g.TipAt(130, 30), "From the page");
  EXPECT_EQ(g.log.back(), "override");

  // OnToolTip: a look (and a text, unless OnToolTipText answers too).
  g.textAnswer.clear();
  g.lookAnswer = u"backcolor=#ff0000; ttt=Looked";
  EXPECT_EQ(g.TipAt(30, 30), "Looked");
  EXPECT_EQ(g.settings.backColor, RGB(255, 0, 0));
  g.textAnswer = u"Texted";
  EXPECT_EQ(g.TipAt(30, 30), "Texted");

  // A text past the request's room is cut to it.
  g.lookAnswer.clear();
  g.textAnswer = std::u16string(10000, u'x');
  EXPECT_EQ(g.TipAt(30, 30).size(), kToolTipTextBytes - 1);
}

TEST(GridTipText, CellTextModeShowsOnlyWhatDoesNotFit) {
  TipGrid g;
  g.settings.cellTextMode = true;
  g.cellText = u"x";
  EXPECT_EQ(g.TipAt(30, 30), "");
  g.cellText = u"a text far too long for a column of a hundred pixels";
  EXPECT_EQ(g.TipAt(30, 30), "a text far too long for a column of a hundred pixels");
}

// A handler of the tip events may give the grid a new format: the fit is
// measured against the column as it is then (the one asked about is gone).
TEST(GridTipText, AFormatSetByTheTipsHandlerIsWhatTheFitIsMeasuredOn) {
  TipGrid g;
  g.settings.cellTextMode = true;
  g.cellText = u"a text of some length";
  g.onEvent = [&] { g.model.ParseFormat(u"<C> id=A, name=Alpha, width=4 </C>"); };
  EXPECT_EQ(g.TipAt(30, 30), "a text of some length");
  g.onEvent = [&] { g.model.ParseFormat(u"<C> id=A, name=Alpha, width=1000 </C>"); };
  EXPECT_EQ(g.TipAt(30, 30), "");
}

}  // namespace
