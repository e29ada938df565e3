#include "dochost/frames/frameset.h"

#include <cmath>

#include "core/bstr.h"
#include "core/wtext.h"
#include "dochost/frames/frame_provider_interface.h"
#include "dochost/resource/resource_interfaces.h"

namespace folio::dochost {

namespace {

// A flag as a script gives it: a boolean, or a text beginning with "true"
// or "yes" (set) or "false" or "no" (clear); anything else the default.
bool Flag(const VARIANT& value, bool fallback) {
  if (value.vt == VT_BOOL) return value.boolVal != VARIANT_FALSE;
  if (value.vt != VT_BSTR || !value.bstrVal) return fallback;
  const std::u16string text = core::ToLowerAscii(value.bstrVal);
  if (text.starts_with(u"false") || text.starts_with(u"no")) return false;
  if (text.starts_with(u"true") || text.starts_with(u"yes")) return true;
  return fallback;
}

// "cols" 0, "rows" 1, anything else -1.
int Orientation(BSTR text) {
  if (text && core::WcsIEqualAscii(text, u"cols")) return 0;
  if (text && core::WcsIEqualAscii(text, u"rows")) return 1;
  return -1;
}

LONG Truncated(double value) {
  if (!(value > -2147483648.0)) return value != value ? 0 : -2147483647 - 1;
  if (value >= 2147483647.0) return 2147483647;
  return static_cast<LONG>(value);
}

}  // namespace

FramesetSize ParseFramesetSize(const VARIANT& value) {
  FramesetSize size;
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return size;
  if (value.vt == VT_BSTR) {
    const std::u16string_view text = value.bstrVal ? std::u16string_view(value.bstrVal) : std::u16string_view();
    const size_t percent = text.find(u'%'), star = text.find(u'*');
    if (star != std::u16string_view::npos && star < percent) return size;
    size.value = static_cast<LONG>(core::WToL(value.bstrVal ? value.bstrVal : u""));
    size.kind = percent != std::u16string_view::npos ? FramesetSize::Percent : FramesetSize::Pixels;
    return size;
  }
  core::Variant number;
  size.kind = FramesetSize::Pixels;
  size.value = SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4)) ? number.lVal : value.lVal;
  return size;
}

HRESULT FramesetSizeToVariant(const FramesetSize& size, VARIANT* out) {
  if (!out) return E_POINTER;
  VariantClear(out);
  if (size.kind == FramesetSize::Pixels) {
    out->vt = VT_I4;
    out->lVal = size.value;
    return S_OK;
  }
  const std::u16string text = size.kind == FramesetSize::Rest ? u"*" : core::FormatInt(size.value) + u"%";
  out->vt = VT_BSTR;
  out->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return out->bstrVal ? S_OK : E_OUTOFMEMORY;
}

std::vector<FramesetBox> LayoutFrameset(int orientation, const FramesetBox& base,
                                        const std::vector<FramesetSize>& sizes) {
  std::vector<FramesetBox> boxes(sizes.size(), base);
  if (sizes.empty()) return boxes;
  const bool across = orientation == 0;
  const double total = across ? base.width : base.height;
  double stars = 0, pct = 0, pix = 0;
  for (const FramesetSize& size : sizes) {
    if (size.kind == FramesetSize::Rest) stars += 1;
    else if (size.kind == FramesetSize::Percent) pct += size.value;
    else pix += size.value;
  }
  enum { A, B, C, D } mode;
  double star = 0, share = 0;
  if (pct == 0 && pix > 0) {
    mode = stars > 0 && pix < total ? A : B;
    if (mode == A) star = std::trunc((total - pix) / stars + 0.3);
  } else if (pct > 0 && pix >= total) {
    mode = C;
  } else if (pct > 0) {
    mode = D;
    const double rest = total - pix;
    if (stars > 0 && pct < 100) {
      share = std::trunc(pct * rest / 100);
      star = std::trunc((rest - share) / stars + 0.3);
    } else {
      share = rest;
    }
  } else {
    return boxes;  // nothing sized: every frame covers the base
  }
  double at = across ? base.x : base.y;
  for (size_t i = 0; i < sizes.size(); ++i) {
    const FramesetSize& size = sizes[i];
    double length = 0;
    switch (mode) {
      case A: length = size.kind == FramesetSize::Rest ? star : size.value; break;
      case B: length = size.kind == FramesetSize::Pixels ? std::trunc(size.value / pix * total + 0.3) : 0; break;
      case C: length = size.kind == FramesetSize::Pixels ? size.value : 0; break;
      case D:
        length = size.kind == FramesetSize::Pixels   ? size.value
                 : size.kind == FramesetSize::Percent ? std::trunc(size.value / pct * share + 0.3)
                                                      : star;
        break;
    }
    FramesetBox& box = boxes[i];
    if (across) {
      box.x = Truncated(at);
      box.width = Truncated(length);
    } else {
      box.y = Truncated(at);
      box.height = Truncated(length);
    }
    at += length;
  }
  // The last one reaches the far edge.
  FramesetBox& last = boxes.back();
  if (!(last == base)) {
    if (across) last.width = Truncated(static_cast<double>(base.x) + base.width - last.x);
    else last.height = Truncated(static_cast<double>(base.y) + base.height - last.y);
  }
  return boxes;
}

