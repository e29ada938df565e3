// CPaxelWMaskEdit: the mask edit as a page sees it, the COM face of
// QvMaskEdit. Its value lives in the mask engine; a standard "Edit" child
// covering the control window shows the display text, and every key,
// character, click and clipboard message of that child comes here first
// (outside general mode the child never edits its own text).
#pragma once

#include <optional>
#include <string>

#include "com/com.h"
#include "common/control_frame.h"
#include "core/bstr.h"
#include "maskedit/mask_engine.h"
#include "maskedit/maskedit_interfaces.h"

namespace folio::maskedit {

const com::DispatchTable& MaskEditTable();
const com::DispatchTable& MaskEditEventsTable();
const com::ControlClass& MaskEditClass();
const common::FrameSettings& MaskEditFrame();
const common::FrameIdentity& MaskEditIdentity();

// The commands of the keyboard-shortcut table (resource 206).
inline constexpr WORD kCmdCut = 32768;
inline constexpr WORD kCmdCopy = 32769;
inline constexpr WORD kCmdPaste = 32770;
inline constexpr WORD kCmdUndo = 32771;
inline constexpr UINT kMsgRefocus = WM_USER + 1;

// The cursor codes of `Cursor` (-1: not set).
int CursorCodeOf(std::u16string_view name);
const char16_t* CursorNameOf(int code);

// Where the one text line sits in the edit window: the rectangle the edit
// proposes for its client area shrunk by `VAlign` and `Border`, and the
// bands outside the line that carry the background.
struct LineLayout {
  RECT client{};
  RECT bandAbove{};
  RECT bandBelow{};
};
LineLayout LayOutLine(RECT proposed, int clientHeight, int lineHeight, int vAlign, bool border);

// The colours the edit asks for, by state: the brush colour, the text
// colour and the text background (no value: the default colours).
struct EditColors {
  COLORREF back = 0xFFFFFF;
  COLORREF text = 0;
  bool fillFrame = false;
};

class CPaxelWMaskEdit final
    : public com::Object<com::DispatchImpl<IMaskEdit, MaskEditTable>, common::ControlFrame<MaskEditClass, MaskEditFrame>,
                         com::SupportErrorInfoImpl<IMaskEdit>> {
 public:
  CPaxelWMaskEdit();

  HRESULT put_Enabled(VARIANT_BOOL newVal) override;
  HRESULT put_Visible(VARIANT_BOOL newVal) override;
  HRESULT get_Text(BSTR* pVal) override;
  HRESULT put_Text(BSTR newVal) override;
  HRESULT get_IsComma(VARIANT_BOOL* pVal) override;
  HRESULT put_IsComma(VARIANT_BOOL newVal) override;
  HRESULT get_Alignment(INT* pVal) override;
  HRESULT put_Alignment(INT newVal) override;
  HRESULT get_MaxLength(UINT* pVal) override;
  HRESULT put_MaxLength(UINT newVal) override;
  HRESULT get_Format(BSTR* pVal) override;
  HRESULT put_Format(BSTR newVal) override;
  HRESULT put_Enable(VARIANT_BOOL newVal) override;
  HRESULT get_Numeric(VARIANT_BOOL* pVal) override;
  HRESULT put_Numeric(VARIANT_BOOL newVal) override;
  HRESULT put_InheritColor(VARIANT_BOOL newVal) override;
  HRESULT get_SelStart(INT* pVal) override;
  HRESULT put_SelStart(INT newVal) override;
  HRESULT get_SelLength(INT* pVal) override;
  HRESULT put_SelLength(INT newVal) override;
  HRESULT put_Border(VARIANT_BOOL newVal) override;
  HRESULT put_MoveCaret(VARIANT_BOOL newVal) override;
  HRESULT put_SelectAll(VARIANT_BOOL newVal) override;
  HRESULT get_MaxDecimalPlace(INT* pVal) override;
  HRESULT put_MaxDecimalPlace(INT newVal) override;
  HRESULT get_DisabledBackColor(BSTR* pVal) override;
  HRESULT put_DisabledBackColor(BSTR newVal) override;
  HRESULT get_FontName(BSTR* pVal) override;
  HRESULT put_FontName(BSTR newVal) override;
  HRESULT put_FontSize(float newVal) override;
  HRESULT get_OverWrite(VARIANT_BOOL* pVal) override;
  HRESULT put_OverWrite(VARIANT_BOOL newVal) override;
  HRESULT get_ClipMode(VARIANT_BOOL* pVal) override;
  HRESULT put_ClipMode(VARIANT_BOOL newVal) override;
  HRESULT get_UpperFlag(INT* pVal) override;
  HRESULT put_UpperFlag(INT newVal) override;
  HRESULT get_SelectedYear(BSTR* pVal) override;
  HRESULT put_SelectedYear(BSTR newVal) override;
  HRESULT get_PromptChar(BSTR* pVal) override;
  HRESULT put_PromptChar(BSTR newVal) override;
  HRESULT put_ReadOnly(VARIANT_BOOL newVal) override;
  HRESULT get_ReadOnlyForeColor(BSTR* pVal) override;
  HRESULT put_ReadOnlyForeColor(BSTR newVal) override;
  HRESULT get_ReadOnlyBackColor(BSTR* pVal) override;
  HRESULT put_ReadOnlyBackColor(BSTR newVal) override;
  HRESULT get_GeneralEdit(VARIANT_BOOL* pVal) override;
  HRESULT put_GeneralEdit(VARIANT_BOOL newVal) override;
  HRESULT put_Language(LONG newVal) override;
  HRESULT Focus() override;
  HRESULT GetSelText(INT SelStart, INT SelLength, BSTR* pVal) override;
  HRESULT PutSelText(INT SelStart, INT SelLength, BSTR val) override;
  HRESULT GetSelClipText(INT SelStart, INT SelLength, BSTR* pVal) override;
  HRESULT PutSelClipText(INT SelStart, INT SelLength, BSTR val) override;
  HRESULT get_Cursor(BSTR* pVal) override;
  HRESULT put_Cursor(BSTR newVal) override;
  HRESULT get_ShowLiteral(BSTR* pVal) override;
  HRESULT put_ShowLiteral(BSTR newVal) override;
  HRESULT GetSelectAllOnClick(INT Factor, VARIANT_BOOL* pVal) override;
  HRESULT PutSelectAllOnClick(VARIANT_BOOL bSelectAll, VARIANT_BOOL bAlways) override;
  HRESULT put_SelectAllOnClick(VARIANT_BOOL newVal) override;
  HRESULT put_SelectAllOnClickAny(VARIANT_BOOL newVal) override;
  HRESULT get_InputFormat(BSTR* pVal) override;
  HRESULT put_InputFormat(BSTR newVal) override;
  HRESULT get_VisibleMaxDecimal(VARIANT_BOOL* pVal) override;
  HRESULT put_VisibleMaxDecimal(VARIANT_BOOL newVal) override;
  HRESULT get_NumericRange(BSTR* pVal) override;
  HRESULT put_NumericRange(BSTR newVal) override;
  HRESULT put_DateModify(VARIANT_BOOL newVal) override;
  HRESULT get_InputFormatText(VARIANT_BOOL* pVal) override;
  HRESULT put_InputFormatText(VARIANT_BOOL newVal) override;
  HRESULT put_LastCharEventByScript(VARIANT_BOOL newVal) override;
  HRESULT get_AllowNumberFormatForUnActiveEditor(VARIANT_BOOL* pVal) override;
  HRESULT put_AllowNumberFormatForUnActiveEditor(VARIANT_BOOL newVal) override;
  HRESULT get_VAlign(INT* pVal) override;
  HRESULT put_VAlign(INT newVal) override;
  HRESULT put_LeftMargin(SHORT newVal) override;
  HRESULT put_RightMargin(SHORT newVal) override;
  HRESULT DoMethod(BSTR newVal, BSTR params, BSTR* pVal) override;
  HRESULT put_UsePartMask(VARIANT_BOOL newVal) override;
  HRESULT get_Version(BSTR* pVal) override;

  // IPersistPropertyBag: the set properties in the control's own order.
  HRESULT Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) override;
  using common::ControlFrameCore::Save;

