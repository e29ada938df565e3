#include "report/print_base.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/bstr.h"
#include "core/wtext.h"
#include "gdi/dc.h"
#include "gdi/print.h"
#include "report/page_model.h"

namespace folio::report {

CPaxelPrint::CPaxelPrint(const CRepInfoElm& info, int printSetup) : m_printSetup(printSetup), m_info(info) {}

void CPaxelPrint::NextPrintPage(int& done) {
  if (m_collate == 1) {
    ++m_currentPage;
    if (m_currentPage < m_toPage) return;
    if (m_remainingCopies != 1) {
      --m_remainingCopies;
      m_currentPage = m_fromPage - 1;
      return;
    }
    done = 1;
    return;
  }
  const int remaining = m_remainingCopies--;
  if (remaining != 1) return;
  if (m_currentPage + 1 < m_toPage) {
    ++m_currentPage;
    m_remainingCopies = m_copies;
    return;
  }
  done = 1;
}

void CPaxelPrint::BeginPrintRange() {
  m_currentPage = m_fromPage - 1;
  m_remainingCopies = m_copies;
}

HRESULT CPaxelPrint::DrawPage(HDC, int&, PageCursor&) { return E_FAIL; }

int CPaxelPrint::CountKeyColumns(IDataSet* dataSet) {
  if (!dataSet) return -1;
  for (int n = 1;; ++n) {
    const core::Bstr name(u"xkeyname_" + core::FormatInt(n));
    LONG index = 0;
    if (FAILED(dataSet->get_ColumnIndex(name.get(), &index)) || index <= 0) return n;
  }
}

HDC CPaxelPrint::CreateDefaultPrinterDC() const {
  DWORD size = 0;
  GetDefaultPrinterW(nullptr, &size);
  if (size == 0) return nullptr;
  std::u16string name(size * 2, u'\0');
  if (!GetDefaultPrinterW(name.data(), &size)) return nullptr;
  name.resize(core::WcsLen(name.c_str()));
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.data(), &printer, nullptr)) return nullptr;
  HDC dc = nullptr;
  const LONG bytes = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
  if (bytes > 0) {
    std::vector<BYTE> buffer(static_cast<size_t>(bytes));
    auto* mode = reinterpret_cast<DEVMODEW*>(buffer.data());
    if (DocumentPropertiesW(nullptr, printer, name.data(), mode, nullptr, DM_OUT_BUFFER) == IDOK) {
      mode->dmOrientation = m_info.orientation;
      mode->dmFields |= DM_ORIENTATION;
      if (m_info.paperCode != kUserPaperCode) {
        mode->dmPaperSize = m_info.paperCode;
        mode->dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
      } else if (m_userPaper) {
        int width = 0, height = 0;
        m_info.PageSize(&width, &height);
        mode->dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
        mode->dmPaperWidth = static_cast<short>(width);
        mode->dmPaperLength = static_cast<short>(height);
      }
      dc = CreateDCW(nullptr, name.c_str(), nullptr, mode);
    }
  }
  ClosePrinter(printer);
  return dc;
}

void CPaxelPrint::GetPhysicalOffsets(HDC dc, PageCursor& cursor) {
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  if (dpiX <= 0 || dpiY <= 0) return;
  cursor.OffsetX = GetDeviceCaps(dc, PHYSICALOFFSETX) * 254 / dpiX;
  cursor.OffsetY = GetDeviceCaps(dc, PHYSICALOFFSETY) * 254 / dpiY;
}

void CPaxelPrint::AddUnprintableHeight() {
  HDC dc = CreateDefaultPrinterDC();
  if (!dc) return;
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  if (dpi > 0) {
    const int unprintable = (GetDeviceCaps(dc, PHYSICALHEIGHT) - GetDeviceCaps(dc, VERTRES)) * 254 / dpi;
    m_print.PageBottom += unprintable;
    m_preview.PageBottom += unprintable;
  }
  DeleteDC(dc);
}

}  // namespace folio::report