const com::DispatchTable& FramesetTable() {
  using namespace com;
  using F = IFrameset;
  static const DispatchTable table(
      F::iid, u"IFrameset",
      {
          Method(u"AddFrame", 1, &F::AddFrame,
                 {u"bstrID", u"bstrURL", Optional(u"varSize"), Optional(u"varShow"), Optional(u"varBorder"),
                  Optional(u"varResize"), Optional(u"varEventChain")}),
          Method(u"OverlapFrame", 2, &F::OverlapFrame,
                 {u"bstrID", u"bstrURL", Optional(u"varShow"), Optional(u"varBorder"), Optional(u"varEventChain")}),
          PropGet(u"CreateSubFrameset", 3, &F::get_CreateSubFrameset, {u"bstrSortType", Optional(u"varSize")}),
          Prop(u"size", 4, &F::get_size, &F::put_size, {u"bstrID"}),
          Method(u"_GetFrameLinkInfoById", 6, &F::_GetFrameLinkInfoById, {u"bstrID"}),
      });
  return table;
}

com::ClassRegistration CFrameset::Registration() { return QuillonClass(CLSID_Frameset, u"Frameset"); }

void CFrameset::Initialize(IFrameProvider* provider, int orientation, const FramesetBox& base) {
  m_provider = provider;
  m_orientation = orientation;
  m_base = base;
}

HRESULT CFrameset::CreateFrame(BSTR id, BSTR url, const VARIANT& show, const VARIANT& border,
                               const VARIANT& eventChain) {
  // Made through the class, a frameset has no provider to make frames with.
  if (!m_provider) return E_UNEXPECTED;
  core::Bstr title(u"FrameUnit"), empty(u"");
  const core::Variant zero(LONG{0}), type(std::u16string_view(u"sunken")),
      style(std::u16string_view(Flag(border, false) ? u"border" : u"")),
      shown(std::u16string_view(Flag(show, true) ? u"show" : u"hide"));
  const HRESULT hr = m_provider->CreateFrame(id, url ? url : empty.get(), title.get(), zero, zero, zero, zero, type,
                                             style, shown, Flag(eventChain, false) ? VARIANT_TRUE : VARIANT_FALSE);
  if (hr == S_OK) {
    com::ComPtr<IDispatch> frame;
    if (m_provider->get_Provider(id, frame.put()) == S_OK && frame)
      if (auto provider = frame.As<IFrameProvider>()) provider->_IsFramesetWindow();
  }
  return hr;
}

HRESULT CFrameset::AddFrame(BSTR bstrID, BSTR bstrURL, VARIANT varSize, VARIANT varShow, VARIANT varBorder,
                            VARIANT, VARIANT varEventChain) {
  if (!bstrID) return E_INVALIDARG;
  const HRESULT hr = CreateFrame(bstrID, bstrURL, varShow, varBorder, varEventChain);
  if (FAILED(hr)) return hr;
  // A size left out is the remaining space.
  const bool missing = varSize.vt == VT_ERROR && varSize.scode == DISP_E_PARAMNOTFOUND;
  Entry entry;
  entry.id = bstrID;
  entry.size = missing ? FramesetSize{} : ParseFramesetSize(varSize);
  m_entries.push_back(std::move(entry));
  Layout();
  PlaceFrames();
  return hr;
}

HRESULT CFrameset::OverlapFrame(BSTR bstrID, BSTR bstrURL, VARIANT varShow, VARIANT varBorder,
                                VARIANT varEventChain) {
  if (!bstrID) return E_INVALIDARG;
  const HRESULT hr = CreateFrame(bstrID, bstrURL, varShow, varBorder, varEventChain);
  if (FAILED(hr) || m_entries.empty()) return hr;
  m_entries.back().overlaps.emplace_back(bstrID);
  PlaceFrames();
  return hr;
}

HRESULT CFrameset::get_CreateSubFrameset(BSTR bstrSortType, VARIANT varSize, IDispatch** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const int orientation = Orientation(bstrSortType);
  if (orientation < 0) return E_FAIL;
  if (!m_provider) return E_UNEXPECTED;
  const bool missing = varSize.vt == VT_ERROR && varSize.scode == DISP_E_PARAMNOTFOUND;
  Entry entry;
  entry.id = kSubFramesetId;
  entry.size = missing ? FramesetSize{} : ParseFramesetSize(varSize);
  m_entries.push_back(std::move(entry));
  Layout();
  com::ComPtr<CFrameset> nested = com::Make<CFrameset>();
  if (!nested) return E_OUTOFMEMORY;
  nested->Initialize(m_provider, orientation, m_entries.back().box);
  m_entries.back().subFrameset = com::ComPtr<IFrameset>(static_cast<IFrameset*>(nested.get()));
  const HRESULT hr = nested->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pVal));
  PlaceFrames();
  return hr;
}