  HWND EditWindow() const { return m_edit; }
  const MaskEngine& Engine() const { return m_engine; }
  // The colours the edit is given in the present state (Enable, ReadOnly).
  EditColors ColorsNow();
  LineLayout Layout() const { return m_layout; }
  HFONT EditFont() const { return m_font; }
  bool Modified() const { return m_modified; }

 protected:
  ~CPaxelWMaskEdit() override;

  HRESULT OnDraw(HDC dc, const RECT& bounds) override;
  bool ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override;
  DWORD WindowStyle() const override { return WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }
  bool PreTranslateKey(MSG& msg, HRESULT& answer) override;
  void OnAmbientChanged(DISPID) override;

 private:
  friend const com::DispatchTable& MaskEditTable();
  friend struct EditHook;
  // The edit child's messages, before its own handling: true when handled.
  bool EditMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  LRESULT CallEdit(UINT message, WPARAM wParam, LPARAM lParam);

  // ---- The window (wmaskedit_window.cpp) ----
  void CreateEdit(bool recreate);
  void RecreateEdit();
  void RebuildFont();
  void UpdateBrush();
  void DeleteBrush();
  void DeleteFont();
  std::optional<COLORREF> AmbientBack();
  std::optional<COLORREF> AmbientFore();
  void FillFrame(HDC dc);
  LRESULT OnCtlColor(UINT message, HDC dc);
  LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
  bool OnSetCursor();
  int LineHeight() const;

