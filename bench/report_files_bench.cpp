// A 50-page report saved as JPEG page files (one A4 page a file, at screen
// resolution, quality 80), beside cjpeg (libjpeg-turbo's program) compressing
// the same pages given as PPM files. The pages' drawing is measured apart
// (each page drawn on a memory DC as a print job draws it), so that the rest
// of the export, the JPEG files, can be set beside cjpeg's time: it should
// stay within 1.3 times. Times are processor seconds (cjpeg's as its
// process used them).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/variant.h"
#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "report/page_images.h"
#include "report/report_engine.h"
#include "report_fixture.h"
// After the report's headers: <fcntl.h> defines a LOCK_WRITE of its own.
#include "process_run.h"

namespace fs = std::filesystem;
using folio::core::Variant;
using namespace folio::report;

namespace {

constexpr int kPages = 50, kRowsPerPage = 30;

struct Report : testing::PortraitReport {
  Report() : PortraitReport(u"AMOUNT", 5) {
    for (int i = 0; i < kPages * kRowsPerPage; ++i)
      detail->AppendRow({Variant((u"customer " + folio::core::FormatInt(i + 1)).c_str()), Variant(i * 1.25)});
    sink.options.recCount = kRowsPerPage;
    ParseFormat(u"<B> id=header right=1900 bottom=150 <T> right=1900 bottom=120 id='Page #P of #T' size=16 </T>"
                u" <L> top=140 right=1900 bottom=140 penwidth=3 </L> </B>"
                u" <B> id=default right=1900 bottom=80 <C> id=NAME right=900 bottom=80 size=12 </C>"
                u" <C> id=AMOUNT left=1000 right=1400 bottom=80 size=12 align=right </C>"
                u" <X> left=1500 right=1800 bottom=80 BackColor=#ff0000 border=true </X> </B>",
                info, sink, model);
    engine = std::make_unique<CPaxelReport>(sink, info, model, 0, 0, 0, 0);
    engine->Prepare(0);
    PageRecord record;
    engine->Paginate(record);
    info.PageSize(&paperWidth, &paperHeight);
    paperWidth = std::abs(paperWidth), paperHeight = std::abs(paperHeight);
  }
  PageImageJob Job(const fs::path& name, int type, int sizeType = kSizeScreen) const {
    PageImageJob job;
    job.fileName = name.string();
    job.fileType = type;
    job.bitsPerPixel = 24;
    job.pagesPerFile = 1;
    job.sizeType = sizeType;
    job.quality = 80;
    job.paperWidth = paperWidth, job.paperHeight = paperHeight;
    for (int p = 0; p < kPages; ++p) job.pages.push_back(p);
    return job;
  }
  // Every page drawn on a 24-bit memory DC, as a print job draws them.
  void DrawAll() {
    HDC dc = CreateCompatibleDC(nullptr);
    SetTenthMillimetreMapping(dc, 100);
    POINT corner{paperWidth, -paperHeight};
    LPtoDP(dc, &corner, 1);
    BITMAPINFO bits{};
    bits.bmiHeader = {sizeof(BITMAPINFOHEADER), std::abs(corner.x), std::abs(corner.y), 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bits, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    engine->BeginPrintRange();
    int done = 0;
    for (int p = 0; p < kPages && !done; ++p) {
      engine->SeekPrintPage();
      Rectangle(dc, 0, 0, paperWidth, -paperHeight);
      int pageDone = 0;
      engine->DrawPage(dc, pageDone, engine->PrintCursorForDrawing());
      engine->NextPrintPage(done);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  std::unique_ptr<CPaxelReport> engine;
  int paperWidth = 0, paperHeight = 0;
};

// A 24-bit bottom-up BMP as a binary PPM.
bool BmpToPpm(const fs::path& bmp, const fs::path& ppm) {
  std::ifstream in(bmp, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto dword = [&](size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (unsigned(b[at + 3]) << 24); };
  if (b.size() < 54) return false;
  const int width = int(dword(18)), height = int(dword(22)), offset = int(dword(10));
  const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
  if (b.size() < offset + stride * height) return false;
  std::ofstream out(ppm, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  std::vector<char> row(size_t(width) * 3);
  for (int y = height - 1; y >= 0; --y) {
    const unsigned char* line = &b[offset + stride * y];
    for (int x = 0; x < width; ++x)
      row[3 * x] = char(line[3 * x + 2]), row[3 * x + 1] = char(line[3 * x + 1]), row[3 * x + 2] = char(line[3 * x]);
    out.write(row.data(), std::streamsize(row.size()));
  }
  return bool(out);
}

// Processor time of this process (every thread), in seconds: the machine
// may be shared, so the comparison is of work done, not of time waited.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// state.range(0): the size type of the files (the PPM pages are at the
// same size, so cjpeg compresses as many pixels).
void BM_JpegPageFilesBesideCjpeg(benchmark::State& state) {
  const int sizeType = static_cast<int>(state.range(0));
  const fs::path folder = fs::temp_directory_path() / ("folio-report-files-bench-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "bmp");
  fs::create_directories(folder / "jpg");
  fs::create_directories(folder / "peer");
  Report report;
  // The peer's input: the same pages as PPM files.
  report.engine->SaveToImageFiles(report.Job(folder / "bmp" / "page.bmp", kSaveBmp, sizeType), false);
  std::vector<fs::path> ppms;
  for (int p = 1; p <= kPages; ++p) {
    char name[32];
    std::snprintf(name, sizeof name, "page_%02d", p);
    ppms.push_back(folder / "bmp" / (std::string(name) + ".ppm"));
    if (!BmpToPpm(folder / "bmp" / (std::string(name) + ".bmp"), ppms.back())) {
      state.SkipWithError("the BMP pages could not be read");
      return;
    }
  }
  if (!fs::exists("/usr/bin/cjpeg")) {
    state.SkipWithError("cjpeg is not installed (libjpeg-turbo-progs)");
    return;
  }
  double draw = 0, files = 0, peer = 0;
  for (auto _ : state) {
    double start = CpuSeconds();
    report.DrawAll();
    draw += CpuSeconds() - start;
    start = CpuSeconds();
    report.engine->SaveToImageFiles(report.Job(folder / "jpg" / "page.jpg", kSaveJpeg, sizeType), false);
    files += CpuSeconds() - start;
    for (size_t p = 0; p < ppms.size(); ++p) {
      const auto run = folio::bench::RunProcess({"/usr/bin/cjpeg", "-quality", "80", "-baseline", "-outfile",
                                                 (folder / "peer" / (std::to_string(p) + ".jpg")).string(),
                                                 ppms[p].string()},
                                                folder, folder);
      if (run.exitCode != 0) {
        state.SkipWithError(("cjpeg failed: " + run.out).c_str());
        return;
      }
      peer += run.cpuSeconds;
    }
  }
  const double n = double(state.iterations());
  state.counters["draw_s"] = draw / n;
  state.counters["files_s"] = files / n;
  state.counters["encode_s"] = (files - draw) / n;
  state.counters["cjpeg_s"] = peer / n;
  state.counters["encode/cjpeg"] = (files - draw) / peer;
  fs::remove_all(folder);
}
BENCHMARK(BM_JpegPageFilesBesideCjpeg)
    ->ArgName("sizeType")
    ->Arg(kSizeScreen)
    ->Arg(kSizePredefined)
    ->Unit(benchmark::kSecond)
    ->Iterations(3);

}  // namespace
