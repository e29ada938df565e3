// The grid's column and header-group records. The Format language
// (grid_model.h) makes them, ColumnProp reads and changes single fields,
// layout, painting, editing and exports read them.
//
// Conventions:
//   - alignment 1 left, 2 center, 3 right (0: by the data type); vertical
//     alignment 1 top, 2 center, 3 bottom;
//   - source kinds of texts (title, summaries, decimals, value): 1 literal,
//     2 a data-set column (the name after "$"), 4 an expression ({...});
//   - source kinds of the cell colours: 0 a fixed colour, 1 negative values
//     in red ("$$"), 2 a data-set column and 3 a user key (the value is an
//     index in the colour key list), 4 an expression (the value is an index
//     in the expression pool);
//   - expression indexes point into the grid's expression pool, -1 none;
//   - colours are COLORREF; -1 and 0xFF000000 in a cell colour mean "none".
#pragma once

#include <string>

#include "com/ptr.h"
#include "common/dataset_interfaces.h"
#include "common/text_array.h"
#include "core/types.h"
#include "core/windef.h"

namespace folio::grid {

// Input filters of `edit`.
enum GridEdit : int {
  kEditNone = -1, kEditAny = 0, kEditUpper = 1, kEditLower = 2, kEditNumeric = 3, kEditAlpha = 4,
  kEditAlphaUpper = 5, kEditAlphaLower = 6, kEditAlphaNum = 7, kEditRealNumeric = 8, kEditAlphaEtc = 9,
};
// Edit styles of `editstyle`.
enum GridEditStyle : int {
  kStylePlain = 0, kStyleCombo = 11, kStyleLookup = 12, kStylePopup = 13, kStyleCheckBox = 21,
  kStyleAutoComma = 24, kStyleDateCheck = 25,
};
// The styles whose cell opens a list: a drop-down one or the page's pop-up.
inline bool IsListStyle(int style) { return style == kStyleCombo || style == kStyleLookup || style == kStylePopup; }
// Bits of `textflags`: one of each group once the attribute was given.
enum GridTextFlags : int {
  kWrapNone = 0x1, kWrapWord = 0x2, kWrapWordEx = 0x4, kWrapMask = 0x7,
  kReadOnlyTrue = 0x8, kReadOnlyFalse = 0x10, kReadOnlyMask = 0x18,
  kScrollNone = 0x20, kScrollHorz = 0x40, kScrollVert = 0x80, kScrollBoth = 0x100, kScrollMask = 0x1E0,
};

inline constexpr int kNoColorValue = 0x1000000;
// A colour attribute that was given: neither unset nor -1.
inline bool IsColorSet(COLORREF color) { return color != kNoColorValue && color != static_cast<COLORREF>(-1); }

// The fields of a column that assignment copies, in declaration order with
// their defaults.
struct GridColumnFields {
  GridColumnFields();

