#include "common/drag_objects.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

#include "core/codepage.h"
#include "core/taskmem.h"
#include "win/clipboard.h"
#include "win/drag_drop.h"
#include "win/send.h"

namespace folio::common {

namespace {

bool Is(REFIID riid, const IID& iid) { return riid == iid || riid == IUnknown::iid; }

// A fixed block of the same size and contents; null when there is none.
HGLOBAL DuplicateGlobalMemory(HGLOBAL source) {
  const SIZE_T size = GlobalSize(source);
  const void* from = GlobalLock(source);
  if (!from) return nullptr;
  HGLOBAL copy = GlobalAlloc(GMEM_FIXED, size);
  if (copy) std::memcpy(copy, from, size);
  GlobalUnlock(source);
  return copy;
}

FORMATETC TextFormat() { return FORMATETC{static_cast<CLIPFORMAT>(CF_TEXT), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

}  // namespace

// ---- CDataObject ----------------------------------------------------------------------

CDataObject::CDataObject(const FORMATETC* formats, const STGMEDIUM* media, int count)
    : m_formats(new FORMATETC[static_cast<size_t>(std::max(count, 0))]),
      m_media(new STGMEDIUM[static_cast<size_t>(std::max(count, 0))]),
      m_count(std::max(count, 0)) {
  for (int i = 0; i < m_count; ++i) {
    m_formats[i] = formats[i];
    m_media[i] = media[i];
  }
}

CDataObject::~CDataObject() {
  for (int i = 0; i < m_count; ++i) ReleaseStgMedium(&m_media[i]);
  delete[] m_formats;
  delete[] m_media;
}

HRESULT CDataObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (!Is(riid, IDataObject::iid)) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  *ppv = static_cast<IDataObject*>(this);
  AddRef();
  return S_OK;
}
ULONG CDataObject::AddRef() { return ++m_refs; }
ULONG CDataObject::Release() {
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

int CDataObject::FindFormat(const FORMATETC& request) const {
  for (int i = 0; i < m_count; ++i)
    if (m_formats[i].cfFormat == request.cfFormat && m_formats[i].dwAspect == request.dwAspect &&
        (m_formats[i].tymed & request.tymed) != 0)
      return i;
  return -1;
}

HRESULT CDataObject::GetData(FORMATETC* request, STGMEDIUM* out) {
  if (!request || !out) return E_INVALIDARG;
  const int at = FindFormat(*request);
  if (at < 0) return DV_E_FORMATETC;
  out->tymed = m_formats[at].tymed;
  out->pUnkForRelease = nullptr;
  out->hGlobal = nullptr;
  if (m_formats[at].tymed != TYMED_HGLOBAL) return DV_E_FORMATETC;
  out->hGlobal = DuplicateGlobalMemory(m_media[at].hGlobal);
  return out->hGlobal ? S_OK : E_OUTOFMEMORY;
}

HRESULT CDataObject::QueryGetData(FORMATETC* request) {
  return request && FindFormat(*request) >= 0 ? S_OK : DV_E_FORMATETC;
}

HRESULT CDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
  if (out) out->ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT CDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (direction != DATADIR_GET) return E_NOTIMPL;
  return CreateEnumFormatEtc(static_cast<UINT>(m_count), m_formats, out);
}

// ---- CEnumFormatEtc ---------------------------------------------------------------

void DeepCopyFormatEtc(FORMATETC* to, const FORMATETC* from) {
  *to = *from;
  if (!from->ptd) return;
  const size_t size = std::max<size_t>(from->ptd->tdSize, sizeof(DVTARGETDEVICE));
  to->ptd = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(size));
  if (!to->ptd) return;
  std::memset(to->ptd, 0, size);
  std::memcpy(to->ptd, from->ptd, std::min<size_t>(from->ptd->tdSize, size));
}

CEnumFormatEtc::CEnumFormatEtc(const FORMATETC* formats, ULONG count)
    : m_count(count), m_formats(new FORMATETC[count]) {
  for (ULONG i = 0; i < count; ++i) DeepCopyFormatEtc(&m_formats[i], &formats[i]);
}

CEnumFormatEtc::~CEnumFormatEtc() {
  for (ULONG i = 0; i < m_count; ++i) CoTaskMemFree(m_formats[i].ptd);
  delete[] m_formats;
}

HRESULT CEnumFormatEtc::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (!Is(riid, IEnumFORMATETC::iid)) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  *ppv = static_cast<IEnumFORMATETC*>(this);
  AddRef();
  return S_OK;
}
ULONG CEnumFormatEtc::AddRef() { return ++m_refs; }
ULONG CEnumFormatEtc::Release() {
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT CEnumFormatEtc::Next(ULONG celt, FORMATETC* out, ULONG* fetched) {
  if (celt == 0 || !out) return E_INVALIDARG;
  ULONG copied = 0;
  while (copied < celt && m_cursor < m_count) DeepCopyFormatEtc(&out[copied++], &m_formats[m_cursor++]);
  if (fetched) *fetched = copied;
  return copied == celt ? S_OK : S_FALSE;
}

HRESULT CEnumFormatEtc::Skip(ULONG celt) {
  m_cursor = m_cursor + celt < m_cursor ? ~ULONG{0} : m_cursor + celt;  // no wrap past the end
  return m_cursor > m_count ? S_FALSE : S_OK;
}

HRESULT CEnumFormatEtc::Reset() {
  m_cursor = 0;
  return S_OK;
}

HRESULT CEnumFormatEtc::Clone(IEnumFORMATETC** out) {
  if (!out) return E_POINTER;
  auto* copy = new (std::nothrow) CEnumFormatEtc(m_formats, m_count);
  if (!copy) return E_OUTOFMEMORY;
  copy->m_cursor = m_cursor;
  *out = copy;
  return S_OK;
}

HRESULT CreateEnumFormatEtc(UINT count, const FORMATETC* formats, IEnumFORMATETC** out) {
  if (count == 0 || !formats || !out) return E_INVALIDARG;
  auto* made = new (std::nothrow) CEnumFormatEtc(formats, count);
  if (!made) return E_OUTOFMEMORY;
  *out = made;
  return S_OK;
}

// ---- CDropSource ------------------------------------------------------------------

HRESULT CDropSource::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (!Is(riid, IDropSource::iid)) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  *ppv = static_cast<IDropSource*>(this);
  AddRef();
  return S_OK;
}
ULONG CDropSource::AddRef() { return ++m_refs; }
ULONG CDropSource::Release() {
  const ULONG left = --m_refs;
  if (left == 0) delete this;
  return left;
}

