// A print job: the PDF file a printer DC writes, page by page. The file is
// written under a temporary name and given its own name only when the job
// ends; an aborted job leaves no file.
#pragma once

#include "graphics_calls.h"

#include <memory>
#include <string>

#include "gdi/settings.h"
#include "render_target.h"

namespace folio::gdi {

struct PageSetup {
  PrinterSettings printer;
  bool landscape = false;
  int paperWidth = 0, paperHeight = 0;  // 0.1 mm as printed (orientation applied)
  int PixelsX(int tenthsMm) const;
  int PixelsY(int tenthsMm) const;
};

class PrintJob {
 public:
  explicit PrintJob(PageSetup setup);
  ~PrintJob();

  const PageSetup& Setup() const { return m_setup; }
  // Opens the output; answers the job id (> 0) or SP_ERROR.
  int Start(const std::u16string& documentName, const std::u16string& output);
  int StartPage();
  int EndPage();
  int End();
  void Abort();
  bool Started() const { return m_pdf != nullptr; }
  RenderTarget* PageTarget();
  const std::string& OutputPath() const { return m_finalPath; }

  ABORTPROC abortProc = nullptr;

 private:
  class Page;
  PageSetup m_setup;
  cairo_surface_t* m_pdf = nullptr;
  std::unique_ptr<Page> m_page;
  std::string m_tempPath, m_finalPath;
  int m_pages = 0;
};

}  // namespace folio::gdi
