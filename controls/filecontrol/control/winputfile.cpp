// The file chooser's properties, its button, the open-file dialog and what
// it tells a page about the chosen file.
#include "winputfile.h"

#include <vector>

#include "common/size_check.h"
#include "core/codepage.h"
#include "core/property_answer.h"
#include "core/variant.h"
#include "filecontrol/file_filter.h"
#include "filecontrol/file_info.h"
#include "gdi/gdi.h"
#include "gdi/ole_font.h"
#include "shell/current_folder.h"
#include "win/commdlg.h"
#include "win/file_picker.h"
#include "win/controls.h"
#include "win/metrics.h"
#include "win/module.h"
#include "win/win.h"
#include "win/window.h"

namespace folio::filecontrol {

using core::BstrView;

namespace {

// The longest OpenFileName: the dialog's classic path length.
constexpr int kOpenFileNameLimit = 260;
// Room of the dialog's file buffer, in characters: the longest joined
// choice and its terminator.
constexpr DWORD kFileBuffer = static_cast<DWORD>(kJoinedBytes) + 1;
// The platform's path separator, between a folder and a chosen name.
constexpr char16_t kPathSeparator = u'/';

}  // namespace

// The button's messages come here first: a press opens the dialog and is
// not passed on, so the button never shows itself pressed; keys on the
// button open nothing (its clicks are not listened to).
struct ButtonHook {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CPaxelWInputFile*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    const WNDPROC previous = self->m_buttonPrevious;
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      if (self->m_button == hwnd) self->m_button = nullptr;
      return CallWindowProcW(previous, hwnd, message, wParam, lParam);
    }
    // A second press soon after the first is a press too: the dialog it
    // opened has closed by then.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
      com::ComPtr<IFileControl> hold(self);  // the page may let go of the control in OnClick
      self->Choose();
      self->FireEvent(event::kOnClick);
      return 0;
    }
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
  }
};

CPaxelWInputFile::CPaxelWInputFile() = default;

CPaxelWInputFile::~CPaxelWInputFile() { DestroyControlWindow(); }

std::string CPaxelWInputFile::Narrow(std::u16string_view text) const { return core::ToNarrow(text, PageCodePage()); }

// ---- The button ----------------------------------------------------------------------------

void CPaxelWInputFile::CreateButton() {
  HWND control = ControlWindow();
  if (!control) return;
  RECT area{};
  GetClientRect(control, &area);
  const std::u16string caption(m_text.view());
  m_button = CreateWindowExW(0, WC_BUTTON, caption.c_str(),
                             WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | BS_PUSHBUTTON, 0, 0,
                             area.right - area.left, area.bottom - area.top, control, nullptr, win::ThisModule(),
                             nullptr);
  if (!m_button) return;
  m_buttonPrevious = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(m_button, GWLP_WNDPROC));
  SetWindowLongPtrW(m_button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(m_button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonHook::Proc));
  if (m_fontSize > 0.0f && !m_fontName.view().empty())
    BuildControlFont(m_fontName.view(), m_fontSize);
  else
    BuildControlFont({}, 0.0f);
  EnableWindow(m_button, m_enable != 0);
}

bool CPaxelWInputFile::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_CREATE:
      CreateButton();
      result = 0;
      return true;
    case WM_SIZE:
      if (m_button)
        SetWindowPos(m_button, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER | SWP_NOACTIVATE);
      return false;
    case WM_DESTROY:
      if (m_button) DestroyWindow(m_button);
      m_button = nullptr;
      return false;
    default:
      return false;
  }
}