HRESULT CDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
  if (escapePressed) return DRAGDROP_S_CANCEL;
  if (!(keyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
  return S_OK;
}

// ---- CDropTarget ------------------------------------------------------------------

CDropTarget::CDropTarget(HWND window) : m_window(window) { Register(window); }

CDropTarget::~CDropTarget() {
  if (m_registered) Revoke(m_window);
}

void CDropTarget::Register(HWND window) {
  CoLockObjectExternal(this, TRUE, FALSE);
  // A window that cannot take a target simply gets no drags.
  RegisterDragDrop(window, this);
  m_registered = true;
}

void CDropTarget::Revoke(HWND window) {
  if (!m_registered) return;
  m_registered = false;
  RevokeDragDrop(window);
  CoLockObjectExternal(this, FALSE, TRUE);
  Release();
}

HRESULT CDropTarget::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (!Is(riid, IDropTarget::iid)) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  *ppv = static_cast<IDropTarget*>(this);
  AddRef();
  return S_OK;
}
ULONG CDropTarget::AddRef() { return ++m_refs; }
// The owner deletes the target; a count of 0 keeps it.
ULONG CDropTarget::Release() {
  ULONG refs = m_refs.load();
  while (refs > 0 && !m_refs.compare_exchange_weak(refs, refs - 1)) {
  }
  return refs > 0 ? refs - 1 : 0;
}

