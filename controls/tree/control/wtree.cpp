// The tree's properties and methods, and its persistence.
#include "wtree.h"

#include "common/colors.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "gdi/imagelist.h"
#include "gdi/ole_color.h"
#include "tree/tree_messages.h"
#include "win/win.h"
#include "win/cursor.h"
#include "win/position.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::tree {

using core::Answer;
using core::BstrView;

namespace {

bool SameText(const core::Bstr& a, BSTR b) { return core::WcsIEqualAscii(a.view(), BstrView(b)); }

}  // namespace

CPaxelWTree::CPaxelWTree()
    : m_pDataSink(com::Make<common::CPaxelDataset>()), m_pImgSink(com::Make<common::CPaxelImgDataset>()) {}

CPaxelWTree::~CPaxelWTree() {
  StopBackDownload();
  DestroyControlWindow();
  ClearBackImage();
  FreeImages();
  if (m_hCheckImageList) ImageList_Destroy(m_hCheckImageList);
  m_pDataSink->Disconnect();
  m_pImgSink->Disconnect();
}

// ---- Appearance --------------------------------------------------------------

HRESULT CPaxelWTree::put_HasButtons(VARIANT_BOOL newVal) {
  Saved().Mark(dispid::kHasButtons);
  if (newVal == m_bHasButtons) return S_OK;
  m_bHasButtons = newVal;
  SetTreeStyle(TVS_HASBUTTONS, newVal == VARIANT_TRUE);
  return S_OK;
}
HRESULT CPaxelWTree::put_HasLines(VARIANT_BOOL newVal) {
  Saved().Mark(dispid::kHasLines);
  if (newVal == m_bHasLines) return S_OK;
  m_bHasLines = newVal;
  SetTreeStyle(TVS_HASLINES, newVal == VARIANT_TRUE);
  return S_OK;
}
HRESULT CPaxelWTree::put_LinesAtRoot(VARIANT_BOOL newVal) {
  Saved().Mark(dispid::kLinesAtRoot);
  if (newVal == m_bLinesAtRoot) return S_OK;
  m_bLinesAtRoot = newVal;
  SetTreeStyle(TVS_LINESATROOT, newVal == VARIANT_TRUE);
  return S_OK;
}
// The style follows only while the control has the focus; it is set again
// each time the focus comes.
HRESULT CPaxelWTree::put_SingleExpand(VARIANT_BOOL newVal) {
  Saved().Mark(dispid::kSingleExpand);
  if (newVal == m_bSingleExpand) return S_OK;
  m_bSingleExpand = newVal;
  if (m_hTree && m_bExpandOneClick == VARIANT_FALSE) {
    if (GetFocus() == ControlWindow()) SetTreeStyle(TVS_SINGLEEXPAND, newVal == VARIANT_TRUE);
    Repaint();
  }
  return S_OK;
}
HRESULT CPaxelWTree::put_FullRowSelect(VARIANT_BOOL newVal) {
  Saved().Mark(dispid::kFullRowSelect);
  m_bFullRowSelect = newVal;
  if (m_hTree) {
    const bool full = newVal == VARIANT_TRUE;
    SetTreeStyle(TVS_FULLROWSELECT, full);
    SetTreeStyle(TVS_HASLINES, !full);
  }
  return S_OK;
}
HRESULT CPaxelWTree::put_IndentSize(LONG newVal) {
  Saved().Mark(dispid::kIndentSize);
  m_nIndentSize = newVal;
  if (m_hTree) {
    SendMessageW(m_hTree, TVM_SETINDENT, static_cast<WPARAM>(newVal), 0);
    Repaint();
  }
  return S_OK;
}
HRESULT CPaxelWTree::put_BorderStyle(LONG newVal) {
  Saved().Mark(dispid::kBorderStyle);
  if (newVal == m_nBorderStyle) return S_OK;
  m_nBorderStyle = newVal;
  if (ControlWindow()) ApplyBorderStyle();
  return S_OK;
}
HRESULT CPaxelWTree::put_Enable(VARIANT_BOOL newVal) {
  Saved().Mark(dispid::kEnable);
  if (newVal == m_bEnable) return S_OK;
  m_bEnable = newVal;
  if (HWND window = ControlWindow()) {
    EnableWindow(window, newVal != 0);
    FireOnChanged(dispid::kEnable);
  }
  return S_OK;
}
HRESULT CPaxelWTree::put_FontName(BSTR newVal) {
  m_bstrFontName = core::Bstr(BstrView(newVal));
  return S_OK;
}

