// The built-in mapping table: it parses, carries every class identifier,
// its description elements in order, and the PARAM lists of the controls.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/dataset_interfaces.h"
#include "core/guid.h"
#include "core/wtext.h"
#include "dochost/store/win_util.h"
#include "map_table_test.h"
#include "win/module.h"

using namespace folio::dochost;
using folio::dochost::testing::ParsedTable;
using folio::dochost::testing::ParseTable;

namespace {

std::string BuiltinTable() {
  std::ifstream in(DOCHOST_BUILTIN_TABLE, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The entries of a block's list, sorted.
std::vector<std::u16string> ListOf(CPTree& tree, const std::u16string& path) {
  std::vector<std::u16string> names;
  PageFolder* block = tree.ResolvePath(path.c_str(), nullptr);
  if (!block) return names;
  for (PageBucket* b = block->firstUsed; b; b = b->nextUsed) {
    std::vector<const PageHashNode*> nodes{b->tree->Root()};
    while (!nodes.empty()) {
      const PageHashNode* n = nodes.back();
      nodes.pop_back();
      if (!n) continue;
      for (const PageEntry* e = n->first; e; e = e->next)
        if (e->kind == MAP_LIST_ENTRY) names.push_back(e->name);
      nodes.push_back(n->less);
      nodes.push_back(n->greater);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::u16string> Sorted(std::vector<std::u16string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

struct BuiltinTableTest : ::testing::Test {
  void SetUp() override {
    ParseTable(BuiltinTable(), table);
    ASSERT_FALSE(table.failed) << folio::core::Utf16ToUtf8(table.message) << " at line " << table.line << ", column "
                               << table.column;
  }
  ParsedTable table;
};

}  // namespace

TEST_F(BuiltinTableTest, EveryClassIdentifierIsAVariable) {
  const struct {
    const char16_t* name;
    const char16_t* value;
  } variables[] = {
      {u"cls_bind", u"4A35BB2C-B831-4199-A486-FEA332D085D9"},
      {u"cls_u_bind", u"2F98EA90-EAE1-4ab5-AE89-DA073D824589"},
      {u"cls_dataset", u"2506B38B-0FF7-4249-BA3E-8BC1DC399FBB"},
      {u"cls_u_dataset", u"AF989B7C-8AC3-40bc-B749-EB335BDFD190"},
      {u"cls_imageset", u"2B0B1D8B-CAAA-4E06-BD9A-A09A916BD67A"},
      {u"cls_u_imageset", u"9F0AA341-1D10-4b18-B70B-6AA49CE7F5D6"},
      {u"cls_logicaltr", u"78E24950-4295-43D8-9B1A-1F41CD7130E5"},
      {u"cls_u_logicaltr", u"223216F6-B9FE-406d-9ED6-143FCE3A07B8"},
      {u"cls_chart", u"2A99B1B3-E263-4A00-A167-C1B967716DE2"},
      {u"cls_u_chart", u"4F57AF1B-5470-47ee-A5AA-D1EA4B3C42A6"},
      {u"cls_combo", u"D8BCC087-4710-427D-B2E4-A4B93B6EA197"},
      {u"cls_u_combo", u"BB4533A0-85E0-4657-9BF2-E8E7B100D47E"},
      {u"cls_filecontrol", u"C722848E-C7EE-4DC6-947E-C2CD49BBA9DE"},
      {u"cls_u_filecontrol", u"5C32688E-CEBE-419d-9C63-0704A2331EEC"},
      {u"cls_grid", u"EA8B6EE6-3DD8-4534-B4BB-27148CF0042B"},
      {u"cls_u_grid", u"71E7ACA0-EF63-4055-9894-229B056E9C31"},
      {u"cls_maskedit", u"4AEAFD66-8D65-41AC-B1D1-57E7FF2A734F"},
      {u"cls_u_maskedit", u"D7779973-9954-464e-9708-DA774CA50E13"},
      {u"cls_menu", u"216FC5D2-962D-4DD6-A000-02754CF91231"},
      {u"cls_u_menu", u"31538FAB-8051-4cfa-ACA4-B2668718B6F8"},
      {u"cls_mgrid", u"8B6E903C-6297-44FB-B6C5-4F9D7FCA2A08"},
      {u"cls_u_mgrid", u"B1405FE9-DEF8-4679-A3BC-C05F1330CDDD"},
      {u"cls_radio", u"B22DC058-80A2-438F-A64D-08B3B04AD7E0"},
      {u"cls_u_radio", u"F73C0958-D8FE-43a5-9BB0-0F651C5A2BCC"},
      {u"cls_report", u"CC26E2A9-760B-4ea6-8DDF-DB423FD24089"},
      {u"cls_u_report", u"9683681E-FAD6-45f1-86B3-FD60C7101BC9"},
      {u"cls_tab", u"6BA6E0F6-E3A1-45ED-9E03-CBFC682EC63C"},
      {u"cls_u_tab", u"90CAA259-71ED-42cb-BEB8-95281CCF9E58"},
      {u"cls_textarea", u"2F5DF8D9-F63C-460E-B5CB-399E816B0274"},
      {u"cls_u_textarea", u"1455BE02-C41B-4115-B21C-32380507DC8F"},
      {u"cls_tree", u"6DD1CE9F-1722-46F0-AF93-B2BC58383CD2"},
      {u"cls_u_tree", u"C1781C5C-0C32-40f2-8927-46FE4BCB5B87"},
      {u"cls_security", u"F6B868A9-C845-476E-85DD-B91544EFD544"},
      {u"cls_u_security", u"435AF13B-56F6-422E-944B-74ECC15D2372"},
      {u"cls_vorlachart", u"6D566CE5-853F-451E-BDCA-F2FC49FFA429"},
      {u"cls_u_vorlachart", u"6EEA2C54-4492-44fd-AF4B-4D67ECD2B266"},
      {u"scroll_yes", u"yes"},
      {u"scroll_no", u"no"},
      {u"scroll_auto", u"auto"},
  };
  for (const auto& v : variables) {
    LPCWSTR value = TableText(table.tree(), kVariablePath, v.name);
    ASSERT_NE(value, nullptr) << folio::core::Utf16ToUtf8(v.name);
    EXPECT_EQ(std::u16string(value), v.value) << folio::core::Utf16ToUtf8(v.name);
  }
  EXPECT_EQ(table.tree().CountEntries(table.tree().ResolvePath(kVariablePath, nullptr)),
            static_cast<int>(std::size(variables)));
  // The data set's class is the one the data set registers.
  EXPECT_EQ(u"{" + std::u16string(TableText(table.tree(), kVariablePath, u"cls_dataset")) + u"}",
            folio::core::GuidToWString(CLSID_QvDataSet));
  for (const char16_t* name : {kFolioPrefix, kFolioSuffix, kArfLapPrefix, kArfLapSuffix, kStyleAttrName, kStyleElement,
                               kUnicodePage})
    EXPECT_NE(TableText(table.tree(), kDefinePath, name), nullptr) << folio::core::Utf16ToUtf8(name);
}

TEST_F(BuiltinTableTest, TheDescriptionHasItsElementsInOrder) {
  // In the order the text writes them (the model keeps no order of its own).
  const std::string text = BuiltinTable();
  const size_t description = text.find("\ndescription = (");
  ASSERT_NE(description, std::string::npos);
  const char* order[] = {"import", "style", "model", "components", "frame", "_childframeset", "frameset", "script",
                         "module-scripts", "events", "module"};
  size_t at = description;
  for (const char* name : order) {
    const size_t found = text.find(std::string("\n  ") + name + " = (", at);
    ASSERT_NE(found, std::string::npos) << name;
    at = found + 1;
    EXPECT_NE(table.tree().ResolvePath((u"/FOLIOS/DESCRIPTION/" + folio::core::Widen(name)).c_str(), nullptr),
              nullptr)
        << name;
  }
  EXPECT_EQ(table.tree().CountEntries(table.tree().ResolvePath(kDescriptionPath, nullptr)),
            static_cast<int>(std::size(order)));
  for (const char* name : {"qvsecurity", "qvbinder", "qvdataset", "qvimageset", "qvlocaldb", "qvlogicaltr",
                           "dslinker", "custom", "rtfconnect", "rtfparser", "module"})
    EXPECT_NE(table.tree().ResolvePath((u"/FOLIOS/DESCRIPTION/model/" + folio::core::Widen(name)).c_str(), nullptr),
              nullptr)
        << name;
  for (const char* name : {"rivoroz", "qvvorlachart", "qvcombo", "qvfilecontrol", "qvgrid", "qvmaskedit", "qvmenu",
                           "qvmgrid", "qvradio", "qvreport", "qvtab", "qvtextarea", "qvtree", "rtfchart",
                           "rtfminichart", "rtfticker", "button", "checkbox", "image", "label", "listbox", "textbox",
                           "panel", "module"})
    EXPECT_NE(
        table.tree().ResolvePath((u"/FOLIOS/DESCRIPTION/components/" + folio::core::Widen(name)).c_str(), nullptr),
        nullptr)
        << name;
}

TEST_F(BuiltinTableTest, TheDataSetAndGridParamListsAreThePartsLists) {
  EXPECT_EQ(ListOf(table.tree(), u"/FOLIOS/DESCRIPTION/model/qvdataset/desc0"),
            Sorted({u"dataid", u"cacheload", u"groupexpr", u"logical", u"protocol", u"readonly", u"sortexpr",
                    u"sortexpr2", u"subsumexpr", u"syncload", u"timeout", u"usechangeinfo", u"usefilter",
                    u"useupdate", u"viewdeletedrow", u"runtimecheck", u"sizeovercheck", u"senduuidkey"}));
  const std::vector<std::u16string> grid = ListOf(table.tree(), u"/FOLIOS/DESCRIPTION/components/qvgrid/desc4");
  EXPECT_EQ(grid.size(), 87u);  // the Part counts 89 but lists these 87
  for (const char16_t* name : {u"dataid", u"addselectrows", u"edgellinecolor", u"ruvirozaoption", u"summaryheight",
                               u"combocellclick", u"decrealdata", u"usenpkcrypt", u"tooltip"})
    EXPECT_TRUE(std::binary_search(grid.begin(), grid.end(), name)) << folio::core::Utf16ToUtf8(name);
  // The grid's style desc takes every style entry except id, class and these names.
  std::vector<std::u16string> inverted = ListOf(table.tree(), u"/FOLIOS/DESCRIPTION/components/qvgrid/desc0");
  EXPECT_EQ(inverted.size(), grid.size() + 2);
  BlockRule* style = BlockOf(table.tree(), table.tree().ResolvePath(u"/FOLIOS/DESCRIPTION/components/qvgrid/desc0", nullptr));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->type, BLOCK_STYLE);
  EXPECT_TRUE(style->invertList);
  EXPECT_EQ(std::u16string(style->target), u"./!style");

  // qvdataset as the Part gives it in full.
  ElementRule* dataset = ElementOf(table.tree(), table.tree().ResolvePath(u"/FOLIOS/DESCRIPTION/model/qvdataset", nullptr));
  ASSERT_NE(dataset, nullptr);
  EXPECT_TRUE(dataset->arfLap);
  BlockRule* start = BlockOf(table.tree(), dataset->start);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(std::u16string(start->space), u" ");
  EXPECT_EQ(start->quoteOpen, u'"');
  std::vector<std::u16string> items;
  for (TextItem* t = start->texts; t; t = t->next)
    items.push_back(std::u16string(t->left) + (t->separator ? std::u16string(1, t->separator) + t->right : u""));
  EXPECT_EQ(items, (std::vector<std::u16string>{u"<object classid=\"CLSID:",
                                                u"@/Decode[$componentset=='unicode', $cls_u_dataset, $cls_dataset]",
                                                u"\" ", u"$*name=$*value", u">"}));
  for (const char16_t* child : {u"property", u"ref", u"contents/head/columntype", u"contents/data/row/column"})
    EXPECT_NE(table.tree().ResolvePath((u"/FOLIOS/DESCRIPTION/model/qvdataset/" + std::u16string(child)).c_str(),
                                       nullptr),
              nullptr);
}

TEST(BuiltinTableResource, TheLibraryCarriesTheTableAsResource206) {
  void* library = dlopen(QUILLON_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  DWORD size = 0;
  auto bytes = XWinUtil().LoadResourceBytes(GetModuleHandleW(u"libQuillon.so"), 206, &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.get()), size), BuiltinTable());
  dlclose(library);
}
