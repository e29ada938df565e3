// CDravoWCombo: the combo box as a page sees it, the COM face of QvCombo.
// It shows one line of text over a list of items in one or several
// columns; the items come from CBData or from the rows of a data set named
// by ComboDataID, and the chosen item's BindColumn value is offered as
// BindColVal. With SyncComboData the selection and the data set's current
// row follow each other.
//
// Windows: the control window holds the child combo box (id 1, with its
// edit field 1001 in the editable styles), which always shows the one text
// of the chosen item; the items themselves live in the pop-up lists (main
// list 101, search list 102, header 103), made as tool windows and handed
// to the desktop.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "com/com.h"
#include "combo/combo_interfaces.h"
#include "combo/combo_items.h"
#include "common/colors.h"
#include "common/control_frame.h"
#include "common/dataset_sink.h"
#include "common/drag_objects.h"
#include "core/bstr.h"
#include "wcombo_theme.h"

namespace folio::combo {

const com::DispatchTable& ComboTable();
const com::DispatchTable& ComboEventsTable();
const com::ControlClass& ComboClass();
const common::FrameSettings& ComboFrame();
const common::FrameIdentity& ComboIdentity();

// Window ids of the combo box's children and pop-up lists.
inline constexpr int kChildComboId = 1;
inline constexpr int kEditId = 1001;
inline constexpr int kMainListId = 101;
inline constexpr int kSearchListId = 102;
inline constexpr int kHeaderListId = 103;

// The input filter of `Edit`.
enum class EditMode { Normal, Alpha, Numeric, Native };

// Which list a list operation means.
enum class ListKind { Main = 1, Search = 2 };

class CDravoWCombo;

// A pop-up list of the combo box (the main list, the search list or the
// header), subclassed: the mouse and the keys that reach it pick items and
// close it. A list hides "quietly" after a pick; otherwise hiding returns
// its selection to the one it remembered.
class CComboLBox {
 public:
  CComboLBox(CDravoWCombo* owner, int listIndex) : m_owner(owner), m_listIndex(listIndex) {}
  CComboLBox(const CComboLBox&) = delete;
  CComboLBox& operator=(const CComboLBox&) = delete;

  bool Subclass(HWND hwnd);
  void Unsubclass();
  void Hide(bool quietly);

  HWND m_hWnd = nullptr;
  LONG m_remembered = -1;
  bool m_hideQuietly = false;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Previous(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnKeyDown(WPARAM key, LPARAM lParam);
  LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);

  CDravoWCombo* m_owner;
  int m_listIndex;  // 0 main and header, 1 search
  WNDPROC m_previous = nullptr;
};

// The data set's rows as the item loader reads them.
class DataSetRows final : public RowSource {
 public:
  explicit DataSetRows(IDataSet* dataSet) : m_dataSet(dataSet) {}
  LONG CountRow() override;
  LONG ColumnIndex(std::u16string_view name) override;
  LONG ColumnType(LONG column) override;
  std::optional<std::u16string> ColumnString(LONG row, LONG column) override;
  std::optional<double> ColumnNumber(LONG row, LONG column) override;
  std::optional<std::u16string> NameString(LONG row, std::u16string_view name) override;

