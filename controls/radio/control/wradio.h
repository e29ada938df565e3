// CPaxelWRadio: the radio group as a page sees it, the COM face of QvRadio.
// It shows the items of its Format text, or the rows of an item data set,
// as owner-drawn buttons in a grid of rows and columns; the user picks one
// with the mouse or the arrow keys. The chosen item's text and code are
// offered as DataValue and CodeValue and, when a value data set is bound,
// written into its current row and read back whenever that row changes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com/com.h"
#include "common/control_frame.h"
#include "common/colors.h"
#include "common/dataset_sink.h"
#include "core/bstr.h"
#include "radio/radio_interfaces.h"
#include "radio/radio_items.h"

namespace folio::radio {

const com::DispatchTable& RadioTable();
const com::DispatchTable& RadioEventsTable();
const com::ControlClass& RadioClass();
const common::FrameSettings& RadioFrame();
const common::FrameIdentity& RadioIdentity();

// Messages of the control window: from a button (the item number in
// wParam) and posted to fire the events after the press is handled.
inline constexpr UINT kRadioSelect = WM_USER + 1;
inline constexpr UINT kRadioClick = WM_USER + 2;
inline constexpr UINT kRadioFireSelChange = WM_USER + 100;
inline constexpr UINT kRadioFireClick = WM_USER + 101;

// The widest Cols.
inline constexpr LONG kMaxCols = 64;
// An item's width beside its text: the circle and its margins.
inline constexpr int kItemMargin = 22;

class CPaxelWRadio;

// One item button: a "button" window the control draws itself, subclassed
// so that a press tells the control first.
class CRadio {
 public:
  CRadio(CPaxelWRadio* owner, std::string text, std::string code);
  ~CRadio();
  CRadio(const CRadio&) = delete;
  CRadio& operator=(const CRadio&) = delete;

  bool SubclassWindow(HWND hwnd);
  void UnsubclassWindow();

  // Paints the circle now, checked or not, and the label when asked.
  void DrawCircle(bool checked, bool label);

  HWND m_hWnd = nullptr;
  std::string m_text;
  std::string m_code;
  RECT m_rcCircle{};
  RECT m_rcText{};
  RECT m_rcItem{};
  LONG m_notify = 1;
  LONG m_disabled = 0;

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam);

  CPaxelWRadio* m_owner;
  WNDPROC m_previous = nullptr;
};