// A colour text that does not parse leaves the colour the tree shows: only
// a colour read from the text is applied.
HRESULT CPaxelWTree::put_BackColor(BSTR newVal) {
  const bool changed = !SameText(m_bstrBackColor, newVal);
  m_bstrBackColor = core::Bstr(BstrView(newVal));
  if (!m_hTree) return S_OK;
  if (changed) {
    COLORREF parsed = common::ParseColor(m_bstrBackColor.get(), 1);
    if (parsed != static_cast<COLORREF>(-1)) m_clrBack = parsed;
  }
  COLORREF color = 0;
  if (FAILED(OleTranslateColor(m_clrBack, nullptr, &color))) return S_OK;
  SendMessageW(m_hTree, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(color));
  if (m_hImageList) {
    ImageList_SetBkColor(m_hImageList, color);
    m_bBackColorSet = true;
    Repaint();
  } else {
    SetError(kErrImageList, u"image list is NULL");
  }
  return S_OK;
}
HRESULT CPaxelWTree::put_ForeColor(BSTR newVal) {
  if (!m_hTree) return S_OK;
  if (!SameText(m_bstrForeColor, newVal)) {
    m_bstrForeColor = core::Bstr(BstrView(newVal));
    COLORREF parsed = common::ParseColor(m_bstrForeColor.get(), 1);
    if (parsed != static_cast<COLORREF>(-1)) m_clrFore = parsed;
  }
  COLORREF color = 0;
  if (FAILED(OleTranslateColor(m_clrFore, nullptr, &color))) return S_OK;
  SendMessageW(m_hTree, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(color));
  Repaint();
  m_bForeColorSet = true;
  return S_OK;
}