void CPaxelWInputFile::OnAmbientChanged(DISPID) {
  com::ComPtr<IDispatch> ambient;
  HFONT ambientFont = nullptr;
  if (SUCCEEDED(GetAmbientFont(ambient.put())) && ambient)
    if (com::ComPtr<IFont> font = ambient.As<IFont>()) font->get_hFont(&ambientFont);
  LOGFONTW wanted{}, current{};
  if (!ambientFont || GetObjectW(ambientFont, sizeof wanted, &wanted) != sizeof wanted) return;
  const bool same = ControlFont() && GetObjectW(ControlFont(), sizeof current, &current) == sizeof current &&
                    current.lfHeight == wanted.lfHeight &&
                    std::u16string_view(current.lfFaceName) == std::u16string_view(wanted.lfFaceName);
  // The container's font replaces even one built from FontName and
  // FontSize.
  if (!same) BuildControlFont({}, 0.0f);
  if (m_button) InvalidateRect(m_button, nullptr, TRUE);
}

HRESULT CPaxelWInputFile::OnDraw(HDC dc, const RECT& bounds) {
  RECT area = bounds;
  FillRect(dc, &area, GetSysColorBrush(COLOR_MENU));
  DrawEdge(dc, &area, BDR_RAISEDINNER, BF_RECT);
  HGDIOBJ oldFont = ControlFont() ? SelectObject(dc, ControlFont()) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
  const std::u16string caption = core::ToWide(Narrow(m_text.view()), PageCodePage());
  DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (oldFont) SelectObject(dc, oldFont);
  return S_OK;
}

// ---- The dialog ------------------------------------------------------------------------------

bool CPaxelWInputFile::RunDialog(std::u16string& result) {
  const FileFilter filter = BuildFileFilter(m_ownFilter, m_fileFilterString, CP_ACP);
  std::vector<WCHAR> file(kFileBuffer, 0);
  const std::u16string initial = core::ToWide(Narrow(m_openFileName.view()), PageCodePage());
  std::copy_n(initial.begin(), std::min<size_t>(initial.size(), kOpenFileNameLimit), file.begin());

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = ControlWindow();
  ofn.lpstrFilter = filter.list.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = kFileBuffer;
  ofn.lpstrDefExt = u"*";
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  if (m_multiSelect) ofn.Flags |= OFN_EXPLORER | OFN_ALLOWMULTISELECT;

  if (!m_directorySaved) {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    m_savedDirectory.assign(needed, u'\0');
    if (needed && GetCurrentDirectoryW(needed, m_savedDirectory.data()) == needed - 1) {
      m_savedDirectory.resize(needed - 1);
      m_directorySaved = true;
    }
  }
  const bool chosen = GetOpenFileNameW(&ofn) != FALSE;
  if (m_directorySaved) SetCurrentDirectoryW(m_savedDirectory.c_str());
  if (!chosen) return false;

  const std::u16string_view answer(file.data(), file.size());
  if (m_multiSelect) {
    // A choice too long for Value is no choice.
    std::optional<std::u16string> joined = JoinSelection(answer, kPathSeparator, PageCodePage());
    if (!joined) return false;
    result = std::move(*joined);
    return true;
  }
  result.assign(file.data());
  return true;
}

void CPaxelWInputFile::Choose() {
  std::u16string result;
  if (!RunDialog(result)) {
    m_selectState = 0;
    return;
  }
  core::Bstr value(result);
  put_Value(value.get());
  m_selectState = 1;
}

HRESULT CPaxelWInputFile::Open() {
  com::ComPtr<IFileControl> hold(this);
  Choose();
  return S_OK;
}

HRESULT CPaxelWInputFile::Focus() {
  if (HWND window = ControlWindow()) SetFocus(window);
  return S_OK;
}

// ---- Facts about the chosen file ---------------------------------------------------------------

HRESULT CPaxelWInputFile::Facts(std::u16string_view path, BSTR type, VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  core::Variant fact = FileInfoOf(path, BstrView(type));
  return VariantCopy(pVal, &fact);
}

HRESULT CPaxelWInputFile::get_FileInfo(BSTR type, VARIANT* pVal) { return Facts(m_value.view(), type, pVal); }

// Only the chosen file (or one joined in the choice) is told about: a page
// cannot learn of other files through the chooser.
HRESULT CPaxelWInputFile::FileInfo2(BSTR path, BSTR type, VARIANT* pVal) {
  if (BstrView(path).empty()) return Facts(m_value.view(), type, pVal);
  if (!IsChosenPath(BstrView(path), m_value.view())) return Facts({}, type, pVal);
  return Facts(BstrView(path), type, pVal);
}

