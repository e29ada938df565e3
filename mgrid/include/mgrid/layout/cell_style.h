// CCellStyle: how one cell of the multi-row grid is drawn. Every cell
// record of a column (header, data, summary, group, editor) and the
// indicator and background styles begin with it.
//
// An attribute bound to an expression of the layout ("@..." values) keeps
// its compiled expression in a slot; the effective getters run it for the
// grid's evaluation row each time they are asked, and answer the stored
// field when the slot is not bound. Compiled expressions belong to the
// grid; pictures other than the background's belong to the grid or its
// picture cache: a style copies those handles and pointers as they are.
#pragma once

#include "common/wide_string.h"
#include "core/types.h"
#include "core/variant.h"
#include "gdi/gdi_types.h"

namespace folio::mgrid {

class XExprModule;

// Expression slots and their bits in exprflags (slot n is bit 1 << n).
enum CellExprSlot {
  kSlotColor = 0,
  kSlotBgColor = 1,
  kSlotBorderColor = 2,
  kSlotFontSize = 3,
  kSlotFontName = 4,
  kSlotFontStyle = 5,
  kSlotCursor = 6,
  kSlotText = 7,
  kSlotDisplayFormat = 8,
  kExprSlotCount = 9,
};
// The data cell shows a literal text instead of the bound value.
inline constexpr DWORD kExprLiteralText = 512;

// Image modes: placed by align, stretched, blended background fill,
// transparent colour.
inline constexpr DWORD kImagePlaced = 1;
inline constexpr DWORD kImageStretched = 2;
inline constexpr DWORD kImageBlended = 4;
inline constexpr DWORD kImageTransparent = 8;

// Font-style bits.
inline constexpr int kFontBold = 1;
inline constexpr int kFontItalic = 2;
inline constexpr int kFontUnderline = 4;

// The longest face name a font holds, in bytes of the page code page.
inline constexpr int kFaceNameBytes = LF_FACESIZE - 1;

class CCellStyle {
 public:
  CCellStyle();

  DWORD imagemode = 0;
  int alpharate = 20;
  COLORREF transcolor = static_cast<COLORREF>(-1);
  HBITMAP image = nullptr;
  int leftmargin = 3;
  int topmargin = 3;
  int rightmargin = 3;
  int bottommargin = 3;
  int align = 18;
  int borderstyle = 1;
  COLORREF bordercolor;
  COLORREF color = 0;
  COLORREF bgcolor;
  common::CWideString displayformat;
  int decimals = 0;
  int sortmark = 0;
  HBITMAP sortimage[2] = {};

  // The font: size, style and face name keep logfont in step.
  int GetFontSize() const { return m_fontsize; }
  void SetFontSize(int points);
  int GetFontStyle() const { return m_fontstyle; }
  // -1 (an unknown word from an expression) sets all three style bits.
  void SetFontStyle(int style);
  LPCSTR GetFontName() const { return m_logfont.lfFaceName; }
  // An ANSI name of the page code page, cut to kFaceNameBytes on a
  // character boundary.
  void SetFontName(LPCSTR name, UINT codePage);
  const LOGFONTA& GetLogFont() const { return m_logfont; }

  // Expression slots.
  DWORD GetExprFlags() const { return m_exprflags; }
  // ORs the value in when orFlag is set, else replaces the flags.
  void SetExprFlags(DWORD value, bool orFlag);
  // Binds a slot (0 to 8) and sets its bit; null or a slot outside the
  // range is ignored.
  void SetExpression(int slot, XExprModule* expression);
  XExprModule* GetExpression(int slot) const;
  bool IsBound(int slot) const;

  // Effective values: the stored field unless the slot is bound, and also
  // when the bound expression fails at run time.
  COLORREF GetEffectiveColor() const;
  COLORREF GetEffectiveBgColor() const;
  COLORREF GetEffectiveBorderColor() const;
  int GetEffectiveFontSize() const;
  // Empty for a non-text result; the page code page converts a result.
  void GetEffectiveFontName(char (&name)[LF_FACESIZE], UINT codePage) const;
  int GetEffectiveFontStyle() const;
  common::CWideString GetEffectiveDisplayFormat() const;
  // logfont with the bound size, name and style applied, in that order.
  LOGFONTA GetEffectiveFont(UINT codePage) const;

  // A value as this cell shows it: whole numbers in decimal, floating
  // numbers with `decimals` digits, texts unchanged, other kinds empty; then
  // the display mask, when the style has one.
  common::CWideString FormatValue(const VARIANT& value) const;

  // Painting (mgrid/view/cell_paint.cpp). Colours are drawn by their low 24
  // bits. The evaluated colours of one row are never written back into the
  // fields: each row's colours come from its own values or, where its
  // expression fails, from the layout's.
  // Background, picture and border of the cell.
  void DrawBack(HDC dc, const RECT& rect);
  // Background, border and one line of text (with the sort mark); nothing
  // at all for a cell without width or height, or right of which nothing
  // is left after clipLeft.
  void DrawText(HDC dc, UINT codePage, const RECT& rect, int clipLeft, LPCWSTR text);
  // The same with the text's ";"-separated lines one below the other.
  void DrawLines(HDC dc, UINT codePage, const RECT& rect, int clipLeft, LPCWSTR text);
  // The ascending (1) or descending (2) sort picture, green left out.
  void DrawSortMark(HDC dc, int x, int y, int width, int height) const;

 protected:
  // A cursor field or a text field of the derived records, as bound.
  int EffectiveCursor(int stored) const;
  void EffectiveText(const common::CWideString& stored, VARIANT* value) const;
  // The bound colour of a slot: VT_I4 as it is, a text parsed as a colour
  // (-1 when unknown), anything else white.
  COLORREF EffectiveColorOf(int slot, COLORREF stored) const;
  // False when the expression failed for the evaluation row.
  bool Evaluate(int slot, core::Variant* result) const;

 private:
  int m_fontsize = 0;
  int m_fontstyle = 0;
  LOGFONTA m_logfont{};
  DWORD m_exprflags = 0;
  XExprModule* m_exprslots[kExprSlotCount] = {};
};

// The height of a logical font of `points` on the screen.
LONG FontHeightOfPoints(int points);
// The point size of a logical font height on the screen.
int FontPointsOfHeight(LONG height);

}  // namespace folio::mgrid
