// An entry of the grid's picture list: a picture taken from the image set
// and the name it was asked by. The list owns its entries; an entry holds
// one reference on its picture.
#pragma once

#include <string>

#include "com/ptr.h"
#include "gdi/ole_picture.h"

namespace folio::grid {

class CGridImgList {
 public:
  CGridImgList() = default;
  CGridImgList(const CGridImgList& other) { *this = other; }
  virtual ~CGridImgList() = default;
  // The other's picture (a reference of its own) and a copy of its name.
  CGridImgList& operator=(const CGridImgList& other) {
    if (this != &other) {
      picture = other.picture;
      name = other.name;
    }
    return *this;
  }

  com::ComPtr<IPicture> picture;
  std::string name;  // narrow, in the page's code page; empty: none
};

}  // namespace folio::grid
