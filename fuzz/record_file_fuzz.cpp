// A kept record file under arbitrary bytes: reopening it must refuse what
// does not hold together, and whatever it accepts must read, sort and sum
// within its bounds.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/bstr.h"
#include "core/variant.h"
#include "dataset/data_frame_factory.h"

using namespace folio::dataset;

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "folio-frame-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = Folder() + "/kept";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  CDataFrameFactory stores;
  stores.PutProperty(u"RecordType", u"Reuse", u"Huge");
  stores.PutProperty(u"HugeRecordFile", u"", u"kept");
  stores.Frame().baseFolder = Folder();
  if (!stores.Frame().CanReopen() || !stores.Frame().Reopen()) return 0;
  RowStore& store = stores.Store();
  const int rows = store.GetRowCount(), columns = store.GetColumnCount();
  for (int c = 0; c < columns; ++c) {
    BSTR id = nullptr;
    store.GetColumnInfo(c, &id, nullptr, nullptr, nullptr, nullptr);
    store.AddIndex(id, c % 2 ? -1 : 1);
    SysFreeString(id);
    folio::core::Variant sum;
    store.GetSum(c, &sum, 0, rows);
    for (int r = 0; r < rows && r < 64; ++r) {
      folio::core::Bstr text;
      store.GetCellString(r, c, &text);
    }
  }
  store.SortRows();
  return 0;
}
