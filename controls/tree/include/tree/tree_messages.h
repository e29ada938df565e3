// The tree's message catalogue (English, Korean, Japanese).
#pragma once

#include "common/message_catalog.h"

namespace folio::tree {

inline constexpr int kErrNotFound = 50007;        // DataID / ImgDataID names nothing on the page
inline constexpr int kErrWindow = 50046;          // the tree window is missing
inline constexpr int kErrBackColor = 50048;       // the ambient background colour cannot be read
inline constexpr int kErrForeColor = 50049;       // the ambient text colour cannot be read
inline constexpr int kErrImageList = 50050;       // no image list
inline constexpr int kErrColumnCount = 50051;     // the data set's column count cannot be read
inline constexpr int kErrImgCColumn = 50066;
inline constexpr int kErrImgDColumn = 50067;
inline constexpr int kErrImgOColumn = 50068;

const common::MessageCatalog& TreeMessageCatalog();

}  // namespace folio::tree