// ---- Properties ----------------------------------------------------------------------------

HRESULT CPaxelWInputFile::put_Text(BSTR newVal) {
  Saved().Mark(dispid::kText);
  if (BstrView(newVal) == m_text.view()) return S_OK;
  m_text = core::Bstr(BstrView(newVal));
  if (!RequestEdit(dispid::kText)) return S_FALSE;
  if (m_button) {
    const std::u16string caption(m_text.view());
    SetWindowTextW(m_button, caption.c_str());
  }
  Changed(dispid::kText);
  return S_OK;
}

HRESULT CPaxelWInputFile::get_Value(BSTR* pVal) { return core::Answer(pVal, m_value); }
HRESULT CPaxelWInputFile::put_Value(BSTR newVal) {
  Saved().Mark(dispid::kValue);
  if (BstrView(newVal) == m_value.view()) return S_OK;
  m_value = core::Bstr(BstrView(newVal));
  if (!RequestEdit(dispid::kValue)) return S_FALSE;
  Changed(dispid::kValue);
  return S_OK;
}

HRESULT CPaxelWInputFile::put_FontSize(float newVal) {
  Saved().Mark(dispid::kFontSize);
  if (newVal == m_fontSize) return S_OK;
  m_fontSize = newVal;
  if (m_button && m_fontSize > 0.0f && !m_fontName.view().empty()) BuildControlFont(m_fontName.view(), m_fontSize);
  return S_OK;
}

HRESULT CPaxelWInputFile::put_FontName(BSTR newVal) {
  Saved().Mark(dispid::kFontName);
  if (BstrView(newVal) == m_fontName.view()) return S_OK;
  m_fontName = core::Bstr(BstrView(newVal));
  if (m_button && m_fontSize > 0.0f && !m_fontName.view().empty()) BuildControlFont(m_fontName.view(), m_fontSize);
  return S_OK;
}

HRESULT CPaxelWInputFile::put_Enable(VARIANT_BOOL newVal) {
  Saved().Mark(dispid::kEnable);
  const VARIANT_BOOL value = newVal ? VARIANT_TRUE : VARIANT_FALSE;
  if (value == m_enable) return S_OK;
  m_enable = value;
  if (ControlWindow()) {
    if (m_button) EnableWindow(m_button, m_enable != 0);
    Changed(dispid::kEnable);
  }
  return S_OK;
}

HRESULT CPaxelWInputFile::put_OpenFileName(BSTR newVal) {
  const std::u16string text(BstrView(newVal));
  if (common::TxtCheckSizeOver(text.c_str(), kOpenFileNameLimit, u"OpenFileName")) return S_OK;
  m_openFileName = core::Bstr(text);
  return S_OK;
}

HRESULT CPaxelWInputFile::SetFileFilterString(BSTR filter) {
  m_ownFilter.assign(BstrView(filter));
  return S_OK;
}

HRESULT CPaxelWInputFile::put_MultiSelect(VARIANT_BOOL newVal) {
  m_multiSelect = newVal ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CPaxelWInputFile::get_Version(BSTR* pVal) { return GetVersionText(pVal); }

HRESULT CPaxelWInputFile::Save(IPropertyBag* bag, BOOL, BOOL) {
  if (!bag) return E_POINTER;
  MarkedWriter write(bag, Saved());
  using namespace dispid;
  write(kText, u"Text", core::Variant(m_text.view()));
  write(kValue, u"Value", core::Variant(m_value.view()));
  core::Variant size;
  size.vt = VT_R4;
  size.fltVal = m_fontSize;
  write(kFontSize, u"FontSize", size);
  write(kFontName, u"FontName", core::Variant(m_fontName.view()));
  write(kEnable, u"Enable", core::Variant(m_enable != 0));
  return write.Result();
}

}  // namespace folio::filecontrol
