// The cell and column records of the multi-row grid: a column's header
// cell (the column record itself), its data cell, summary cell, group-row
// cells, merge references and editor settings.
//
// Copies are deep: strings are shared by their reference count, lists are
// copied entry by entry in order, the lookup data set gets one more
// reference, expression pointers and picture handles are copied as they
// are. A header cell's two check-box pictures are its own: every header
// cell loads its pair and never copies another's.
#pragma once

#include <deque>
#include <vector>

#include "com/ptr.h"
#include "common/dataset_interfaces.h"
#include "mgrid/layout/cell_style.h"

namespace folio::mgrid {

// Resource numbers of the header check box.
inline constexpr int kBitmapHeaderUnchecked = 223;
inline constexpr int kBitmapHeaderChecked = 224;

class CHeaderCell : public CCellStyle {
 public:
  CHeaderCell();
  CHeaderCell(const CHeaderCell& other);
  CHeaderCell& operator=(const CHeaderCell& other);
  ~CHeaderCell();

  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int cursor = 1;
  BOOL fix = 0;
  common::CWideString imagepath;
  int origleft = 0;
  int origright = 0;
  BOOL check = 0;
  BOOL checked = 0;

  const common::CWideString& GetText() const { return m_text; }
  // A literal header text (clears the text expression's bit).
  void SetText(const common::CWideString& text);
  int GetEffectiveCursor() const { return EffectiveCursor(cursor); }
  void GetEffectiveText(VARIANT* value) const { EffectiveText(m_text, value); }
  // The header cell, or its check box, over rect (mgrid/view/cell_paint.cpp).
  void Draw(HDC dc, UINT codePage, const RECT& rect, int clipLeft, bool enabled);
  HBITMAP GetCheckedImage() const { return m_checkedimage; }
  HBITMAP GetUncheckedImage() const { return m_uncheckedimage; }

 private:
  void CopyFields(const CHeaderCell& other);
  common::CWideString m_text;
  HBITMAP m_checkedimage = nullptr;
  HBITMAP m_uncheckedimage = nullptr;
};

class CViewCell : public CCellStyle {
 public:
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int cursor = 1;
  int origleft = 0;
  int origright = 0;
  BOOL sort = 0;

  const common::CWideString& GetText() const { return m_text; }
  // A literal text shown in every row (marks the cell as literal).
  void SetText(const common::CWideString& text);
  // The text of an expression binding ("@" included), kept as written
  // without changing the marks.
  void SetExpressionText(const common::CWideString& text) { m_text = text; }
  int GetEffectiveCursor() const { return EffectiveCursor(cursor); }
  void GetEffectiveText(VARIANT* value) const { EffectiveText(m_text, value); }

 private:
  common::CWideString m_text;
};

class CTextCell : public CCellStyle {
 public:
  const common::CWideString& GetText() const { return m_text; }
  void SetText(const common::CWideString& text);
  void SetExpressionText(const common::CWideString& text) { m_text = text; }
  void GetEffectiveText(VARIANT* value) const { EffectiveText(m_text, value); }

 protected:
  common::CWideString m_text;
};

class CGroupCell : public CTextCell {
 public:
  CGroupCell();
  int level = 0;
};

struct CComboItem {
  common::CWideString text;
  common::CWideString code;
};

// Editor kinds and sub-kinds.
enum ChildType { kChildNone = 0, kChildEdit, kChildCombo, kChildLookup, kChildCheck, kChildImage, kChildRadio, kChildBar };
inline constexpr int kSubtypePopup = 1;
inline constexpr int kSubtypePopupFix = 2;
// Input kinds.
inline constexpr int kInputNumeric = 1;
inline constexpr int kInputUpper = 2;
inline constexpr int kInputLower = 4;
inline constexpr int kInputPassword = 8;

// The editor settings of a column. Its own align, color and bgcolor (the
// bar cell's) hide the style's fields of the same names, which stay at
// their defaults. Both `editable` and `text` bind slot 7.
class CChildInfo : public CCellStyle {
 public:
  CChildInfo();

  std::vector<CComboItem> comboitems;
  int type = kChildNone;
  int subtype = 0;
  int limitlength = -1;
  int inputtype = 0;
  int ime = 0;
  int decimal = -1;
  BOOL select = 1;
  int showitemcount = 5;
  common::CWideString comboitemlist;
  common::CWideString lookupdataid;
  common::CWideString lookupcode;
  common::CWideString lookuptext;
  common::CWideString checktext;
  HBITMAP checkimages[2] = {};
  common::CWideString radiotext;
  HBITMAP radioimages[2] = {};
  int min = 1;
  int max = 100;
  int align = 0;
  COLORREF color;
  COLORREF bgcolor;
  common::CWideString text;

