#include "handles.h"

#include <unordered_map>

namespace folio::gdi {

struct HandleTable::Impl {
  mutable std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects;
  // Handle values are never reused, so a handle kept after DeleteObject can
  // never name a newer object.
  std::uintptr_t next = 0x10000;
};

HandleTable::HandleTable() : m_impl(std::make_unique<Impl>()) {}

HandleTable& HandleTable::Instance() {
  // Never destroyed: handles may still be released from static destructors.
  static HandleTable* table = new HandleTable();
  return *table;
}

std::uintptr_t HandleTable::Add(std::shared_ptr<GdiObject> object, bool stock) {
  std::lock_guard lock(m_impl->mutex);
  std::uintptr_t handle = m_impl->next;
  m_impl->next += 4;
  object->m_handle = handle;
  object->m_stock = stock;
  m_impl->objects.emplace(handle, std::move(object));
  return handle;
}

std::shared_ptr<GdiObject> HandleTable::Find(std::uintptr_t handle) const {
  std::lock_guard lock(m_impl->mutex);
  auto it = m_impl->objects.find(handle);
  return it == m_impl->objects.end() ? nullptr : it->second;
}

std::shared_ptr<GdiObject> HandleTable::Remove(std::uintptr_t handle) {
  std::lock_guard lock(m_impl->mutex);
  auto it = m_impl->objects.find(handle);
  if (it == m_impl->objects.end() || it->second->IsStock()) return nullptr;
  auto object = std::move(it->second);
  m_impl->objects.erase(it);
  return object;
}

LiveObjectCounts HandleTable::Count() const {
  std::lock_guard lock(m_impl->mutex);
  LiveObjectCounts counts;
  for (const auto& [handle, object] : m_impl->objects) {
    if (object->IsStock()) continue;
    switch (object->ObjectKind()) {
      case Kind::Dc: ++counts.dcs; break;
      case Kind::EnhMetaFile:
      case Kind::MetaFile: ++counts.metafiles; break;
      case Kind::Icon: ++counts.icons; break;
      case Kind::ImageList: ++counts.imageLists; break;
      default: ++counts.objects; break;
    }
  }
  return counts;
}

LiveObjectCounts CountLiveObjects() { return HandleTable::Instance().Count(); }

}  // namespace folio::gdi