HRESULT CPaxelWTree::put_ItemHeight(LONG newVal) {
  if (newVal < 0 || newVal == m_nItemHeight) return S_OK;
  m_nItemHeight = newVal;
  if (m_hTree) SendMessageW(m_hTree, TVM_SETITEMHEIGHT, static_cast<WPARAM>(newVal), 0);
  return S_OK;
}
HRESULT CPaxelWTree::put_ExpandOneClick(VARIANT_BOOL newVal) {
  m_bExpandOneClick = newVal;
  if (m_bSingleExpand != VARIANT_FALSE) SetTreeStyle(TVS_SINGLEEXPAND, newVal == 0);
  return S_OK;
}
HRESULT CPaxelWTree::put_ExpandLevel(SHORT newVal) {
  Saved().Mark(dispid::kExpandLevel);
  if (newVal < 0) return S_OK;
  m_nExpandLevel = newVal;
  ExpandToLevel(newVal);
  return S_OK;
}
HRESULT CPaxelWTree::put_MenuData(BSTR newVal) {
  Saved().Mark(dispid::kMenuData);
  m_bstrMenuData = core::Bstr(BstrView(newVal));
  return S_OK;
}
HRESULT CPaxelWTree::put_UseImage(VARIANT_BOOL newVal) {
  Saved().Mark(dispid::kUseImage);
  const bool was = m_bUseImage == VARIANT_TRUE;
  const bool now = newVal == VARIANT_TRUE;
  m_bUseImage = newVal;
  if (!m_hTree || was == now) return S_OK;
  if (now) {
    if (m_bImgDataSetMode)
      LoadImageListFromImgDataSet();
    else
      LoadTypeImageList();
  } else {
    FreeImages();
    SendMessageW(m_hTree, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  }
  return S_OK;
}

// ---- Texts kept for the data side and the drawing ------------------------------

#define FOLIO_TREE_TEXT(Name, member)                                                   \
  HRESULT CPaxelWTree::get_##Name(BSTR* pVal) { return Answer(pVal, member); }          \
  HRESULT CPaxelWTree::put_##Name(BSTR newVal) {                                        \
    Saved().Mark(dispid::k##Name);                                                      \
    member = core::Bstr(BstrView(newVal));                                              \
    return S_OK;                                                                        \
  }
FOLIO_TREE_TEXT(TextColumn, m_bstrTextColumn)
FOLIO_TREE_TEXT(TypeColumn, m_bstrTypeColumn)
FOLIO_TREE_TEXT(LevelColumn, m_bstrLevelColumn)
FOLIO_TREE_TEXT(ItemEnable, m_bstrItemEnable)
FOLIO_TREE_TEXT(ItemForeColor, m_bstrItemForeColor)
FOLIO_TREE_TEXT(ItemBackColor, m_bstrItemBackColor)
FOLIO_TREE_TEXT(ItemFontBold, m_bstrItemFontBold)
FOLIO_TREE_TEXT(ItemFontItalic, m_bstrItemFontItalic)
FOLIO_TREE_TEXT(ItemCursor, m_bstrItemCursor)
FOLIO_TREE_TEXT(ItemFontFace, m_bstrItemFontFace)
#undef FOLIO_TREE_TEXT

HRESULT CPaxelWTree::get_ItemToolTip(BSTR* pVal) { return Answer(pVal, m_bstrItemToolTip); }
HRESULT CPaxelWTree::put_ItemToolTip(BSTR newVal) {
  Saved().Mark(dispid::kItemToolTip);
  m_bstrItemToolTip = core::Bstr(BstrView(newVal));
  if (m_hTree)
    SetWindowLongPtrW(m_hTree, GWL_STYLE, GetWindowLongPtrW(m_hTree, GWL_STYLE) | static_cast<LONG_PTR>(TVS_INFOTIP));
  return S_OK;
}

// Selection colours: the text as given, the colour read from it beside it.
#define FOLIO_TREE_SELECT_COLOR(Name, text, color)                              \
  HRESULT CPaxelWTree::get_##Name(BSTR* pVal) { return Answer(pVal, text); }    \
  HRESULT CPaxelWTree::put_##Name(BSTR newVal) {                                \
    Saved().Mark(dispid::k##Name);                                              \
    return SetSelectColor(text, color, newVal);                                 \
  }
FOLIO_TREE_SELECT_COLOR(SelectBackColor, m_bstrSelectBackColor, m_clrSelectBack)
FOLIO_TREE_SELECT_COLOR(SelectForeColor, m_bstrSelectForeColor, m_clrSelectFore)
FOLIO_TREE_SELECT_COLOR(NFSelectBackColor, m_bstrNFSelectBackColor, m_clrNFSelectBack)
FOLIO_TREE_SELECT_COLOR(NFSelectForeColor, m_bstrNFSelectForeColor, m_clrNFSelectFore)
#undef FOLIO_TREE_SELECT_COLOR

HRESULT CPaxelWTree::put_SelectColorMode(VARIANT_BOOL newVal) {
  Saved().Mark(dispid::kSelectColorMode);
  if (newVal == m_bSelectColorMode) return S_OK;
  m_bSelectColorMode = newVal;
  Repaint();
  return S_OK;
}

HRESULT CPaxelWTree::get_ErrorCode(LONG* pVal) { return Answer(pVal, ErrorCode()); }
HRESULT CPaxelWTree::get_ErrorMsg(BSTR* pVal) { return Answer(pVal, ErrorMsg()); }
HRESULT CPaxelWTree::get_Version(BSTR* pVal) { return GetVersionText(pVal); }

// ---- The current node --------------------------------------------------------
// Reading or assigning these while the tree window exists makes the
// selected node the current one.

HRESULT CPaxelWTree::get_ItemText(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (m_hTree) {
    m_hCurItem = SelectedNode();
    if (const TREE_ITEM_DATA* record = Record(m_hCurItem)) {
      *pVal = core::Bstr(FromPage(record->szText)).Detach();
      return S_OK;
    }
  }
  return Answer(pVal, m_bstrItemText);
}
HRESULT CPaxelWTree::put_ItemText(BSTR newVal) {
  m_bstrItemText = core::Bstr(BstrView(newVal));
  if (!m_hTree) return S_OK;
  m_hCurItem = SelectedNode();
  if (TREE_ITEM_DATA* record = Record(m_hCurItem)) {
    record->szText = ToPage(BstrView(newVal));
    if (record->szText.empty()) record->szText = " ";
    std::u16string shown = FromPage(record->szText);
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = m_hCurItem;
    item.pszText = shown.data();
    SendMessageW(m_hTree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    Repaint();
  }
  return S_OK;
}

HRESULT CPaxelWTree::get_ItemType(SHORT* pVal) {
  if (!pVal) return E_POINTER;
  if (!m_hTree) return Answer(pVal, m_nItemType);
  m_hCurItem = SelectedNode();
  const TREE_ITEM_DATA* record = Record(m_hCurItem);
  return Answer(pVal, record ? record->nType : static_cast<SHORT>(-1));
}
HRESULT CPaxelWTree::put_ItemType(SHORT newVal) {
  m_nItemType = newVal;
  if (!m_hTree) return S_OK;
  m_hCurItem = SelectedNode();
  TREE_ITEM_DATA* record = Record(m_hCurItem);
  if (m_bUseImage == 0 || !record) return S_OK;
  record->nType = newVal;
  SetNodeImage(m_hCurItem, TypeImagesOf(newVal).leaf);
  if (SendMessageW(m_hTree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(m_hCurItem)))
    SetItemImage((SendMessageW(m_hTree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(m_hCurItem), TVIS_EXPANDED) &
                  TVIS_EXPANDED) != 0,
                 m_hCurItem);
  Repaint();
  return S_OK;
}

HRESULT CPaxelWTree::get_index(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!m_hTree) return Answer(pVal, m_nIndex);
  m_hCurItem = SelectedNode();
  const TREE_ITEM_DATA* record = Record(m_hCurItem);
  return Answer(pVal, record ? record->nRow : -1);
}
HRESULT CPaxelWTree::put_index(LONG newVal) {
  Saved().Mark(dispid::kIndex);
  m_nIndex = newVal;
  if (!m_hTree) return S_OK;
  m_hCurItem = SelectedNode();
  if (m_hCurItem) SelectRowNode(newVal, false);
  return S_OK;
}

// Without the tree window or a selected node the level reads -1.
HRESULT CPaxelWTree::get_ItemLevel(SHORT* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = -1;
  if (!m_hTree) return S_OK;
  m_hCurItem = SelectedNode();
  if (const TREE_ITEM_DATA* record = Record(m_hCurItem)) *pVal = record->nLevel;
  return S_OK;
}

// ---- Methods ---------------------------------------------------------------------

HRESULT CPaxelWTree::AddItem(BSTR text, LONG type, LONG level) {
  if (!m_pDataSet || !m_hTree) return S_OK;
  if (BstrView(text) == u"TEST" && type == -999 && level == -999) {
    DesignSample();
    return S_OK;
  }
  LONG count = 0;
  m_pDataSet->get_CountRow(&count);
  std::string narrow = ToPage(BstrView(text));
  m_hCurItem = InsertTypeItem(narrow, static_cast<int>(type), static_cast<int>(level), count);
  if (m_nEnableCheckBoxes == 1) ApplyCheckBoxes();
  return S_OK;
}

HRESULT CPaxelWTree::DeleteItem() {
  if (!m_hTree || !m_hCurItem || !Record(m_hCurItem)) return S_OK;
  HTREEITEM parent =
      reinterpret_cast<HTREEITEM>(SendMessageW(m_hTree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(m_hCurItem)));
  // The subtree's records go with it, without recursion.
  std::vector<HTREEITEM> gone{m_hCurItem};
  for (size_t i = 0; i < gone.size(); ++i)
    for (auto child = reinterpret_cast<HTREEITEM>(
             SendMessageW(m_hTree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(gone[i])));
         child; child = reinterpret_cast<HTREEITEM>(
                    SendMessageW(m_hTree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(child))))
      gone.push_back(child);
  m_bSelChangeEnabled = false;
  SendMessageW(m_hTree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(m_hCurItem));
  m_bSelChangeEnabled = true;
  for (HTREEITEM node : gone) {
    if (const TREE_ITEM_DATA* record = Record(node)) {
      auto it = m_mapRowItem.find(record->nRow);
      if (it != m_mapRowItem.end() && it->second == node) m_mapRowItem.erase(it);
    }
    m_records.erase(node);
  }
  m_hCurItem = parent;
  DesignRepaint();
  return S_OK;
}

HRESULT CPaxelWTree::ClearAll() {
  if (!m_hTree) return S_OK;
  ShowWindow(m_hTree, SW_HIDE);
  DeleteAllItems();
  ShowWindow(m_hTree, SW_SHOW);
  return S_OK;
}

HRESULT CPaxelWTree::Focus() {
  if (HWND window = ControlWindow()) SetFocus(window);
  return S_OK;
}

HRESULT CPaxelWTree::TrackPopupMenu(LONG x, LONG y) {
  ShowPopupMenu(x, y);
  return S_OK;
}

HRESULT CPaxelWTree::Expand(int nRow) {
  if (!m_hTree) return S_OK;
  for (HTREEITEM node = NodeOfRow(nRow); node;
       node = reinterpret_cast<HTREEITEM>(SendMessageW(m_hTree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(node))))
    SendMessageW(m_hTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
  return S_OK;
}

HRESULT CPaxelWTree::Reset() {
  if (!m_hTree) return S_OK;
  RefreshData();
  return S_OK;
}

HRESULT CPaxelWTree::GetCheckedBox(LONG idx, VARIANT_BOOL* pVal) {
  if (!pVal) return E_POINTER;
  const UINT state = CheckStateOf(NodeOfRow(idx));
  *pVal = m_nEnableCheckBoxes == 1 && (state == kChecked || state == kCheckedDisabled) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT CPaxelWTree::SetCheckedBox(LONG idx, VARIANT_BOOL newVal) {
  if (m_nEnableCheckBoxes != 1) return S_OK;
  HTREEITEM node = NodeOfRow(idx);
  const UINT state = CheckStateOf(node);
  if (!node || state == kUncheckedDisabled || state == kCheckedDisabled) return S_OK;
  SetCheckState(node, newVal == VARIANT_TRUE ? kChecked : kUnchecked);
  return S_OK;
}

// Enabling gives an unchecked box (a checked enabled one too: scripts rely
// on it); only a checked disabled box stays checked.
HRESULT CPaxelWTree::SetEnableCheckBox(LONG idx, VARIANT_BOOL newVal) {
  if (m_nEnableCheckBoxes != 1) return S_OK;
  HTREEITEM node = NodeOfRow(idx);
  if (!node) return S_OK;
  const UINT state = CheckStateOf(node);
  if (newVal == VARIANT_TRUE)
    SetCheckState(node, state == kCheckedDisabled ? kChecked : kUnchecked);
  else
    SetCheckState(node, state == kChecked ? kCheckedDisabled : kUncheckedDisabled);
  return S_OK;
}

// A node without a box answers FALSE.
HRESULT CPaxelWTree::GetEnableCheckBox(LONG idx, VARIANT_BOOL* newVal) {
  if (!newVal) return E_POINTER;
  const UINT state = CheckStateOf(NodeOfRow(idx));
  *newVal = state == kUnchecked || state == kChecked ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Only the value 1 shows boxes (a script's TRUE, -1, does not).
HRESULT CPaxelWTree::put_EnableCheckBoxes(SHORT newVal) {
  m_nEnableCheckBoxes = newVal;
  if (!m_hTree) return S_OK;
  if (newVal == 1) {
    SendMessageW(m_hTree, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(m_hCheckImageList));
    ApplyCheckBoxes();
  } else {
    SendMessageW(m_hTree, TVM_SETIMAGELIST, TVSIL_STATE, 0);
  }
  Repaint();
  return S_OK;
}
HRESULT CPaxelWTree::put_EnableCheckBoxRef(BSTR newVal) {
  Saved().Mark(dispid::kEnableCheckBoxRef);
  if (SameText(m_bstrEnableCheckBoxRef, newVal)) return S_OK;
  m_bstrEnableCheckBoxRef = core::Bstr(BstrView(newVal));
  if (m_hTree) ApplyCheckBoxes();
  return S_OK;
}

HRESULT CPaxelWTree::put_ReDraw(VARIANT_BOOL newVal) {
  if (newVal == m_bReDraw) return S_OK;
  m_bReDraw = newVal;
  LONG count = 0;
  if (newVal != VARIANT_TRUE || !m_pDataSet || !m_hTree || FAILED(m_pDataSet->get_CountRow(&count)) || count < 0)
    return S_OK;
  Rebuild(count);
  LONG position = 0;
  m_pDataSet->get_RowPosition(&position);
  m_nLastRow = position;
  SelectRowNode(position, false);
  return S_OK;
}

// ---- Persistence -------------------------------------------------------------

HRESULT CPaxelWTree::Load(IPropertyBag* bag, IErrorLog* log) {
  HRESULT hr = ControlFrameCore::Load(bag, log);
  LONG count = 0;
  if (m_hTree && m_pDataSet && SUCCEEDED(m_pDataSet->get_CountRow(&count)) && count > 0) Rebuild(count);
  return hr;
}

}  // namespace folio::tree
