// A page without the page host, for driving QvGrid in-process: the grid made
// in this program, sited by a client site that answers the ambient code
// page, user mode and font; properties read and written by name through
// IDispatch as a script does; a property bag that records what is saved.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "com/com.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/ole_font.h"
#include "test_site.h"
#include "grid_site.h"
#include "test_support.h"
#include "wgrid.h"

namespace folio::grid::testing {

using com::ComPtr;
using core::Bstr;
using core::Variant;

inline std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

inline Variant CodePage(ULONG cp) {
  Variant v;
  v.vt = VT_UI4;
  v.ulVal = cp;
  return v;
}

using com::testing::InvokeOnly;

// A font as a page gives it.
inline ComPtr<IDispatch> MakeFont(const char16_t* face, int points, SHORT charset) {
  FONTDESC desc{};
  desc.cbSizeofstruct = sizeof desc;
  desc.lpstrName = const_cast<LPOLESTR>(face);
  desc.cySize.int64 = points * 10000LL;
  desc.sWeight = 400;
  desc.sCharset = charset;
  ComPtr<IDispatch> font;
  EXPECT_EQ(OleCreateFontIndirect(&desc, IFontDisp::iid, font.put_void()), S_OK);
  return font;
}

using com::testing::RecordingBag;

class GridTest : public ::testing::Test {
 protected:
  // A grid sited on the page, of the code page.
  ComPtr<CPaxelWGrid> Place(ULONG codePage = 949, ComPtr<IDispatch> font = nullptr, bool userMode = true) {
    auto grid = com::Make<CPaxelWGrid>();
    auto site = com::Make<Site>(CodePage(codePage), userMode, std::move(font), page.get());
    EXPECT_EQ(grid->SetClientSite(site.get()), S_OK);
    m_placed.push_back(grid);
    m_sites.push_back(site);
    return grid;
  }
  void TearDown() override {
    // Controls and their page hold each other; the page lets go first.
    for (auto& site : m_sites) site->Leave();
    page->Clear();
    for (auto& grid : m_placed) grid->SetClientSite(nullptr);
    m_placed.clear();
    m_sites.clear();
    com::PumpMessages();
  }

  static DISPID Id(IDispatch* d, std::u16string_view name) {
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(com::GetDispId(d, name, &id), S_OK) << U8(name);
    return id;
  }
  // A property read and written by name, as a script does.
  static Variant Get(IGrid* grid, std::u16string_view name) {
    Variant value;
    EXPECT_EQ(com::GetProperty(grid, Id(grid, name), &value), S_OK) << U8(name);
    return value;
  }
  static Variant Get(IGrid* grid, std::u16string_view name, std::initializer_list<Variant> index) {
    Variant value;
    com::DispArgs args(index);
    EXPECT_EQ(com::GetProperty(grid, Id(grid, name), &value, &args), S_OK) << U8(name);
    return value;
  }
  static HRESULT Put(IGrid* grid, std::u16string_view name, const Variant& value) {
    return com::PutProperty(grid, Id(grid, name), value);
  }
  static HRESULT Put(IGrid* grid, std::u16string_view name, std::initializer_list<Variant> index,
                     const Variant& value) {
    com::DispArgs args(index);
    return com::PutProperty(grid, Id(grid, name), value, &args);
  }
  static std::string Text(const Variant& v) { return U8(core::VariantToText(v)); }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  ComPtr<Page> page = com::Make<Page>();
  std::vector<ComPtr<CPaxelWGrid>> m_placed;
  std::vector<ComPtr<Site>> m_sites;
};

// VARIANT_BOOL and other small values as a script hands them over.
inline Variant Bool(SHORT raw) { return com::testing::RawFlag(raw); }
inline Variant Long(LONG value) { return Variant(value); }
inline Variant Str(std::u16string_view text) { return Variant(text); }

}  // namespace folio::grid::testing
