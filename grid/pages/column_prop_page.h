// CPaxelGridColumnPropPg ("Grid.QvGridColumnPropPg"): the grid's
// column-format property page. It shows the grid's Format as a tree of
// tags (column_format_tree.h) and edits one tag at a time in a panel of
// edits, lists and colour swatches; it picks the DataID among the page's
// data sets. Apply writes the tree as Format, with DataID, Editable and
// ViewSummary, to every grid it edits.
//
// The editors reach a tag only through Add, Child and Modify; a colour
// chosen in a swatch goes into the selected tag at once. Typing into an
// editor changes nothing by itself and does not make the page dirty.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "column_format_tree.h"
#include "com/object.h"
#include "com/ole.h"
#include "com/ptr.h"
#include "com/registration.h"
#include "common/page_helpers.h"
#include "win/property_page.h"

namespace folio::grid {

class ColumnPageBase : public win::PropertyPageImpl, public CColumnFormatTree {};

class CPaxelGridColumnPropPg final : public com::Object<ColumnPageBase> {
 public:
  HRESULT Apply() override;

  // What a test or a design tool reads of the page's state.
  HTREEITEM CurrentItem() const { return currentItem; }
  const COLUMN_FORMAT_ENTRY* CurrentEntry() const { return currentEntry; }
  const std::vector<std::pair<std::u16string, std::u16string>>& DataSets() const { return dataSets; }

 protected:
  const win::PropertyPageResources& PageResources() const override;
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool OnNotify(const NMHDR& header) override;
  HBRUSH StaticBrush(HWND control) override;
  void OnObjectChanged(DISPID) override;

 private:
  // One of the eight colour swatches: its entry field, where its colour is
  // kept (an edit's text for the first two, a slot for the others) and its
  // default.
  struct Swatch;
  static const Swatch kSwatches[8];

  void CollectDataSets();
  void LoadFromGrid();
  void EnableColumnEditors();
  void EnableSet(std::initializer_list<int> ids, bool enable);
  void OnTreeSelChanged(HTREEITEM item);
  void ShowEntry(const COLUMN_FORMAT_ENTRY& entry);
  COLUMN_FORMAT_ENTRY ReadEditors();
  void OnAdd();
  void OnAddChild();
  void OnModify();
  void OnDelete();
  void OnMove(bool up);
  void OnReset();
  void OnColumnStyleChange();
  void OnEditableClick();
  void OnViewSummaryChange();
  void OnColorClick(const Swatch& swatch);

  // The colour a swatch shows now (nothing: the default painting), keeping
  // what it shows where the swatch keeps its colour.
  std::optional<COLORREF> SwatchColor(const Swatch& swatch);
  void RepaintSwatch(const Swatch& swatch);
  const Swatch* SwatchOf(int id) const;

  bool NestingAllows(HTREEITEM container, LONG kind) const;
  std::u16string Label(const COLUMN_FORMAT_ENTRY& entry, bool byModify) const;
  HTREEITEM InsertNew(HTREEITEM parent, HTREEITEM after, const std::u16string& label);
  HTREEITEM CopySubtree(HTREEITEM item, HTREEITEM parent, HTREEITEM after);
  void SelectListText(int id, std::u16string_view text);
  std::u16string EditorText(int id) const;

  HTREEITEM currentItem = nullptr;
  COLUMN_FORMAT_ENTRY* currentEntry = nullptr;
  LONG editable = 0;
  LONG viewSummary = 0;
  std::u16string gridDataId;
  std::vector<std::pair<std::u16string, std::u16string>> dataSets;
  com::ComPtr<IOleClientSite> clientSite;
  std::u16string colorText;
  std::u16string bgColorText;
  COLORREF headColorSlot = 0;
  COLORREF headBgColorSlot = 0;
  COLORREF sumColorSlot = 0;
  COLORREF sumBgColorSlot = 0;
  COLORREF subColorSlot = 0;
  COLORREF subBgColorSlot = 0;
  bool showDefaultColors = false;
  common::SwatchBrush swatchBrush;
  // Set while the page loads: the controls' notifications do not make it
  // dirty.
  bool m_loading = false;
};

com::ClassRegistration GridColumnPropPgRegistration();

}  // namespace folio::grid
