// The column layout language: the `ColumnInfo` text of the multi-row grid,
// one COLUMN element per grid column, read into column records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "com/ptr.h"
#include "common/dataset_interfaces.h"
#include "mgrid/layout/column.h"

namespace folio::mgrid {

// The furthest from the origin, in pixels, that a layout may place a cell's edge.
inline constexpr int kMaxLayoutCoordinate = 1000000;

// The grid-wide row-tree settings a TREE element sets. They survive a new
// column layout: attributes a new TREE leaves out keep their values.
struct CTreeSettings {
  enum { kPlain = 0, kSubtotal = 1, kLevel = 2 };
  int type = kPlain;
  BOOL expand = 1;
  common::CWideString levelcolumn;
  BOOL hasline = 1;
  int indentwidth = 5;
  int thumbsize = 9;
  int iconsize = 16;
  common::CWideString imageccolumn;
  common::CWideString imageecolumn;
};

// The grid's pictures a CHILD of type check or radio hands its column.
enum GridPicture { kPictureChecked, kPictureUnchecked, kPictureRadioOn, kPictureRadioOff };

// What the layout readers need of their grid.
class CLayoutHost {
 public:
  virtual ~CLayoutHost() = default;
  // The page's code page (0: the system ANSI code page).
  virtual UINT GetPageCodePage() = 0;
  // A compiled expression owned by the grid; null when the text does not
  // compile (the grid reports it).
  virtual XExprModule* CompileExpression(LPCWSTR text) = 0;
  // A new picture of the address, owned by the caller; null when it
  // cannot be fetched.
  virtual HBITMAP DownloadPicture(LPCWSTR address) = 0;
  // Hands the grid a picture that cells show (a header's), deleted with
  // the grid's layout.
  virtual void KeepPicture(HBITMAP picture) = 0;
  // The data set of a page element id; null when there is none.
  virtual com::ComPtr<IDataSet> FindDataSetById(LPCWSTR id) = 0;
  virtual HBITMAP GetGridPicture(GridPicture which) = 0;
  virtual CTreeSettings& GetTreeSettings() = 0;
};

// Rebuilds the text segment by segment, keeping the last occurrence of
// every repeated attribute of a tag (the XML parser refuses repeats). Text
// before the first "<" and after the last segment is dropped. A text whose
// segments cannot be found (an unterminated CDATA section, a "<" without
// ">") is answered unchanged.
std::u16string CleanLayoutText(std::u16string_view text);

// Appends one column record per COLUMN element, in document order. False
// when the text does not load or a column cannot be read; the columns read
// before the failure stay in the list.
bool ReadColumnLayout(CLayoutHost& host, LPCWSTR text, std::vector<CMColumn>& columns);

// The input kinds of an inputtype text: words separated by ",", blanks and
// tabs left out; "num"/"numeric", "upper", "lower", "pass"/"password"
// OR-ed, other words adding nothing.
int InputTypeOf(std::u16string_view text);

}  // namespace folio::mgrid
