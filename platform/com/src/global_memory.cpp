#include "com/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "core/hresult.h"

namespace {

struct Block {
  BYTE* data = nullptr;
  SIZE_T size = 0;
  bool moveable = false;
  int locks = 0;
};

std::mutex g_lock;
std::unordered_map<HGLOBAL, Block*> g_blocks;  // by handle
std::unordered_map<const void*, HGLOBAL> g_byData;

// Zero-byte blocks still get one byte, so that every live block has an
// address of its own.
BYTE* Allocate(SIZE_T bytes, bool zero) {
  SIZE_T n = bytes ? bytes : 1;
  return static_cast<BYTE*>(zero ? std::calloc(n, 1) : std::malloc(n));
}

Block* Find(HGLOBAL h) {
  auto it = g_blocks.find(h);
  return it == g_blocks.end() ? nullptr : it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  auto* block = new (std::nothrow) Block;
  BYTE* data = block ? Allocate(dwBytes, uFlags & GMEM_ZEROINIT) : nullptr;
  if (!data) {
    delete block;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block->data = data;
  block->size = dwBytes;
  block->moveable = uFlags & GMEM_MOVEABLE;
  HGLOBAL handle = block->moveable ? static_cast<HGLOBAL>(block) : static_cast<HGLOBAL>(data);
  std::lock_guard lock(g_lock);
  g_blocks.emplace(handle, block);
  g_byData.emplace(data, handle);
  return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  std::lock_guard lock(g_lock);
  Block* block = Find(hMem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (dwBytes <= block->size) {
    block->size = dwBytes;  // shrinks in place
    return hMem;
  }
  // Growing may move the data: not while a moveable block is locked, and a
  // fixed block only when the caller allows it (its handle changes).
  if ((block->moveable && block->locks > 0) || (!block->moveable && !(uFlags & GMEM_MOVEABLE))) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* data = static_cast<BYTE*>(std::realloc(block->data, dwBytes));
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (uFlags & GMEM_ZEROINIT) std::memset(data + block->size, 0, dwBytes - block->size);
  g_byData.erase(block->data);
  block->data = data;
  block->size = dwBytes;
  HGLOBAL handle = hMem;
  if (!block->moveable) {
    g_blocks.erase(hMem);
    handle = data;
    g_blocks.emplace(handle, block);
  }
  g_byData.emplace(data, handle);
  return handle;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  Block* block;
  {
    std::lock_guard lock(g_lock);
    block = Find(hMem);
    if (!block) {
      SetLastError(ERROR_INVALID_HANDLE);
      return hMem;
    }
    g_blocks.erase(hMem);
    g_byData.erase(block->data);
  }
  std::free(block->data);
  delete block;
  return nullptr;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  std::lock_guard lock(g_lock);
  Block* block = Find(hMem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (block->moveable) ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  std::lock_guard lock(g_lock);
  Block* block = Find(hMem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!block->moveable) {  // a fixed block has no lock count
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->locks > 0) return TRUE;
  SetLastError(ERROR_SUCCESS);
  return FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  std::lock_guard lock(g_lock);
  Block* block = Find(hMem);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return block->size;
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  std::lock_guard lock(g_lock);
  auto it = g_byData.find(pMem);
  if (it == g_byData.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}