  // ---- The editing steps (wmaskedit_edit.cpp) ----
  void OnChar(WCHAR ch, int repeat);
  void OnKeyDown(WPARAM key);
  void OnKeyUp(WPARAM key);
  void OnButtonUp();
  void OnCut(bool copyFirst);
  void OnPaste();
  void OnUndo();
  void OnEditChange();
  void OnFocusGained();
  bool OnFocusLost();
  void UpdateCaret();
  void ReadSelection();
  void WriteSelection(int start, int end);
  void ShowDisplay();
  void NotifyChange();
  void FireKey(DISPID event, WPARAM key);
  short KeyState() const;
  bool IsImeNative();
  void SetImeNative(bool on);
  std::u16string WindowText() const;
  std::string WindowTextNarrow() const;

  // Wide window positions <-> byte positions of the display.
  int ByteOfWide(int wide) const;
  int WideOfByte(int byte) const;

  // ---- Properties ----
  void ApplyEnable(VARIANT_BOOL value);
  HRESULT PutBool(VARIANT_BOOL& field, VARIANT_BOOL value, DISPID dispid, bool savedWhen);
  HRESULT PutColor(core::Bstr& field, BSTR value, DISPID dispid, const char16_t* byDefault);
  HRESULT RangeError(const char16_t* description);

  MaskEngine m_engine;
  HWND m_edit = nullptr;
  WNDPROC m_editPrevious = nullptr;
  HACCEL m_accelerators = nullptr;
  HBRUSH m_brush = nullptr;
  HFONT m_font = nullptr;
  LineLayout m_layout;

  VARIANT_BOOL m_enabled = VARIANT_TRUE;
  VARIANT_BOOL m_visible = VARIANT_TRUE;
  VARIANT_BOOL m_enable = VARIANT_TRUE;
  VARIANT_BOOL m_inheritColor = VARIANT_TRUE;
  VARIANT_BOOL m_border = VARIANT_TRUE;
  VARIANT_BOOL m_moveCaret = VARIANT_FALSE;
  VARIANT_BOOL m_selectAll = VARIANT_FALSE;
  VARIANT_BOOL m_readOnly = VARIANT_FALSE;
  VARIANT_BOOL m_selectAllOnClick = VARIANT_FALSE;
  VARIANT_BOOL m_selectAllOnClickAny = VARIANT_TRUE;
  VARIANT_BOOL m_dateModify = 1;
  VARIANT_BOOL m_lastCharEventByScript = VARIANT_FALSE;
  VARIANT_BOOL m_usePartMask = VARIANT_FALSE;
  bool m_modified = false;
  INT m_alignment = 0;
  INT m_vAlign = 0;
  SHORT m_leftMargin = 0;
  SHORT m_rightMargin = 0;
  INT m_selLength = 0;
  LONG m_language = -1;
  int m_cursor = -1;
  float m_fontSize = 0.0f;
  core::Bstr m_fontName;
  core::Bstr m_promptChar{u"_"};
  core::Bstr m_disabledBackColor{u"white"};
  core::Bstr m_readOnlyForeColor{u"black"};
  core::Bstr m_readOnlyBackColor{u"white"};
  char16_t m_selectedYear[3] = u"20";

  // Editing state of the window.
  std::u16string m_focusText;
  std::string m_acceptedText;  // general mode: the last text within MaxLength
  int m_focusCount = 0;
  bool m_controlFocusHandled = false;
  bool m_editFocusHandled = false;
  bool m_swallow = false;
  bool m_imeSwitched = false;
  bool m_directSelectAll = false;
  bool m_inKillFocus = false;
};

}  // namespace folio::maskedit
