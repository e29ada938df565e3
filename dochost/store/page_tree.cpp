#include "dochost/store/page_tree.h"

#include <cstring>
#include <new>

#include "core/taskmem.h"
#include "core/wtext.h"

namespace folio::dochost {

namespace {

template <class T>
T* TaskNew() {
  void* p = CoTaskMemAlloc(sizeof(T));
  if (!p) return nullptr;
  std::memset(p, 0, sizeof(T));
  return static_cast<T*>(p);
}

LPWSTR CopyName(LPCWSTR name) {
  size_t n = core::WcsLen(name);
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((n + 1) * sizeof(WCHAR)));
  if (!copy) return nullptr;
  if (n) std::memcpy(copy, name, n * sizeof(WCHAR));
  copy[n] = 0;
  return copy;
}

bool SameName(LPCWSTR a, LPCWSTR b) {
  return core::WcsIEqualAscii(std::u16string_view(a, core::WcsLen(a)), std::u16string_view(b, core::WcsLen(b)));
}

// The data an entry or a folder keeps: a private copy for a size above 0,
// otherwise the pointer as given. False when the copy cannot be made.
bool StoreData(const void* data, int size, void** slot) {
  if (data && size > 0) {
    void* copy = CoTaskMemAlloc(static_cast<SIZE_T>(size));
    if (!copy) return false;
    std::memcpy(copy, data, static_cast<size_t>(size));
    *slot = copy;
  } else {
    *slot = const_cast<void*>(data);
  }
  return true;
}

// The callback's say on a block of data, then the tree frees what is left.
// Only a folder's own data can be kept (honourKeep); for entries the answer
// is not used.
int ReleaseData(PageReleaseCallback callback, LPCWSTR name, void** slot, int size, DWORD kind, bool honourKeep) {
  int result = PT_OK;
  if (callback) result = callback(name, slot, size, kind);
  if (!honourKeep) result = PT_OK;
  if (size > 0 && *slot && result != PT_KEEP) {
    CoTaskMemFree(*slot);
    *slot = nullptr;
  }
  return result;
}

}  // namespace

// ---- hash tree ----

PageHashTree::~PageHashTree() { ReleaseAll(); }

int PageHashTree::Find(ULONGLONG hash, LPCWSTR name, PageEntry** entry, PageHashNode** last) const {
  if (last) *last = nullptr;
  PageHashNode* node = m_root;
  if (!node) return PT_NOFOLDER;
  while (node) {
    if (last) *last = node;
    if (hash > node->hash) {
      node = node->greater;
    } else if (hash < node->hash) {
      node = node->less;
    } else {
      for (PageEntry* e = node->first; e; e = e->next) {
        if (SameName(e->name, name)) {
          if (entry) *entry = e;
          return PT_FOUND;
        }
      }
      return PT_NOTFOUND;
    }
  }
  return PT_NOTFOUND;
}

int PageHashTree::Insert(ULONGLONG hash, LPCWSTR name, const void* data, int size, DWORD kind) {
  PageHashNode* last = nullptr;
  if (Find(hash, name, nullptr, &last) == PT_FOUND) return PT_EXISTS;
  auto* entry = TaskNew<PageEntry>();
  if (!entry) return PT_NOMEMORY;
  entry->name = CopyName(name);
  if (!entry->name || !StoreData(data, size, &entry->data)) {
    CoTaskMemFree(entry->name);
    CoTaskMemFree(entry);
    return PT_NOMEMORY;
  }
  entry->size = size;
  entry->kind = kind;

  PageHashNode* node = last;
  if (!last || last->hash != hash) {
    node = TaskNew<PageHashNode>();
    if (!node) {
      if (size > 0) CoTaskMemFree(entry->data);
      CoTaskMemFree(entry->name);
      CoTaskMemFree(entry);
      return PT_NOMEMORY;
    }
    node->hash = hash;
    node->parent = last;
    if (!last)
      m_root = node;
    else if (hash > last->hash)
      last->greater = node;
    else
      last->less = node;
  }
  entry->prev = node->last;
  if (node->last)
    node->last->next = entry;
  else
    node->first = entry;
  node->last = entry;
  ++m_count;
  return PT_OK;
}

