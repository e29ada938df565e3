// The process-wide table of drawing handles. Every pen, brush, font, bitmap,
// region, palette, device context, metafile, icon and image list lives here
// behind an opaque handle value; the handle is looked up for every call, so a
// stale or foreign handle is refused instead of being dereferenced.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "gdi/gdi_types.h"
#include "gdi/objects.h"

namespace folio::gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region, Palette, Dc, EnhMetaFile, MetaFile, Icon, ImageList };

class GdiObject {
 public:
  virtual ~GdiObject() = default;
  virtual Kind ObjectKind() const = 0;
  std::uintptr_t Handle() const { return m_handle; }
  bool IsStock() const { return m_stock; }

 private:
  friend class HandleTable;
  std::uintptr_t m_handle = 0;
  bool m_stock = false;
};

class HandleTable {
 public:
  static HandleTable& Instance();

  // Gives the object a handle; stock objects are never deleted and are not
  // counted as live.
  std::uintptr_t Add(std::shared_ptr<GdiObject> object, bool stock = false);
  std::shared_ptr<GdiObject> Find(std::uintptr_t handle) const;
  // Removes the handle and returns the object (null for an unknown handle or
  // a stock object, which stays).
  std::shared_ptr<GdiObject> Remove(std::uintptr_t handle);
  LiveObjectCounts Count() const;

 private:
  struct Impl;
  HandleTable();
  std::unique_ptr<Impl> m_impl;
};

template <class T>
std::shared_ptr<T> Lookup(const void* handle) {
  auto object = HandleTable::Instance().Find(reinterpret_cast<std::uintptr_t>(handle));
  return std::dynamic_pointer_cast<T>(object);
}

template <class H>
H HandleOf(const GdiObject* object) {
  return object ? reinterpret_cast<H>(object->Handle()) : nullptr;
}

template <class H, class T>
H Register(std::shared_ptr<T> object, bool stock = false) {
  return reinterpret_cast<H>(HandleTable::Instance().Add(std::move(object), stock));
}

}  // namespace folio::gdi