  const common::CWideString& GetEditable() const { return m_editable; }
  // A literal editable text; clears every expression mark.
  void SetEditable(const common::CWideString& editable);
  // Whether the column refuses edits: the editable text (or the bound
  // result, as text) is "false".
  bool IsReadOnly() const;
  IDataSet* GetLookupDataSet() const { return m_lookupdataset.get(); }
  void SetLookupDataSet(IDataSet* dataSet) { m_lookupdataset = com::ComPtr<IDataSet>(dataSet); }
  // The first item of the code (exact comparison), null when none.
  const CComboItem* FindComboItem(LPCWSTR code) const;
  // An edit cell that is not a pop-up button cell edits in place.
  bool EditsInPlace() const { return type == kChildEdit && subtype != kSubtypePopupFix; }

 private:
  common::CWideString m_editable;
  com::ComPtr<IDataSet> m_lookupdataset;
};

// One entry of a column's merge list; the grid's rebuild resolves the
// column record and the data-set column.
struct CSuppressRef {
  common::CWideString refcolid;
  const class CMColumn* column = nullptr;
  long dataColumn = -1;
};

struct RowNode;
class RowTree;
class CPictureCacheList;

// A cell's text with the level of its row and the rows it covers.
struct CMergedText {
  common::CWideString text;
  long level = 0;
  long rows = 1;
};

// What a column's cells need of the grid while they are painted.
struct CCellPaintContext {
  UINT codePage = 0;
  IDataSet* dataSet = nullptr;
  // The grid window: it gets the row messages; null sends none.
  HWND window = nullptr;
  const CPictureCacheList* images = nullptr;
  // The grid's row tree in the level and subtotal models; null otherwise.
  const RowTree* tree = nullptr;
  bool enabled = true;
};

class CMColumn : public CHeaderCell {
 public:
  CViewCell view;
  CTextCell summary;
  std::vector<CGroupCell> groups;
  std::vector<CSuppressRef> suppress;
  CChildInfo child;
  common::CWideString xl_cellformat;
  common::CWideString referencecolumnid;
  common::CWideString id;
  BOOL visible = 1;
  BOOL tree = 0;
  int index = -1;

  // ---- Cell values (mgrid/view/cell_values.cpp) ----------------------------
  // The row's text by its level (data rows, group rows; empty below 0).
  common::CWideString GetCellText(long row, IDataSet* dataSet, long* level) const;
  common::CWideString GetViewText(long row, long column, IDataSet* dataSet) const;
  common::CWideString GetGroupText(long row, long column, IDataSet* dataSet, long level) const;
  // The cell's text and the rows of equal merge keys it covers, over the
  // data rows from `row` on, at most rowLimit.
  CMergedText GetSuppressedText(long row, long column, int minHeight, long rowLimit, IDataSet* dataSet,
                                HWND window) const;
  // The same over the shown rows from rows[index] on.
  CMergedText GetSuppressedText(const std::deque<RowNode*>& rows, size_t index, long column, int minHeight,
                                long rowLimit, IDataSet* dataSet, HWND window) const;
  // The widest text of the column's rows (and its summary when asked), in
  // pixels with the data cell's font.
  int MeasureWidth(HDC dc, UINT codePage, bool includeSummary, HWND window, IDataSet* dataSet,
                   const CPictureCacheList* images);

  // ---- Painting (mgrid/view/column_paint.cpp) -------------------------------
  // The summary cell at the data cell's place, y moved by yOrigin.
  void DrawSummary(HDC dc, UINT codePage, int yOrigin, int clipLeft);
  // The data cells of the shown rows, one record height apart, from yOrigin
  // (one record lower with the summary band on top) until bottomLimit.
  void PaintCells(HDC dc, const std::deque<RowNode*>& rows, int yOrigin, int recordHeight, int summaryPlacement,
                  int bottomLimit, int clipLeft, const CCellPaintContext& context);

  int HeaderWidth() const { return right - left; }
  int HeaderHeight() const { return bottom - top; }
  int ViewWidth() const { return view.right - view.left; }
  int ViewHeight() const { return view.bottom - view.top; }
};

// The grid's row-header column.
class CIndicatorStyle : public CCellStyle {
 public:
  CIndicatorStyle();
  static constexpr int kWidthUnset = -100;
  int width = kWidthUnset;
  BOOL indexnumber = 0;
};

// The grid's background. It owns its picture.
class CBackgroundStyle : public CCellStyle {
 public:
  CBackgroundStyle();
  ~CBackgroundStyle();
  CBackgroundStyle(const CBackgroundStyle&) = delete;
  CBackgroundStyle& operator=(const CBackgroundStyle&) = delete;

  BOOL backimage = 0;
  BOOL transparent = 0;
  common::CWideString imagepath;

  // Replaces the picture, deleting the previous one.
  void SetImage(HBITMAP picture);
  bool HasImage() const { return backimage && image; }
};

}  // namespace folio::mgrid