int PageHashTree::ReleaseEntry(PageHashNode* node, PageEntry* entry) {
  if (entry->data) {
    if (entry->kind & PAGE_FOLDER) {
      if (m_owner->ReleaseFolder(static_cast<PageFolder*>(entry->data)) == PT_KEEP) return PT_KEEP;
    } else {
      ReleaseData(m_releaseCallback, entry->name, &entry->data, entry->size, entry->kind, false);
    }
  }
  if (entry->prev)
    entry->prev->next = entry->next;
  else
    node->first = entry->next;
  if (entry->next)
    entry->next->prev = entry->prev;
  else
    node->last = entry->prev;
  --m_count;
  CoTaskMemFree(entry->name);
  CoTaskMemFree(entry);
  return PT_OK;
}

void PageHashTree::Rehang(PageHashNode* subtree) {
  PageHashNode* at = m_root;
  if (!at) {
    m_root = subtree;
    subtree->parent = nullptr;
    return;
  }
  for (;;) {
    PageHashNode*& next = subtree->hash > at->hash ? at->greater : at->less;
    if (!next) {
      next = subtree;
      subtree->parent = at;
      return;
    }
    at = next;
  }
}

int PageHashTree::Remove(ULONGLONG hash, LPCWSTR name) {
  PageEntry* entry = nullptr;
  PageHashNode* node = nullptr;
  int found = Find(hash, name, &entry, &node);
  if (found != PT_FOUND) return found;
  if (ReleaseEntry(node, entry) == PT_KEEP) return PT_KEEP;
  if (node->first) return PT_OK;

  // The node is empty: its subtrees hang again from the remaining tree,
  // the greater one first.
  PageHashNode* greater = node->greater;
  PageHashNode* less = node->less;
  if (node == m_root) {
    m_root = greater ? greater : less;
    if (m_root) m_root->parent = nullptr;
    if (greater && less) Rehang(less);
  } else {
    PageHashNode* parent = node->parent;
    if (parent->less == node) parent->less = nullptr;
    if (parent->greater == node) parent->greater = nullptr;
    if (greater) Rehang(greater);
    if (less) Rehang(less);
  }
  CoTaskMemFree(node);
  return PT_OK;
}

bool PageHashTree::ReleaseNodes(PageHashNode* node) {
  bool complete = true;
  if (node->less) {
    if (ReleaseNodes(node->less))
      node->less = nullptr;
    else
      complete = false;
  }
  if (node->greater) {
    if (ReleaseNodes(node->greater))
      node->greater = nullptr;
    else
      complete = false;
  }
  while (node->first) {
    if (ReleaseEntry(node, node->first) == PT_KEEP) return false;
  }
  if (!complete) return false;
  CoTaskMemFree(node);
  return true;
}

bool PageHashTree::ReleaseAll() {
  if (!m_root) return true;
  if (!ReleaseNodes(m_root)) return false;
  m_root = nullptr;
  return true;
}

void PageHashTree::Visit(const PageHashNode* node, PageVisitCallback visit, void* context) {
  if (node->less) Visit(node->less, visit, context);
  if (node->greater) Visit(node->greater, visit, context);
  for (PageEntry* e = node->first; e; e = e->next)
    visit(e->name, e->data, e->size, e->kind, static_cast<DWORD>(node->hash), static_cast<DWORD>(node->hash >> 32),
          context);
}

void PageHashTree::Enumerate(PageVisitCallback visit, void* context) const {
  if (m_root) Visit(m_root, visit, context);
}

// ---- page tree ----

CPTree::~CPTree() { Clear(); }

void CPTree::Clear() {
  if (m_root) ReleaseFolder(m_root);
  m_root = nullptr;
}

int CPTree::SetReleaseCallback(PageReleaseCallback callback) {
  m_releaseCallback = callback;
  return PT_OK;
}

ULONGLONG CPTree::HashName(LPCWSTR name) {
  ULONGLONG a = 0, b = 0;
  if (!name) return 0;
  for (; *name; ++name) {
    const ULONGLONG x = static_cast<ULONGLONG>(*name | 0x20);
    const ULONGLONG a0 = a, b0 = b;
    a = (a0 << 5) ^ x ^ (a0 >> 16) ^ (a0 >> 7);
    b = (b0 << 6) ^ x ^ (b0 >> 17) ^ (b0 >> 8);
  }
  return a | (b << 32);
}

