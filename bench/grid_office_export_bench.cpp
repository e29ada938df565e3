// GridToOffice over 100,000 rows of 10 columns (int, decimal, text and
// date columns: 1,000,000 cells) into an .xlsx book, beside a program that
// writes the same cells with the same values and formats through
// libxlsxwriter itself: the export's cost over the writer it stands on. The
// .xls book of the same grid beside them. QvDataSet and QvGrid are made
// through a temporary registry and the method is called as a page calls
// it, its progress dialog and worker thread included, on the real clock:
// the dialog blinks once a second, as the user sees it, and closes at the
// first blink after the worker ends (wall time waits; CPU time does not).
// Counters: cells per second (of the process's CPU time).
// BM_GridToOffice_XlsxOverLibxlsxwriter runs the export and the direct
// writer in turn and prints their ratio, and the books' sizes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_process.h"
#include "com/com.h"
#include "common/dataset_interfaces.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "grid/grid_interfaces.h"
#include "grid_site.h"
#include "net/url_moniker.h"
#include "paired.h"
#include "win/win.h"

using folio::com::ComPtr;
using folio::core::Bstr;
using folio::core::Variant;
using folio::grid::testing::Page;
using folio::grid::testing::Site;

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 10;
constexpr double kCells = static_cast<double>(kRows) * kColumns;
// Column kinds in order: int, decimal, text, date, and so on.
constexpr char kKinds[kColumns] = {'i', 'd', 't', 'D', 'i', 'd', 't', 'D', 'i', 't'};

// The cell values of row r, column c as the data set holds them.
std::string IntValue(int r, int c) { return std::to_string((r * (c + 7)) % 1000003); }
std::string DecimalValue(int r, int c) { return std::to_string(r % 10000 + c) + "." + std::to_string(10 + r % 90); }
std::string TextValue(int r, int c) { return "n" + std::to_string((r + c) % 5000); }
std::string DateValue(int r) {
  char text[16];
  std::snprintf(text, sizeof text, "2024%02d%02d", 1 + r % 12, 1 + r % 28);
  return text;
}

// The process: its home, the servers, and one grid over the rows.
struct Process {
  Process() {
    if (!folio::bench::StartProcess(home, "grid-office", {QVDATASET_LIBRARY, QVGRID_LIBRARY})) return;
    folio::bench::RegisterPageClass(u"FolioGridOfficeBenchPage");
    ok = MakeGrid();
  }
  ~Process() { std::filesystem::remove_all(home); }

