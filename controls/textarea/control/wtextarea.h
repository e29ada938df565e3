// CPaxelWTextArea: the text area as a page sees it, the COM face of
// QvTextArea. A "RichEdit" window covers the control window; its text is
// set by `Text` or downloaded from `Src`, the control tells whether the
// user changed it, and hands it to a transaction through IDataSetBuf.
#pragma once

#include <string>

#include "com/com.h"
#include "common/bind_status_callback.h"
#include "common/control_frame.h"
#include "common/dataset_interfaces.h"
#include "core/bstr.h"
#include "textarea/textarea_interfaces.h"

namespace folio::textarea {

const com::DispatchTable& TextAreaTable();
const com::DispatchTable& TextAreaEventsTable();
const com::ControlClass& TextAreaClass();
const common::FrameSettings& TextAreaFrame();
const common::FrameIdentity& TextAreaIdentity();

// The most a download may bring: the rich edit's text limit.
inline constexpr size_t kDownloadLimit = 0xFFFFFF;

class CPaxelWTextArea final
    : public com::Object<com::DispatchImpl<ITextArea, TextAreaTable>,
                         common::ControlFrame<TextAreaClass, TextAreaFrame>, IDataSetBuf> {
 public:
  using Callback = common::CPaxelBindStatusCallback<CPaxelWTextArea>;

  CPaxelWTextArea();

  HRESULT Reset() override;
  HRESULT Focus() override;
  HRESULT put_Src(BSTR newVal) override;
  HRESULT get_Text(BSTR* pVal) override;
  HRESULT put_Text(BSTR newVal) override;
  HRESULT put_SyncLoad(VARIANT_BOOL newVal) override;
  HRESULT put_CacheLoad(VARIANT_BOOL newVal) override;
  HRESULT get_ErrorMsg(BSTR* pVal) override;
  HRESULT get_ErrorCode(LONG* pVal) override;
  HRESULT put_Enable(VARIANT_BOOL newVal) override;
  HRESULT put_ReadOnly(VARIANT_BOOL newVal) override;
  HRESULT get_Language(LONG* pVal) override;
  HRESULT put_Language(LONG newVal) override;
  HRESULT put_WantReturn(VARIANT_BOOL newVal) override;
  HRESULT put_ApplyRTF(VARIANT_BOOL newVal) override;
  HRESULT put_Border(VARIANT_BOOL newVal) override;
  HRESULT put_Edge(VARIANT_BOOL newVal) override;
  HRESULT get_Version(BSTR* pVal) override;

  // IDataSetBuf: the text, for a transaction to send; nothing else.
  HRESULT GetBuffer(LONG* size, LPSTR* data) override;
  HRESULT GetBuffer2(LONG*, LPSTR*, LONG*) override { return E_NOTIMPL; }
  HRESULT SetBuffer2(LONG, LPSTR) override { return E_NOTIMPL; }
  HRESULT SetBufferMP(LONG, LPSTR, int, int) override { return E_NOTIMPL; }

  // IPersistPropertyBag: the set properties in the control's own order.
  HRESULT Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) override;
  using common::ControlFrameCore::Save;

  HWND RichWindow() const { return m_rich; }
  HMODULE RichModule() const { return m_richModule; }
  bool Downloading() const { return m_downloading; }

  // The download's routines.
  void OnDownloadData(Callback* callback, const char* bytes, DWORD count);
  void OnDownloadStatus(Callback* callback, LONG code, LPCWSTR text);

 protected:
  ~CPaxelWTextArea() override;

  HRESULT OnDraw(HDC dc, const RECT& bounds) override;
  bool ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override;
  DWORD WindowStyle() const override { return WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; }
  bool PreTranslateKey(MSG& msg, HRESULT& answer) override;
  void OnAmbientChanged(DISPID) override;

 private:
  friend const com::DispatchTable& TextAreaTable();
  friend struct RichHook;
  // The rich edit's messages, before its own handling: true when handled.
  bool RichMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  // ---- The window (wtextarea_window.cpp) ----
  void OnCreate();
  void CreateRich();
  void RecreateRich();
  void DestroyRich();
  void ApplyFont();
  void ApplyTextColor();
  void OnFocusIn();
  void OnCommand(WORD command, bool fromMenu);
  void PastePlain();
  void ShowContextMenu(POINT at);
  void OnWheel(int delta);
  void OnChange();
  void SetWindowTextNarrow(const std::string& bytes, UINT codePage);
  std::u16string WindowText() const;
  std::string WindowTextNarrow() const;

  // ---- The download (wtextarea_download.cpp) ----
  void BeginWait();
  void EndWait();
  void EndDownload(Callback* callback);

  core::Bstr m_src;
  core::Bstr m_text;
  VARIANT_BOOL m_syncLoad = VARIANT_TRUE;
  VARIANT_BOOL m_cacheLoad = VARIANT_FALSE;
  VARIANT_BOOL m_enable = VARIANT_TRUE;
  VARIANT_BOOL m_readOnly = VARIANT_FALSE;
  LONG m_language = -1;
  VARIANT_BOOL m_wantReturn = VARIANT_TRUE;
  VARIANT_BOOL m_applyRTF = VARIANT_TRUE;
  VARIANT_BOOL m_border = VARIANT_FALSE;
  VARIANT_BOOL m_edge = VARIANT_FALSE;
  bool m_modified = false;
  // The text last set by Text or a download, narrow in the page code page:
  // what the window's text is compared with for Modified.
  std::string m_reference;

  HWND m_rich = nullptr;
  WNDPROC m_richPrevious = nullptr;
  HMODULE m_richModule = nullptr;
  HACCEL m_accelerators = nullptr;
  COLORREF m_textColor = 0;
  COLORREF m_backColor = 0xFFFFFF;

  com::ComPtr<Callback> m_callback;
  bool m_downloading = false;
  HRESULT m_result = S_OK;
  std::string m_received;
  bool m_waiting = false;
  HCURSOR m_savedCursor = nullptr;
};

}  // namespace folio::textarea