CFrameset::Entry* CFrameset::Find(std::u16string_view id, LONG* overlapIndex) {
  for (Entry& entry : m_entries) {
    if (entry.id == id) {
      *overlapIndex = -1;
      return &entry;
    }
    for (size_t i = 0; i < entry.overlaps.size(); ++i)
      if (entry.overlaps[i] == id) {
        *overlapIndex = static_cast<LONG>(i);
        return &entry;
      }
  }
  return nullptr;
}

HRESULT CFrameset::get_size(BSTR bstrID, VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  const std::u16string_view id = bstrID ? std::u16string_view(bstrID) : std::u16string_view();
  for (Entry& entry : m_entries) {
    if (entry.subFrameset) {
      core::Variant nested;
      if (SUCCEEDED(entry.subFrameset->get_size(bstrID, &nested)) && nested.vt != VT_NULL) {
        VariantClear(pVal);
        nested.Detach(pVal);
        return S_OK;
      }
    }
    LONG overlap = -1;
    if (entry.id == id || (Find(id, &overlap) == &entry)) return FramesetSizeToVariant(entry.size, pVal);
  }
  VariantClear(pVal);
  pVal->vt = VT_NULL;
  return S_OK;
}

HRESULT CFrameset::put_size(BSTR bstrID, VARIANT newVal) {
  const std::u16string_view id = bstrID ? std::u16string_view(bstrID) : std::u16string_view();
  for (Entry& entry : m_entries) {
    if (entry.subFrameset && entry.subFrameset->put_size(bstrID, newVal) == S_OK) return S_OK;
    LONG overlap = -1;
    if (entry.id == id || Find(id, &overlap) == &entry) {
      entry.size = ParseFramesetSize(newVal);
      Layout();
      PlaceFrames();
      return S_OK;
    }
  }
  return S_FALSE;
}

HRESULT CFrameset::_OnResizeEvent(LONG x, LONG y, LONG width, LONG height) {
  m_base = FramesetBox{x, y, width, height};
  Layout();
  PlaceFrames();
  return S_OK;
}

HRESULT CFrameset::_GetFrameLinkInfoById(BSTR bstrID, LONG* pnOverlapIndex) {
  if (!pnOverlapIndex) return E_POINTER;
  *pnOverlapIndex = -1;
  const std::u16string_view id = bstrID ? std::u16string_view(bstrID) : std::u16string_view();
  for (Entry& entry : m_entries) {
    if (entry.subFrameset && entry.subFrameset->_GetFrameLinkInfoById(bstrID, pnOverlapIndex) == S_OK) return S_OK;
    LONG overlap = -1;
    if (Find(id, &overlap) == &entry) {
      *pnOverlapIndex = overlap;
      return S_OK;
    }
  }
  return S_FALSE;
}

void CFrameset::ForgetProvider() {
  m_provider = nullptr;
  // Nested framesets are all made here.
  for (Entry& entry : m_entries)
    if (entry.subFrameset) static_cast<CFrameset*>(entry.subFrameset.get())->ForgetProvider();
}

std::vector<FramesetBox> CFrameset::Boxes() const {
  std::vector<FramesetBox> boxes;
  for (const Entry& entry : m_entries) boxes.push_back(entry.box);
  return boxes;
}

void CFrameset::Layout() {
  std::vector<FramesetSize> sizes;
  for (const Entry& entry : m_entries) sizes.push_back(entry.size);
  const std::vector<FramesetBox> boxes = LayoutFrameset(m_orientation, m_base, sizes);
  for (size_t i = 0; i < m_entries.size(); ++i) m_entries[i].box = boxes[i];
}

void CFrameset::PlaceFrames() {
  // A frame's placement may reach back here (a nested resize): the entries
  // are walked by index.
  for (size_t i = 0; i < m_entries.size(); ++i) {
    const FramesetBox box = m_entries[i].box;
    if (com::ComPtr<IFrameset> nested = m_entries[i].subFrameset) {
      nested->_OnResizeEvent(box.x, box.y, box.width, box.height);
      continue;
    }
    const std::vector<std::u16string> overlaps = m_entries[i].overlaps;
    for (const std::u16string& id : overlaps) Place(id, box);
    Place(m_entries[i].id, box);
  }
}

void CFrameset::Place(const std::u16string& id, const FramesetBox& box) {
  if (!m_provider) return;
  core::Bstr name(id);
  com::ComPtr<IDispatch> frame;
  if (m_provider->get_Provider(name.get(), frame.put()) != S_OK || !frame) return;
  com::ComPtr<IFrameProvider> provider = frame.As<IFrameProvider>();
  if (provider)
    provider->SetPlacement(core::Variant(box.x), core::Variant(box.y), core::Variant(box.width),
                           core::Variant(box.height));
}

}  // namespace folio::dochost
