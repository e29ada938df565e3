// The small objects that carry a drag of text between controls and other
// windows: the data object with the dragged data, the enumerator of its
// formats, the drop source of the drag loop and the drop target that turns
// drags over a control's window into window messages. Shared by the grid,
// the multi-row grid and the combo box. Also the drop character filter.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "com/drag_drop.h"
#include "core/types.h"

namespace folio::common {

// What the drop target sends to its window, with a GRID_DROP_INFO.
inline constexpr UINT WM_GRID_DROP = 0x8B0;
inline constexpr UINT WM_GRID_DRAGOVER = 0x8B1;
inline constexpr UINT WM_GRID_DRAGENTER = 0x8B2;
inline constexpr UINT WM_GRID_DRAGLEAVE = 0x8B3;  // no record

// The record of the drop target's messages, on its stack for one send.
struct GRID_DROP_INFO {
  IDataObject* dataObject;  // null in WM_GRID_DRAGOVER
  DWORD keyState;
  LONG x, y;  // screen point
  DWORD* effect;
};

// The working size of dragged and dropped text: a text is cut to this many
// bytes of its code page (and a filter to as many).
inline constexpr size_t kDragTextBytes = 6143;

// Data held in `count` formats, each with its medium; the object owns what
// the media hold and releases them when it goes. GetData hands out copies of
// global blocks only.
class CDataObject final : public IDataObject {
 public:
  CDataObject(const FORMATETC* formats, const STGMEDIUM* media, int count);
  CDataObject(const CDataObject&) = delete;
  CDataObject& operator=(const CDataObject&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetData(FORMATETC* request, STGMEDIUM* out) override;
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT QueryGetData(FORMATETC* request) override;
  HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

  // The first held format of the request's clipboard format and aspect
  // that shares a medium kind with it; -1 when there is none.
  int FindFormat(const FORMATETC& request) const;

 private:
  ~CDataObject();
  std::atomic<ULONG> m_refs{1};
  FORMATETC* m_formats;
  STGMEDIUM* m_media;
  int m_count;
};

// The formats of a data object, enumerated from a cursor. Target devices
// are copied whole, with the task allocator.
class CEnumFormatEtc final : public IEnumFORMATETC {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT Next(ULONG celt, FORMATETC* out, ULONG* fetched) override;
  // The cursor is not held at the end: a later Next copies nothing.
  HRESULT Skip(ULONG celt) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumFORMATETC** out) override;

  CEnumFormatEtc(const FORMATETC* formats, ULONG count);
  CEnumFormatEtc(const CEnumFormatEtc&) = delete;
  CEnumFormatEtc& operator=(const CEnumFormatEtc&) = delete;

 private:
  ~CEnumFormatEtc();
  std::atomic<ULONG> m_refs{1};
  ULONG m_cursor = 0;
  ULONG m_count;
  FORMATETC* m_formats;
};

// E_INVALIDARG for no formats or a null pointer; a new enumerator (one
// reference) otherwise.
HRESULT CreateEnumFormatEtc(UINT count, const FORMATETC* formats, IEnumFORMATETC** out);

// A format copied with a copy of its target device (task allocator), which
// the copy's owner frees with CoTaskMemFree.
void DeepCopyFormatEtc(FORMATETC* to, const FORMATETC* from);

// The drag ends with the left button's release and is given up with
// Escape; the drag loop shows its own cursors.
class CDropSource final : public IDropSource {
 public:
  CDropSource() = default;
  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
  HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  ~CDropSource() = default;
  std::atomic<ULONG> m_refs{1};
};

// A window's drop target: drags that carry plain text (CF_TEXT in a
// global block) become WM_GRID_DRAGENTER, WM_GRID_DRAGOVER and
// WM_GRID_DROP sent to the window, whose handler sets the effect; other
// drags get DROPEFFECT_NONE. Every drag that leaves sends
// WM_GRID_DRAGLEAVE. Made registered for the window; its owner revokes and
// deletes it (Release never deletes it).
class CDropTarget final : public IDropTarget {
 public:
  explicit CDropTarget(HWND window);
  ~CDropTarget();
  CDropTarget(const CDropTarget&) = delete;
  CDropTarget& operator=(const CDropTarget&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
  HRESULT DragOver(DWORD keyState, POINTL pt, DWORD* effect) override;
  HRESULT DragLeave() override;
  HRESULT Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;

  // The registration undone; the window gets no more drags.
  void Revoke(HWND window);
  // Whether the data object gives plain text in a global block.
  static bool QueryTextFormat(IDataObject* data);
  ULONG RefCount() const { return m_refs; }

 private:
  void Register(HWND window);
  std::atomic<ULONG> m_refs{1};
  HWND m_window;
  bool m_accept = false;
  bool m_registered = false;
};

// A data object holding `text` as CF_TEXT (a movable global block with its
// terminating zero, cut to kDragTextBytes bytes); one reference.
IDataObject* MakeTextDataObject(std::string_view text);
// The CF_TEXT of a data object, up to its first zero and at most
// kDragTextBytes bytes; false when it has none.
bool ReadDroppedText(IDataObject* data, std::string* text);

// The characters a drop filter lists, in `codePage`: items at commas,
// "0x"/"0X" and hexadecimal digits for a byte of that code, an item of one
// character (a double-byte one too) for itself; other items list nothing.
// Every listed character is removed from `text` (double-byte characters as
// pairs). Both texts are read to kDragTextBytes bytes at the most.
std::string FilterDropText(std::string_view text, std::string_view filter, UINT codePage);

}  // namespace folio::common
