#include "dochost/resource/resource_handler.h"

#include <new>

#include "com/apartment.h"
#include "core/property_answer.h"
#include "core/wtext.h"
#include "dochost/resource/data_loader.h"

namespace folio::dochost {

namespace {

constexpr char16_t kRoot[] = u"ROOT";

std::u16string Hex(DWORD value) {
  static const char16_t digits[] = u"0123456789abcdef";
  std::u16string out;
  do {
    out.insert(out.begin(), digits[value & 15]);
    value >>= 4;
  } while (value);
  return out;
}

}  // namespace

std::u16string ResourceFolderName() { return u"RESOURCE[" + Hex(GetCurrentThreadId()) + u"]"; }

std::u16string EscapeResourceValue(std::u16string_view value) {
  std::u16string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const WCHAR c = value[i];
    if (c == u'\\') {
      if (++i < value.size()) out += value[i];
      continue;
    }
    switch (c) {
      case u'"': out += u"&quot;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'&': out += u"&amp;"; break;
      default: out += c;
    }
  }
  return out;
}

bool ReadResourceFile(std::u16string_view text,
                      const std::function<bool(const std::u16string&, const std::u16string&)>& insert) {
  std::u16string key, string;
  bool expectValue = false, sawEquals = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const WCHAR c = text[i];
    if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
      const size_t end = text.find(u"*/", i + 2);
      if (end == std::u16string_view::npos) break;  // the comment hides the rest
      i = end + 1;
      continue;
    }
    if (c == u'=') {
      sawEquals = true;
      continue;
    }
    if (c != u'"') continue;
    // A string: two quotation marks stand for one.
    string.clear();
    bool closed = false;
    for (++i; i < text.size(); ++i) {
      if (text[i] != u'"') {
        string += text[i];
      } else if (i + 1 < text.size() && text[i + 1] == u'"') {
        string += u'"';
        ++i;
      } else {
        closed = true;
        break;
      }
    }
    if (!closed) break;
    if (!expectValue) {
      key = string;
      expectValue = true;
      continue;
    }
    expectValue = false;
    if (!key.empty() && !string.empty() && sawEquals && !insert(key, string)) return false;
    sawEquals = false;
  }
  return true;
}

const com::DispatchTable& ResourceHandlerTable() {
  using namespace com;
  using H = IResourceHandler;
  static const DispatchTable table(
      H::iid, u"IResourceHandler",
      {
          Method(u"Attach", 1, &H::Attach, {u"varData"}),
          Method(u"Load", 2, &H::Load, {u"bstrURL", Param(u"bIsOverWriteMode", VT_BOOL)}),
          Method(u"CreateResource", 3, &H::CreateResource, {u"nHashSize"}),
          Method(u"ReleaseResource", 4, &H::ReleaseResource),
          Method(u"Insert", 5, &H::Insert, {u"bstrKey", u"bstrValue", Param(u"bIsDupUpdate", VT_BOOL)}),
          Method(u"Delete", 6, &H::Delete, {u"bstrKey"}),
          Method(u"CollectResource", 7, &H::CollectResource),
          PropGet(u"Resource", 8, &H::get_Resource, {u"bstrKey"}),
          PropGet(u"Count", 9, &H::get_Count),
          PropGet(u"ItemName", 10, &H::get_ItemName, {u"nIndex"}),
          PropGet(u"ItemValue", 11, &H::get_ItemValue, {u"nIndex"}),
          Method(u"ClearResource", 12, &H::ClearResource),
      });
  return table;
}

com::ClassRegistration CResourceHandler::Registration() {
  return QuillonClass(CLSID_ResourceHandler, u"ResourceHandler");
}

CResourceHandler::~CResourceHandler() { ReleaseResource(); }

void CResourceHandler::SetPath() { m_path = u"/" + ResourceFolderName(); }

PageFolder* CResourceHandler::Folder() const {
  return m_tree && !m_path.empty() ? m_tree->ResolvePath(m_path.c_str(), nullptr) : nullptr;
}

HRESULT CResourceHandler::Attach(VARIANT varData) {
  if (varData.vt == (VT_BYREF | VT_UI1) && varData.pbVal) {
    if (!m_attached) ReleaseResource();  // a tree of its own goes
    m_tree = reinterpret_cast<CPTree*>(varData.pbVal);
    m_attached = true;
    SetPath();
  }
  return S_OK;
}

HRESULT CResourceHandler::CreateResource(int nHashSize) {
  SetPath();
  if (!m_tree) {
    m_tree = new (std::nothrow) CPTree;
    if (!m_tree) return E_OUTOFMEMORY;
    m_attached = false;
  }
  PageFolder* root = m_tree->GetRoot();
  if (!root && m_tree->CreateFolder(nullptr, &root, kRoot, 10) != PT_OK) {
    ReleaseResource();
    return E_FAIL;
  }
  PageFolder* folder = nullptr;
  if (nHashSize <= 0 || m_tree->CreateFolder(root, &folder, m_path.c_str() + 1, static_cast<DWORD>(nHashSize)) != PT_OK) {
    ReleaseResource();
    return E_FAIL;
  }
  m_hashSize = nHashSize;
  return S_OK;
}

