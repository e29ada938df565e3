#include "ambient_font.h"

#include "gdi/ole_font.h"

namespace folio::host {

folio::com::ComPtr<IDispatch> MakeAmbientFont(UINT codePage) {
  // HANGEUL_CHARSET 129, SHIFTJIS_CHARSET 128, ANSI_CHARSET 0.
  const char16_t* face = u"Tahoma";
  SHORT charset = 0;
  switch (codePage) {
    case 949:
      face = u"\uAD74\uB9BC";  // Gulim
      charset = 129;
      break;
    case 932:
      face = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";  // MS PGothic
      charset = 128;
      break;
  }
  FONTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  desc.lpstrName = const_cast<LPOLESTR>(face);
  desc.cySize.int64 = 9 * 10000;
  desc.sWeight = 400;
  desc.sCharset = charset;
  folio::com::ComPtr<IDispatch> font;
  OleCreateFontIndirect(&desc, IFontDisp::iid, font.put_void());
  return font;
}

}  // namespace folio::host
