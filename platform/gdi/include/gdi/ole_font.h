// The COM face of fonts: IFont and IFontDisp over a font description,
// made by OleCreateFontIndirect. The object makes its GDI font (get_hFont)
// from the description when first asked and keeps it until the description
// changes or the object goes; callers that keep a font copy its LOGFONT
// (GetObject) and make their own.
#pragma once

#include "core/hresult.h"
#include "core/unknown.h"
#include "gdi/gdi_types.h"

// A font name that is no text.
inline constexpr HRESULT CTL_E_INVALIDPROPERTYVALUE = FOLIO_HR(0x800A0180);

// DISPIDs of IFontDisp.
inline constexpr DISPID DISPID_FONT_NAME = 0;
inline constexpr DISPID DISPID_FONT_SIZE = 2;
inline constexpr DISPID DISPID_FONT_BOLD = 3;
inline constexpr DISPID DISPID_FONT_ITALIC = 4;
inline constexpr DISPID DISPID_FONT_UNDER = 5;
inline constexpr DISPID DISPID_FONT_STRIKE = 6;
inline constexpr DISPID DISPID_FONT_WEIGHT = 7;
inline constexpr DISPID DISPID_FONT_CHARSET = 8;


struct IFont : IUnknown {
  FOLIO_IID("BEF6E002-A874-101A-8BBA-00AA00300CAB");
  virtual HRESULT get_Name(BSTR* pName) = 0;
  virtual HRESULT put_Name(BSTR name) = 0;
  virtual HRESULT get_Size(CY* pSize) = 0;  // points
  virtual HRESULT put_Size(CY size) = 0;
  virtual HRESULT get_Bold(BOOL* pBold) = 0;
  virtual HRESULT put_Bold(BOOL bold) = 0;
  virtual HRESULT get_Italic(BOOL* pItalic) = 0;
  virtual HRESULT put_Italic(BOOL italic) = 0;
  virtual HRESULT get_Underline(BOOL* pUnderline) = 0;
  virtual HRESULT put_Underline(BOOL underline) = 0;
  virtual HRESULT get_Strikethrough(BOOL* pStrikethrough) = 0;
  virtual HRESULT put_Strikethrough(BOOL strikethrough) = 0;
  virtual HRESULT get_Weight(SHORT* pWeight) = 0;
  virtual HRESULT put_Weight(SHORT weight) = 0;
  virtual HRESULT get_Charset(SHORT* pCharset) = 0;
  virtual HRESULT put_Charset(SHORT charset) = 0;
  // The object's own font: valid while the object lives and its
  // description stays the same.
  virtual HRESULT get_hFont(HFONT* phFont) = 0;
  virtual HRESULT Clone(IFont** ppFont) = 0;
  // S_OK when the other font has the same description, else S_FALSE.
  virtual HRESULT IsEqual(IFont* pFontOther) = 0;
  virtual HRESULT SetRatio(LONG cyLogical, LONG cyHimetric) = 0;
  virtual HRESULT QueryTextMetrics(TEXTMETRICW* pTM) = 0;
  virtual HRESULT AddRefHfont(HFONT hFont) = 0;
  virtual HRESULT ReleaseHfont(HFONT hFont) = 0;
  virtual HRESULT SetHdc(HDC hDC) = 0;

 protected:
  ~IFont() = default;
};

// Name, Size, Bold, Italic, Underline, Strikethrough, Weight and Charset by
// the DISPIDs above, read and written.
struct IFontDisp : IDispatch {
  FOLIO_IID("BEF6E003-A874-101A-8BBA-00AA00300CAB");

 protected:
  ~IFontDisp() = default;
};

struct FONTDESC {
  UINT cbSizeofstruct;
  LPOLESTR lpstrName;
  CY cySize;  // points
  SHORT sWeight;
  SHORT sCharset;
  BOOL fItalic;
  BOOL fUnderline;
  BOOL fStrikethrough;
};
using LPFONTDESC = FONTDESC*;

// A font object of the description (the system's default face at 12 points
// without one); asked for riid (IFont, IFontDisp, IDispatch, IUnknown).
HRESULT OleCreateFontIndirect(LPFONTDESC desc, REFIID riid, void** object);
