// A page window with trees made in place on it, bound to real data sets of
// the page: rows of T (text), L (level), Y (type) and F (a flag).
#pragma once

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "com/com.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "test_page.h"
#include "test_site.h"
#include "test_support.h"
#include "win/win.h"
#include "wtree.h"

namespace folio::tree::testing {

using com::ComPtr;
using com::testing::EventLog;
using core::Bstr;
using core::Variant;

inline std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }
inline Variant Str(std::u16string_view text) { return Variant(text); }
inline Variant Long(LONG value) { return Variant(value); }
inline Variant Bool(SHORT raw) {
  Variant v;
  v.vt = VT_BOOL;
  v.boolVal = raw;
  return v;
}
inline Variant Short(SHORT value) {
  Variant v;
  v.vt = VT_I2;
  v.iVal = value;
  return v;
}

inline LRESULT CALLBACK TreePageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

inline std::string DataSetLibrary() {
  char resolved[PATH_MAX];
  return ::realpath(QVDATASET_LIBRARY, resolved) ? resolved : QVDATASET_LIBRARY;
}

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(com::RegisterServerLibrary(DataSetLibrary()), S_OK);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = TreePageProc;
    wc.lpszClassName = u"FolioTreeTestPage";
    RegisterClassExW(&wc);
    m_page = CreateWindowExW(0, u"FolioTreeTestPage", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 800, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_TRUE(m_page);
  }
  void TearDown() override {
    for (auto& site : m_sites) site->Leave();
    page->Clear();
    for (auto& tree : m_trees) {
      tree->Close(OLECLOSE_NOSAVE);
      tree->SetClientSite(nullptr);
    }
    m_trees.clear();
    m_sites.clear();
    for (auto& ds : m_dataSets) ds.As<IOleObject>()->SetClientSite(nullptr);
    m_dataSets.clear();
    com::PumpMessages();
    DestroyWindow(m_page);
    UnregisterClassW(u"FolioTreeTestPage", nullptr);
    EXPECT_EQ(com::UnregisterServerLibrary(DataSetLibrary()), S_OK);
  }

  // A tree sited on the page (no window yet), its properties given.
  ComPtr<CPaxelWTree> Place(std::initializer_list<std::pair<const char16_t*, Variant>> props = {}, ULONG codePage = 949,
                            bool userMode = true) {
    auto tree = com::Make<CPaxelWTree>();
    auto site = com::Make<com::testing::PlaceSite>(com::testing::CodePage(codePage), userMode, nullptr, page.get());
    site->Colors(0xFFFFFF, 0x000000);
    EXPECT_EQ(tree->SetClientSite(site.get()), S_OK);
    m_trees.push_back(tree);
    m_sites.push_back(site);
    for (auto& [name, value] : props) EXPECT_EQ(Put(tree.get(), name, value), S_OK) << U8(name);
    return tree;
  }
  // The tree's window made at `place` on the page.
  void Show(CPaxelWTree* tree, RECT place = {0, 0, 300, 400}) {
    m_sites.back()->Place(m_page, place);
    EXPECT_EQ(tree->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, static_cast<IOleClientSite*>(m_sites.back().get()), 0,
                           m_page, &place),
              S_OK);
    ASSERT_TRUE(IsWindow(tree->TreeWindow()));
  }
  // A bound tree shown over the data set "ds".
  ComPtr<CPaxelWTree> Shown(std::initializer_list<std::pair<const char16_t*, Variant>> props = {}) {
    auto tree = Place({{u"DataID", Str(u"ds")}, {u"TextColumn", Str(u"T")}, {u"LevelColumn", Str(u"L")},
                       {u"TypeColumn", Str(u"Y")}});
    for (auto& [name, value] : props) EXPECT_EQ(Put(tree.get(), name, value), S_OK) << U8(name);
    Show(tree.get());
    return tree;
  }

  // A data set of the page under `id` with its columns and CSV rows.
  ComPtr<IDataSet> PageDataSet(const std::u16string& id, const std::u16string& header, const std::u16string& rows) {
    ComPtr<IDataSet> ds;
    EXPECT_EQ(com::CreateInstance(CLSID_QvDataSet, &ds), S_OK);
    page->Add(id, ds.get());
    m_dataSets.push_back(ds);
    EXPECT_EQ(ds->SetDataHeader(Bstr(header).get()), S_OK);
    if (!rows.empty()) EXPECT_EQ(ds->ImportData(Bstr(rows).get()), S_OK);
    return ds;
  }
  // "ds": one row per level, texts "n1", "n2", ..., types `types` (1 when
  // not given), flags "t".
  ComPtr<IDataSet> Levels(std::vector<int> levels, std::vector<int> types = {}) {
    std::u16string rows;
    for (size_t i = 0; i < levels.size(); ++i) {
      int type = i < types.size() ? types[i] : 1;
      rows += u"\"n" + core::Utf8ToUtf16(std::to_string(i + 1)) + u"\"," + core::Utf8ToUtf16(std::to_string(levels[i])) +
              u"," + core::Utf8ToUtf16(std::to_string(type)) + u",\"t\"\r\n";
    }
    return PageDataSet(u"ds", u"T:str(20),L:int,Y:int,F:str(1)", rows);
  }

  static DISPID Id(IDispatch* d, std::u16string_view name) {
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(com::GetDispId(d, name, &id), S_OK) << U8(name);
    return id;
  }
  static Variant Get(ITree* tree, std::u16string_view name) {
    Variant value;
    EXPECT_EQ(com::GetProperty(tree, Id(tree, name), &value), S_OK) << U8(name);
    return value;
  }
  static HRESULT Put(ITree* tree, std::u16string_view name, const Variant& value) {
    return com::PutProperty(tree, Id(tree, name), value);
  }
  static std::string Text(const Variant& v) { return U8(core::VariantToText(v)); }

  // The tree's shape: each node as its text, children in brackets.
  static std::string Shape(CPaxelWTree* tree, HTREEITEM parent = TVI_ROOT) {
    HWND w = tree->TreeWindow();
    std::string out;
    auto node = reinterpret_cast<HTREEITEM>(SendMessageW(w, TVM_GETNEXTITEM, TVGN_CHILD,
                                                         reinterpret_cast<LPARAM>(parent == TVI_ROOT ? nullptr : parent)));
    for (; node; node = reinterpret_cast<HTREEITEM>(SendMessageW(w, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(node)))) {
      if (!out.empty()) out += ' ';
      out += NodeText(w, node);
      std::string inner = Shape(tree, node);
      if (!inner.empty()) out += "(" + inner + ")";
    }
    return out;
  }
  static std::string NodeText(HWND w, HTREEITEM node) {
    char16_t buffer[64] = {};
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = buffer;
    item.cchTextMax = 64;
    SendMessageW(w, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return U8(buffer);
  }
  static int ImageOf(HWND w, HTREEITEM node) {
    TVITEMW item{};
    item.mask = TVIF_IMAGE;
    item.hItem = node;
    SendMessageW(w, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
  }
  static HTREEITEM Selected(CPaxelWTree* tree) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree->TreeWindow(), TVM_GETNEXTITEM, TVGN_CARET, 0));
  }
  static LONG Position(IDataSet* ds) {
    LONG row = 0;
    ds->get_RowPosition(&row);
    return row;
  }
  // A screen point inside a node's label.
  static POINT OnLabel(CPaxelWTree* tree, LONG row) {
    HTREEITEM node = tree->NodeOfRow(row);
    RECT rect{};
    std::memcpy(&rect, &node, sizeof node);
    EXPECT_TRUE(SendMessageW(tree->TreeWindow(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)));
    POINT at{rect.left + 3, (rect.top + rect.bottom) / 2};
    ClientToScreen(tree->TreeWindow(), &at);
    return at;
  }
  static void Settle() { com::PumpMessages(); }

  com::testing::TempHome m_home;
  com::testing::StaThread m_sta;
  ComPtr<com::testing::Page> page = com::Make<com::testing::Page>();
  std::vector<ComPtr<CPaxelWTree>> m_trees;
  std::vector<ComPtr<com::testing::PlaceSite>> m_sites;
  std::vector<ComPtr<IDataSet>> m_dataSets;
  HWND m_page = nullptr;
  EventLog log;
};

// The tree's events heard by a script "tree".
struct TreeEvents : com::testing::ConnectedRecorder {
  TreeEvents(CPaxelWTree* tree, EventLog* log)
      : ConnectedRecorder(tree, TreeEventsTable(), DIID__ITreeEvents, "tree", log) {}
};

}  // namespace folio::tree::testing
