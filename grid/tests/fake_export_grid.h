// A grid of the tests' own for the exports: a column model from a Format,
// cells the test sets (by default the text "r<row>c<column>"), row levels,
// and what the exports tell the grid back.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/variant.h"
#include "core/wtext.h"
#include "grid/export/export_grid_view.h"
#include "grid/export/export_run.h"

namespace folio::grid {

class FakeExportGrid : public ExportGridView, public ExportRunHost {
 public:
  explicit FakeExportGrid(std::u16string_view format, LONG rows = 2) : rows(rows) {
    model.ParseFormat(format);
    switches.openSaveAsDlg = VARIANT_FALSE;
  }

  // A cell's value (0-based row).
  void SetCell(int row, int column, core::Variant value) { cells[{row, column}] = std::move(value); }

  const CGridModel& ExportModel() const override { return model; }
  bool ExportHasData() const override { return hasData; }
  LONG ExportRowCount() const override { return rows; }
  bool ExportColumnShown(int column, bool checkShow) const override {
    return column < model.columns.GetCount() && (!checkShow || hidden.count(column) == 0);
  }
  LONG ExportColumnSize(LONG) const override { return 0; }
  void ExportValue(int row, int column, VARIANT* value) override {
    ExportValueAt(row, column, ExportRowLevel(row), value);
  }
  void ExportValueAt(int row, int column, LONG, VARIANT* value) override {
    VariantClear(value);
    if (auto it = cells.find({row, column}); it != cells.end()) {
      VariantCopy(value, &it->second);
      return;
    }
    value->vt = VT_BSTR;
    value->bstrVal =
        SysAllocString(core::Utf8ToUtf16("r" + std::to_string(row) + "c" + std::to_string(column)).c_str());
  }
  LONG ExportRowLevel(int row) const override {
    auto it = levels.find(row);
    return it == levels.end() ? 0 : it->second;
  }
  int ExportSummaryValue(int column, int, bool, VARIANT* value) override {
    VariantClear(value);
    auto it = summaries.find(column);
    if (it == summaries.end()) return 0;
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(it->second.c_str());
    return 1;
  }
  int ExportColumnDecimals(int, int) override { return -1; }
  std::u16string ExportMaskedText(std::u16string_view text, int, int) const override { return std::u16string(text); }
  std::u16string ExportTitleText(int, const std::u16string& title, int, const std::u16string&, int) const override {
    return title;
  }
  void ExportSourceValue(int, int, int, const std::u16string&, VARIANT* value) const override { VariantClear(value); }
  void ExportCellColors(int, int, int, const VARIANT&, COLORREF* back, COLORREF* fore) override {
    *back = 0xFFFFFF;
    *fore = 0;
  }
  bool ExportCellChecked(int, int) const override { return true; }
  bool ExportPasswordCell(int, int column) const override { return passwordColumn == column; }
  bool ExportRepeatsRowAbove(int, int) const override { return false; }
  bool ExportFontConditionHolds(int, int) const override { return false; }
  bool ExportViewHeader() const override { return viewHeader; }
  LONG ExportViewSummary() const override { return viewSummary; }
  bool ExportViewMultiSummary() const override { return false; }
  bool ExportUsePartMask() const override { return false; }
  std::u16string ExportLineColor() const override { return lineColor; }
  void ExportFont(std::u16string* face, int* points) const override {
    *face = u"Arial";
    *points = 9;
  }
  int ExportCharWidth() const override { return 7; }
  void ExportBookPasswords(std::u16string* writeReserve, std::u16string* open) const override {
    writeReserve->clear();
    open->clear();
  }
  ExportSaveSwitches& ExportSwitches() override { return switches; }
  std::u16string ExportPageUrl() override { return u"file:///work/page.html"; }
  HWND ExportOwner() const override { return nullptr; }
  void ExportFileWritten(const std::u16string& path) override { written.push_back(core::Utf16ToUtf8(path)); }
  void ExportError(LONG code, std::optional<std::u16string_view>, bool) override { errors.push_back(code); }
  void ExportErrorWithReason(LONG code, std::u16string_view) override { errors.push_back(code); }
  void ExportClearError() override {}
  void ExportSucceeded(const std::u16string&) override { ++successes; }
  void ExportSetCargo(const std::u16string& text) override { cargo = text; }

  // No run goes behind a dialog here.
  void FillExportRows(const ExportRun&, int, int, std::vector<ExportRowRecord>*) override {}
  void WorkerStarted(DWORD) override {}
  void WorkerBegins() override {}
  void WorkerEnds() override {}
  ExportOutcome RunLongExport(ExportFamily, const ExportRunArgs&, std::function<int(ExportRun&)>) override {
    return {};
  }

  CGridModel model;
  LONG rows = 2;
  bool hasData = true;
  bool viewHeader = true;
  LONG viewSummary = 1;
  int passwordColumn = -1;
  std::u16string lineColor;
  std::set<int> hidden;  // columns the user does not see
  std::map<std::pair<int, int>, core::Variant> cells;
  std::map<int, LONG> levels;
  std::map<int, std::u16string> summaries;
  ExportSaveSwitches switches;
  std::vector<std::string> written;
  std::vector<LONG> errors;
  int successes = 0;
  std::u16string cargo;
};

}  // namespace folio::grid
