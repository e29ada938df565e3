// GridToHtml's progress dialog: it shows the percentage of the records
// written and ends at 100 percent or on the first tick after the worker
// ended.
#include <algorithm>
#include <string>

#include "core/wtext.h"
#include "mgrid/export/html_export_run.h"
#include "mgrid/mgrid_resource.h"
#include "win/commctrl.h"
#include "win/dialog.h"
#include "win/module.h"
#include "win/send.h"

namespace folio::mgrid {

namespace {
constexpr UINT_PTR kEndTimer = 3;
}  // namespace

CHtmlProgressDlg::CHtmlProgressDlg(LONG total)
    : CExportProgressDialog(win::ThisModule(), IDD_MGRID_HTML_PROGRESS, kMsgHtmlProgress, kEndTimer), total(total) {}

void CHtmlProgressDlg::OnOpen() {
  percent = 0;
  SendDlgItemMessageW(m_hWnd, IDC_MGRID_HTML_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SetDlgItemTextW(m_hWnd, IDC_MGRID_HTML_PERCENT, u"0%");
}

void CHtmlProgressDlg::OnProgress(WPARAM, LPARAM) {
  if (Ended()) return;
  ++done;
  // Without records there is nothing to count: 0 percent until the worker
  // ends.
  percent = total > 0 ? static_cast<int>(static_cast<long long>(done) * 100 / total) : 0;
  if (percent == 100) {
    End(0);
    return;
  }
  if (SendDlgItemMessageW(m_hWnd, IDC_MGRID_HTML_PROGRESS, PBM_GETPOS, 0, 0) != percent) {
    char16_t text[16];
    const std::u16string number = core::Utf8ToUtf16(std::to_string(percent)) + u"%";
    number.copy(text, 15);
    text[std::min<size_t>(number.size(), 15)] = 0;
    SetDlgItemTextW(m_hWnd, IDC_MGRID_HTML_PERCENT, text);
    SendDlgItemMessageW(m_hWnd, IDC_MGRID_HTML_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
  }
}

}  // namespace folio::mgrid
