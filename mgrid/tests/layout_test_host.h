// A grid stand-in for the layout readers: expressions compiled over a small
// fake host, pictures made on request and logged, data sets by element id,
// and the row-tree settings.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "expr_test_host.h"
#include "fake_dataset.h"
#include "gdi/objects.h"
#include "mgrid/layout/layout_reader.h"
#include "mgrid/layout/picture_cache.h"

namespace folio::mgrid::testing {

class LayoutTestHost : public CLayoutHost {
 public:
  LayoutTestHost() {
    for (int i = 0; i < 4; ++i) gridPictures[i] = CreateBitmap(1, 1, 1, 32, nullptr);
  }
  ~LayoutTestHost() override {
    for (HBITMAP picture : gridPictures) DeleteObject(picture);
  }

  UINT codePage = 0;
  ExprFixture expressions;
  std::vector<std::unique_ptr<XExprModule>> modules;
  std::vector<std::u16string> compiled;  // texts given to CompileExpression
  int compileFailures = 0;
  std::vector<std::u16string> downloads;
  CPictureCacheList pictures;
  std::map<std::u16string, com::ComPtr<IDataSet>> dataSets;
  HBITMAP gridPictures[4] = {};
  CTreeSettings tree;

  UINT GetPageCodePage() override { return codePage; }
  XExprModule* CompileExpression(LPCWSTR text) override {
    compiled.emplace_back(text);
    auto module = std::make_unique<XExprModule>();
    if (!expressions.Compile(text, *module).empty()) {
      ++compileFailures;
      return nullptr;
    }
    modules.push_back(std::move(module));
    sources[modules.back().get()] = text;
    return modules.back().get();
  }
  HBITMAP DownloadPicture(LPCWSTR address) override {
    downloads.emplace_back(address);
    return CreateBitmap(2, 2, 1, 32, nullptr);
  }
  void KeepPicture(HBITMAP picture) override { pictures.Add(u"", picture); }
  com::ComPtr<IDataSet> FindDataSetById(LPCWSTR id) override {
    auto it = dataSets.find(id);
    return it == dataSets.end() ? com::ComPtr<IDataSet>() : it->second;
  }
  HBITMAP GetGridPicture(GridPicture which) override { return gridPictures[which]; }
  CTreeSettings& GetTreeSettings() override { return tree; }

  std::map<const XExprModule*, std::u16string> sources;
};

}  // namespace folio::mgrid::testing