int CPTree::FindHashed(PageFolder* folder, ULONGLONG hash, LPCWSTR name, PageEntry** entry) const {
  PageBucket* bucket = BucketOf(folder, hash);
  if (!bucket->tree) return PT_NOTFOUND;
  return bucket->tree->Find(hash, name, entry, nullptr);
}

int CPTree::CreateFolder(PageFolder* parent, PageFolder** folder, LPCWSTR name, DWORD bucketCount) {
  if (folder) *folder = nullptr;
  if (!name || bucketCount == 0) return PT_FAILED;
  const ULONGLONG hash = HashName(name);
  if (parent) {
    if (FindHashed(parent, hash, name, nullptr) == PT_FOUND) return PT_FOLDER_EXISTS;
  } else if (m_root) {
    return FindHashed(m_root, hash, name, nullptr) == PT_FOUND ? PT_FOLDER_EXISTS : PT_ROOT_EXISTS;
  }

  auto* made = TaskNew<PageFolder>();
  if (!made) return PT_NOMEMORY;
  made->name = CopyName(name);
  made->buckets = static_cast<PageBucket*>(CoTaskMemAlloc(sizeof(PageBucket) * bucketCount));
  if (!made->name || !made->buckets) {
    CoTaskMemFree(made->name);
    CoTaskMemFree(made->buckets);
    CoTaskMemFree(made);
    return PT_NOMEMORY;
  }
  std::memset(made->buckets, 0, sizeof(PageBucket) * bucketCount);
  made->bucketCount = bucketCount;
  made->parent = parent;

  if (parent) {
    int inserted = Insert(parent, name, made, 0, PAGE_FOLDER);
    if (inserted != PT_OK) {
      ReleaseFolder(made);
      return inserted;
    }
  } else {
    m_root = made;
  }
  if (folder) *folder = made;
  return PT_OK;
}

int CPTree::DeleteFolder(PageFolder* folder) {
  folder = Folder(folder);
  if (!folder) return PT_NOFOLDER;
  if (folder->parent) {
    Remove(folder->parent, folder->name);
    return PT_OK;
  }
  if (ReleaseFolder(folder) == PT_OK && folder == m_root) m_root = nullptr;
  return PT_OK;
}

int CPTree::Insert(PageFolder* folder, LPCWSTR name, const void* data, int size, DWORD kind) {
  folder = Folder(folder);
  if (!folder) return PT_NOFOLDER;
  if (!name) return PT_FAILED;
  const ULONGLONG hash = HashName(name);
  PageBucket* bucket = BucketOf(folder, hash);
  if (!bucket->tree) {
    bucket->tree = new (std::nothrow) PageHashTree(this, m_releaseCallback);
    if (!bucket->tree) return PT_NOMEMORY;
    bucket->prevUsed = folder->lastUsed;
    bucket->nextUsed = nullptr;
    if (folder->lastUsed)
      folder->lastUsed->nextUsed = bucket;
    else
      folder->firstUsed = bucket;
    folder->lastUsed = bucket;
  }
  return bucket->tree->Insert(hash, name, data, size, kind);
}

int CPTree::InsertAt(LPCWSTR path, LPCWSTR name, const void* data, int size, DWORD kind) {
  PageFolder* folder = ResolvePath(path, nullptr);
  if (!folder) return PT_NOFOLDER;
  return Insert(folder, name, data, size, kind);
}

int CPTree::Find(PageFolder* folder, LPCWSTR name, PageEntry** entry) const {
  folder = Folder(folder);
  if (!folder) return PT_NOFOLDER;
  if (!name) return PT_FAILED;
  const ULONGLONG hash = HashName(name);
  PageBucket* bucket = BucketOf(folder, hash);
  if (!bucket->tree) return PT_NOTFOUND;
  return bucket->tree->Find(hash, name, entry, nullptr);
}

int CPTree::FindAt(LPCWSTR path, LPCWSTR name, PageEntry** entry) const {
  PageFolder* folder = ResolvePath(path, nullptr);
  if (!folder) return PT_NOFOLDER;
  return Find(folder, name, entry);
}

void CPTree::UnlinkBucket(PageFolder* folder, PageBucket* bucket) {
  if (bucket->prevUsed)
    bucket->prevUsed->nextUsed = bucket->nextUsed;
  else
    folder->firstUsed = bucket->nextUsed;
  if (bucket->nextUsed)
    bucket->nextUsed->prevUsed = bucket->prevUsed;
  else
    folder->lastUsed = bucket->prevUsed;
  bucket->prevUsed = bucket->nextUsed = nullptr;
}