  bool MakeGrid() {
    ComPtr<IDataSet> ds;
    if (FAILED(CoCreateInstance(CLSID_QvDataSet, nullptr, CLSCTX_INPROC_SERVER, IDataSet::iid, ds.put_void())))
      return false;
    std::u16string header, format;
    for (int c = 0; c < kColumns; ++c) {
      const std::u16string id = u"C" + folio::core::Utf8ToUtf16(std::to_string(c + 1));
      const char16_t* type = kKinds[c] == 'i' ? u"int" : kKinds[c] == 'd' ? u"dec(12.2)" : kKinds[c] == 't' ? u"str(10)" : u"date";
      header += (c ? u"," : u"") + id + u":" + type;
      format += u"<C> id=" + id + u", name=" + id + u", width=80 </C>";
    }
    ds->SetDataHeader(Bstr(header).get());
    std::string csv;
    csv.reserve(static_cast<size_t>(kRows) * 90);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        if (c) csv += ',';
        switch (kKinds[c]) {
          case 'i': csv += IntValue(r, c); break;
          case 'd': csv += DecimalValue(r, c); break;
          case 't': csv += "\"" + TextValue(r, c) + "\""; break;
          default: csv += "\"" + DateValue(r) + "\""; break;
        }
      }
      csv += "\r\n";
    }
    if (FAILED(ds->ImportData(Bstr(folio::core::Utf8ToUtf16(csv)).get()))) return false;
    page->Add(u"ds", ds.get());
    dataSet = ds;
    window = CreateWindowExW(0, u"FolioGridOfficeBenchPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                             nullptr, nullptr, nullptr);
    RECT place{0, 0, 800, 600};
    Variant codePage;
    codePage.vt = VT_UI4;
    codePage.ulVal = 1252;
    site = folio::com::Make<Site>(codePage, true, nullptr, page.get());
    // A page of this machine: it may name the file.
    site->pageUrl = u"file:///bench/page.html";
    site->makeMoniker = [](LPCWSTR url, IMoniker** moniker) { return CreateURLMoniker(nullptr, url, moniker); };
    site->Place(window, place);
    if (FAILED(CoCreateInstance(CLSID_QvGrid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, grid.put_void())))
      return false;
    auto object = grid.As<IOleObject>();
    dispatch = grid.As<IDispatch>();
    object->SetClientSite(site.get());
    if (FAILED(Put(u"Format", Variant(format))) || FAILED(Put(u"DataID", Variant(u"ds")))) return false;
    return SUCCEEDED(object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site.get(), 0, window, &place));
  }
  HRESULT Put(const char16_t* name, const Variant& value) {
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = folio::com::GetDispId(dispatch.get(), name, &id);
    return FAILED(hr) ? hr : folio::com::PutProperty(dispatch.get(), id, value);
  }
  // GridToOffice(sheet, path, 0x0004: save only, open type 0); the error
  // code the grid is left with.
  long Export(const std::string& path) {
    folio::com::DispArgs args{Variant(u"Data"), Variant(folio::core::Utf8ToUtf16(path)), Variant(static_cast<LONG>(0x0004)), Variant(static_cast<LONG>(0))};
    Variant result, code;
    folio::com::DispArgs none;
    if (FAILED(folio::com::InvokeByName(dispatch.get(), u"GridToOffice", DISPATCH_METHOD, args, &result)) ||
        FAILED(folio::com::InvokeByName(dispatch.get(), u"ErrorCode", DISPATCH_PROPERTYGET, none, &code)))
      return -1;
    return code.vt == VT_I4 ? code.lVal : -1;
  }

  std::string home;
  bool ok = false;
  ComPtr<Page> page = folio::com::Make<Page>();
  ComPtr<IDataSet> dataSet;
  ComPtr<Site> site;
  ComPtr<IUnknown> grid;
  ComPtr<IDispatch> dispatch;
  HWND window = nullptr;
};

Process& TheProcess() {
  static Process process;
  return process;
}