  int hidden = 0;
  int fixed = 0;
  int show = 1;
  std::u16string id;
  int valuekind = 2;  // 2 a data-set column, 4 an expression
  std::u16string value;
  int valueindex = -1;  // 1-based data-set column, or the expression index
  int groupindex = -1;
  int topgroupindex = -1;
  int edit = kEditAny;
  int editstyle = kStylePlain;
  int popupfix = 0;
  int datatype = 0;
  int datadec = -1;
  int dec = -1;  // n; (n + 1) * 100 for round; bits 0x7FFF0000 for decao; an expression index
  int decao = -1;
  int deckind = 0;
  std::u16string dectext;
  int round = 0;
  int suppress = 0;
  int titlekind = 1;
  std::u16string title;
  std::u16string mask;
  std::u16string namemask;
  int titleexpr = -1;
  int subsumkind = 0;
  std::u16string subsumtext;
  int subsumexpr = -1;
  int sumkind = 0;
  std::u16string sumtext;
  std::u16string sumplustext;
  int sumexpr = -1;
  int titlealign = 2;
  int titlevalign = 2;
  int align = 0;
  int width = 256;
  int cursor = 0;  // 0 arrow, 1 hand, 2 ibeam, 3 cross, 4 no, 5 help, 6 wait, 7 starting; -1 an expression
  int cursorexpr = -1;
  int cursortypeexpr = -1;
  COLORREF headbgcolor;  // system button face
  COLORREF headcolor;    // system button text
  COLORREF sumbgcolor;
  COLORREF sumcolor;
  int backcolorkind = 0;
  int colorkind = 0;
  int backcolor = -1;
  int color = -1;
  int subbackcolorkind = 0;
  int subcolorkind = 0;
  int subbackcolor = static_cast<int>(0xFF000000);
  int subcolor = static_cast<int>(0xFF000000);
  std::u16string checkboxtext;
  int bodyfontstyle = 0;
  int headfontstyle = 0;
  int sumfontstyle = 0;
  int fontexpr = -1;
  int fontstyleexpr = -1;
  std::u16string data;
  int listcount = 10;
  int leftmargin = 3;
  int rightmargin = 3;
  int listwidth = -1;
  int listwheel = 0;
  int language = -1;
  int sort = 0;
  int editlimit = -1;
  int editlimitdec = -1;
  int editlimittext = -1;
  int password = 0;
  int passwordexpr = -1;
  int sumtextalign = 0;
  int maskkind = 0;
  int maskexpr = -1;
  std::u16string topid;
  std::u16string detailid;
  std::u16string vur_columntype;
  std::u16string vur_summarytype;
  int imgcol = 0;
  int imgfitstyle = 0;
  int imgvalign = 1;
  int imghalign = 1;
  std::u16string tooltiptext;
  int tooltipshow = 0;
  std::u16string tooltipcolumn;
  int headcheck = 0;
  int headcheckshow = 0;
  int headcheckenable = 1;
  int dragmode = -1;
  int dropmode = -1;
  int checkboxcolorkind = 0;  // 1 a fixed colour, 5 a data-set column by key, 6 an expression
  COLORREF headcheckcolor = kNoColorValue;
  int checkboxcolor = kNoColorValue;
  int changedisabledcheckcolor = 1;
  std::u16string editexprtext;
  std::u16string showexprtext;
  int editexpr = -1;
  int showexpr = -1;
  int rightline = 1;
  int alignexpr = -1;
  int formatwidth = 256;
  int alwaysshoweditstyle = 0;
  int leftlinewidth = 1;
  int rightlinewidth = 1;
  COLORREF leftlinecolor = kNoColorValue;
  COLORREF rightlinecolor = kNoColorValue;
  int sortstate = 0;
  int headmove = 1;
  std::u16string lookupdisplay;
  int sumleftlinewidth = 1;
  int sumrightlinewidth = 1;
  COLORREF sumleftlinecolor = kNoColorValue;
  COLORREF sumrightlinecolor = kNoColorValue;
  std::u16string lookupdefaultstring;
  int searchlookup = 0;
  int textflags = 0;
  int multiline = 0;
  std::u16string displayformat;
  int widthpercent = -1;
  std::u16string sumtext2;
  int sumtext2kind = 0;
  int sumtext2expr = -1;
  std::u16string sumplustext2;
  COLORREF sumbgcolor2;
  COLORREF sumtextcolor2;
  int sumtextalign2 = 0;
  int comboCellClick = 0;
  // The drop-down list's alignment (0 not given, 1 left, 2 center, 3 right)
  // and lines (1 on), kept with the column so that any number of columns
  // has them.
  int listalign = 0;
  int listline = 0;
};

class CGridColumn : public GridColumnFields {
 public:
  CGridColumn() = default;
  CGridColumn(const CGridColumn& other) : GridColumnFields() { *this = other; }
  // Copies the fields, drops the fonts and the lookup data set, and builds
  // the combo items and the lookup source again from `data`.
  CGridColumn& operator=(const CGridColumn& other);
  ~CGridColumn();

  // Empties the combo items; for the combo style with data, splits the data
  // at "," (quotes respected and removed, a backslash escaping).
  void BuildComboItems();
  // For the lookup style with a data text of at least two ":" parts: the
  // data set id, the code column and the display columns (the last one
  // cut at "," into a display column and the value column).
  void BuildLookupSource();
  // Deletes the three fonts (a font style changed).
  void DropFonts();
  void ReleaseLookup() { lookupdataset = nullptr; }

  // Made on demand by painting.
  HFONT bodyfont = nullptr;
  HFONT headfont = nullptr;
  HFONT sumfont = nullptr;
  // Derived from `data` and `editstyle`.
  common::CTextArray comboitems;
  com::ComPtr<IDataSet> lookupdataset;
  std::u16string lookupdataid;
  std::u16string lookupcodecolumn;
  common::CTextArray lookupcolumns;
  std::u16string lookupvaluecolumn;
};

struct GridHeaderGroupFields {
  GridHeaderGroupFields();

  int fixed = 0;
  int show = 1;
  std::u16string id;
  int titlekind = 1;
  std::u16string title;
  std::u16string mask;
  int parentindex = -1;
  int firstcolumn = 0;
  int lastcolumn = 0;
  int titleexpr = -1;
  int titlealign = 2;
  int titlevalign = 2;
  int fixalign = 0;
  COLORREF headbgcolor;
  COLORREF headcolor;
  int headfontstyle = 0;
  std::u16string topid;
  std::u16string tooltiptext;
  int headmove = 1;
};

class CGridHeaderGroup : public GridHeaderGroupFields {
 public:
  CGridHeaderGroup() = default;
  CGridHeaderGroup(const CGridHeaderGroup& other) : GridHeaderGroupFields() { *this = other; }
  // Copies every field and drops the font.
  CGridHeaderGroup& operator=(const CGridHeaderGroup& other);
  ~CGridHeaderGroup();

  HFONT headfont = nullptr;
};

}  // namespace folio::grid
