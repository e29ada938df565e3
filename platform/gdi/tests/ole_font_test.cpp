// The COM face of fonts: OleCreateFontIndirect, the font handle made from
// the description, IFontDisp by DISPID, Clone and IsEqual.
#include <gtest/gtest.h>

#include "com/dispatch.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "gdi/objects.h"
#include "gdi/ole_font.h"

using folio::com::ComPtr;
using folio::gdi::CountLiveObjects;

namespace {

ComPtr<IFont> Font(const char16_t* face, LONGLONG points, SHORT weight, SHORT charset) {
  FONTDESC desc{sizeof(FONTDESC), const_cast<LPOLESTR>(face), {}, weight, charset, FALSE, FALSE, FALSE};
  desc.cySize.int64 = points * 10000;
  ComPtr<IFont> font;
  EXPECT_EQ(OleCreateFontIndirect(&desc, IFont::iid, font.put_void()), S_OK);
  return font;
}

LOGFONTW LogFontOf(IFont* font) {
  HFONT handle = nullptr;
  EXPECT_EQ(font->get_hFont(&handle), S_OK);
  LOGFONTW lf{};
  EXPECT_EQ(GetObjectW(handle, sizeof lf, &lf), static_cast<int>(sizeof lf));
  return lf;
}

TEST(OleFont, TheHandleFollowsTheDescription) {
  const auto before = CountLiveObjects();
  {
    auto font = Font(u"Gulim", 9, FW_NORMAL, 129);
    LOGFONTW lf = LogFontOf(font.get());
    EXPECT_EQ(lf.lfHeight, -12);  // 9 points at 96 dpi
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfCharSet, 129);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"Gulim");
    // The same handle until the description changes.
    HFONT first = nullptr, again = nullptr;
    font->get_hFont(&first);
    font->get_hFont(&again);
    EXPECT_EQ(first, again);
    CY size{};
    size.int64 = 12 * 10000;
    EXPECT_EQ(font->put_Size(size), S_OK);
    EXPECT_EQ(font->put_Bold(TRUE), S_OK);
    lf = LogFontOf(font.get());
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(CountLiveObjects().objects, before.objects + 1);
  }
  EXPECT_EQ(CountLiveObjects(), before);
}

TEST(OleFont, ScriptsReadTheFontByDispid) {
  auto font = Font(u"Tahoma", 9, FW_NORMAL, 0);
  ComPtr<IDispatch> disp = font.As<IFontDisp>();
  ASSERT_TRUE(disp);
  folio::core::Variant name, size, bold;
  EXPECT_EQ(folio::com::GetProperty(disp.get(), DISPID_FONT_NAME, &name), S_OK);
  EXPECT_EQ(folio::core::VariantToText(name), u"Tahoma");
  EXPECT_EQ(folio::com::GetProperty(disp.get(), DISPID_FONT_SIZE, &size), S_OK);
  EXPECT_EQ(size.vt, VT_CY);
  EXPECT_EQ(size.cyVal.int64, 90000);
  EXPECT_EQ(folio::com::PutProperty(disp.get(), DISPID_FONT_BOLD, folio::core::Variant(true)), S_OK);
  EXPECT_EQ(folio::com::GetProperty(disp.get(), DISPID_FONT_BOLD, &bold), S_OK);
  EXPECT_EQ(bold.boolVal, VARIANT_TRUE);
  // A name that is no text is refused.
  EXPECT_EQ(font->put_Name(nullptr), CTL_E_INVALIDPROPERTYVALUE);
}

TEST(OleFont, ACloneIsEqualUntilOneChanges) {
  auto font = Font(u"Arial", 10, FW_NORMAL, 0);
  ComPtr<IFont> clone;
  ASSERT_EQ(font->Clone(clone.put()), S_OK);
  EXPECT_EQ(font->IsEqual(clone.get()), S_OK);
  clone->put_Italic(TRUE);
  EXPECT_EQ(font->IsEqual(clone.get()), S_FALSE);
  EXPECT_EQ(font->IsEqual(nullptr), E_POINTER);
}

}  // namespace
