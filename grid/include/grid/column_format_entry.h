// The column-format property page's working record of one column or header
// group: each text is the value of the Format attribute named beside it,
// written into the Format when it differs from its default.
#pragma once

#include "core/bstr.h"
#include "core/types.h"

namespace folio::grid {

struct COLUMN_FORMAT_ENTRY {
  COLUMN_FORMAT_ENTRY();
  // Every field back to its constructor value but `language`, which stays.
  void Reset();

  core::Bstr align;         // Align
  core::Bstr bgColor;       // BgColor, "#ffffff"
  core::Bstr checkBoxText;  // CheckBoxText
  core::Bstr color;         // Color, "#000000"
  core::Bstr cursor;        // Cursor
  core::Bstr data;          // Data
  core::Bstr dec;           // Dec
  core::Bstr edit;          // Edit
  core::Bstr editStyle;     // EditStyle
  core::Bstr fontStyle;     // FontStyle
  core::Bstr headAlign;     // HeadAlign
  core::Bstr headBgColor;   // HeadBgColor, the button face
  core::Bstr headColor;     // HeadColor, the button text
  core::Bstr id;            // ID
  core::Bstr listCount;     // ListCount
  core::Bstr mask;          // Mask
  core::Bstr name;          // Name
  core::Bstr nameMask;      // NameMask
  LONG show = 1;            // Show
  core::Bstr subBgColor;    // SubBgColor, "#000000"
  core::Bstr subColor;      // SubColor, "#000000"
  core::Bstr subSumText;    // SubSumText
  core::Bstr sumBgColor;    // SumBgColor, the button face
  core::Bstr sumColor;      // SumColor, the button text
  core::Bstr sumText;       // SumText
  core::Bstr suppress;      // Suppress
  core::Bstr value;         // Value
  core::Bstr width;         // Width
  core::Bstr language;      // language
  core::Bstr sort;          // Sort
  LONG kind = -1;           // the tag of the entry
};

}  // namespace folio::grid