HRESULT CResourceHandler::ReleaseResource() {
  if (m_tree && !m_attached) {
    delete m_tree;
    m_tree = nullptr;
  }
  m_collected.clear();
  m_hasCollected = false;
  return S_OK;
}

HRESULT CResourceHandler::Insert(BSTR bstrKey, BSTR bstrValue, VARIANT_BOOL bIsDupUpdate) {
  if (!m_tree) return E_FAIL;
  PageFolder* folder = Folder();
  if (!folder || !bstrKey) return E_FAIL;
  // A null value is the empty text, as COM has it.
  const std::u16string value = EscapeResourceValue(core::BstrView(bstrValue));
  PageEntry* entry = nullptr;
  if (m_tree->Find(folder, bstrKey, &entry) == PT_FOUND) {
    if (bIsDupUpdate != VARIANT_TRUE) return E_FAIL;
    m_tree->Remove(folder, bstrKey);
  }
  // The value is the tree's own copy, so that whichever tree holds it frees it.
  const int size = static_cast<int>((value.size() + 1) * sizeof(WCHAR));
  return m_tree->Insert(folder, bstrKey, value.c_str(), size, RESOURCE_VALUE) == PT_OK ? S_OK : E_FAIL;
}

HRESULT CResourceHandler::Delete(BSTR bstrKey) {
  PageFolder* folder = Folder();
  if (!folder) return E_FAIL;
  if (bstrKey) m_tree->Remove(folder, bstrKey);
  return S_OK;
}

HRESULT CResourceHandler::CollectResource() {
  if (!m_tree) return S_FALSE;
  PageFolder* folder = Folder();
  if (!folder) return E_FAIL;
  const size_t capacity = static_cast<size_t>(m_tree->CountEntries(folder));
  m_collected.clear();
  m_collected.reserve(capacity);
  m_hasCollected = true;
  for (PageBucket* b = folder->firstUsed; b; b = b->nextUsed) {
    // Pre-order: the node's entries, then the smaller, then the greater hashes.
    std::vector<const PageHashNode*> stack;
    if (b->tree->Root()) stack.push_back(b->tree->Root());
    while (!stack.empty() && m_collected.size() < capacity) {
      const PageHashNode* node = stack.back();
      stack.pop_back();
      for (const PageEntry* e = node->first; e && m_collected.size() < capacity; e = e->next)
        if (e->kind == RESOURCE_VALUE) m_collected.push_back({e->name, static_cast<LPCWSTR>(e->data)});
      if (node->greater) stack.push_back(node->greater);
      if (node->less) stack.push_back(node->less);
    }
  }
  return S_OK;
}

bool CResourceHandler::Lookup(std::u16string_view key, std::u16string* value) {
  PageFolder* folder = Folder();
  if (!folder) return false;
  const std::u16string name(key);
  PageEntry* entry = nullptr;
  if (m_tree->Find(folder, name.c_str(), &entry) != PT_FOUND || entry->kind != RESOURCE_VALUE) return false;
  if (value) *value = entry->data ? static_cast<LPCWSTR>(entry->data) : u"";
  return true;
}

HRESULT CResourceHandler::get_Resource(BSTR bstrKey, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  std::u16string value;
  if (!m_tree || !Lookup(core::BstrView(bstrKey), &value)) return E_FAIL;
  return core::Answer(pVal, value);
}

HRESULT CResourceHandler::get_Count(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  if (!m_tree) return S_FALSE;
  if (PageFolder* folder = Folder()) *pVal = m_tree->CountEntries(folder);
  return S_OK;
}

HRESULT CResourceHandler::get_ItemName(int nIndex, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!m_hasCollected || nIndex < 0 || static_cast<size_t>(nIndex) >= m_collected.size()) return E_FAIL;
  return core::Answer(pVal, m_collected[static_cast<size_t>(nIndex)].name);
}

HRESULT CResourceHandler::get_ItemValue(int nIndex, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!m_hasCollected || nIndex < 0 || static_cast<size_t>(nIndex) >= m_collected.size()) return E_FAIL;
  return core::Answer(pVal, m_collected[static_cast<size_t>(nIndex)].value);
}

HRESULT CResourceHandler::ClearResource() {
  SetPath();
  if (!m_tree) return E_FAIL;
  PageFolder* root = m_tree->GetRoot();
  if (!root) return E_FAIL;
  m_collected.clear();
  m_hasCollected = false;
  m_tree->Remove(root, m_path.c_str() + 1);
  PageFolder* folder = nullptr;
  return m_tree->CreateFolder(root, &folder, m_path.c_str() + 1, 100) == PT_OK ? S_OK : E_FAIL;
}

HRESULT CResourceHandler::Load(BSTR bstrURL, VARIANT_BOOL bIsOverWriteMode) {
  if (!Folder()) {
    HRESULT hr = CreateResource(m_hashSize);
    if (FAILED(hr)) return hr;
  }
  CDataLoader loader;
  if (FAILED(loader.Load(bstrURL))) return E_FAIL;
  const bool read = ReadResourceFile(loader.Text(), [&](const std::u16string& key, const std::u16string& value) {
    core::Bstr k(key), v(value);
    return SUCCEEDED(Insert(k.get(), v.get(), bIsOverWriteMode));
  });
  m_collected.clear();
  m_hasCollected = false;
  return read ? S_OK : E_FAIL;
}

}  // namespace folio::dochost