 private:
  IDataSet* m_dataSet;
};

class CDravoWCombo final : public com::Object<com::DispatchImpl<ICombo, ComboTable>,
                                              common::ControlFrame<ComboClass, ComboFrame>,
                                              com::SupportErrorInfoImpl<ICombo>>,
                           public common::CPaxelDataNotifyImpl {
 public:
  CDravoWCombo();

  // ---- ICombo: properties (wcombo.cpp) --------------------------------------
  HRESULT put_BindColumn(BSTR newVal) override;
  HRESULT put_SearchColumn(BSTR newVal) override;
  HRESULT put_SortColumn(BSTR newVal) override;
  HRESULT put_DisableBackColor(BSTR newVal) override;
  HRESULT get_ErrorCode(LONG* pVal) override;
  HRESULT get_ErrorMsg(BSTR* pVal) override;
  HRESULT put_FontName(BSTR newVal) override;
  HRESULT put_FontSize(float newVal) override;
  HRESULT put_InheritColor(VARIANT_BOOL newVal) override;
  HRESULT put_EditExprFormat(BSTR newVal) override;
  HRESULT put_ListExprFormat(BSTR newVal) override;
  HRESULT put_MaxLength(LONG newVal) override;
  HRESULT put_DefaultString(BSTR newVal) override;
  HRESULT get_Cursor(BSTR* pVal) override;
  HRESULT put_Cursor(BSTR newVal) override;
  HRESULT put_Enable2(VARIANT_BOOL newVal) override;
  HRESULT put_XPStyle(VARIANT_BOOL newVal) override;
  HRESULT put_HeaderBackColor(BSTR newVal) override;
  HRESULT put_HeaderTextColor(BSTR newVal) override;
  HRESULT put_HeaderFontName(BSTR newVal) override;
  HRESULT get_Edit(BSTR* pVal) override;
  HRESULT put_Edit(BSTR newVal) override;
  HRESULT put_Enable(VARIANT_BOOL newVal) override;
  HRESULT get_Version(BSTR* pVal) override;
  HRESULT Focus() override;
  HRESULT SetFont(BSTR Name, float Size) override;

  // ---- ICombo: items, binding and selection (wcombo_data.cpp) -----------------
  HRESULT put_ComboDataID(BSTR newVal) override;
  HRESULT put_CBData(BSTR newVal) override;
  HRESULT get_BindColVal(BSTR* pVal) override;
  HRESULT put_BindColVal(BSTR newVal) override;
  HRESULT get_Index(LONG* pVal) override;
  HRESULT put_Index(LONG newVal) override;
  HRESULT get_Text(BSTR* pVal) override;
  HRESULT put_Text(BSTR newVal) override;
  HRESULT get_IndexOfColumn(BSTR ColName, BSTR ColValue, LONG* pVal) override;
  HRESULT get_ValueOfIndex(BSTR ColName, LONG Index, BSTR* pVal) override;
  HRESULT get_ValueByColumn(BSTR SrcColName, BSTR SrcColVal, BSTR TarColName, BSTR* pVal) override;
  HRESULT AddData(BSTR item) override;
  HRESULT InsertData(LONG Index, BSTR item) override;
  HRESULT DeleteData(LONG Index) override;
  HRESULT ClearData() override;
  HRESULT ResetData() override;
  HRESULT GetItemCount(LONG Type, LONG* Count) override;
  HRESULT ShowList() override;
  HRESULT ShowSearchCol(LONG* pVal) override;

  // ---- Data-set notifications (wcombo_data.cpp) -------------------------------
  HRESULT OnLoadStarted(LONG index) override;
  HRESULT OnLoadCompleted(LONG index, LONG rowcount) override;
  HRESULT OnRowPosChanged(LONG index, LONG row) override;
  HRESULT OnRowsetChanged(LONG index) override;
  HRESULT OnRowInserted(LONG index, LONG row) override;
  HRESULT OnRowDeleted(LONG index, LONG row) override;
  HRESULT OnColumnChanged(LONG index, LONG row, LONG col) override;
  IOleClientSite* NotifySite() override { return ClientSite(); }

  // What tests and the next layers look at.
  const ComboItems& Items() const { return m_items; }
  HWND Window() const { return ControlWindow(); }
  HWND ChildCombo() const { return m_combo; }
  HWND EditWindow() const { return m_edit; }
  HWND MainList() const { return m_mainList.m_hWnd; }
  HWND SearchList() const { return m_searchList.m_hWnd; }
  HWND HeaderList() const { return m_headerList.m_hWnd; }
  int ItemHeight() const { return m_itemHeight; }
  bool Dropped() const { return m_dropped; }
  IDataSet* DataSet() const { return m_dataSet.get(); }
  int ListWidth() const { return m_listWidth; }
  int DropHeight() const { return m_dropHeight; }
  bool Themed() const { return m_theme.IsOpen(); }
  bool Hot() const { return m_hot; }
  HFONT HeaderFont() const { return m_headerFont; }
  // The header as it is drawn over the header window's size: a metafile
  // the caller deletes; null when there is no header window.
  HENHMETAFILE HeaderPicture();
  // The script the combo box gives its page (26 statements on one line).
  static std::u16string TridentInfoScript();

  // IOleObject: the height a container asks for is the font's.
  using common::ControlFrame<ComboClass, ComboFrame>::GetExtent;
  HRESULT GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
  // IOleInPlaceObject: the window keeps the width it is given at its
  // field's height, and asks its site for that size.
  HRESULT SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;

 protected:
  ~CDravoWCombo() override;

  HRESULT OnDraw(HDC dc, const RECT& bounds) override;
  bool ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override;
  DWORD WindowStyle() const override { return WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }
  void OnAmbientChanged(DISPID) override;
  bool PreTranslateKey(MSG& msg, HRESULT& answer) override;

 private:
  // ---- Windows (wcombo_window.cpp) ----------------------------------------------
  void CreateWindows(HWND control);
  void DestroyWindows();
  void RefreshAfterCreate();
  void ApplyEnable();
  void RebuildControlFont();
  // The field's height: a drop-down combo box's in the control font. The
  // box takes it whatever height the page gives the control, so that the
  // field shows whole and the lists open at the box's edge.
  int FieldHeight() const;
  // The field and the box to the field's height.
  void FitHeight();
  // The box, sized to its field, asks its site for its own size where it
  // is, when that is not the size the site gave it.
  void AskForBoxSize();
  // The widest a list needs: the columns' widths, or the widest list text.
  int ComputeListWidth() const;
  // The item height from the control font: "A" and 3 pixels.
  void MeasureTexts();
  static LRESULT CALLBACK ChildComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnChildMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void OnSetFocus();
  void OnChildCommand(WORD code);

  // ---- The pop-up lists (wcombo_lists.cpp) --------------------------------------
  friend class CComboLBox;
  // The size a list opens at.
  void ListSize(ListKind kind, int& width, int& height);
  bool FitsBelow(int top, int height) const;
  // 1 the main list is shown, 2 the search list, else 0.
  int ListVisible() const;
  // Shows a list at the child combo, below it when it fits (`extra` pixels
  // further down), else above it, kept inside the screen's width.
  void PlaceList(HWND list, int width, int height, int extra);
  // Opens the main list (null text) or the search list of the text's
  // matches; see ShowSearchCol for the answer.
  LONG ShowDropDown(const std::u16string* text);
  void DropDown();
  void CloseUp(bool compareCurrent);
  // `fromOpenList`: the pick closes a list, whose closing tells of the change.
  void Pick(LONG position, int listIndex, bool fromOpenList);
  void SelectSearchMatch(LONG position);
  void HideLists();

  // ---- Keys (wcombo_keys.cpp) -------------------------------------------------------
  bool OnNavigationKey(MSG& msg, HRESULT& answer);
  bool OnOtherKey(MSG& msg, HRESULT& answer);
  std::u16string EditText() const;

  // ---- Drawing (wcombo_draw.cpp) ---------------------------------------------------
  void DrawView(HDC dc, const RECT& bounds);
  void DrawListItem(const DRAWITEMSTRUCT& dis, bool fromSearch);
  void DrawHeader();
  void BuildHeaderFont();
  LRESULT OnControlColor(UINT message, HDC dc, HWND window);
  // The page's colours with InheritColor: each ambient colour that
  // translates replaces the one given.
  void AmbientColors(COLORREF& text, COLORREF& back);
  // The classic or themed field for a window's paint and for the view.
  bool ThemedPaint() const;

  // ---- Theme, drop and page script (wcombo_look.cpp) -------------------------------
  void OpenTheme();
  void CloseTheme();
  void OnMouseMove(HWND hwnd);
  void OnMouseLeave(HWND hwnd);
  // The effect a drag over the box gets: copy into the editable styles.
  DWORD DropEffect() const;
  void OnDrop(const common::GRID_DROP_INFO& info);
  void InjectTridentInfoScript();

  // ---- Lists and selection (wcombo_data.cpp) ------------------------------------
  ComboSettings Settings() const;
  // From the bound data set, else from CBData.
  void ReloadItems();
  // The items again from their source into the lists, Index kept or cleared.
  void Rebuild(bool keepIndex);
  bool ClearLists();
  void FillLists();
  int AddListString(const std::u16string& text, int position = -1);
  const std::u16string& ListTextOf(const ComboItem& item) const;
  bool SetCurSel(LONG index);
  void OnSelectionChanged();
  void ShowSelectedText(LONG index, bool fromSearchList);
  void SyncRowToDataSet(LONG index);
  void SyncFromRowPosition();
  std::u16string ValueOfIndex(std::u16string_view column, LONG index);
  LONG RowPosition() const;

  // Properties; the plain ones are bound to their fields by the table.
  friend const com::DispatchTable& ComboTable();
  core::Bstr m_bindColumn, m_bindColVal, m_cbDataColumns, m_searchColumn, m_sortColumn;
  core::Bstr m_comboDataID, m_cbData, m_editExprFormat, m_listExprFormat;
  core::Bstr m_disableBackColorText, m_headerBackColorText, m_headerTextColorText;
  core::Bstr m_fontName, m_headerFontName, m_headerColumnName, m_defaultString;
  COLORREF m_disableBackColor = common::kNoColor;
  COLORREF m_headerBackColor = static_cast<COLORREF>(-1), m_headerTextColor = static_cast<COLORREF>(-1);
  float m_fontSize = 9.0f, m_headerFontSize = 9.0f;
  LONG m_comboStyle = 3;
  LONG m_index = -1;
  LONG m_upperCase = 0;
  LONG m_maxLength = 0;
  LONG m_listCount = -1;
  LONG m_language = -1;
  SHORT m_headerAlign = 1, m_headerHeight = 30, m_headerBorderStyle = 1;
  EditMode m_editMode = EditMode::Normal;
  VARIANT_BOOL m_inheritColor = VARIANT_FALSE, m_sort = VARIANT_FALSE, m_syncComboData = VARIANT_TRUE;
  VARIANT_BOOL m_enable = VARIANT_TRUE, m_xpStyle = VARIANT_FALSE, m_searchSelection = VARIANT_TRUE;
  VARIANT_BOOL m_selectAllOnClick = VARIANT_FALSE;
  bool m_wantSelChgEvent = false, m_hasListGridVertLine = true, m_hasListGridHorizLine = true;
  bool m_showHeader = false, m_hasHeaderHLine = true;

  // State.
  ComboItems m_items;
  com::ComPtr<common::CPaxelDataset> m_sink;
  com::ComPtr<IDataSet> m_dataSet;
  HWND m_combo = nullptr;
  HWND m_edit = nullptr;
  WNDPROC m_comboProc = nullptr;
  CComboLBox m_mainList{this, 0};
  CComboLBox m_searchList{this, 1};
  CComboLBox m_headerList{this, 0};
  int m_listWidth = 0;
  int m_dropWidth = 200;
  int m_dropHeight = 400;
  int m_itemHeight = 16;
  int m_cursorShape = -1;
  bool m_dropped = false;
  LONG m_selectionAtDrop = -1;
  std::vector<int> m_matches;  // display positions of the last search
  COLORREF m_textColor = RGB(0, 0, 0), m_backColor = RGB(255, 255, 255);  // the lists' and field's colours
  HBRUSH m_backBrush = nullptr;
  HBRUSH m_disabledBrush = nullptr;
  bool m_loaded = false;
  bool m_skipRowset = false;
  bool m_windowsCreated = false;
  bool m_pendingLimit = false;
  bool m_fontSetByProperty = false;
  bool m_enable2Used = false;
  bool m_secondSelEvent = true;
  bool m_showingText = false;  // the control itself writes the edit field
  CTheme m_theme;
  bool m_themeHeld = false;
  bool m_hot = false;
  common::CDropTarget* m_dropTarget = nullptr;
  HFONT m_headerFont = nullptr;
  SIZE m_keptSize{-1, -1};  // the size its site gave last: made at, then by SetObjectRects
};

}  // namespace folio::combo
