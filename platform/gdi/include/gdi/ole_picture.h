// The COM face of pictures: IPicture and IPictureDisp over a gdi::Picture,
// made by OleLoadPicture (BMP, JPEG, PNG, GIF, ICO, EMF, WMF from a stream)
// and OleCreatePictureIndirect (around existing handles).
#pragma once

#include "com/stream.h"
#include "core/unknown.h"
#include "gdi/picture.h"

// Handles travel through automation as 32-bit numbers; the drawing layer's
// handle values fit in them.
using OLE_HANDLE = UINT;
using OLE_XPOS_HIMETRIC = LONG;
using OLE_YPOS_HIMETRIC = LONG;
using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;

inline constexpr DWORD PICTURE_SCALABLE = 0x1;
inline constexpr DWORD PICTURE_TRANSPARENT = 0x2;

inline constexpr DISPID DISPID_PICT_HANDLE = 0;
inline constexpr DISPID DISPID_PICT_HPAL = 2;
inline constexpr DISPID DISPID_PICT_TYPE = 3;
inline constexpr DISPID DISPID_PICT_WIDTH = 4;
inline constexpr DISPID DISPID_PICT_HEIGHT = 5;
inline constexpr DISPID DISPID_PICT_RENDER = 6;

struct IPicture : IUnknown {
  FOLIO_IID("7BF80980-BF32-101A-8BBB-00AA00300CAB");
  virtual HRESULT get_Handle(OLE_HANDLE* pHandle) = 0;
  virtual HRESULT get_hPal(OLE_HANDLE* phPal) = 0;
  virtual HRESULT get_Type(SHORT* pType) = 0;
  virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* pWidth) = 0;
  virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* pHeight) = 0;
  virtual HRESULT Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                         OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT pRcWBounds) = 0;
  virtual HRESULT set_hPal(OLE_HANDLE hPal) = 0;
  virtual HRESULT get_CurDC(HDC* phDC) = 0;
  virtual HRESULT SelectPicture(HDC hDCIn, HDC* phDCOut, OLE_HANDLE* phBmpOut) = 0;
  virtual HRESULT get_KeepOriginalFormat(BOOL* pKeep) = 0;
  virtual HRESULT put_KeepOriginalFormat(BOOL keep) = 0;
  virtual HRESULT PictureChanged() = 0;
  virtual HRESULT SaveAsFile(LPSTREAM pStream, BOOL fSaveMemCopy, LONG* pCbSize) = 0;
  virtual HRESULT get_Attributes(DWORD* pDwAttr) = 0;

 protected:
  ~IPicture() = default;
};
using LPPICTURE = IPicture*;

// A dispatch interface: Handle, hPal, Type, Width, Height and Render by the
// DISPIDs above.
struct IPictureDisp : IDispatch {
  FOLIO_IID("7BF80981-BF32-101A-8BBB-00AA00300CAB");

 protected:
  ~IPictureDisp() = default;
};
using LPPICTUREDISP = IPictureDisp*;

struct PICTDESC {
  UINT cbSizeofstruct;
  UINT picType;
  union {
    struct {
      HBITMAP hbitmap;
      HPALETTE hpal;
    } bmp;
    struct {
      HMETAFILE hmeta;
      int xExt;  // HIMETRIC
      int yExt;
    } wmf;
    struct {
      HICON hicon;
    } icon;
    struct {
      HENHMETAFILE hemf;
    } emf;
  };
};
using LPPICTDESC = PICTDESC*;

// Reads a picture from the stream: `size` bytes, or (0) everything to the
// stream's end. Data that is no picture, or broken, gives
// CTL_E_INVALIDPICTURE and no object.
HRESULT OleLoadPicture(LPSTREAM stream, LONG size, BOOL runMode, REFIID riid, void** object);
// Reads a picture from a path ("X:\dir\file" or "/dir/file", as pages'
// paths are read; a file: URL names a path too) or downloads it from a URL
// (http:, https:, or a source a test installed), and decodes it as
// OleLoadPicture decodes a stream. A caller on a page (a site that
// offers the page's bind host) loads for that page:
// only what the page may reach (net/page_reach.h), a redirection included,
// else E_ACCESSDENIED and nothing is read. The reserved word and colour are
// not used. E_INVALIDARG without an address; a file that is not there or a
// failed download answers as the download failed
// (INET_E_RESOURCE_NOT_FOUND, INET_E_OBJECT_NOT_FOUND, ...); data that is
// no picture CTL_E_INVALIDPICTURE.
HRESULT OleLoadPicturePath(LPOLESTR szURLorPath, LPUNKNOWN punkCaller, DWORD dwReserved, DWORD clrReserved,
                           REFIID riid, LPVOID* ppvRet);
namespace folio::gdi {
// The most a picture may take as a file or a stream, so that a picture
// cannot ask for unbounded memory.
inline constexpr size_t kMaxPictureBytes = size_t{256} << 20;
// OleLoadPicture over bytes already in memory (a downloaded picture): no
// stream to make and read.
HRESULT LoadPictureFromBytes(const void* data, size_t size, REFIID riid, void** object);
}  // namespace folio::gdi
// A picture around the handles of `desc` (their owner when `own`); without
// a description, an uninitialised picture (PICTYPE_UNINITIALIZED).
HRESULT OleCreatePictureIndirect(LPPICTDESC desc, REFIID riid, BOOL own, void** object);
