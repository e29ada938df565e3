// Font enumeration over the installed faces.
#include <algorithm>
#include <cstring>

#include "core/codepage.h"
#include "core/wtext.h"
#include "dc.h"
#include "font_names.h"
#include "gdi/text.h"
#include "text_engine.h"

using namespace folio::gdi;

namespace {

const char16_t* ScriptName(BYTE charset) {
  switch (charset) {
    case HANGUL_CHARSET: return u"Hangul";
    case SHIFTJIS_CHARSET: return u"Japanese";
    case GB2312_CHARSET: return u"CHINESE_GB2312";
    case CHINESEBIG5_CHARSET: return u"CHINESE_BIG5";
    default: return u"Western";
  }
}

template <size_t N>
void CopyName(WCHAR (&out)[N], std::u16string_view s) {
  size_t n = std::min(s.size(), N - 1);
  std::copy_n(s.begin(), n, out);
  out[n] = 0;
}

// Calls `visit` for each (face, character set) the request matches.
template <class Visit>
int Enumerate(const LOGFONTW& request, Visit visit) {
  int result = 1;
  for (const InstalledFace& face : InstalledFaces(request.lfFaceName)) {
    for (BYTE charset : face.charsets) {
      if (request.lfCharSet != DEFAULT_CHARSET && charset != request.lfCharSet) continue;
      ENUMLOGFONTEXW elf{};
      LOGFONTW& lf = elf.elfLogFont;
      lf.lfHeight = 16;
      lf.lfWeight = FW_NORMAL;
      lf.lfCharSet = charset;
      lf.lfOutPrecision = OUT_TT_PRECIS;
      lf.lfPitchAndFamily = BYTE((face.fixedPitch ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS));
      CopyName(lf.lfFaceName, face.face);
      CopyName(elf.elfFullName, face.face);
      CopyName(elf.elfStyle, u"Regular");
      CopyName(elf.elfScript, ScriptName(charset));
      NEWTEXTMETRICEXW ntm{};
      auto real = TextEngine::ForThread().Realize(lf, 1.0, 96);
      TEXTMETRICW& tm = ntm.ntmTm;
      tm.tmHeight = real->metrics.height;
      tm.tmAscent = real->metrics.ascent;
      tm.tmDescent = real->metrics.descent;
      tm.tmInternalLeading = real->metrics.internalLeading;
      tm.tmExternalLeading = real->metrics.externalLeading;
      tm.tmAveCharWidth = real->metrics.aveCharWidth;
      tm.tmMaxCharWidth = real->metrics.maxCharWidth;
      tm.tmWeight = FW_NORMAL;
      tm.tmCharSet = charset;
      tm.tmPitchAndFamily = BYTE((lf.lfPitchAndFamily & 0xF0) | TMPF_VECTOR | TMPF_TRUETYPE |
                                 (face.fixedPitch ? 0 : TMPF_FIXED_PITCH));
      ntm.ntmTm.ntmSizeEM = static_cast<UINT>(real->metrics.emPixels);
      ntm.ntmTm.ntmCellHeight = static_cast<UINT>(real->metrics.height);
      ntm.ntmTm.ntmAvgWidth = static_cast<UINT>(real->metrics.aveCharWidth);
      result = visit(elf, ntm);
      if (result == 0) return 0;
      if (!request.lfFaceName[0]) break;  // one entry per family
    }
  }
  return result;
}

}  // namespace

int EnumFontFamiliesExW(HDC dc, LPLOGFONTW font, FONTENUMPROCW proc, LPARAM param, DWORD) {
  if (!font || !proc || (dc && !GetDc(dc))) return 0;
  return Enumerate(*font, [&](const ENUMLOGFONTEXW& elf, const NEWTEXTMETRICEXW& ntm) {
    return proc(&elf.elfLogFont, &ntm.ntmTm, TRUETYPE_FONTTYPE, param);
  });
}

int EnumFontFamiliesExA(HDC dc, LPLOGFONTA font, FONTENUMPROCA proc, LPARAM param, DWORD) {
  if (!font || !proc || (dc && !GetDc(dc))) return 0;
  LOGFONTW request{};
  std::memcpy(&request, font, offsetof(LOGFONTA, lfFaceName));
  std::u16string face = folio::core::ToWide(std::string_view(font->lfFaceName, strnlen(font->lfFaceName, LF_FACESIZE)), CP_ACP);
  CopyName(request.lfFaceName, face);
  return Enumerate(request, [&](const ENUMLOGFONTEXW& elf, const NEWTEXTMETRICEXW& ntm) {
    ENUMLOGFONTEXA a{};
    std::memcpy(&a.elfLogFont, &elf.elfLogFont, offsetof(LOGFONTA, lfFaceName));
    auto narrow = [](std::u16string_view s, BYTE* out, size_t size) {
      std::string n = folio::core::ToNarrow(s, CP_ACP);
      size_t k = folio::core::CutToBytes(n, size - 1, folio::core::ResolveCodePage(CP_ACP));
      std::memcpy(out, n.data(), k);
      out[k] = 0;
    };
    narrow(elf.elfLogFont.lfFaceName, reinterpret_cast<BYTE*>(a.elfLogFont.lfFaceName), LF_FACESIZE);
    narrow(elf.elfFullName, a.elfFullName, LF_FULLFACESIZE);
    narrow(elf.elfStyle, a.elfStyle, LF_FACESIZE);
    narrow(elf.elfScript, a.elfScript, LF_FACESIZE);
    NEWTEXTMETRICEXA ntma{};
    std::memcpy(&ntma.ntmTm, &ntm.ntmTm, offsetof(TEXTMETRICW, tmFirstChar));
    ntma.ntmTm.tmFirstChar = 0x20;
    ntma.ntmTm.tmLastChar = 0xFF;
    ntma.ntmTm.tmDefaultChar = 0x1F;
    ntma.ntmTm.tmBreakChar = 0x20;
    ntma.ntmTm.tmPitchAndFamily = ntm.ntmTm.tmPitchAndFamily;
    ntma.ntmTm.tmCharSet = ntm.ntmTm.tmCharSet;
    ntma.ntmTm.ntmSizeEM = ntm.ntmTm.ntmSizeEM;
    ntma.ntmTm.ntmCellHeight = ntm.ntmTm.ntmCellHeight;
    ntma.ntmTm.ntmAvgWidth = ntm.ntmTm.ntmAvgWidth;
    return proc(&a.elfLogFont, &ntma.ntmTm, TRUETYPE_FONTTYPE, param);
  });
}