int CPTree::Remove(PageFolder* folder, LPCWSTR name) {
  if (!name) return PT_FAILED;
  folder = Folder(folder);
  if (!folder) return PT_NOFOLDER;
  const ULONGLONG hash = HashName(name);
  PageBucket* bucket = BucketOf(folder, hash);
  if (!bucket->tree) return PT_OK;
  bucket->tree->Remove(hash, name);
  if (bucket->tree->Count() == 0) {
    delete bucket->tree;
    bucket->tree = nullptr;
    UnlinkBucket(folder, bucket);
  }
  return PT_OK;
}

int CPTree::RemoveAt(LPCWSTR path, LPCWSTR name) {
  if (!name) return PT_FAILED;
  PageFolder* folder = ResolvePath(path, nullptr);
  if (!folder) return PT_NOFOLDER;
  return Remove(folder, name);
}

int CPTree::ReleaseFolderData(PageFolder* folder) {
  if (!folder->data || folder->dataSize <= 0) return PT_OK;
  return ReleaseData(m_releaseCallback, folder->name, &folder->data, folder->dataSize, folder->dataKind, true);
}

int CPTree::SetFolderData(PageFolder* folder, const void* data, int size, DWORD kind) {
  folder = Folder(folder);
  if (!folder) return PT_NOFOLDER;
  void* stored = nullptr;
  if (!StoreData(data, size, &stored)) return PT_NOMEMORY;
  if (folder->data && folder->dataSize > 0) {
    void* old = folder->data;
    ReleaseData(m_releaseCallback, folder->name, &old, folder->dataSize, folder->dataKind, false);
  }
  folder->data = stored;
  folder->dataSize = size;
  folder->dataKind = kind;
  return PT_OK;
}

void* CPTree::GetFolderData(PageFolder* folder, int* size, DWORD* kind) const {
  folder = Folder(folder);
  if (!folder) return nullptr;
  if (size) *size = folder->dataSize;
  if (kind) *kind = folder->dataKind;
  return folder->data;
}

PageFolder* CPTree::ResolvePath(LPCWSTR path, PageFolder* start) const {
  PageFolder* current = Folder(start);
  if (!current) return nullptr;
  if (!path) return current;
  if (*path == u'/') current = m_root;
  const WCHAR* p = path;
  std::u16string component;
  while (*p) {
    while (*p == u'/') ++p;
    const WCHAR* begin = p;
    while (*p && *p != u'/') ++p;
    if (p == begin) break;
    component.assign(begin, p);
    if (component == u".") continue;
    if (component == u"..") {
      current = current->parent;
      if (!current) return nullptr;
      continue;
    }
    PageEntry* entry = nullptr;
    if (Find(current, component.c_str(), &entry) != PT_FOUND || !(entry->kind & PAGE_FOLDER) || !entry->data)
      return nullptr;
    current = static_cast<PageFolder*>(entry->data);
  }
  return current;
}

int CPTree::CountEntries(PageFolder* folder) const {
  if (!folder) return 0;
  int count = 0;
  for (PageBucket* b = folder->firstUsed; b; b = b->nextUsed) count += b->tree->Count();
  return count;
}

void CPTree::EnumerateFolder(PageFolder* folder, PageVisitCallback visit, void* context) const {
  if (!folder || !visit) return;
  for (PageBucket* b = folder->firstUsed; b; b = b->nextUsed) b->tree->Enumerate(visit, context);
}

int CPTree::ReleaseFolder(PageFolder* folder) {
  if (!folder) return PT_NOFOLDER;
  bool kept = false;
  for (PageBucket* b = folder->firstUsed; b;) {
    PageBucket* next = b->nextUsed;
    if (b->tree->ReleaseAll()) {
      delete b->tree;
      b->tree = nullptr;
      UnlinkBucket(folder, b);
    } else {
      kept = true;  // a sub-folder that was kept keeps its bucket and this folder
    }
    b = next;
  }
  if (kept) return PT_KEEP;
  if (ReleaseFolderData(folder) == PT_KEEP) return PT_KEEP;
  CoTaskMemFree(folder->buckets);
  CoTaskMemFree(folder->name);
  CoTaskMemFree(folder);
  return PT_OK;
}

}  // namespace folio::dochost
