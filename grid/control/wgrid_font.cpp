// The grid font: a named face at a size in points, else the page's ambient
// font, else the default face of the page's language; in the character set
// of the page's language when the face has it.
#include <algorithm>
#include <cmath>

#include "common/control_frame.h"
#include "common/message_catalog.h"
#include "common/size_check.h"
#include "gdi/dc.h"
#include "gdi/objects.h"
#include "gdi/ole_font.h"
#include "gdi/text.h"
#include "grid/grid_messages.h"
#include "wgrid.h"
#include "wgrid_util.h"
#include "win/paint.h"

namespace folio::grid {

namespace {

using common::ScreenPixelsPerInchY;
bool FaceExists(std::u16string_view face, BYTE charset) { return common::FontFaceExists(face, charset); }

LOGFONTW NamedFont(std::u16string_view face, LONG height, BYTE charset) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = charset;
  const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.begin(), n, lf.lfFaceName);
  return lf;
}

// The longest face name the grid takes.
constexpr int kFontNameLimit = 32;

}  // namespace

HFONT CPaxelWGrid::MakeGridFont() {
  const BYTE charset = static_cast<BYTE>(GetCatalogCharset(static_cast<int>(m_codePage)));
  if (!m_fontName.empty()) {
    LONG height = 0;
    if (m_fontSize != 0.0f)
      height = -static_cast<LONG>(static_cast<double>(m_fontSize) * ScreenPixelsPerInchY() / 72.0 + 0.5);
    const std::u16string_view face = m_fontName.view();
    LOGFONTW lf = NamedFont(face, height, FaceExists(face, charset) ? charset : BYTE(DEFAULT_CHARSET));
    return CreateFontIndirectW(&lf);
  }
  // The container's font, in the page's character set when its face has it.
  com::ComPtr<IDispatch> ambient;
  HFONT ambientFont = nullptr;
  if (SUCCEEDED(GetAmbientFont(ambient.put())) && ambient) {
    if (com::ComPtr<IFont> font = ambient.As<IFont>()) font->get_hFont(&ambientFont);
  }
  LOGFONTW lf{};
  if (ambientFont && GetObjectW(ambientFont, sizeof lf, &lf) == sizeof lf) {
    if (FaceExists(lf.lfFaceName, charset)) lf.lfCharSet = charset;
    return CreateFontIndirectW(&lf);
  }
  std::u16string face = common::LoadMessageTextW(GridMessageCatalog(), m_codePage, kTextDefaultFace);
  if (face.empty()) face = u"Arial";
  lf = NamedFont(face, 0, charset);
  return CreateFontIndirectW(&lf);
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

HRESULT CPaxelWGrid::get_FontName(BSTR* pVal) { return Out(pVal, m_fontName); }

// A name over 32 characters is refused with a message box; the name kept
// stays.
HRESULT CPaxelWGrid::put_FontName(BSTR newVal) {
  const std::u16string_view name = View(newVal);
  if (name == m_fontName.view()) return S_OK;
  if (common::TxtCheckSizeOver(std::u16string(name).c_str(), kFontNameLimit, u"FontName")) return S_OK;
  m_fontName = core::Bstr(name);
  RemakeGridFont();
  return S_OK;
}

HRESULT CPaxelWGrid::get_FontSize(float* pVal) { return Out(pVal, m_fontSize); }
HRESULT CPaxelWGrid::put_FontSize(float newVal) {
  m_fontSize = newVal;
  RemakeGridFont();
  return S_OK;
}

HRESULT CPaxelWGrid::get_Language(LONG* pVal) { return Out(pVal, m_language); }
HRESULT CPaxelWGrid::put_Language(LONG newVal) {
  m_language = newVal;
  SetImeMode();
  return S_OK;
}

}  // namespace folio::grid
