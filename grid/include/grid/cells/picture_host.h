// What the grid's pictures (GridPictures) ask of the grid that owns them;
// the control implements PictureHost. Every call comes on the grid's
// thread.
#pragma once

#include <string_view>

#include "common/imageset_interfaces.h"
#include "core/windef.h"

struct IOleClientSite;  // com/ole.h

namespace folio::grid {

class PictureHost {
 public:
  // The page's site that URL pictures are resolved against and whose rules
  // their downloads follow; null before the grid is sited.
  virtual IOleClientSite* PictureSite() = 0;
  // A URL picture arrived: the grid paints what shows it again.
  virtual void UrlPictureArrived() = 0;
  // The image set, once both it and the data set have loaded; null before.
  virtual IImageSet* LoadedImageSet() const = 0;
  // The data set could not count its columns: the grid reports it with the
  // data set's message.
  virtual void PictureColumnCountFailed(std::u16string_view message) = 0;

 protected:
  ~PictureHost() = default;
};

}  // namespace folio::grid
