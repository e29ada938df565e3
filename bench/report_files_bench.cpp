// A 50-page report's pages written as JPEG page files (one A4 page a file,
// at screen resolution and at the predefined size, quality 80) beside cjpeg
// (libjpeg-turbo's program) compressing the same pages given as PPM files,
// in turn, pair after pair: the pages are drawn once (the report's BMP page
// files), and each pair encodes and writes the same pixels on both sides,
// so that the ratio is of the JPEG files alone: it should stay within 1.3.
// Times are processor seconds (cjpeg's as its processes used them).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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
#include "paired.h"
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
  std::unique_ptr<CPaxelReport> engine;
  int paperWidth = 0, paperHeight = 0;
};

// A 24-bit bottom-up BMP file's pixels.
struct BmpPixels {
  int width = 0, height = 0;
  size_t stride = 0;
  std::vector<unsigned char> rows;  // bottom-up, as in the file
};

bool ReadBmp(const fs::path& bmp, BmpPixels& pixels) {
  std::ifstream in(bmp, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto dword = [&](size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (unsigned(b[at + 3]) << 24); };
  if (b.size() < 54) return false;
  pixels.width = int(dword(18)), pixels.height = int(dword(22));
  const size_t offset = dword(10);
  pixels.stride = (size_t(pixels.width) * 3 + 3) / 4 * 4;
  if (b.size() < offset + pixels.stride * size_t(pixels.height)) return false;
  pixels.rows.assign(b.begin() + std::ptrdiff_t(offset), b.begin() + std::ptrdiff_t(offset + pixels.stride * pixels.height));
  return true;
}

// The pixels as a binary PPM, for cjpeg.
bool WritePpm(const BmpPixels& pixels, const fs::path& ppm) {
  std::ofstream out(ppm, std::ios::binary);
  out << "P6\n" << pixels.width << " " << pixels.height << "\n255\n";
  std::vector<char> row(size_t(pixels.width) * 3);
  for (int y = pixels.height - 1; y >= 0; --y) {
    const unsigned char* line = &pixels.rows[pixels.stride * size_t(y)];
    for (int x = 0; x < pixels.width; ++x)
      row[3 * x] = char(line[3 * x + 2]), row[3 * x + 1] = char(line[3 * x + 1]), row[3 * x + 2] = char(line[3 * x]);
    out.write(row.data(), std::streamsize(row.size()));
  }
  return bool(out);
}

// The pixels as a 24-bit DIB section, as the export holds a page.
HBITMAP MakeBitmap(const BmpPixels& pixels) {
  BITMAPINFO bits{};
  bits.bmiHeader = {sizeof(BITMAPINFOHEADER), pixels.width, pixels.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* data = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &bits, DIB_RGB_COLORS, &data, nullptr, 0);
  if (bitmap && data) std::memcpy(data, pixels.rows.data(), pixels.rows.size());
  return bitmap;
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
  struct Cleanup {
    fs::path folder;
    std::vector<HBITMAP> bitmaps;
    ~Cleanup() {
      for (HBITMAP b : bitmaps) DeleteObject(b);
      fs::remove_all(folder);
    }
  } cleanup{folder, {}};
  if (!fs::exists("/usr/bin/cjpeg")) return state.SkipWithError("cjpeg is not installed (libjpeg-turbo-progs)");
  Report report;
  // The pages, drawn once: as bitmaps for our side, as PPM files for cjpeg.
  report.engine->SaveToImageFiles(report.Job(folder / "bmp" / "page.bmp", kSaveBmp, sizeType), false);
  std::vector<fs::path> ppms;
  for (int p = 1; p <= kPages; ++p) {
    char name[32];
    std::snprintf(name, sizeof name, "page_%02d", p);
    BmpPixels pixels;
    ppms.push_back(folder / "bmp" / (std::string(name) + ".ppm"));
    if (!ReadBmp(folder / "bmp" / (std::string(name) + ".bmp"), pixels) || !WritePpm(pixels, ppms.back()))
      return state.SkipWithError("the BMP pages could not be read");
    cleanup.bitmaps.push_back(MakeBitmap(pixels));
    if (!cleanup.bitmaps.back()) return state.SkipWithError("no bitmap for a page");
  }
  folio::bench::Alternate(
      state,
      [&] {
        return folio::bench::TimeOf(folio::bench::Clock::Thread, [&] {
          for (size_t p = 0; p < cleanup.bitmaps.size(); ++p)
            CPageImageWriter::WritePageImage(cleanup.bitmaps[p], kSaveJpeg,
                                             (folder / "jpg" / (std::to_string(p) + ".jpg")).string(), 80);
        });
      },
      [&] {
        double seconds = 0;
        for (size_t p = 0; p < ppms.size(); ++p) {
          const auto run = folio::bench::RunProcess({"/usr/bin/cjpeg", "-quality", "80", "-baseline", "-outfile",
                                                     (folder / "peer" / (std::to_string(p) + ".jpg")).string(),
                                                     ppms[p].string()},
                                                    folder, folder);
          if (run.exitCode != 0) return -1.0;
          seconds += run.cpuSeconds;
        }
        return seconds;
      },
      {"files_ms", "cjpeg_ms", "files/cjpeg"});
}
BENCHMARK(BM_JpegPageFilesBesideCjpeg)
    ->ArgName("sizeType")
    ->Arg(kSizeScreen)
    ->Arg(kSizePredefined)
    ->Unit(benchmark::kSecond)
    ->Iterations(6);

}  // namespace
