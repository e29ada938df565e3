#include "print_job.h"

#include "graphics_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/wtext.h"
#include "print_service.h"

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

// The PDF file as cairo writes it: a write that fails (a full disk) is
// remembered with the system's reason, and the file is complete only when
// it was closed without an error.
class PrintJob::Output {
 public:
  // Opens `path` for writing; a path that is empty makes a file of its own
  // in the temporary folder.
  bool Open(std::string& path) {
    if (path.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "folio-job-XXXXXX.pdf").string();
      m_fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
      if (m_fd >= 0) path = pattern;
    } else {
      m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    if (m_fd < 0) m_error = errno;
    return m_fd >= 0;
  }
  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<Output*>(closure);
    while (length > 0 && !self->m_error) {
      const ssize_t n = ::write(self->m_fd, data, length);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        self->m_error = n < 0 ? errno : ENOSPC;
        break;
      }
      data += n;
      length -= static_cast<unsigned int>(n);
    }
    return self->m_error ? CAIRO_STATUS_WRITE_ERROR : CAIRO_STATUS_SUCCESS;
  }
  // Closes the file; false, with the reason, when any of it was not written.
  bool Close() {
    if (m_fd >= 0 && ::close(m_fd) != 0 && !m_error) m_error = errno;
    m_fd = -1;
    return !m_error;
  }
  ~Output() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int Error() const { return m_error; }

 private:
  int m_fd = -1;
  int m_error = 0;
};

PrintJob::PrintJob(PageSetup setup) : m_setup(std::move(setup)) {}

PrintJob::~PrintJob() { Abort(); }

int PrintJob::Fail(std::u16string why) {
  m_failure = std::move(why);
  return SP_ERROR;
}

namespace {
std::u16string SystemReason(const std::string& path, int error) {
  return folio::core::Utf8ToUtf16("cannot write " + path + ": " + std::strerror(error));
}
}  // namespace

int PrintJob::Start(const std::u16string& documentName, const std::u16string& output) {
  if (m_pdf) return SP_ERROR;
  namespace fs = std::filesystem;
  std::error_code ec;
  m_failure.clear();
  m_title = documentName;
  if (!output.empty()) {
    m_finalPath = folio::core::Utf16ToUtf8(output);
    m_tempPath = m_finalPath + ".part";
  } else if (m_setup.printer.IsServiceQueue()) {
    // The job's file is sent to the queue, never kept.
    m_finalPath.clear();
    m_tempPath.clear();
  } else {
    fs::path folder = m_setup.printer.outputFolder;
    fs::create_directories(folder, ec);
    std::string base = SafeFileName(documentName);
    fs::path candidate = folder / (base + ".pdf");
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(candidate.string() + ".part", ec); ++n)
      candidate = folder / (base + " (" + std::to_string(n) + ").pdf");
    m_finalPath = candidate.string();
    m_tempPath = m_finalPath + ".part";
  }
  m_output = std::make_unique<Output>();
  if (!m_output->Open(m_tempPath)) {
    const int error = m_output->Error();
    m_output.reset();
    return Fail(SystemReason(m_tempPath.empty() ? fs::temp_directory_path().string() : m_tempPath, error));
  }
  m_pdf = cairo_pdf_surface_create_for_stream(&Output::Write, m_output.get(), Points(m_setup.paperWidth),
                                              Points(m_setup.paperHeight));
  if (cairo_surface_status(m_pdf) != CAIRO_STATUS_SUCCESS) {
    Abort();
    return Fail(u"cannot make the job's PDF document");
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
  if (m_output->Error()) {
    const int error = m_output->Error();
    const std::string path = m_tempPath;
    Abort();
    return Fail(SystemReason(path, error));
  }
  return 1;
}

int PrintJob::End() {
  if (!m_pdf) return SP_ERROR;
  if (m_page && EndPage() <= 0) return SP_ERROR;
  cairo_surface_finish(m_pdf);
  const bool drawn = cairo_surface_status(m_pdf) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(m_pdf);
  m_pdf = nullptr;
  const bool written = m_output->Close();
  const int error = m_output->Error();
  m_output.reset();
  if (!written || !drawn) {
    std::remove(m_tempPath.c_str());
    return Fail(written ? u"cannot make the job's PDF document" : SystemReason(m_tempPath, error));
  }
  if (m_finalPath.empty()) {
    service::JobTicket ticket{m_setup.printer.queue, m_title, m_setup.copies, m_setup.collate, m_setup.duplex,
                              m_setup.media};
    std::optional<std::u16string> refused = service::SendJob(ticket, m_tempPath);
    std::remove(m_tempPath.c_str());
    return refused ? Fail(std::move(*refused)) : 1;
  }
  if (std::rename(m_tempPath.c_str(), m_finalPath.c_str()) != 0) {
    const int renameError = errno;
    std::remove(m_tempPath.c_str());
    return Fail(SystemReason(m_finalPath, renameError));
  }
  return 1;
}

void PrintJob::Abort() {
  m_page.reset();
  if (!m_pdf) return;
  cairo_surface_destroy(m_pdf);
  m_pdf = nullptr;
  m_output.reset();
  std::remove(m_tempPath.c_str());
}

RenderTarget* PrintJob::PageTarget() { return m_page.get(); }

}  // namespace folio::gdi