void Rate(benchmark::State& state) {
  state.counters["cells/s"] = benchmark::Counter(kCells * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void ExportGrid(benchmark::State& state, const char* name) {
  Process& p = TheProcess();
  if (!p.ok) {
    state.SkipWithError("the servers or the grid could not be made");
    return;
  }
  const std::string path = p.home + "/" + name;
  for (auto _ : state) {
    // A fresh file each time: no question before it is replaced.
    state.PauseTiming();
    std::filesystem::remove(path);
    state.ResumeTiming();
    if (const long code = p.Export(path); code != 0) {
      state.SkipWithError(("GridToOffice failed with " + std::to_string(code)).c_str());
      return;
    }
  }
  Rate(state);
}

void BM_GridToOffice_Xlsx(benchmark::State& state) { ExportGrid(state, "grid.xlsx"); }
void BM_GridToOffice_Xls(benchmark::State& state) { ExportGrid(state, "grid.xls"); }

// The same book written by libxlsxwriter itself: the header row and the
// cells with the formats the export gives them (font, border, wrap,
// alignment, white fill, number format by column kind), numbers as
// numbers, texts and masked dates as texts.
bool WriteSameCellsDirectly(const std::string& path) {
  lxw_workbook* book = workbook_new(path.c_str());
  lxw_worksheet* sheet = workbook_add_worksheet(book, "Data");
  auto cellFormat = [&](uint8_t align) {
    lxw_format* f = workbook_add_format(book);
    format_set_font_name(f, "Arial");
    format_set_font_size(f, 9);
    format_set_border(f, LXW_BORDER_THIN);
    format_set_text_wrap(f);
    format_set_align(f, align);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    format_set_pattern(f, LXW_PATTERN_SOLID);
    format_set_bg_color(f, 0xFFFFFF);
    format_set_font_color(f, LXW_COLOR_BLACK);
    return f;
  };
  lxw_format* header = cellFormat(LXW_ALIGN_CENTER);
  format_set_bg_color(header, 0xF0F0F0);
  lxw_format* ints = cellFormat(LXW_ALIGN_RIGHT);
  format_set_num_format_index(ints, 3);
  lxw_format* decimals = cellFormat(LXW_ALIGN_RIGHT);
  format_set_num_format(decimals, "#,##0.00");
  lxw_format* texts = cellFormat(LXW_ALIGN_LEFT);
  lxw_format* dates = cellFormat(LXW_ALIGN_CENTER);
  for (int c = 0; c < kColumns; ++c) {
    worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), 10, nullptr);
    worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), ("C" + std::to_string(c + 1)).c_str(), header);
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const auto row = static_cast<lxw_row_t>(r + 1);
      const auto col = static_cast<lxw_col_t>(c);
      switch (kKinds[c]) {
        case 'i': worksheet_write_number(sheet, row, col, std::atof(IntValue(r, c).c_str()), ints); break;
        case 'd': worksheet_write_number(sheet, row, col, std::atof(DecimalValue(r, c).c_str()), decimals); break;
        case 't': worksheet_write_string(sheet, row, col, TextValue(r, c).c_str(), texts); break;
        default: {
          const std::string d = DateValue(r);
          worksheet_write_string(sheet, row, col, (d.substr(0, 4) + "/" + d.substr(4, 2) + "/" + d.substr(6)).c_str(),
                                 dates);
        }
      }
    }
  }
  return workbook_close(book) == LXW_NO_ERROR;
}

void BM_Libxlsxwriter_SameCells(benchmark::State& state) {
  const std::string path = TheProcess().home + "/direct.xlsx";
  for (auto _ : state)
    if (!WriteSameCellsDirectly(path)) return state.SkipWithError("libxlsxwriter failed");
  Rate(state);
}

// The export and the direct writer in turn, each on the process's
// processor time (the export's worker thread included): the figure to
// watch.
void BM_GridToOffice_XlsxOverLibxlsxwriter(benchmark::State& state) {
  Process& p = TheProcess();
  if (!p.ok) return state.SkipWithError("the servers or the grid could not be made");
  const std::string exported = p.home + "/paired-grid.xlsx", direct = p.home + "/paired-direct.xlsx";
  using folio::bench::Clock;
  folio::bench::Alternate(
      state,
      [&] {
        std::filesystem::remove(exported);
        long code = -1;
        const double seconds = folio::bench::TimeOf(Clock::Process, [&] { code = p.Export(exported); });
        return code == 0 ? seconds : -1;
      },
      [&] {
        bool ok = false;
        const double seconds = folio::bench::TimeOf(Clock::Process, [&] { ok = WriteSameCellsDirectly(direct); });
        return ok ? seconds : -1;
      },
      {"export_ms", "libxlsxwriter_ms", "ratio"});
  // The files' sizes: what the compression level gives for its time.
  std::error_code none;
  state.counters["export_MB"] = static_cast<double>(std::filesystem::file_size(exported, none)) / 1e6;
  state.counters["libxlsxwriter_MB"] = static_cast<double>(std::filesystem::file_size(direct, none)) / 1e6;
}

// CPU time is the process's, every thread's (the export's worker and the
// grid's thread): on a loaded machine it is the figure to compare.
BENCHMARK(BM_GridToOffice_Xlsx)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
BENCHMARK(BM_Libxlsxwriter_SameCells)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
BENCHMARK(BM_GridToOffice_Xls)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
BENCHMARK(BM_GridToOffice_XlsxOverLibxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace
