// The page tree: the document host's store of named data. Folders are hash
// tables of entries; inside a bucket the entries hang in a binary search tree
// ordered by a 64-bit hash of their names, which ignores case. Every record and
// every copy of a name or of data comes from the COM task allocator, so that
// data handed in by one component can be freed by another.
//
// The tree takes no lock: operations that change it must not run beside any
// other operation on the same tree. Its owner learns of every removal through
// the release callback and decides there what becomes of pointers it stored.
#pragma once

#include "core/types.h"

namespace folio::dochost {

// Result codes; they are also the first rows of the document host's message
// table, whose texts belong to the frame services.
inline constexpr int PT_OK = 0;
inline constexpr int PT_FAILED = 1;          // a null name was given
inline constexpr int PT_FOLDER_EXISTS = 2;   // CreateFolder: the name exists in the parent
inline constexpr int PT_NOMEMORY = 3;        // an allocation failed
inline constexpr int PT_KEEP = 4;            // a release callback keeps the folder it was asked about
inline constexpr int PT_NOFOLDER = 5;        // no such folder, no root, or an empty hash tree
inline constexpr int PT_NOTFOUND = 6;        // no entry of that name
inline constexpr int PT_FOUND = 7;           // the entry exists
inline constexpr int PT_EXISTS = 8;          // Insert: the name is taken
inline constexpr int PT_ROOT_EXISTS = 9;     // CreateFolder without a parent while a root exists
inline constexpr int PT_NOT_DELETED = 10;    // callers: the data was not deleted
inline constexpr int PT_NOT_CREATED = 11;    // callers: a data structure was not created
inline constexpr int PT_NULL_ARGUMENT = 12;  // callers: an argument may not be null

// The kind bit of an entry whose data is a sub-folder.
inline constexpr DWORD PAGE_FOLDER = 0x8000;

class CPTree;
class PageHashTree;
struct PageFolder;

// Called for every entry and folder data that goes. data points at the stored
// pointer: the callback may release what it designates, or clear it to take
// the data over; afterwards the tree frees data whose size is above 0 when the
// slot is still set. For a folder's data, an answer of PT_KEEP keeps the folder.
using PageReleaseCallback = int (*)(LPCWSTR name, void** data, int size, DWORD kind);
// Called by EnumerateFolder for each entry; the answer is not used.
using PageVisitCallback = int (*)(LPCWSTR name, void* data, int size, DWORD kind, DWORD hashLow, DWORD hashHigh,
                                  void* context);

struct PageEntry {
  LPWSTR name;
  void* data;  // a private copy when size > 0, the caller's pointer when size == 0, or null
  int size;
  DWORD kind;
  PageEntry* prev;
  PageEntry* next;
};

struct PageHashNode {
  PageHashNode* less;
  PageHashNode* greater;
  PageHashNode* parent;
  PageEntry* first;  // entries whose names have this hash, in insertion order
  PageEntry* last;
  ULONGLONG hash;
};

struct PageBucket {
  PageBucket* prevUsed;
  PageBucket* nextUsed;
  PageHashTree* tree;
};

struct PageFolder {
  PageFolder* parent;
  PageBucket* buckets;
  PageBucket* firstUsed;  // buckets holding entries, in the order each was first used
  PageBucket* lastUsed;
  LPWSTR name;
  void* data;
  int dataSize;
  DWORD dataKind;
  DWORD bucketCount;
};

// The entries of one bucket: a binary search tree by hash, not balanced.
class PageHashTree {
 public:
  PageHashTree(CPTree* owner, PageReleaseCallback callback) : m_owner(owner), m_releaseCallback(callback) {}
  PageHashTree(const PageHashTree&) = delete;
  PageHashTree& operator=(const PageHashTree&) = delete;
  ~PageHashTree();

  // PT_FOUND with the entry, PT_NOTFOUND, or PT_NOFOLDER when the tree is
  // empty. last receives the last node visited.
  int Find(ULONGLONG hash, LPCWSTR name, PageEntry** entry, PageHashNode** last) const;
  int Insert(ULONGLONG hash, LPCWSTR name, const void* data, int size, DWORD kind);
  // PT_OK when the entry went, PT_KEEP when it stays (a kept sub-folder),
  // otherwise Find's answer.
  int Remove(ULONGLONG hash, LPCWSTR name);
  // Releases every entry in post-order; false when a kept sub-folder stays,
  // in which case its node and the nodes above it stay in place.
  bool ReleaseAll();
  void Enumerate(PageVisitCallback visit, void* context) const;

  int Count() const { return m_count; }
  PageHashNode* Root() const { return m_root; }

 private:
  int ReleaseEntry(PageHashNode* node, PageEntry* entry);
  bool ReleaseNodes(PageHashNode* node);
  void Rehang(PageHashNode* subtree);
  static void Visit(const PageHashNode* node, PageVisitCallback visit, void* context);

  CPTree* m_owner;
  PageReleaseCallback m_releaseCallback;  // as the page tree's was when this tree was made
  PageHashNode* m_root = nullptr;
  int m_count = 0;
};

class CPTree {
 public:
  CPTree() = default;
  CPTree(const CPTree&) = delete;
  CPTree& operator=(const CPTree&) = delete;
  virtual ~CPTree();

  // Releases the root folder with everything under it and forgets it.
  void Clear();
  int SetReleaseCallback(PageReleaseCallback callback);
  PageReleaseCallback GetReleaseCallback() const { return m_releaseCallback; }

  static ULONGLONG HashName(LPCWSTR name);

  // In every call a null folder means the root, except where said.
  int CreateFolder(PageFolder* parent, PageFolder** folder, LPCWSTR name, DWORD bucketCount);
  int DeleteFolder(PageFolder* folder);
  int Insert(PageFolder* folder, LPCWSTR name, const void* data, int size, DWORD kind);
  int InsertAt(LPCWSTR path, LPCWSTR name, const void* data, int size, DWORD kind);
  int Find(PageFolder* folder, LPCWSTR name, PageEntry** entry) const;
  // Find with the name's HashName worked out once by the caller (a name
  // looked up again and again). The folder must be given.
  int FindHashed(PageFolder* folder, ULONGLONG hash, LPCWSTR name, PageEntry** entry) const;
  int FindAt(LPCWSTR path, LPCWSTR name, PageEntry** entry) const;
  int Remove(PageFolder* folder, LPCWSTR name);
  int RemoveAt(LPCWSTR path, LPCWSTR name);
  int SetFolderData(PageFolder* folder, const void* data, int size, DWORD kind);
  void* GetFolderData(PageFolder* folder, int* size, DWORD* kind) const;
  // "/" leads from the root, "." stays, ".." goes up; any other component must
  // name a sub-folder. Null when the path leads nowhere.
  PageFolder* ResolvePath(LPCWSTR path, PageFolder* start) const;
  PageFolder* GetRoot() const { return m_root; }
  // These two have no root default: a null folder counts 0 and visits nothing.
  int CountEntries(PageFolder* folder) const;
  void EnumerateFolder(PageFolder* folder, PageVisitCallback visit, void* context) const;

  // PT_OK when the folder and everything in it went, PT_KEEP when the
  // release callback kept it (or kept a sub-folder, which keeps this one too).
  int ReleaseFolder(PageFolder* folder);

 private:
  PageFolder* Folder(PageFolder* folder) const { return folder ? folder : m_root; }
  PageBucket* BucketOf(PageFolder* folder, ULONGLONG hash) const { return &folder->buckets[hash % folder->bucketCount]; }
  void UnlinkBucket(PageFolder* folder, PageBucket* bucket);
  int ReleaseFolderData(PageFolder* folder);

  PageReleaseCallback m_releaseCallback = nullptr;
  PageFolder* m_root = nullptr;
};

// Owns one page tree and remembers its root folder; the mapping table and the
// line-sync object keep their trees this way.
struct PageTreeHolder {
  PageTreeHolder() = default;
  PageTreeHolder(const PageTreeHolder&) = delete;
  PageTreeHolder& operator=(const PageTreeHolder&) = delete;
  ~PageTreeHolder() { Reset(); }
  void Reset() {
    delete tree;
    tree = nullptr;
    root = nullptr;
  }

  CPTree* tree = nullptr;
  PageFolder* root = nullptr;
};

}  // namespace folio::dochost
