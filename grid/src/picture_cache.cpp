#include "grid/picture_cache.h"

#include "core/wtext.h"

namespace folio::grid {

void PictureCache::Clear() {
  m_names.clear();
  m_pictures.clear();
}

std::optional<int> PictureCache::Asked(std::string_view name) const {
  for (const Name& n : m_names)
    if (core::StrIEqualAscii(n.name, name)) return n.position;
  return std::nullopt;
}

int PictureCache::Find(std::string_view name) const {
  if (auto asked = Asked(name); asked && *asked >= 0) return *asked;
  for (size_t i = 0; i < m_pictures.size(); ++i)
    if (core::StrIEqualAscii(m_pictures[i].name, name)) return static_cast<int>(i);
  return -1;
}

int PictureCache::Add(std::string_view name, com::ComPtr<IPicture> picture) {
  int position = -1;
  if (picture) {
    CGridImgList entry;
    entry.picture = std::move(picture);
    entry.name = std::string(name);
    m_pictures.push_back(std::move(entry));
    position = static_cast<int>(m_pictures.size() - 1);
  }
  m_names.push_back({std::string(name), position});
  return position;
}

IPicture* PictureCache::PictureAt(int position) const {
  return position >= 0 && static_cast<size_t>(position) < m_pictures.size() ? m_pictures[position].picture.get()
                                                                              : nullptr;
}

}  // namespace folio::grid
