#include "core/safearray.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "core/variant.h"

namespace {

// Each array is one block: a small prefix holding the element type, then the
// descriptor with cDims bounds. The data is a second block.
struct Prefix {
  VARTYPE vt;
  std::uint16_t pad[7];
};
static_assert(sizeof(Prefix) == 16);

Prefix* PrefixOf(SAFEARRAY* psa) { return reinterpret_cast<Prefix*>(reinterpret_cast<char*>(psa) - sizeof(Prefix)); }

ULONG ElementSize(VARTYPE vt) {
  if (size_t n = folio::core::ScalarSize(vt)) return static_cast<ULONG>(n);
  switch (vt) {
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH: return sizeof(void*);
    case VT_DECIMAL: return sizeof(DECIMAL);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
  }
}

USHORT FeaturesFor(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR: return FADF_BSTR;
    case VT_UNKNOWN: return FADF_UNKNOWN;
    case VT_DISPATCH: return FADF_DISPATCH;
    case VT_VARIANT: return FADF_VARIANT;
    default: return 0;
  }
}

bool CountElements(const SAFEARRAY* psa, size_t& count) {
  count = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) {
    size_t n = psa->rgsabound[d].cElements;
    if (n && count > std::numeric_limits<size_t>::max() / n) return false;
    count *= n;
  }
  return true;
}

void ReleaseElements(SAFEARRAY* psa, size_t from, size_t to) {
  auto* base = static_cast<char*>(psa->pvData);
  for (size_t i = from; i < to; ++i) {
    void* p = base + i * psa->cbElements;
    if (psa->fFeatures & FADF_BSTR) SysFreeString(*static_cast<BSTR*>(p));
    else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
      if (auto* u = *static_cast<IUnknown**>(p)) u->Release();
    } else if (psa->fFeatures & FADF_VARIANT) VariantClear(static_cast<VARIANT*>(p));
  }
}

HRESULT CopyElement(SAFEARRAY* psa, void* dst, const void* src) {
  if (psa->fFeatures & FADF_BSTR) {
    BSTR s = *static_cast<const BSTR*>(src);
    BSTR copy = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
    if (s && !copy) return E_OUTOFMEMORY;
    *static_cast<BSTR*>(dst) = copy;
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    auto* u = *static_cast<IUnknown* const*>(src);
    if (u) u->AddRef();
    *static_cast<IUnknown**>(dst) = u;
  } else if (psa->fFeatures & FADF_VARIANT) {
    auto* d = static_cast<VARIANT*>(dst);
    VariantInit(d);
    return VariantCopy(d, static_cast<const VARIANT*>(src));
  } else {
    std::memcpy(dst, src, psa->cbElements);
  }
  return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  ULONG size = ElementSize(vt);
  if (!size || cDims == 0 || cDims > 64 || !rgsabound) return nullptr;
  size_t descriptor = sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<char*>(std::calloc(1, sizeof(Prefix) + descriptor));
  if (!block) return nullptr;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + sizeof(Prefix));
  PrefixOf(psa)->vt = vt;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = static_cast<USHORT>(FADF_HAVEVARTYPE | FeaturesFor(vt));
  psa->cbElements = size;
  // Windows lists the bounds from the last dimension to the first.
  for (UINT d = 0; d < cDims; ++d) psa->rgsabound[d] = rgsabound[cDims - 1 - d];
  size_t count;
  if (!CountElements(psa, count) || count > std::numeric_limits<size_t>::max() / size) {
    std::free(block);
    return nullptr;
  }
  psa->pvData = std::calloc(count ? count : 1, size);
  if (!psa->pvData) {
    std::free(block);
    return nullptr;
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND bound{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  size_t count;
  CountElements(psa, count);
  ReleaseElements(psa, 0, count);
  std::free(psa->pvData);
  std::free(PrefixOf(psa));
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  std::vector<SAFEARRAYBOUND> bounds(psa->cDims);
  for (USHORT d = 0; d < psa->cDims; ++d) bounds[d] = psa->rgsabound[psa->cDims - 1 - d];
  SAFEARRAY* copy = SafeArrayCreate(PrefixOf(psa)->vt, psa->cDims, bounds.data());
  if (!copy) return E_OUTOFMEMORY;
  size_t count;
  CountElements(psa, count);
  for (size_t i = 0; i < count; ++i) {
    HRESULT hr = CopyElement(psa, static_cast<char*>(copy->pvData) + i * psa->cbElements,
                             static_cast<char*>(psa->pvData) + i * psa->cbElements);
    if (FAILED(hr)) {
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *ppsaOut = copy;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = PrefixOf(psa)->vt;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const auto& b = psa->rgsabound[psa->cDims - nDim];
  *plUbound = static_cast<LONG>(b.lLbound + static_cast<LONGLONG>(b.cElements) - 1);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  ++psa->cLocks;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
  if (!psa || !rgIndices || !ppvData) return E_INVALIDARG;
  // rgIndices lists the first dimension first, and the first dimension
  // varies fastest in memory; the bounds are stored last dimension first.
  size_t offset = 0, stride = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) {
    const auto& b = psa->rgsabound[psa->cDims - 1 - d];
    LONGLONG i = static_cast<LONGLONG>(rgIndices[d]) - b.lLbound;
    if (i < 0 || i >= static_cast<LONGLONG>(b.cElements)) return DISP_E_BADINDEX;
    offset += static_cast<size_t>(i) * stride;
    stride *= b.cElements;
  }
  *ppvData = static_cast<char*>(psa->pvData) + offset * psa->cbElements;
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!pv) return E_INVALIDARG;
  void* p;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &p);
  if (FAILED(hr)) return hr;
  return CopyElement(psa, pv, p);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  void* p;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &p);
  if (FAILED(hr)) return hr;
  // BSTRs and interfaces arrive as the value itself, not a pointer to it.
  if (psa->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH)) {
    void* value = pv;
    size_t idx = (static_cast<char*>(p) - static_cast<char*>(psa->pvData)) / psa->cbElements;
    ReleaseElements(psa, idx, idx + 1);
    *static_cast<void**>(p) = nullptr;
    return CopyElement(psa, p, &value);
  }
  if (!pv) return E_INVALIDARG;
  if (psa->fFeatures & FADF_VARIANT) return VariantCopy(static_cast<VARIANT*>(p), static_cast<VARIANT*>(pv));
  std::memcpy(p, pv, psa->cbElements);
  return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
  if (!psa || !psaboundNew) return E_INVALIDARG;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  size_t oldCount;
  CountElements(psa, oldCount);
  SAFEARRAYBOUND saved = psa->rgsabound[0];
  psa->rgsabound[0] = *psaboundNew;
  size_t newCount;
  if (!CountElements(psa, newCount) || newCount > std::numeric_limits<size_t>::max() / psa->cbElements) {
    psa->rgsabound[0] = saved;
    return E_OUTOFMEMORY;
  }
  if (newCount < oldCount) {
    ReleaseElements(psa, newCount, oldCount);
    // A shrink that cannot move keeps the larger block, which still serves.
    if (void* data = std::realloc(psa->pvData, (newCount ? newCount : 1) * psa->cbElements)) psa->pvData = data;
    return S_OK;
  }
  void* data = std::realloc(psa->pvData, (newCount ? newCount : 1) * psa->cbElements);
  if (!data) {
    psa->rgsabound[0] = saved;
    return E_OUTOFMEMORY;
  }
  psa->pvData = data;
  if (newCount > oldCount)
    std::memset(static_cast<char*>(data) + oldCount * psa->cbElements, 0, (newCount - oldCount) * psa->cbElements);
  return S_OK;
}
