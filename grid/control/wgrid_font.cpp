// The font properties' get and put, and the grid font made anew (the rule
// that makes it is grid/view's GridAppearance).
#include <optional>

#include "common/size_check.h"
#include "gdi/objects.h"
#include "gdi/ole_font.h"
#include "gdi/text.h"
#include "wgrid.h"
#include "wgrid_util.h"
#include "win/paint.h"
#include "win/send.h"

namespace folio::grid {

namespace {

// The longest face name the grid takes.
constexpr int kFontNameLimit = 32;

}  // namespace

HFONT CPaxelWGrid::MakeGridFont() {
  return m_appearance.MakeFont(m_codePage, [this]() -> std::optional<LOGFONTW> {
    com::ComPtr<IDispatch> ambient;
    HFONT ambientFont = nullptr;
    if (SUCCEEDED(GetAmbientFont(ambient.put())) && ambient) {
      if (com::ComPtr<IFont> font = ambient.As<IFont>()) font->get_hFont(&ambientFont);
    }
    LOGFONTW lf{};
    if (!ambientFont || GetObjectW(ambientFont, sizeof lf, &lf) != sizeof lf) return std::nullopt;
    return lf;
  });
}

// Neither ends an open edit nor repaints: the next paint uses the font.
void CPaxelWGrid::RemakeGridFont() {
  HWND hwnd = ControlWindow();
  if (!hwnd) return;
  HFONT font = MakeGridFont();
  if (!font) return;
  HFONT old = m_font;
  m_font = font;
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), 0);
  if (HWND edit = EditorWindow()) SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
  if (old) DeleteObject(old);
}

HRESULT CPaxelWGrid::get_FontName(BSTR* pVal) { return Answer(pVal, m_appearance.fontName); }

// A name over 32 characters is refused with a message box; the name kept
// stays.
HRESULT CPaxelWGrid::put_FontName(BSTR newVal) {
  const std::u16string_view name = BstrView(newVal);
  if (name == m_appearance.fontName.view()) return S_OK;
  if (common::TxtCheckSizeOver(std::u16string(name).c_str(), kFontNameLimit, u"FontName")) return S_OK;
  m_appearance.fontName = core::Bstr(name);
  RemakeGridFont();
  return S_OK;
}

HRESULT CPaxelWGrid::get_FontSize(float* pVal) { return Answer(pVal, m_appearance.fontSize); }
HRESULT CPaxelWGrid::put_FontSize(float newVal) {
  m_appearance.fontSize = newVal;
  RemakeGridFont();
  return S_OK;
}

HRESULT CPaxelWGrid::put_Language(LONG newVal) {
  m_language = newVal;
  SetImeMode();
  return S_OK;
}

}  // namespace folio::grid
