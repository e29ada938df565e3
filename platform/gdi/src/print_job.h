// A print job: the PDF file a printer DC writes, page by page. On a folder
// printer the file is written under a temporary name and given its own name
// only when the job ends; an aborted job, or one whose file could not be
// written whole, leaves no file. On a printer of the print service the same
// file is written in the temporary folder and sent to the queue as one job
// when the job ends, then removed.
#pragma once

#include "graphics_calls.h"

#include <memory>
#include <string>

#include "gdi/settings.h"
#include "render_target.h"

namespace folio::gdi {

struct PageSetup {
  PrinterSettings printer;  // its edges are those of the paper chosen
  bool landscape = false;
  int paperWidth = 0, paperHeight = 0;  // 0.1 mm as printed (orientation applied)
  // What the job asks of a printer of the print service: the copies it
  // makes (1 on a printer that makes none), collated or not, the sides
  // (0: the printer's default) and the service's name of the paper.
  int copies = 1;
  bool collate = true;
  short duplex = 0;
  std::string media;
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
  // Why the job last failed: the system's or the print service's words;
  // empty when it has not failed or no reason is known.
  const std::u16string& Failure() const { return m_failure; }

  ABORTPROC abortProc = nullptr;

 private:
  class Page;
  PageSetup m_setup;
  class Output;
  int Fail(std::u16string why);
  cairo_surface_t* m_pdf = nullptr;
  std::unique_ptr<Output> m_output;
  std::unique_ptr<Page> m_page;
  std::string m_tempPath, m_finalPath;
  std::u16string m_title, m_failure;
  int m_pages = 0;
};

}  // namespace folio::gdi
