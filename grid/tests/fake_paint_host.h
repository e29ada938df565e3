// A GridPaintHost for the painters' tests: titles answered literally, cell
// texts "r<row>c<column>", every row a plain data row; it records the
// indicator cells, the page's and the library's pictures asked for, and
// the selection colours it was asked to apply.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "grid/grid_model.h"
#include "grid/view/paint_host.h"
#include "recording_dc.h"

namespace folio::grid::testing {

class FakePaintHost final : public GridPaintHost {
 public:
  std::u16string HeaderTitleText(int, const std::u16string& title, int, const std::u16string&, int) const override {
    return title;
  }
  HFONT StyleFont(int) override { return nullptr; }
  void PaintIndicator(HDC, int which) override { indicators.push_back(which); }
  int HeaderSortMark(int column) const override { return column == 0 ? 13 : 12; }
  int HeaderSortMarkStrip(HDC, int) const override { return 14; }
  bool DrawPagePicture(int slot, HDC, const RECT& rect, int) const override {
    drawn.push_back("picture " + std::to_string(slot) + " at " + std::to_string(rect.left));
    return pagePictures;
  }
  void DrawLibraryBitmap(HDC, int image, int, const RECT& rect) const override {
    drawn.push_back("bitmap " + std::to_string(image) + " at " + std::to_string(rect.left));
  }
  SIZE LibraryBitmapSize(int) const override { return SIZE{13, 13}; }
  GridSummaryText SummaryText(int column, int which) override {
    return {u"S" + std::u16string(1, static_cast<char16_t>(u'0' + column)) + (which ? u"b" : u""), which ? 1 : 3};
  }

  LONG RowLevel(int) const override { return 0; }
  void RunCellValue(int, int, int, const VARIANT&, VARIANT* value) const override { VariantClear(value); }
  bool CellShown(int, int) const override { return true; }
  void CellColors(int, int, int, const VARIANT&, COLORREF* back, COLORREF* fore) override {
    *back = cellBack;
    *fore = cellFore;
  }
  // Marked rows take the selection's colours.
  void SelectionColors(int row, int, COLORREF* back, COLORREF* fore) override {
    if (!markedRows.contains(row)) return;
    *back = kSelectionBack;
    *fore = kSelectionFore;
  }
  int CellAlign(int, int, const VARIANT&) const override { return 1; }
  std::u16string BodyCellText(int, int row, int column, const VARIANT&) override {
    return u"r" + Number(row) + u"c" + Number(column);
  }
  HFONT CellFont(int, int) override { return nullptr; }
  COLORREF CheckBoxColor(int, int, int) override { return kNoColorValue; }
  IPicture* CellPicture(const VARIANT&) const override { return picture; }
  bool CellHasTip(int, const std::u16string&) const override { return false; }
  LONG RowStatus(int row) const override { return row == updatedRow ? 3 : 0; }
  LONG DataColumnCount() const override { return 3; }
  bool WindowHasFocus() const override { return focused; }
  bool FocusWithinGrid() const override { return focused; }
  HDC OwnWindowDC() const override { return nullptr; }
  void ReleaseOwnWindowDC(HDC) const override {}

  static constexpr COLORREF kSelectionBack = 0x00FF00;
  static constexpr COLORREF kSelectionFore = 0x0000FF;
  std::vector<int> indicators;
  bool pagePictures = false;
  mutable std::vector<std::string> drawn;
  COLORREF cellBack = 0xFFFFFF, cellFore = 0;
  std::set<int> markedRows;
  int updatedRow = -1;
  bool focused = true;
  IPicture* picture = nullptr;

 private:
  static std::u16string Number(int n) {
    std::u16string text;
    for (const char c : std::to_string(n)) text += static_cast<char16_t>(c);
    return text;
  }
};

// A grid to paint: the column model of a Format on a recording DC of the
// client area's size, with 20-pixel rows under a 20-pixel header, no cell
// lines or header edges (the calls are the cells'), and the fake host.
struct PaintFixture {
  PaintFixture(const char16_t* format, int width, int height) : recording(width, height) {
    model.ParseFormat(format);
    layout.clientWidth = width;
    layout.clientHeight = height;
    layout.headerHeight = 20;
    look.lineColor = 0xFF000000;
    look.edge.headBorder = 9;
  }
  GridGeometry Geometry() const { return GridGeometry(model, layout, view); }
  std::vector<std::string> Calls(const std::string& prefix) const { return recording.Calls(prefix); }

  RecordingDc recording;
  CGridModel model;
  GridLayout layout;
  GridViewState view;
  GridLook look;
  FakePaintHost host;
};

}  // namespace folio::grid::testing
