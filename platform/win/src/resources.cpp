// The resource tables of loaded modules, FindResource and string tables.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/codepage.h"
#include "core/hresult.h"
#include "core/wtext.h"
#include "resources_internal.h"
#include "user.h"
#include "win/module.h"
#include "win/resource.h"

namespace folio::win {

struct ResourceLookup {
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<const ResourceTable*>& Tables() {
    static auto* tables = new std::vector<const ResourceTable*>;
    return *tables;
  }
  static const ResourceEntry* Find(HMODULE module, LPCWSTR name, LPCWSTR type);
  static bool Owns(const ResourceEntry* entry, HMODULE* module);
};

namespace {

// "#123" names the id 123.
LPCWSTR Normalise(LPCWSTR id) {
  if (!id || IS_INTRESOURCE(id) || id[0] != u'#') return id;
  auto number = core::ParseInt64(std::u16string_view(id + 1));
  return number && *number >= 0 && *number <= 0xFFFF ? MAKEINTRESOURCEW(*number) : id;
}

bool SameId(LPCWSTR a, LPCWSTR b) {
  if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b)) return a == b;
  return core::WcsIEqualAscii(std::u16string_view(a), std::u16string_view(b));
}

}  // namespace

const ResourceEntry* ResourceLookup::Find(HMODULE module, LPCWSTR name, LPCWSTR type) {
  name = Normalise(name);
  type = Normalise(type);
  std::lock_guard guard(Lock());
  for (const ResourceTable* table : Tables()) {
    if (table->m_module != module) continue;
    for (size_t i = 0; i < table->m_count; ++i) {
      const ResourceEntry& e = table->m_entries[i];
      if (SameId(e.type, type) && SameId(e.name, name)) return &e;
    }
  }
  return nullptr;
}

bool ResourceLookup::Owns(const ResourceEntry* entry, HMODULE* module) {
  std::lock_guard guard(Lock());
  for (const ResourceTable* table : Tables())
    if (entry >= table->m_entries && entry < table->m_entries + table->m_count) {
      if (module) *module = table->m_module;
      return true;
    }
  return false;
}

ResourceTable::ResourceTable(const ResourceEntry* entries, size_t count)
    : m_entries(entries), m_count(count), m_module(ModuleFromAddress(entries)) {
  std::lock_guard guard(ResourceLookup::Lock());
  ResourceLookup::Tables().push_back(this);
}

ResourceTable::~ResourceTable() {
  std::lock_guard guard(ResourceLookup::Lock());
  std::erase(ResourceLookup::Tables(), this);
}

}  // namespace folio::win

namespace folio::win::detail {

std::optional<std::span<const BYTE>> ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
  if (!module) module = GetModuleHandleW(nullptr);
  const ResourceEntry* e = ResourceLookup::Find(module, name, type);
  if (!e) return std::nullopt;
  return std::span<const BYTE>(e->data, e->size);
}

}  // namespace folio::win::detail

using folio::win::ResourceEntry;
using folio::win::ResourceLookup;

HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  if (!hModule) hModule = GetModuleHandleW(nullptr);
  if (!lpName || !lpType) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const ResourceEntry* e = ResourceLookup::Find(hModule, lpName, lpType);
  if (!e) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(e));
}

HRSRC FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD) {
  return FindResourceW(hModule, lpName, lpType);
}

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) {
  auto* e = reinterpret_cast<const ResourceEntry*>(hResInfo);
  // Only a resource found by FindResource: another handle reads nothing.
  if (!e || !ResourceLookup::Owns(e, nullptr)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return const_cast<BYTE*>(e->data);
}

LPVOID LockResource(HGLOBAL hResData) { return hResData; }

DWORD SizeofResource(HMODULE, HRSRC hResInfo) {
  auto* e = reinterpret_cast<const ResourceEntry*>(hResInfo);
  if (!e || !ResourceLookup::Owns(e, nullptr)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return 0;
  }
  return e->size;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

namespace folio::win::detail {

std::optional<std::u16string_view> ResourceString(HINSTANCE module, UINT id) {
  // Strings live in blocks of sixteen: block id / 16 + 1, each a length and
  // that many UTF-16 units.
  auto block = ResourceBytes(module, MAKEINTRESOURCEW((id >> 4) + 1), RT_STRING);
  if (!block) return std::nullopt;
  const BYTE* p = block->data();
  const BYTE* end = p + block->size();
  for (UINT i = 0; i < 16; ++i) {
    if (end - p < 2) return std::nullopt;
    WORD length;
    std::memcpy(&length, p, 2);
    p += 2;
    if (static_cast<size_t>(end - p) < length * 2u) return std::nullopt;
    if (i == (id & 15)) {
      if (!length) return std::nullopt;
      return std::u16string_view(reinterpret_cast<const char16_t*>(p), length);
    }
    p += length * 2u;
  }
  return std::nullopt;
}

}  // namespace folio::win::detail

int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto text = folio::win::detail::ResourceString(hInstance, uID);
  if (cchBufferMax == 0) {
    *reinterpret_cast<LPCWSTR*>(lpBuffer) = text ? text->data() : nullptr;
    return text ? static_cast<int>(text->size()) : 0;
  }
  if (!text) {
    lpBuffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  return static_cast<int>(folio::win::detail::CopyOut(*text, lpBuffer, cchBufferMax));
}

int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer || cchBufferMax <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto text = folio::win::detail::ResourceString(hInstance, uID);
  if (!text) {
    lpBuffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  std::string narrow = folio::core::ToNarrow(*text, CP_THREAD_ACP);
  size_t n = folio::core::CutToBytes(narrow, static_cast<size_t>(cchBufferMax - 1), CP_THREAD_ACP);
  std::memcpy(lpBuffer, narrow.data(), n);
  lpBuffer[n] = 0;
  return static_cast<int>(n);
}
