// CPaxelWTab: the tab strip as a page sees it, the COM face of QvTab. It
// draws a row of tabs and, when one is chosen, shows the DIV of the page
// that tab names and hides the DIVs of the others. Scripts may veto a
// change through CanSelChange and PreSelChangeNotify.
#pragma once

#include <vector>

#include "com/com.h"
#include "common/control_frame.h"
#include "core/bstr.h"
#include "tab/tab_interfaces.h"
#include "tab/tab_list.h"

namespace folio::tab {

const com::DispatchTable& TabTable();
const com::DispatchTable& TabEventsTable();
const com::ControlClass& TabClass();
const common::FrameSettings& TabFrame();
const common::FrameIdentity& TabIdentity();

// The initial tab list.
inline constexpr char16_t kInitialFormat[] = u"<T>title=Tab1</T><T>title=Tab2</T><T>title=Tab3</T>";

class CPaxelWTab final : public com::Object<com::DispatchImpl<ITab, TabTable>, common::ControlFrame<TabClass, TabFrame>,
                                            com::SupportErrorInfoImpl<ITab>> {
 public:
  CPaxelWTab();

  HRESULT put_Format(BSTR newVal) override;
  HRESULT get_BackColor(BSTR* pVal) override;
  HRESULT put_BackColor(BSTR newVal) override;
  HRESULT get_TextColor(BSTR* pVal) override;
  HRESULT put_TextColor(BSTR newVal) override;
  HRESULT put_FontName(BSTR newVal) override;
  HRESULT get_ErrorCode(LONG* pVal) override;
  HRESULT get_ErrorMsg(BSTR* pVal) override;
  HRESULT get_TabItemCount(LONG* pVal) override;
  HRESULT put_FontSize(float newVal) override;
  HRESULT put_Enable(VARIANT_BOOL newVal) override;
  HRESULT get_DisableBackColor(BSTR* pVal) override;
  HRESULT put_DisableBackColor(BSTR newVal) override;
  HRESULT get_DisableTextColor(BSTR* pVal) override;
  HRESULT put_DisableTextColor(BSTR newVal) override;
  HRESULT get_ActiveIndex(LONG* pVal) override;
  HRESULT put_ActiveIndex(LONG newVal) override;
  HRESULT get_Version(BSTR* pVal) override;
  HRESULT get_ShowFocus(VARIANT_BOOL* pVal) override;
  HRESULT put_ShowFocus(VARIANT_BOOL newVal) override;
  HRESULT get_TabTitle(LONG idx, BSTR* pVal) override;
  HRESULT put_TabTitle(LONG idx, BSTR newVal) override;

  // IPersistPropertyBag: the set properties, then ShowFocus when it is on.
  HRESULT Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) override;
  using common::ControlFrameCore::Save;

  // The tabs as last painted (their rectangles included).
  const std::vector<CTabInfo>& Tabs() const { return m_tabs; }

 protected:
  ~CPaxelWTab() override;

  HRESULT OnDraw(HDC dc, const RECT& bounds) override;
  bool ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override;
  DWORD WindowStyle() const override { return WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }
  bool PreTranslateKey(MSG& msg, HRESULT& answer) override;
  void OnAmbientChanged(DISPID) override;

 private:
  friend const com::DispatchTable& TabTable();
  // A colour property: its text and whether a non-empty text was ever set.
  struct ColorProperty {
    core::Bstr text;
    bool given = false;
  };
  HRESULT PutColor(ColorProperty& color, BSTR value, DISPID dispid);
  COLORREF FillOf(const ColorProperty& color) const;
  COLORREF TextOf(const ColorProperty& color) const;

  // Shows the DIV of tab `index` and hides the others'; OnSelChanged unless
  // quiet.
  void SwitchDivs(int index, bool quiet);
  com::ComPtr<IDispatch> FindDiv(const std::u16string& id);
  // CanSelChange with the active tab, then PreSelChangeNotify with the
  // candidate: whether the scripts let the change happen.
  bool ScriptsAllow(int candidate);
  bool AskScripts(DISPID event, int index);
  void Select(int index);
  void OnPress(POINT at);
  void OnEraseBackground(HDC dc);

  core::Bstr m_format;
  std::vector<CTabInfo> m_tabs;
  int m_active = 0;
  ColorProperty m_backColor, m_textColor, m_disableBackColor, m_disableTextColor;
  core::Bstr m_fontName;
  float m_fontSize = 0.0f;
  VARIANT_BOOL m_enable = VARIANT_TRUE;
  VARIANT_BOOL m_displayTabBottomLine = VARIANT_TRUE;
  LONG m_showFocus = 0;
  bool m_focused = false;
};

}  // namespace folio::tab
