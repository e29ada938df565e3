// The colour chooser as a modal dialog of its own: the colour as text in an
// edit, OK and Cancel.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/ascii_text.h"
#include "win/commdlg.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/dialog_impl.h"
#include "win/msgbox.h"
#include "win/window.h"

namespace {

// The open choosers, for the responder to know them.
std::mutex g_lock;
std::vector<HWND> g_open;

// "#RRGGBB" or "RRGGBB" as a COLORREF.
std::optional<COLORREF> ReadColor(std::u16string_view text) {
  if (!text.empty() && text[0] == u'#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  COLORREF color = 0;
  for (int i = 0; i < 3; ++i) {
    const int high = folio::core::HexDigitValue(text[2 * i]), low = folio::core::HexDigitValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    color |= static_cast<COLORREF>(high * 16 + low) << (8 * i);
  }
  return color;
}

// The dialog of one ChooseColorW call.
struct Chooser : folio::win::DialogImpl<Chooser> {
  Chooser(CHOOSECOLORW* chooseColor, COLORREF first) : cc(chooseColor), start(first) {}
  INT_PTR Run(const std::vector<WORD>& dialogTemplate) {
    return RunModal(reinterpret_cast<LPCDLGTEMPLATEW>(dialogTemplate.data()), cc->hwndOwner);
  }
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam);

  CHOOSECOLORW* cc;
  COLORREF start;
};

INT_PTR Chooser::DialogProc(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      {
        std::lock_guard guard(g_lock);
        g_open.push_back(m_hWnd);
      }
      using folio::win::AddDialogControl;
      AddDialogControl(m_hWnd, u"Edit", folio::win::ColorChooserText(start).c_str(), WS_TABSTOP | WS_BORDER,
                       {10, 10, 110, 32}, folio::win::kChooseColorEdit);
      AddDialogControl(m_hWnd, u"Button", u"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, {10, 40, 70, 64}, IDOK);
      AddDialogControl(m_hWnd, u"Button", u"Cancel", WS_TABSTOP, {80, 40, 140, 64}, IDCANCEL);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        WCHAR text[32] = {};
        GetDlgItemTextW(m_hWnd, folio::win::kChooseColorEdit, text, 32);
        cc->rgbResult = ReadColor(text).value_or(start);
        EndDialog(m_hWnd, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(m_hWnd, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY: {
      std::lock_guard guard(g_lock);
      std::erase(g_open, m_hWnd);
      return FALSE;
    }
    default: return FALSE;
  }
}

}  // namespace

BOOL ChooseColorW(CHOOSECOLORW* cc) {
  if (!cc || cc->lStructSize < sizeof(CHOOSECOLORW)) return FALSE;
  Chooser chooser(cc, (cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0);
  std::vector<WORD> bytes = folio::win::EmptyDialogTemplate(folio::win::kChooseColorCaption, 100, 50);
  const INT_PTR result = chooser.Run(bytes);
  return result == IDOK ? TRUE : FALSE;
}

namespace folio::win {

std::u16string ColorChooserText(COLORREF color) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string text = u"#";
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned byte = (color >> shift) & 0xFF;
    text += kHex[byte >> 4];
    text += kHex[byte & 0xF];
  }
  return text;
}

bool IsColorChooser(HWND hwnd) {
  std::lock_guard guard(g_lock);
  return hwnd && std::find(g_open.begin(), g_open.end(), hwnd) != g_open.end();
}

}  // namespace folio::win
