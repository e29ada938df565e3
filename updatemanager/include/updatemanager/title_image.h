// The installer's banner picture: the document's title image, fetched from
// its address (relative to the document's) for the page that asked for the
// update, kept as a bitmap file "DL3Title.bmp" in the temporary folder for
// the installer to show.
#pragma once

#include <string>
#include <string_view>

#include "core/unknown.h"

namespace folio::updatemanager {

inline constexpr char kTitleImageName[] = "DL3Title.bmp";

// The bitmap file's path, or empty when the picture could not be fetched,
// read or written (the installer then shows its own banner). The control's
// site, when it is on a page, bounds the fetch to what that page may reach
// (OleLoadPicturePath's caller).
std::string SaveTitleImage(std::u16string_view documentAddress, std::u16string_view imageAddress,
                           IUnknown* site);

}  // namespace folio::updatemanager
