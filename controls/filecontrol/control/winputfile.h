// CPaxelWInputFile: the file chooser as a page sees it, the COM face of
// QvFileControl. A push button covers the control window; a press on it
// runs the open-file dialog, whose choice becomes `Value`, and tells the
// page with OnClick.
#pragma once

#include <string>

#include "com/com.h"
#include "common/control_frame.h"
#include "core/bstr.h"
#include "filecontrol/filecontrol_interfaces.h"

namespace folio::filecontrol {

const com::DispatchTable& FileControlTable();
const com::DispatchTable& FileControlEventsTable();
const com::ControlClass& FileControlClass();
const common::FrameSettings& FileControlFrame();
const common::FrameIdentity& FileControlIdentity();

class CPaxelWInputFile final
    : public com::Object<com::DispatchImpl<IFileControl, FileControlTable>,
                         common::ControlFrame<FileControlClass, FileControlFrame>> {
 public:
  CPaxelWInputFile();

  HRESULT put_Text(BSTR newVal) override;
  HRESULT get_Value(BSTR* pVal) override;
  HRESULT put_Value(BSTR newVal) override;
  HRESULT put_FontSize(float newVal) override;
  HRESULT put_FontName(BSTR newVal) override;
  HRESULT Open() override;
  HRESULT Focus() override;
  HRESULT get_FileInfo(BSTR type, VARIANT* pVal) override;
  HRESULT get_Version(BSTR* pVal) override;
  HRESULT put_Enable(VARIANT_BOOL newVal) override;
  HRESULT put_OpenFileName(BSTR newVal) override;
  HRESULT SetFileFilterString(BSTR filter) override;
  HRESULT put_MultiSelect(VARIANT_BOOL newVal) override;
  HRESULT FileInfo2(BSTR path, BSTR type, VARIANT* pVal) override;

  // IPersistPropertyBag: the set properties in the control's own order.
  HRESULT Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) override;
  using common::ControlFrameCore::Save;

  HWND ButtonWindow() const { return m_button; }

 protected:
  ~CPaxelWInputFile() override;

  HRESULT OnDraw(HDC dc, const RECT& bounds) override;
  bool ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override;
  DWORD WindowStyle() const override { return WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }
  void OnAmbientChanged(DISPID) override;

 private:
  friend const com::DispatchTable& FileControlTable();
  friend struct ButtonHook;
  void CreateButton();
  // The click's work: the dialog, then Value and SelectState.
  void Choose();
  // The dialog: true when the user chose, the choice in `result`.
  bool RunDialog(std::u16string& result);
  HRESULT Facts(std::u16string_view path, BSTR type, VARIANT* pVal);
  std::string Narrow(std::u16string_view text) const;

  HWND m_button = nullptr;
  WNDPROC m_buttonPrevious = nullptr;
  core::Bstr m_text{u"inputfile"};
  core::Bstr m_value;
  core::Bstr m_fontName{u"Arial"};
  float m_fontSize = 0.0f;
  VARIANT_BOOL m_enable = VARIANT_TRUE;
  core::Bstr m_openFileName;
  LONG m_selectState = 1;
  LONG m_fileFilterString = 0;
  VARIANT_BOOL m_multiSelect = VARIANT_FALSE;
  std::u16string m_ownFilter;
  // The process's folder before the first dialog, put back after each.
  std::u16string m_savedDirectory;
  bool m_directorySaved = false;
};

}  // namespace folio::filecontrol
