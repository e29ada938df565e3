// CPaxelWTree: the tree as a page sees it, the COM face of QvTree. It shows
// the rows of a data set as the nodes of a tree view window, nested by a
// level column, with type icons or image-set pictures, check boxes and
// per-row attributes; it follows the data set's row position and moves it
// when the user selects a node; a popup menu comes from MenuData.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "com/com.h"
#include "common/bind_status_callback.h"
#include "common/colors.h"
#include "common/control_frame.h"
#include "common/dataset_sink.h"
#include "common/imageset_sink.h"
#include "core/bstr.h"
#include "tree/tree_interfaces.h"
#include "win/commctrl.h"

namespace folio::tree {

const com::DispatchTable& TreeTable();
const com::DispatchTable& TreeEventsTable();
const com::ControlClass& TreeClass();
const common::FrameSettings& TreeFrame();
const common::FrameIdentity& TreeIdentity();

// One node's record, attached to it as its item data.
struct TREE_ITEM_DATA {
  std::string szText;  // in the page code page; "" is kept as " "
  short nType = 0;
  short nLevel = 0;
  LONG nRow = 0;
  core::Bstr bstrFontFace;
  core::Bstr bstrCursor;
  core::Bstr bstrToolTip;
  COLORREF clrFore = 0;
  COLORREF clrBack = 0;
  LONG bBold = 0;
  LONG bItalic = 0;
  LONG bEnable = 1;
  LONG nImageD = -1;
  LONG nImageC = -1;
  LONG nImageO = -1;
};

// Check-box states: the state images of the check strip.
enum CheckState : UINT { kNoBox = 0, kUnchecked = 1, kChecked = 2, kUncheckedDisabled = 3, kCheckedDisabled = 4 };

// The image of a node of a type in the type-image list: as added (leaf),
// closed with children, open.
struct TypeImages {
  int leaf, closed, open;
};
TypeImages TypeImagesOf(int type);

class CPaxelWTree final : public com::Object<com::DispatchImpl<ITree, TreeTable>, common::ControlFrame<TreeClass, TreeFrame>,
                                             com::SupportErrorInfoImpl<ITree>>,
                          public common::CPaxelDataNotifyImpl,
                          public common::CPaxelImgDataNotifyImpl {
 public:
  CPaxelWTree();

  // ---- ITree (wtree.cpp, wtree_data.cpp) ---------------------------------------
  HRESULT put_HasButtons(VARIANT_BOOL newVal) override;
  HRESULT put_HasLines(VARIANT_BOOL newVal) override;
  HRESULT put_LinesAtRoot(VARIANT_BOOL newVal) override;
  HRESULT put_SingleExpand(VARIANT_BOOL newVal) override;
  HRESULT put_FullRowSelect(VARIANT_BOOL newVal) override;
  HRESULT put_IndentSize(LONG newVal) override;
  HRESULT get_ItemText(BSTR* pVal) override;
  HRESULT put_ItemText(BSTR newVal) override;
  HRESULT get_ItemType(SHORT* pVal) override;
  HRESULT put_ItemType(SHORT newVal) override;
  HRESULT get_DataID(BSTR* pVal) override;
  HRESULT put_DataID(BSTR newVal) override;
  HRESULT get_ErrorCode(LONG* pVal) override;
  HRESULT get_ErrorMsg(BSTR* pVal) override;
  HRESULT put_BackColor(BSTR newVal) override;
  HRESULT put_ForeColor(BSTR newVal) override;
  HRESULT get_TextColumn(BSTR* pVal) override;
  HRESULT put_TextColumn(BSTR newVal) override;
  HRESULT get_TypeColumn(BSTR* pVal) override;
  HRESULT put_TypeColumn(BSTR newVal) override;
  HRESULT get_LevelColumn(BSTR* pVal) override;
  HRESULT put_LevelColumn(BSTR newVal) override;
  HRESULT get_index(LONG* pVal) override;
  HRESULT put_index(LONG newVal) override;
  HRESULT put_FontName(BSTR newVal) override;
  HRESULT get_ItemLevel(SHORT* pVal) override;
  HRESULT put_UseImage(VARIANT_BOOL newVal) override;
  HRESULT put_ImgDataID(BSTR newVal) override;
  HRESULT put_ImgDColumn(BSTR newVal) override;
  HRESULT put_ImgOColumn(BSTR newVal) override;
  HRESULT put_ImgCColumn(BSTR newVal) override;
  HRESULT put_BorderStyle(LONG newVal) override;
  HRESULT put_MenuData(BSTR newVal) override;
  HRESULT get_Version(BSTR* pVal) override;
  HRESULT get_ItemToolTip(BSTR* pVal) override;
  HRESULT put_ItemToolTip(BSTR newVal) override;
  HRESULT get_ItemEnable(BSTR* pVal) override;
  HRESULT put_ItemEnable(BSTR newVal) override;
  HRESULT get_ItemForeColor(BSTR* pVal) override;
  HRESULT put_ItemForeColor(BSTR newVal) override;
  HRESULT get_ItemBackColor(BSTR* pVal) override;
  HRESULT put_ItemBackColor(BSTR newVal) override;
  HRESULT get_ItemFontBold(BSTR* pVal) override;
  HRESULT put_ItemFontBold(BSTR newVal) override;
  HRESULT get_ItemFontItalic(BSTR* pVal) override;
  HRESULT put_ItemFontItalic(BSTR newVal) override;
  HRESULT get_ItemCursor(BSTR* pVal) override;
  HRESULT put_ItemCursor(BSTR newVal) override;
  HRESULT get_ItemFontFace(BSTR* pVal) override;
  HRESULT put_ItemFontFace(BSTR newVal) override;
  HRESULT put_ExpandLevel(SHORT newVal) override;
  HRESULT put_BackImage(BSTR newVal) override;
  HRESULT put_ExpandOneClick(VARIANT_BOOL newVal) override;
  HRESULT put_ItemHeight(LONG newVal) override;
  HRESULT put_EnableCheckBoxes(SHORT newVal) override;
  HRESULT put_EnableCheckBoxRef(BSTR newVal) override;
  HRESULT put_ReDraw(VARIANT_BOOL newVal) override;
  HRESULT get_SelectBackColor(BSTR* pVal) override;
  HRESULT put_SelectBackColor(BSTR newVal) override;
  HRESULT get_SelectForeColor(BSTR* pVal) override;
  HRESULT put_SelectForeColor(BSTR newVal) override;
  HRESULT put_SelectColorMode(VARIANT_BOOL newVal) override;
  HRESULT get_NFSelectBackColor(BSTR* pVal) override;
  HRESULT put_NFSelectBackColor(BSTR newVal) override;
  HRESULT get_NFSelectForeColor(BSTR* pVal) override;
  HRESULT put_NFSelectForeColor(BSTR newVal) override;
  HRESULT put_Enable(VARIANT_BOOL newVal) override;
  HRESULT AddItem(BSTR text, LONG type, LONG level) override;
  HRESULT DeleteItem() override;
  HRESULT ClearAll() override;
  HRESULT Focus() override;
  HRESULT TrackPopupMenu(LONG x, LONG y) override;
  HRESULT Expand(int nRow) override;
  HRESULT Reset() override;
  HRESULT GetCheckedBox(LONG idx, VARIANT_BOOL* pVal) override;
  HRESULT SetCheckedBox(LONG idx, VARIANT_BOOL newVal) override;
  HRESULT SetEnableCheckBox(LONG idx, VARIANT_BOOL newVal) override;
  HRESULT GetEnableCheckBox(LONG idx, VARIANT_BOOL* newVal) override;

  // IPersistPropertyBag: the PARAMs in map order, then a rebuild when the
  // tree window already shows a bound data set's rows.
  HRESULT Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
  using common::ControlFrameCore::Load;

  // ---- Data-set and image-set notifications (wtree_data.cpp) ------------------
  HRESULT OnLoadStarted(LONG index) override;
  HRESULT OnLayoutChanged(LONG index, LONG columncount) override;
  HRESULT OnLoadProcess(LONG index, LONG rowcount) override;
  HRESULT OnLoadCompleted(LONG index, LONG rowcount) override;
  HRESULT CanRowPosChange(LONG index, LONG row, VARIANT_BOOL* change) override;
  HRESULT OnRowPosChanged(LONG index, LONG row) override;
  HRESULT OnRowsetChanged(LONG index) override;
  HRESULT OnRowInserted(LONG index, LONG row) override;
  HRESULT OnRowDeleted(LONG index, LONG row) override;
  HRESULT OnColumnChanged(LONG index, LONG row, LONG col) override;
  IOleClientSite* NotifySite() override { return ClientSite(); }
  IOleClientSite* ImageNotifySite() override { return ClientSite(); }

  // What tests look at.
  HWND TreeWindow() const { return m_hTree; }
  IDataSet* DataSet() const { return m_pDataSet.get(); }
  HTREEITEM NodeOfRow(LONG row) const;
  const TREE_ITEM_DATA* RecordOf(HTREEITEM node) const;
  HTREEITEM CurrentItem() const { return m_hCurItem; }
  UINT CheckStateOf(HTREEITEM node) const;
  HIMAGELIST NormalImages() const { return m_hImageList; }
  HBITMAP BackBitmap() const { return m_hBackBitmap; }
  bool BackDownloadRunning() const { return static_cast<bool>(m_pBackDownload); }
  HTREEITEM HotItem() const { return m_hHotItem; }

 protected:
  ~CPaxelWTree() override;

  HRESULT OnDraw(HDC dc, const RECT& bounds) override;
  bool ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override;
  DWORD WindowStyle() const override { return WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }
  bool PreTranslateKey(MSG& msg, HRESULT& answer) override;
  void OnAmbientChanged(DISPID) override;
  void OnClientSiteChanged() override;

 private:
  // ---- Window (wtree_window.cpp) -----------------------------------------------
  void OnCreate(HWND control);
  DWORD TreeStyle() const;
  void ApplyBorderStyle();
  void SetTreeStyle(DWORD bits, bool on);
  void RebuildAmbientFont();
  void ApplyAmbientColors(bool back, bool fore);
  static LRESULT CALLBACK TreeWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnTreeMessage(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnNotify(NMHDR* header, bool& handled);
  void OnTreeClick();
  void OnTreeRightClick();
  void OnTreeKeyDown(WORD key);
  LRESULT OnItemExpanding(const NMTREEVIEWW& nm);
  void OnInfoTip(NMTVGETINFOTIPW& nm);
  HTREEITEM HitItemText(POINT at);
  HTREEITEM SelectItemAtCursor();
  void Repaint();
  void DesignRepaint();
  bool DesignMode();

  // ---- Drawing over the tree window (wtree_draw.cpp) -----------------------------
  static COLORREF PageColor(const core::Bstr& text);
  static COLORREF Rgb(OLE_COLOR color);
  bool HasCustomDraw() const;
  HRESULT SetSelectColor(core::Bstr& text, COLORREF& color, BSTR newVal);
  POINT CursorInTree() const;
  void DrawVisibleItems(HDC dc);
  void DrawItemText(HTREEITEM node, bool hot, HDC dc);
  void DrawSelectedItemText(bool hot, HDC dc, const RECT& rect, bool enabled, const std::u16string& text, int width,
                            int underlineOffset, bool focused);
  LRESULT CallTreeUntracked(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnTreeMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnTreeScroll(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnTreeMouseLeave();
  bool OnTreeSetCursor();

  // ---- The background picture (wtree_back.cpp) ----------------------------------
  using BackDownload = common::CPaxelBindStatusCallback<CPaxelWTree>;
  void StartBackDownload();
  void StopBackDownload();
  void OnBackData(BackDownload* download, const char* bytes, DWORD count);
  void OnBackStatus(BackDownload* download, LONG code, LPCWSTR text);
  void FinishBackDownload(bool ok);
  void DecodeBackImage(const std::string& bytes);
  void ClearBackImage();
  int BackTilesTop() const;
  void TileBackImage(HDC dc, const RECT& client);
  void PaintWithBackImage(HWND hwnd);
  void SetNodeText(HTREEITEM node, const std::u16string& text);

  // ---- Nodes (wtree_build.cpp) -------------------------------------------------
  void AddItemFromDataSet();
  HTREEITEM InsertItem(std::unique_ptr<TREE_ITEM_DATA> record, bool imageSetForm);
  HTREEITEM InsertTypeItem(const std::string& text, int type, int level, LONG row);
  void GetItemAttributes(TREE_ITEM_DATA& record, LONG row);
  void DeleteAllItems();
  void RefreshData();
  void Rebuild(LONG count);
  void LoadTypeImageList();
  void LoadImageListFromImgDataSet();
  void FreeImages();
  LONG ImageIndexOfName(const VARIANT& name) const;
  void SetItemImage(bool open, HTREEITEM node);
  void SetNodeImage(HTREEITEM node, int image);
  void ApplyCheckBoxes();
  void ToggleCheck(HTREEITEM node);
  void SetCheckState(HTREEITEM node, UINT state);
  void ExpandToLevel(int level);
  void CollapseAll();
  void DesignSample();
  void SelectRowNode(LONG row, bool quiet);
  HTREEITEM SelectedNode() const;
  TREE_ITEM_DATA* Record(HTREEITEM node) const;
  LONG CountNodes() const;
  std::string ToPage(std::u16string_view text) const;
  std::u16string FromPage(std::string_view text) const;
  std::string ValueText(LONG row, const core::Bstr& column) const;
  LONG ValueNumber(LONG row, const core::Bstr& column) const;
  // By column index (0: no column, which reads as missing).
  LONG ColumnOf(const core::Bstr& column) const;
  std::string CellText(LONG row, LONG column) const;
  LONG CellNumber(LONG row, LONG column) const;

  // ---- Data (wtree_data.cpp) ---------------------------------------------------
  void OnTreeSelChanged(HTREEITEM oldNode, HTREEITEM newNode);
  void CheckImageColumn(const core::Bstr& column, int code, const char16_t* name);
  bool ReadCount(LONG& count);
  void ShowPopupMenu(LONG x, LONG y);

  // Properties.
  friend const com::DispatchTable& TreeTable();
  VARIANT_BOOL m_bHasButtons = VARIANT_TRUE, m_bHasLines = VARIANT_TRUE, m_bLinesAtRoot = VARIANT_TRUE;
  VARIANT_BOOL m_bSingleExpand = VARIANT_FALSE, m_bFullRowSelect = VARIANT_FALSE;
  LONG m_nIndentSize = -1;
  LONG m_nBorderStyle = 2;
  VARIANT_BOOL m_bEnable = VARIANT_TRUE;
  core::Bstr m_bstrFontName;
  float m_fFontSize = 0.0f;
  core::Bstr m_bstrBackColor, m_bstrForeColor;
  LONG m_nItemHeight = 18;
  VARIANT_BOOL m_bExpandOneClick = VARIANT_FALSE, m_bEnsureVisible = 1;
  SHORT m_nExpandLevel = 0;
  VARIANT_BOOL m_bReDraw = VARIANT_TRUE;
  core::Bstr m_bstrMenuData, m_bstrBackImage;
  core::Bstr m_bstrDataID, m_bstrTextColumn, m_bstrTypeColumn, m_bstrLevelColumn;
  VARIANT_BOOL m_bUseImage = VARIANT_TRUE;
  core::Bstr m_bstrImgDataID, m_bstrImgDColumn, m_bstrImgOColumn, m_bstrImgCColumn;
  SHORT m_nEnableCheckBoxes = 0;
  core::Bstr m_bstrEnableCheckBoxRef;
  core::Bstr m_bstrItemToolTip, m_bstrItemEnable, m_bstrItemForeColor, m_bstrItemBackColor, m_bstrItemFontBold,
      m_bstrItemFontItalic, m_bstrItemCursor, m_bstrItemFontFace;
  core::Bstr m_bstrSelectBackColor, m_bstrSelectForeColor, m_bstrNFSelectBackColor, m_bstrNFSelectForeColor;
  VARIANT_BOOL m_bSelectColorMode = VARIANT_FALSE;
  core::Bstr m_bstrItemText;
  SHORT m_nItemType = -1;
  LONG m_nIndex = -1;
  bool m_bDataIDAssigned = false;

  // State.
  com::ComPtr<IDataSet> m_pDataSet;
  com::ComPtr<common::CPaxelDataset> m_pDataSink;
  com::ComPtr<IImageSet> m_pImageSet;
  com::ComPtr<common::CPaxelImgDataset> m_pImgSink;
  bool m_bImgDataSetMode = false;
  HWND m_hTree = nullptr;
  WNDPROC m_treeProc = nullptr;
  HTREEITEM m_hCurItem = nullptr;
  LONG m_nLastRow = 0;
  bool m_bFirstRowChanged = false;
  bool m_bSelChangeEnabled = true;
  bool m_bRowMoving = false;
  std::map<LONG, HTREEITEM> m_mapRowItem;
  std::unordered_map<HTREEITEM, std::unique_ptr<TREE_ITEM_DATA>> m_records;
  HIMAGELIST m_hImageList = nullptr;
  HIMAGELIST m_hCheckImageList = nullptr;
  std::vector<std::pair<std::string, LONG>> m_arrImageName;
  OLE_COLOR m_clrBack = 0xFFFFFF, m_clrFore = 0;
  bool m_bBackColorSet = false, m_bForeColorSet = false;

  // Drawing: the hovered node, the leave notification asked for, the
  // selection colours read from their texts (kNoColor: not given).
  HTREEITEM m_hHotItem = nullptr;
  bool m_bTrackingLeave = false;
  COLORREF m_clrSelectBack = common::kNoColor, m_clrSelectFore = common::kNoColor;
  COLORREF m_clrNFSelectBack = common::kNoColor, m_clrNFSelectFore = common::kNoColor;

  // The background picture and its download.
  com::ComPtr<BackDownload> m_pBackDownload;
  std::string m_backBytes;
  bool m_bBackTooLarge = false;
  HBITMAP m_hBackBitmap = nullptr;
  HPALETTE m_hBackPalette = nullptr;
  int m_nBackWidth = 0, m_nBackHeight = 0;
  bool m_bPaintEnabled = true;
};

}  // namespace folio::tree
