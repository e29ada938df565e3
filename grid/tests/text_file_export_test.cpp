// The text file export driven over a grid of its own: what it reads of the
// grid (columns, cells, header, summary, the save switches) and what it
// tells it back.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "com/registry.h"
#include "core/wtext.h"
#include "grid/export/text_file_export.h"
#include "grid/export_text.h"

namespace folio::grid {
namespace {

// Cells are "r<row>c<column>"; column 2 is hidden; the summary cell of
// column 0 is "Total".
class FakeGrid : public ExportGridView {
 public:
  explicit FakeGrid(std::u16string_view format) {
    m_model.ParseFormat(format);
    m_switches.openSaveAsDlg = VARIANT_FALSE;
  }
  const CGridModel& ExportModel() const override { return m_model; }
  bool ExportHasData() const override { return hasData; }
  LONG ExportRowCount() const override { return 2; }
  bool ExportColumnShown(int column, bool checkShow) const override {
    return column < m_model.columns.GetCount() && (!checkShow || column != 2);
  }
  LONG ExportColumnSize(LONG) const override { return 0; }
  void ExportValue(int row, int column, VARIANT* value) override {
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(core::Utf8ToUtf16("r" + std::to_string(row) + "c" + std::to_string(column)).c_str());
  }
  int ExportSummaryValue(int column, int, bool, VARIANT* value) override {
    if (column != 0) return 0;
    value->vt = VT_BSTR;
    value->bstrVal = SysAllocString(u"Total");
    return 1;
  }
  int ExportColumnDecimals(int, int) override { return -1; }
  std::u16string ExportMaskedText(std::u16string_view text, int, int) const override { return std::u16string(text); }
  std::u16string ExportTitleText(int, const std::u16string& title, int, const std::u16string&, int) const override {
    return title;
  }
  bool ExportViewHeader() const override { return true; }
  LONG ExportViewSummary() const override { return 1; }
  bool ExportUsePartMask() const override { return false; }
  ExportSaveSwitches& ExportSwitches() override { return m_switches; }
  std::u16string ExportPageUrl() override { return u"file:///work/page.html"; }
  HWND ExportOwner() const override { return nullptr; }
  void ExportFileWritten(const std::u16string& path) override { written.push_back(core::Utf16ToUtf8(path)); }

  bool hasData = true;
  std::vector<std::string> written;
  CGridModel m_model;
  ExportSaveSwitches m_switches;
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

constexpr char16_t kFormat[] =
    u"<X> name=G <C> id=A, name=T1, sum=Total </C><C> id=B, name=T2 </C></X><C> id=C, name=T3 </C>";

TEST(TextFileExport, WritesWhatTheGridShowsAndTellsIt) {
  FakeGrid grid(kFormat);
  const std::string file = com::FolioHome() + "/text_file_export.txt";
  EXPECT_EQ(ExportTextFile(grid, core::Utf8ToUtf16(file), u"\t", kExportNoDialog), 1);
  // The band over the group, the titles, the rows and the summary below;
  // the hidden column is left out.
  EXPECT_EQ(ReadBytes(file), "G\t*\r\nT1\tT2\r\nr0c0\tr0c1\r\nr1c0\tr1c1\r\nTotal\t\r\n");
  EXPECT_EQ(grid.written, std::vector<std::string>{file});
  // The dialog is off for this one export only.
  EXPECT_EQ(grid.m_switches.openSaveAsDlg, VARIANT_TRUE);
}

TEST(TextFileExport, AGridWithoutDataWritesNothing) {
  FakeGrid grid(kFormat);
  grid.hasData = false;
  const std::string file = com::FolioHome() + "/text_file_export_none.txt";
  EXPECT_EQ(ExportTextFile(grid, core::Utf8ToUtf16(file), u",", kExportNoDialog), 0);
  EXPECT_FALSE(std::ifstream(file).good());
  EXPECT_TRUE(grid.written.empty());
}

}  // namespace
}  // namespace folio::grid
