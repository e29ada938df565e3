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
#include "fake_export_grid.h"
#include "grid/export/text_file_export.h"
#include "grid/export_text.h"

namespace folio::grid {
namespace {

// Cells are "r<row>c<column>"; column 2 is hidden; the summary cell of
// column 0 is "Total".
class FakeGrid : public FakeExportGrid {
 public:
  explicit FakeGrid(std::u16string_view format) : FakeExportGrid(format) {
    hidden.insert(2);
    summaries[0] = u"Total";
  }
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
  EXPECT_EQ(grid.switches.openSaveAsDlg, VARIANT_TRUE);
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
