// CPaxelWMenu: the menu bar as a page sees it, the COM face of QvMenu. The
// rows of a data set are the menu: rows of level 1 a row of buttons in the
// control's window, deeper rows popup menus under their button; pictures
// come from an image set. Choosing an item without children fires OnClick
// with its row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "com/com.h"
#include "common/colors.h"
#include "common/control_frame.h"
#include "common/dataset_sink.h"
#include "common/imageset_sink.h"
#include "core/bstr.h"
#include "menu/menu_bar.h"
#include "menu/menu_interfaces.h"

namespace folio::menu {

const com::DispatchTable& MenuTable();
const com::DispatchTable& MenuEventsTable();
const com::ControlClass& MenuClass();
const common::FrameSettings& MenuFrame();
const common::FrameIdentity& MenuIdentity();

// The edge a BorderStyle gives the bar: 0 none, 1 6, 2 8, else 4.
UINT EdgeOfBorderStyle(SHORT style);

class CPaxelWMenu final : public com::Object<com::DispatchImpl<IMenu, MenuTable>, common::ControlFrame<MenuClass, MenuFrame>,
                                             com::SupportErrorInfoImpl<IMenu>>,
                          public common::CPaxelDataNotifyImpl,
                          public common::CPaxelImgDataNotifyImpl {
 public:
  CPaxelWMenu();

  // ---- IMenu (wmenu.cpp) -----------------------------------------------------
  HRESULT put_DataID(BSTR newVal) override;
  HRESULT put_ImgDataID(BSTR newVal) override;
  HRESULT put_TextColumn(BSTR newVal) override;
  HRESULT put_LevelColumn(BSTR newVal) override;
  HRESULT put_ImgIndexColumn(BSTR newVal) override;
  HRESULT put_FontName(BSTR newVal) override;
  HRESULT get_ErrorMsg(BSTR* pVal) override;
  HRESULT get_ErrorCode(LONG* pVal) override;
  HRESULT put_EnableColumn(BSTR newVal) override;
  HRESULT put_InheritColor(VARIANT_BOOL newVal) override;
  HRESULT Reset() override;
  HRESULT put_HighLightColor(BSTR newVal) override;
  HRESULT put_HighLightBackColor(BSTR newVal) override;
  HRESULT put_DisableColor(BSTR newVal) override;
  HRESULT get_Version(BSTR* pVal) override;
  HRESULT get_BorderStyle(SHORT* pVal) override;
  HRESULT put_BorderStyle(SHORT newVal) override;

  // IPersistPropertyBag: the PARAMs in map order, then the items of a data
  // set that has its rows already.
  HRESULT Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
  using common::ControlFrameCore::Load;

  // ---- Notifications (wmenu_data.cpp) ------------------------------------------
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

  // ---- Popups (wmenu_popup.cpp) -------------------------------------------------
  // Shows the popup of top-level item i (0-based) until the user chooses
  // or dismisses it; false when there is nothing to show. byKeys: opened
  // from the keyboard, whose button stays marked after. While it is up the
  // pointer over another button, a press on one, or an arrow key that
  // leaves the popup ends it for that button's popup (or, pressed, its
  // click), so the popups follow one another along the bar.
  bool OpenPopup(int i, bool byKeys = false);
  // A message the popup's loop took, before the popup sees it: true when
  // the bar takes it (the pointer moved or pressed onto another button).
  bool TakeMenuMessage(const MSG& msg);
  // Adds the rows from `row` up to `end` of `level` to the menu, deeper
  // ones as submenus; `row` ends at the last row taken. The level read
  // last.
  int FillPopup(LONG& row, LONG end, int level, HMENU menu);

  // What tests look at.
  CPaxelMenuBar& Bar() { return m_bar; }
  LONG RowCount() const { return m_rowCount; }
  HWND Window() const { return ControlWindow(); }
  const std::vector<std::unique_ptr<CBtnInfo>>& PopupItems() const { return m_popupItems; }

 protected:
  ~CPaxelWMenu() override;

  HRESULT OnDraw(HDC dc, const RECT& bounds) override;
  bool ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override;
  DWORD WindowStyle() const override { return WS_VISIBLE | WS_CLIPSIBLINGS; }
  bool PreTranslateKey(MSG& msg, HRESULT& answer) override;
  void OnAmbientChanged(DISPID) override;
  void OnClientSiteChanged() override;

 private:
  // ---- Items (wmenu_data.cpp) -----------------------------------------------------
  bool LoadItems();
  bool BuildButtons();
  void LayoutBar();
  std::unique_ptr<CBtnInfo> MakeItem(LONG row) const;
  // A row's level; -1 when it is no number.
  int LevelOf(LONG row) const;
  LONG ColumnOf(const core::Bstr& column) const;
  void Redraw();

  // ---- Drawing (wmenu_draw.cpp) -----------------------------------------------------
  void TakeMenuColors();
  void MeasureMenuItem(MEASUREITEMSTRUCT& mis);
  void DrawMenuItem(const DRAWITEMSTRUCT& dis);
  void DrawDesignSample(HDC dc, const RECT& rect);
  bool UserMode();

  // ---- Mouse and focus (wmenu_popup.cpp) ----------------------------------------------
  void OnLButtonDown(WPARAM keys, POINT at);
  // Whether top-level item i opens a popup.
  bool HasPopup(int i) const;
  // Shows and tracks the popup of top-level item i.
  void TrackButtonPopup(int i);
  // The nearest button from i in the direction (1 or -1) with a popup; -1
  // past the end of the bar.
  int NeighbourWithPopup(int i, int direction) const;
  void FireClick(LONG row);

  HRESULT PutColor(core::Bstr& text, COLORREF& color, BSTR value, DISPID dispid, int fallback);
  HRESULT PutLimited(core::Bstr& target, BSTR value, int limit, const char16_t* name, DISPID dispid);

  // Properties.
  friend const com::DispatchTable& MenuTable();
  core::Bstr m_dataID, m_imgDataID, m_textColumn, m_levelColumn, m_imgIndexColumn, m_enableColumn;
  core::Bstr m_fontName;
  float m_fontSize = 0.0f;
  VARIANT_BOOL m_inheritColor = VARIANT_FALSE;
  core::Bstr m_highLightColorText, m_highLightBackColorText, m_disableColorText;
  COLORREF m_highLightColor, m_highLightBackColor, m_disableColor;
  LONG m_imgMarginAdjust = 0;
  VARIANT_BOOL m_internalMargin = VARIANT_TRUE;
  LONG m_popMenuMarginAdjust = 0;
  LONG m_leftMargin = 0;

  // State.
  com::ComPtr<common::CPaxelDataset> m_dataSink;
  com::ComPtr<common::CPaxelImgDataset> m_imageSink;
  com::ComPtr<IDataSet> m_dataSet;
  com::ComPtr<IImageSet> m_imageSet;
  LONG m_rowCount = -1;
  LONG m_textIndex = -1, m_levelIndex = -1, m_imageIndex = -1, m_enableIndex = -1;
  CPaxelMenuBar m_bar;
  std::vector<std::unique_ptr<CBtnInfo>> m_popupItems;
  HMENU m_hPopup = nullptr;
  int m_openButton = -1;  // the button whose popup is up
  int m_nextButton = -1;  // the button the user went to while it was up
  bool m_nextByKeys = false;
  COLORREF m_menuBack = 0, m_menuText = 0;
  bool m_tracking = false;
  bool m_hasFocus = false;
  int m_margin = 1;
};

}  // namespace folio::menu
