// A page window with trees made in place on it, bound to real data sets of
// the page: rows of T (text), L (level), Y (type) and F (a flag).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "placed_controls.h"
#include "test_site.h"
#include "wtree.h"

namespace folio::tree::testing {

using com::ComPtr;
using com::testing::EventLog;
using common::testing::Long;
using common::testing::Str;
using common::testing::U8;
using core::Bstr;
using core::Variant;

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

class TreeTest : public common::testing::PlacedControlsTest<CPaxelWTree, ITree> {
 protected:
  TreeTest() : PlacedControlsTest(u"FolioTreeTestPage", {600, 800}) {}

  // A tree sited on the page (no window yet), its properties given.
  ComPtr<CPaxelWTree> Place(Props props = {}, ULONG codePage = 949, bool userMode = true) {
    return PlaceControl(props, com::testing::CodePage(codePage), userMode);
  }
  // The tree's window made at `place` on the page.
  void Show(CPaxelWTree* tree, RECT place = {0, 0, 300, 400}) {
    ActivateInPlace(tree, place);
    ASSERT_TRUE(IsWindow(tree->TreeWindow()));
  }
  // A bound tree shown over the data set "ds".
  ComPtr<CPaxelWTree> Shown(Props props = {}) {
    auto tree = Place({{u"DataID", Str(u"ds")}, {u"TextColumn", Str(u"T")}, {u"LevelColumn", Str(u"L")},
                       {u"TypeColumn", Str(u"Y")}});
    for (auto& [name, value] : props) EXPECT_EQ(Put(tree.get(), name, value), S_OK) << U8(name);
    Show(tree.get());
    return tree;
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
};

// The tree's events heard by a script "tree".
struct TreeEvents : com::testing::ConnectedRecorder {
  TreeEvents(CPaxelWTree* tree, EventLog* log)
      : ConnectedRecorder(tree, TreeEventsTable(), DIID__ITreeEvents, "tree", log) {}
};

}  // namespace folio::tree::testing
