// The tree's nodes: built from the data set's rows, nested by level, with
// their records, images, attributes and check boxes; opening and closing.
#include <algorithm>
#include <memory>

#include "common/colors.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "gdi/gdi.h"
#include "gdi/imagelist.h"
#include "gdi/ole_color.h"
#include "gdi/ole_picture.h"
#include "gdi/picture.h"
#include "tree/tree_messages.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/cursor.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"
#include "wtree.h"

namespace folio::tree {

namespace {

// The type icons in the order of the image list.
constexpr int kTypeIcons[] = {4007, 4004, 4003, 4009, 4005, 4006, 171, 172, 4001, 204, 152, 4002, 4008};
constexpr int kTypeIconCount = static_cast<int>(std::size(kTypeIcons));

HTREEITEM Next(HWND tree, UINT how, HTREEITEM from) {
  return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
}

}  // namespace

// Indexes in the type-image list (kTypeIcons): 4007 0, 4004 1, 4003 2,
// 4009 3, 4005 4, 4006 5, 171 6, 172 7, 4001 8, 204 9, 152 10, 4002 11,
// 4008 12.
TypeImages TypeImagesOf(int type) {
  switch (type) {
    case 1: return {0, 1, 2};
    case 2: return {3, 4, 5};
    case 3: return {12, 12, 12};
    case 4: return {8, 8, 9};
    case 5: return {11, 11, 11};
    default: return {10, 6, 7};
  }
}

// ---- Texts and values --------------------------------------------------------

std::string CPaxelWTree::ToPage(std::u16string_view text) const { return core::ToNarrow(text, PageCodePage()); }
std::u16string CPaxelWTree::FromPage(std::string_view text) const { return core::ToWide(text, PageCodePage()); }

// A column's index, 0 for none (an empty name names none).
LONG CPaxelWTree::ColumnOf(const core::Bstr& column) const {
  LONG index = 0;
  if (column.view().empty() || FAILED(m_pDataSet->get_ColumnIndex(const_cast<BSTR>(column.get()), &index))) return 0;
  return index;
}

std::string CPaxelWTree::CellText(LONG row, LONG column) const {
  core::Variant value;
  if (column < 1 || FAILED(m_pDataSet->get_ColumnValue(row, column, &value))) return {};
  if (value.vt != VT_BSTR || SysStringLen(value.bstrVal) == 0) return {};
  return ToPage(core::BstrView(value.bstrVal));
}

LONG CPaxelWTree::CellNumber(LONG row, LONG column) const {
  core::Variant value;
  if (column < 1 || FAILED(m_pDataSet->get_ColumnValue(row, column, &value))) return -1;
  if (FAILED(value.ChangeType(VT_I4))) return 0;
  return value.lVal;
}

// A column's text at a row: only a non-empty string counts.
std::string CPaxelWTree::ValueText(LONG row, const core::Bstr& column) const {
  core::Variant value;
  if (FAILED(m_pDataSet->get_NameValue(row, const_cast<BSTR>(column.get()), &value))) return {};
  if (value.vt != VT_BSTR || SysStringLen(value.bstrVal) == 0) return {};
  return ToPage(core::BstrView(value.bstrVal));
}

// A column's number at a row: 0 when the value does not convert, -1 for a
// missing column or an unreadable value.
LONG CPaxelWTree::ValueNumber(LONG row, const core::Bstr& column) const {
  if (column.view().empty()) return -1;
  core::Variant value;
  if (FAILED(m_pDataSet->get_NameValue(row, const_cast<BSTR>(column.get()), &value))) return -1;
  if (FAILED(value.ChangeType(VT_I4))) return 0;
  return value.lVal;
}

// ---- Records -------------------------------------------------------------------

TREE_ITEM_DATA* CPaxelWTree::Record(HTREEITEM node) const {
  auto it = node ? m_records.find(node) : m_records.end();
  return it == m_records.end() ? nullptr : it->second.get();
}
const TREE_ITEM_DATA* CPaxelWTree::RecordOf(HTREEITEM node) const { return Record(node); }

HTREEITEM CPaxelWTree::NodeOfRow(LONG row) const {
  auto it = m_mapRowItem.find(row);
  return it == m_mapRowItem.end() ? nullptr : it->second;
}

HTREEITEM CPaxelWTree::SelectedNode() const { return m_hTree ? Next(m_hTree, TVGN_CARET, nullptr) : nullptr; }

LONG CPaxelWTree::CountNodes() const {
  return m_hTree ? static_cast<LONG>(SendMessageW(m_hTree, TVM_GETCOUNT, 0, 0)) : 0;
}

void CPaxelWTree::GetItemAttributes(TREE_ITEM_DATA& record, LONG row) {
  record.bBold = record.bItalic = 0;
  record.bEnable = 1;
  record.clrBack = m_clrBack;
  record.clrFore = m_clrFore;
  if (!m_pDataSet) return;
  auto read = [&](const core::Bstr& column, core::Bstr& out) {
    if (column.view().empty()) return false;
    LONG index = 0;
    if (FAILED(m_pDataSet->get_ColumnIndex(const_cast<BSTR>(column.get()), &index))) return false;
    core::Variant value;
    if (FAILED(m_pDataSet->get_ColumnValue(row, index, &value)) || value.vt != VT_BSTR ||
        SysStringLen(value.bstrVal) == 0)
      return false;
    out = core::Bstr(core::BstrView(value.bstrVal));
    return true;
  };
  core::Bstr text;
  if (read(m_bstrItemToolTip, text)) record.bstrToolTip = std::move(text);
  if (read(m_bstrItemEnable, text) && text.view() == u"0") record.bEnable = 0;
  // A row's colour that does not parse leaves the tree's own.
  if (read(m_bstrItemForeColor, text) && PageColor(text) != common::kNoColor) record.clrFore = PageColor(text);
  if (read(m_bstrItemBackColor, text) && PageColor(text) != common::kNoColor) record.clrBack = PageColor(text);
  if (read(m_bstrItemFontBold, text) && text.view() == u"1") record.bBold = 1;
  if (read(m_bstrItemFontItalic, text) && text.view() == u"1") record.bItalic = 1;
  if (read(m_bstrItemCursor, text)) record.bstrCursor = std::move(text);
  if (read(m_bstrItemFontFace, text)) record.bstrFontFace = std::move(text);
}

// ---- Adding nodes --------------------------------------------------------------

HTREEITEM CPaxelWTree::InsertTypeItem(const std::string& text, int type, int level, LONG row) {
  auto record = std::make_unique<TREE_ITEM_DATA>();
  record->szText = text;
  record->nType = static_cast<short>(type);
  record->nLevel = static_cast<short>(std::max(level, 0));
  record->nRow = row;
  return InsertItem(std::move(record), false);
}

HTREEITEM CPaxelWTree::InsertItem(std::unique_ptr<TREE_ITEM_DATA> record, bool imageSetForm) {
  if (record->szText.empty()) record->szText = " ";
  GetItemAttributes(*record, record->nRow);
  // The parent by level: the same level beside the current node, a deeper
  // one below it (however much deeper), a shallower one as many levels up
  // as it is shallower, and one more.
  HTREEITEM parent = nullptr;
  if (const TREE_ITEM_DATA* current = Record(m_hCurItem)) {
    const int was = current->nLevel, now = record->nLevel;
    if (now == was) {
      parent = Next(m_hTree, TVGN_PARENT, m_hCurItem);
    } else if (now > was) {
      parent = m_hCurItem;
    } else {
      parent = m_hCurItem;
      for (int up = was - now + 1; up > 0 && parent; --up) parent = Next(m_hTree, TVGN_PARENT, parent);
    }
  }
  std::u16string shown = FromPage(record->szText);
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent ? parent : TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM;
  ins.item.pszText = shown.data();
  ins.item.lParam = reinterpret_cast<LPARAM>(record.get());
  const bool noPicture = imageSetForm && record->nImageD == -1;
  if (!noPicture) {
    if (record->bBold) {
      ins.item.mask |= TVIF_STATE;
      ins.item.state = ins.item.stateMask = TVIS_BOLD;
    }
    if (m_bUseImage == VARIANT_TRUE) {
      ins.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
      ins.item.iImage = ins.item.iSelectedImage =
          imageSetForm ? static_cast<int>(record->nImageD) : TypeImagesOf(record->nType).leaf;
    }
  }
  HTREEITEM node =
      reinterpret_cast<HTREEITEM>(SendMessageW(m_hTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
  if (!node) return nullptr;
  const LONG row = record->nRow;
  const short level = record->nLevel;
  m_records[node] = std::move(record);
  m_mapRowItem[row] = node;
  // A parent shows its closed picture and has no check box of its own:
  // given when its first child comes.
  if (level > 0 && m_bUseImage == VARIANT_TRUE && parent && Next(m_hTree, TVGN_CHILD, parent) == node) {
    const TREE_ITEM_DATA* above = Record(parent);
    if (above && !imageSetForm && above->nType != 3 && above->nType != 4 && above->nType != 5) {
      SetNodeImage(parent, TypeImagesOf(above->nType).closed);
      SetCheckState(parent, kNoBox);
    } else if (above && imageSetForm && m_bImgDataSetMode) {
      if (above->nImageC != -1) SetNodeImage(parent, static_cast<int>(above->nImageC));
      SetCheckState(parent, kNoBox);
    }
  }
  return node;
}

void CPaxelWTree::AddItemFromDataSet() {
  if (!m_pDataSet || !m_hTree) return;
  LONG columns = 0;
  if (FAILED(m_pDataSet->get_CountColumn(&columns))) {
    core::Bstr message;
    m_pDataSet->get_ErrorMsg(&message);
    SetError(kErrColumnCount, u"ErrorMsg=" + std::u16string(message.view()));
    return;
  }
  LONG count = 0;
  m_pDataSet->get_CountRow(&count);
  m_hCurItem = nullptr;
  m_bFirstRowChanged = false;
  // The columns are looked up once for the whole build.
  const LONG textColumn = ColumnOf(m_bstrTextColumn), levelColumn = ColumnOf(m_bstrLevelColumn),
             typeColumn = ColumnOf(m_bstrTypeColumn);
  for (LONG row = 1; row <= count; ++row) {
    auto record = std::make_unique<TREE_ITEM_DATA>();
    record->szText = CellText(row, textColumn);
    record->nLevel = static_cast<short>(std::max<LONG>(CellNumber(row, levelColumn), 0));
    record->nRow = row;
    HTREEITEM node;
    if (m_bImgDataSetMode) {
      auto index = [&](const core::Bstr& column) {
        core::Variant name;
        if (FAILED(m_pDataSet->get_NameValue(row, const_cast<BSTR>(column.get()), &name))) return LONG{-1};
        return ImageIndexOfName(name);
      };
      record->nImageD = index(m_bstrImgDColumn);
      record->nImageC = index(m_bstrImgCColumn);
      record->nImageO = index(m_bstrImgOColumn);
      node = InsertItem(std::move(record), true);
    } else {
      record->nType = static_cast<short>(CellNumber(row, typeColumn));
      node = InsertItem(std::move(record), false);
    }
    if (node) m_hCurItem = node;
  }
  if (m_nEnableCheckBoxes == 1) ApplyCheckBoxes();
}

void CPaxelWTree::DeleteAllItems() {
  m_bSelChangeEnabled = false;
  if (m_hTree) SendMessageW(m_hTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  m_records.clear();
  m_mapRowItem.clear();
  m_hCurItem = nullptr;
  m_hHotItem = nullptr;
  m_bSelChangeEnabled = true;
  DesignRepaint();
}

// Every build opens the nodes up to ExpandLevel: a load's, an import's, a
// sort's or filter's, an inserted or deleted row's.
void CPaxelWTree::Rebuild(LONG count) {
  if (!m_hTree) return;
  ShowWindow(m_hTree, SW_HIDE);
  DeleteAllItems();
  if (count > 0) AddItemFromDataSet();
  if (m_nExpandLevel > 0) ExpandToLevel(m_nExpandLevel);
  ShowWindow(m_hTree, SW_SHOW);
}

void CPaxelWTree::RefreshData() {
  if (!m_hTree) return;
  if (m_bUseImage == VARIANT_TRUE) {
    if (m_bImgDataSetMode)
      LoadImageListFromImgDataSet();
    else
      LoadTypeImageList();
  }
  LONG count = 0;
  if (!m_bDataIDAssigned || !m_pDataSet || FAILED(m_pDataSet->get_CountRow(&count))) return;
  Rebuild(count);
}

void CPaxelWTree::DesignSample() {
  if (!m_hTree) return;
  DeleteAllItems();
  for (int i = 1; i <= 4; ++i) {
    m_hCurItem = InsertTypeItem("Type " + std::to_string(i), i, i - 1, i);
    if (i > 1) SendMessageW(m_hTree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(m_hCurItem));
  }
}

// ---- Images --------------------------------------------------------------------

void CPaxelWTree::FreeImages() {
  if (m_hImageList) ImageList_Destroy(m_hImageList);
  m_hImageList = nullptr;
  m_arrImageName.clear();
}

void CPaxelWTree::LoadTypeImageList() {
  if (m_hImageList) ImageList_Destroy(m_hImageList);
  m_hImageList = ImageList_Create(16, 16, ILC_COLOR, kTypeIconCount, 0);
  OLE_COLOR back = 0;
  if (m_hImageList && SUCCEEDED(GetAmbientBackColor(&back))) {
    COLORREF color = 0;
    if (SUCCEEDED(OleTranslateColor(back, nullptr, &color))) ImageList_SetBkColor(m_hImageList, color);
  }
  if (m_hImageList) {
    HMODULE module = win::ThisModule();
    for (int id : kTypeIcons) {
      auto icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
      if (!icon) continue;
      ImageList_AddIcon(m_hImageList, icon);
      DestroyIcon(icon);
    }
  }
  if (!m_hImageList || ImageList_GetImageCount(m_hImageList) < kTypeIconCount) {
    SetError(kErrImageList, u"image list is NULL");
    return;
  }
  if (m_hTree) SendMessageW(m_hTree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_hImageList));
}

// The pictures the rows name, each asked of the image set once per pass
// (names compared without ASCII case).
void CPaxelWTree::LoadImageListFromImgDataSet() {
  if (!m_pDataSet) return;
  FreeImages();
  m_hImageList = ImageList_Create(16, 16, ILC_COLOR32, 13, 13);
  if (!m_hImageList) {
    SetError(kErrImageList, u"image list is NULL");
    return;
  }
  OLE_COLOR back = 0;
  COLORREF color = 0;
  if (SUCCEEDED(GetAmbientBackColor(&back)) && SUCCEEDED(OleTranslateColor(back, nullptr, &color)))
    ImageList_SetBkColor(m_hImageList, color);
  LONG columns = 0;
  if (FAILED(m_pDataSet->get_CountColumn(&columns))) {
    core::Bstr message;
    m_pDataSet->get_ErrorMsg(&message);
    SetError(kErrColumnCount, u"ErrorMsg=" + std::u16string(message.view()));
    return;
  }
  LONG count = 0;
  m_pDataSet->get_CountRow(&count);
  com::ComPtr<IImageSetBuf> pictures;
  if (m_pImageSet) m_pImageSet->QueryInterface(IImageSetBuf::iid, pictures.put_void());
  bool handlesFail = false;
  for (LONG row = 1; pictures && row <= count; ++row) {
    for (const core::Bstr* column :
         {std::addressof(m_bstrImgDColumn), std::addressof(m_bstrImgCColumn), std::addressof(m_bstrImgOColumn)}) {
      std::string name = ValueText(row, *column);
      if (name.empty()) continue;
      auto known = std::find_if(m_arrImageName.begin(), m_arrImageName.end(),
                                [&](const auto& entry) { return core::StrIEqualAscii(entry.first, name); });
      if (known != m_arrImageName.end()) {
        m_arrImageName.emplace_back(name, known->second);
        continue;
      }
      LONG index = -1;
      com::ComPtr<IPicture> picture;
      if (!handlesFail && SUCCEEDED(pictures->GetPicture(name.data(), picture.put())) && picture) {
        SHORT type = 0;
        OLE_HANDLE handle = 0;
        if (FAILED(picture->get_Handle(&handle))) {
          handlesFail = true;
        } else if (SUCCEEDED(picture->get_Type(&type)) && type == PICTYPE_BITMAP) {
          index = ImageList_Add(m_hImageList, reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(handle)), nullptr);
        } else if (type == PICTYPE_ICON) {
          index = ImageList_ReplaceIcon(m_hImageList, -1, reinterpret_cast<HICON>(static_cast<uintptr_t>(handle)));
        }
      }
      m_arrImageName.emplace_back(name, index);
    }
  }
  if (m_hTree) SendMessageW(m_hTree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_hImageList));
}

LONG CPaxelWTree::ImageIndexOfName(const VARIANT& name) const {
  if (name.vt != VT_BSTR) return -1;
  std::string narrow = ToPage(core::BstrView(name.bstrVal));
  for (const auto& [known, index] : m_arrImageName)
    if (core::StrIEqualAscii(known, narrow)) return index;
  return -1;
}

void CPaxelWTree::SetNodeImage(HTREEITEM node, int image) {
  TVITEMW item{};
  item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = node;
  item.iImage = item.iSelectedImage = image;
  SendMessageW(m_hTree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void CPaxelWTree::SetItemImage(bool open, HTREEITEM node) {
  const TREE_ITEM_DATA* record = Record(node);
  if (!record || m_bUseImage == 0) return;
  if (m_bImgDataSetMode) {
    LONG index = open ? record->nImageO : record->nImageC;
    if (index != -1) SetNodeImage(node, static_cast<int>(index));
  } else {
    if (record->nType == 3 || record->nType == 5) return;
    TypeImages images = TypeImagesOf(record->nType);
    SetNodeImage(node, open ? images.open : images.closed);
  }
  DesignRepaint();
}

// ---- Check boxes -------------------------------------------------------------------

UINT CPaxelWTree::CheckStateOf(HTREEITEM node) const {
  if (!m_hTree || !node) return kNoBox;
  auto state = static_cast<UINT>(
      SendMessageW(m_hTree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node), TVIS_STATEIMAGEMASK));
  return state >> 12;
}

void CPaxelWTree::SetCheckState(HTREEITEM node, UINT state) {
  if (!m_hTree || !node) return;
  TVITEMW item{};
  item.mask = TVIF_STATE;
  item.hItem = node;
  item.state = INDEXTOSTATEIMAGEMASK(state);
  item.stateMask = TVIS_STATEIMAGEMASK;
  SendMessageW(m_hTree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// Rows are counted by nodes: row numbers 1 to the number of nodes.
void CPaxelWTree::ApplyCheckBoxes() {
  const LONG nodes = CountNodes();
  const bool byColumn = !m_bstrEnableCheckBoxRef.view().empty() && m_pDataSet;
  for (LONG row = 1; row <= nodes; ++row) {
    HTREEITEM node = NodeOfRow(row);
    if (!node) continue;
    UINT state = kUnchecked;
    if (byColumn) {
      std::string flag = ValueText(row, m_bstrEnableCheckBoxRef);
      if (flag == "F" || flag == "f") state = kUncheckedDisabled;
    }
    SetCheckState(node, state);
  }
}

void CPaxelWTree::ToggleCheck(HTREEITEM node) {
  const UINT state = CheckStateOf(node);
  if (state == kUncheckedDisabled || state == kCheckedDisabled) return;
  SetCheckState(node, state == kUnchecked || state == kNoBox ? kChecked : kUnchecked);
}

// ---- Opening and closing -----------------------------------------------------------

// Nodes in row order are the tree in depth-first order.
void CPaxelWTree::ExpandToLevel(int level) {
  if (!m_hTree) return;
  if (level == 0) {
    CollapseAll();
    return;
  }
  for (const auto& [row, node] : m_mapRowItem)
    if (!Next(m_hTree, TVGN_PARENT, node)) SendMessageW(m_hTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
  for (const auto& [row, node] : m_mapRowItem) {
    const TREE_ITEM_DATA* record = Record(node);
    if (record && record->nLevel <= level)
      SendMessageW(m_hTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
  }
}

void CPaxelWTree::CollapseAll() {
  if (!m_hTree) return;
  for (const auto& [row, node] : m_mapRowItem)
    if (!Next(m_hTree, TVGN_PARENT, node))
      SendMessageW(m_hTree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(node));
  for (const auto& [row, node] : m_mapRowItem)
    if (Next(m_hTree, TVGN_PARENT, node)) SendMessageW(m_hTree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(node));
}

void CPaxelWTree::SelectRowNode(LONG row, bool quiet) {
  HTREEITEM node = NodeOfRow(row);
  if (!node || !m_hTree) return;
  const bool was = m_bSelChangeEnabled;
  if (quiet) m_bSelChangeEnabled = false;
  SendMessageW(m_hTree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node));
  m_bSelChangeEnabled = was;
  m_hCurItem = node;
}

}  // namespace folio::tree