bool CDropTarget::QueryTextFormat(IDataObject* data) {
  FORMATETC format = TextFormat();
  return data && data->QueryGetData(&format) == S_OK;
}

HRESULT CDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
  m_accept = QueryTextFormat(data);
  if (!m_accept) {
    if (effect) *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  GRID_DROP_INFO info{data, keyState, pt.x, pt.y, effect};
  SendMessageW(m_window, WM_GRID_DRAGENTER, reinterpret_cast<WPARAM>(&info), 0);
  return S_OK;
}

HRESULT CDropTarget::DragOver(DWORD keyState, POINTL pt, DWORD* effect) {
  if (!m_accept) {
    if (effect) *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  GRID_DROP_INFO info{nullptr, keyState, pt.x, pt.y, effect};
  SendMessageW(m_window, WM_GRID_DRAGOVER, reinterpret_cast<WPARAM>(&info), 0);
  return S_OK;
}

HRESULT CDropTarget::DragLeave() {
  SendMessageW(m_window, WM_GRID_DRAGLEAVE, 0, 0);
  return S_OK;
}

HRESULT CDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) {
  if (!m_accept) {
    if (effect) *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  GRID_DROP_INFO info{data, keyState, pt.x, pt.y, effect};
  SendMessageW(m_window, WM_GRID_DROP, reinterpret_cast<WPARAM>(&info), 0);
  return S_OK;
}

// ---- Text in drags -------------------------------------------------------------------

IDataObject* MakeTextDataObject(std::string_view text) {
  text = text.substr(0, std::min(text.size(), kDragTextBytes));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  if (!block) return nullptr;
  if (char* bytes = static_cast<char*>(GlobalLock(block))) {
    std::memcpy(bytes, text.data(), text.size());
    GlobalUnlock(block);
  }
  FORMATETC format = TextFormat();
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  medium.pUnkForRelease = nullptr;
  return new CDataObject(&format, &medium, 1);
}

bool ReadDroppedText(IDataObject* data, std::string* text) {
  text->clear();
  FORMATETC format = TextFormat();
  STGMEDIUM medium{};
  if (!data || data->GetData(&format, &medium) != S_OK) return false;
  if (const char* bytes = static_cast<const char*>(GlobalLock(medium.hGlobal))) {
    const size_t room = std::min<size_t>(GlobalSize(medium.hGlobal), kDragTextBytes);
    text->assign(bytes, strnlen(bytes, room));
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return true;
}

std::string FilterDropText(std::string_view text, std::string_view filter, UINT codePage) {
  filter = filter.substr(0, std::min(filter.size(), kDragTextBytes));
  text = text.substr(0, std::min(text.size(), kDragTextBytes));
  auto lead = [codePage](char c) { return IsDBCSLeadByteEx(codePage, static_cast<BYTE>(c)) != FALSE; };
  // The listed characters: one byte, or a lead and a trail byte.
  std::set<std::string> removed;
  size_t start = 0;
  while (start <= filter.size()) {
    size_t comma = filter.find(',', start);
    if (comma == std::string_view::npos) comma = filter.size();
    const std::string_view item = filter.substr(start, comma - start);
    if (item.size() >= 2 && item[0] == '0' && (item[1] == 'x' || item[1] == 'X')) {
      unsigned value = 0;
      for (size_t i = 2; i < item.size() && std::isxdigit(static_cast<unsigned char>(item[i])); ++i)
        value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(item[i]))
                                                        ? item[i] - '0'
                                                        : (item[i] | 0x20) - 'a' + 10) & 0xFFu;
      removed.insert(std::string(1, static_cast<char>(value)));
    } else if (item.size() == 1 || (item.size() == 2 && lead(item[0]))) {
      removed.insert(std::string(item));
    }
    start = comma + 1;
  }
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = lead(text[i]) && i + 1 < text.size() ? 2 : 1;
    const std::string piece(text.substr(i, length));
    if (!removed.count(piece)) out += piece;
    i += length;
  }
  return out;
}

}  // namespace folio::common
