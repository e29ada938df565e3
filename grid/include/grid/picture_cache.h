// The grid's picture cache: the pictures taken from the image set by the
// names cell texts give, and the names asked, each with the position of its
// picture or -1 when the image set has none, so that a name is asked once
// per filling however many cells show it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/ptr.h"
#include "grid/grid_pictures.h"

namespace folio::grid {

class PictureCache {
 public:
  void Clear();
  // The position of a name asked before (ASCII case ignored), -1 when the
  // image set had no picture for it; nothing when it was never asked.
  std::optional<int> Asked(std::string_view name) const;
  // The picture's position for painting: the name's asked position, else a
  // picture of that name, else -1.
  int Find(std::string_view name) const;
  // Records what the image set answered for a name (a null picture: none).
  int Add(std::string_view name, com::ComPtr<IPicture> picture);
  IPicture* PictureAt(int position) const;
  size_t NameCount() const { return m_names.size(); }
  size_t PictureCount() const { return m_pictures.size(); }

 private:
  struct Name {
    std::string name;
    int position;
  };
  std::vector<Name> m_names;
  std::vector<CGridImgList> m_pictures;
};

}  // namespace folio::grid
