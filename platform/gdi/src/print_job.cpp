#include "print_job.h"

#include "graphics_calls.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/wtext.h"

namespace folio::gdi {

namespace {
double Points(int tenthsMm) { return tenthsMm * 72.0 / 254.0; }
std::atomic<int> g_nextJob{1};

// A document name as a file name: no folders, no characters that files
// cannot carry, not empty and not too long.
std::string SafeFileName(const std::u16string& name) {
  std::u16string cleaned;
  for (char16_t c : name) {
    bool bad = c < 0x20 || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
               c == u'<' || c == u'>' || c == u'|';
    cleaned += bad ? u'_' : c;
  }
  while (!cleaned.empty() && (cleaned.front() == u'.' || cleaned.front() == u' ')) cleaned.erase(cleaned.begin());
  if (cleaned.size() > 100) cleaned.resize(100);
  if (cleaned.empty()) cleaned = u"document";
  return folio::core::Utf16ToUtf8(cleaned);
}
}  // namespace

int PageSetup::PixelsX(int tenthsMm) const {
  return static_cast<int>(std::lround(tenthsMm * printer.dpi / 254.0));
}
int PageSetup::PixelsY(int tenthsMm) const { return PixelsX(tenthsMm); }

class PrintJob::Page final : public RenderTarget {
 public:
  Page(cairo_surface_t* pdf, const PageSetup& setup) : m_pdf(pdf) {
    int left = setup.landscape ? setup.printer.marginTop : setup.printer.marginLeft;
    int top = setup.landscape ? setup.printer.marginLeft : setup.printer.marginTop;
    int right = setup.landscape ? setup.printer.marginBottom : setup.printer.marginRight;
    int bottom = setup.landscape ? setup.printer.marginRight : setup.printer.marginBottom;
    m_size = {setup.PixelsX(setup.paperWidth - left - right), setup.PixelsY(setup.paperHeight - top - bottom)};
    m_scale = 72.0 / setup.printer.dpi;
    m_offsetX = Points(left);
    m_offsetY = Points(top);
  }
  cairo_surface_t* CairoSurface() override { return m_pdf; }
  bool IsRaster() const override { return false; }
  SIZE PixelSize() const override { return m_size; }
  void DeviceMatrix(cairo_matrix_t* m) const override {
    cairo_matrix_init_translate(m, m_offsetX, m_offsetY);
    cairo_matrix_scale(m, m_scale, m_scale);
  }

 private:
  cairo_surface_t* m_pdf;
  SIZE m_size{};
  double m_scale = 1, m_offsetX = 0, m_offsetY = 0;
};

PrintJob::PrintJob(PageSetup setup) : m_setup(std::move(setup)) {}

PrintJob::~PrintJob() { Abort(); }

int PrintJob::Start(const std::u16string& documentName, const std::u16string& output) {
  if (m_pdf) return SP_ERROR;
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!output.empty()) {
    m_finalPath = folio::core::Utf16ToUtf8(output);
  } else {
    fs::path folder = m_setup.printer.outputFolder;
    fs::create_directories(folder, ec);
    std::string base = SafeFileName(documentName);
    fs::path candidate = folder / (base + ".pdf");
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate.string() + ".part", ec); ++n)
      candidate = folder / (base + " (" + std::to_string(n) + ").pdf");
    m_finalPath = candidate.string();
  }
  m_tempPath = m_finalPath + ".part";
  m_pdf = cairo_pdf_surface_create(m_tempPath.c_str(), Points(m_setup.paperWidth), Points(m_setup.paperHeight));
  if (cairo_surface_status(m_pdf) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(m_pdf);
    m_pdf = nullptr;
    std::remove(m_tempPath.c_str());
    return SP_ERROR;
  }
  m_pages = 0;
  return g_nextJob++;
}

int PrintJob::StartPage() {
  if (!m_pdf || m_page) return SP_ERROR;
  cairo_pdf_surface_set_size(m_pdf, Points(m_setup.paperWidth), Points(m_setup.paperHeight));
  m_page = std::make_unique<Page>(m_pdf, m_setup);
  return 1;
}

int PrintJob::EndPage() {
  if (!m_pdf || !m_page) return SP_ERROR;
  cairo_surface_show_page(m_pdf);
  m_page.reset();
  ++m_pages;
  return 1;
}

int PrintJob::End() {
  if (!m_pdf) return SP_ERROR;
  if (m_page) EndPage();
  cairo_surface_finish(m_pdf);
  bool ok = cairo_surface_status(m_pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(m_pdf);
  m_pdf = nullptr;
  if (!ok || std::rename(m_tempPath.c_str(), m_finalPath.c_str()) != 0) {
    std::remove(m_tempPath.c_str());
    return SP_ERROR;
  }
  return 1;
}

void PrintJob::Abort() {
  m_page.reset();
  if (!m_pdf) return;
  cairo_surface_destroy(m_pdf);
  m_pdf = nullptr;
  std::remove(m_tempPath.c_str());
}

RenderTarget* PrintJob::PageTarget() { return m_page.get(); }

}  // namespace folio::gdi