class CPaxelWRadio final : public com::Object<com::DispatchImpl<IRadio, RadioTable>,
                                              common::ControlFrame<RadioClass, RadioFrame>,
                                              com::SupportErrorInfoImpl<IRadio>>,
                           public common::CPaxelDataNotifyImpl {
 public:
  CPaxelWRadio();

  // ---- IRadio (wradio.cpp) -------------------------------------------------
  HRESULT get_Format(BSTR* pVal) override;
  HRESULT put_Format(BSTR newVal) override;
  HRESULT put_Cols(LONG newVal) override;
  HRESULT get_DataID(BSTR* pVal) override;
  HRESULT put_DataID(BSTR newVal) override;
  HRESULT put_FontName(BSTR newVal) override;
  HRESULT put_CodeColumn(BSTR newVal) override;
  HRESULT get_ErrorMsg(BSTR* pVal) override;
  HRESULT get_ErrorCode(LONG* pVal) override;
  HRESULT put_TextColor(BSTR newVal) override;
  HRESULT put_BackColor(BSTR newVal) override;
  HRESULT Focus() override;
  HRESULT put_Enable(VARIANT_BOOL newVal) override;
  HRESULT Reset() override;
  HRESULT put_RadioDataID(BSTR newVal) override;
  HRESULT get_DataValue(BSTR* pVal) override;
  HRESULT put_DataValue(BSTR newVal) override;
  HRESULT get_CodeValue(BSTR* pVal) override;
  HRESULT put_CodeValue(BSTR newVal) override;
  HRESULT put_DataColumn(BSTR newVal) override;
  HRESULT get_Version(BSTR* pVal) override;
  HRESULT put_AutoMargin(VARIANT_BOOL newVal) override;
  HRESULT DisableRadioItem(BSTR Item) override;

  // IOleInPlaceObject: the buttons follow a new size without being made
  // again.
  HRESULT SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;

  // ---- Data-set notifications (wradio_data.cpp) ----------------------------
  HRESULT OnLoadCompleted(LONG index, LONG rowcount) override;
  HRESULT CanRowPosChange(LONG index, LONG row, VARIANT_BOOL* change) override;
  HRESULT OnRowPosChanged(LONG index, LONG row) override;
  HRESULT OnRowsetChanged(LONG index) override;
  HRESULT OnRowInserted(LONG index, LONG row) override;
  HRESULT OnRowDeleted(LONG index, LONG row) override;
  HRESULT OnColumnChanged(LONG index, LONG row, LONG col) override;
  IOleClientSite* NotifySite() override { return ClientSite(); }

  // ---- Drawing (wradio_draw.cpp) --------------------------------------------
  // Paints item `n` (1-based) into `rect`: its background, its circle in
  // the item's state and the control's, and its label. From a button the
  // pressed look and the focus are shown too, and the button keeps where
  // it was painted.
  void DrawItem(HDC dc, const RECT& rect, int n, UINT itemState, bool fromButton);

  // What tests look at.
  const ItemList& Items() const { return m_items; }
  const std::vector<std::unique_ptr<CRadio>>& Buttons() const { return m_buttons; }
  LONG Selected() const { return m_selected; }
  HFONT Font() const { return ControlFont(); }
  IDataSet* ValueDataSet() const { return m_valueDataSet.get(); }
  IDataSet* ItemDataSet() const { return m_itemDataSet.get(); }

  // The parts of the control a button reaches.
  HWND Window() const { return ControlWindow(); }
  VARIANT_BOOL EnableValue() const { return m_enable; }
  LONG SelectedItem() const { return m_selected; }

 protected:
  ~CPaxelWRadio() override;

  HRESULT OnDraw(HDC dc, const RECT& bounds) override;
  bool ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override;
  DWORD WindowStyle() const override { return WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }
  bool PreTranslateKey(MSG& msg, HRESULT& answer) override;
  void OnAmbientChanged(DISPID) override;

 private:
  // ---- Buttons (wradio_buttons.cpp) -----------------------------------------
  void CreateButtons();
  void DestroyButtons();
  void MoveButtons();
  void ClearAll();
  CRadio* Button(LONG n) const;
  // The width of an item's label with the DC's font, the last good one
  // when it cannot be measured.
  int MeasureItem(HDC dc, const std::string& text, int previous) const;

  // ---- Drawing (wradio_draw.cpp) --------------------------------------------
  // BackColor, else the container's colour; nothing when neither is known.
  std::optional<COLORREF> BackFill();
  void OnEraseBackground(HDC dc);

  // ---- Selection (wradio_select.cpp) ----------------------------------------
  void OnSelect(LONG n, bool click);
  void FocusSelected();
  void SelectByText(const core::Bstr& value);
  void SelectByCode(const core::Bstr& value);
  void MoveSelection(LONG to);

  // ---- Data (wradio_data.cpp) -----------------------------------------------
  HRESULT Bind(core::Bstr& id, BSTR newVal, DISPID dispid, LONG index);
  void LoadItemsFromDataSet();
  void WriteSelection();
  void ReadSelection();
  // The value data set's cell of the current row read into the selection
  // (by code or by text); false when the control's Enable was off and the
  // buttons were made again instead.
  bool ReadColumn(const core::Bstr& column, bool byCode);
  void ParseFormat();
  std::string ToPage(std::u16string_view text) const;
  std::u16string FromPage(std::string_view text) const;

  // Properties.
  friend const com::DispatchTable& RadioTable();
  core::Bstr m_dataID, m_dataColumn, m_codeColumn;
  core::Bstr m_radioDataID, m_dataRColumn, m_codeRColumn, m_disabledColumn;
  std::optional<core::Bstr> m_format;
  core::Bstr m_fontName;
  float m_fontSize = 9.0f;
  LONG m_cols = 1;
  core::Bstr m_textColorText, m_backColorText;
  COLORREF m_textColor = common::kNoColor, m_backColor = common::kNoColor;
  VARIANT_BOOL m_enable = VARIANT_TRUE;
  VARIANT_BOOL m_autoMargin = VARIANT_FALSE;
  std::optional<core::Bstr> m_dataValue, m_codeValue;

  // State.
  std::unique_ptr<CGridLayout> m_layout;
  ItemList m_items;
  std::vector<std::unique_ptr<CRadio>> m_buttons;
  LONG m_selected = -1;
  LONG m_lastReported = -1;
  bool m_bound = false;
  bool m_dataColumnInUse = false;
  bool m_codeColumnInUse = false;
  com::ComPtr<common::CPaxelDataset> m_valueSink;
  com::ComPtr<common::CPaxelDataset> m_itemSink;
  com::ComPtr<IDataSet> m_valueDataSet;
  com::ComPtr<IDataSet> m_itemDataSet;

  friend class CRadio;
};

}  // namespace folio::radio
