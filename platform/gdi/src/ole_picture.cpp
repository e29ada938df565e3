// IPicture and IPictureDisp over gdi::Picture; OleLoadPicture and
// OleCreatePictureIndirect.
#include "gdi/ole_picture.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "com/dispatch.h"
#include "com/object.h"
#include "gdi/dc.h"
#include "gdi/objects.h"

namespace folio::gdi {

namespace {

template <class H>
OLE_HANDLE ToOle(H handle) {
  return static_cast<OLE_HANDLE>(reinterpret_cast<std::uintptr_t>(handle));
}
template <class H>
H FromOle(OLE_HANDLE handle) {
  return reinterpret_cast<H>(static_cast<std::uintptr_t>(handle));
}

// The members of IPictureDisp, as its dispatch table calls them.
struct IPictureMembers : IDispatch {
  FOLIO_IID("5E1D3C7A-9B0F-4E62-A8D4-3F7C2B91E046");
  virtual HRESULT get_Handle(OLE_HANDLE* pHandle) = 0;
  virtual HRESULT get_hPal(OLE_HANDLE* phPal) = 0;
  virtual HRESULT get_Type(SHORT* pType) = 0;
  virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* pWidth) = 0;
  virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* pHeight) = 0;
  virtual HRESULT RenderByNumber(LONG hdc, LONG x, LONG y, LONG cx, LONG cy, LONG xSrc, LONG ySrc, LONG cxSrc,
                                 LONG cySrc, VARIANT bounds) = 0;

 protected:
  ~IPictureMembers() = default;
};

const folio::com::DispatchTable& PictureTable() {
  using namespace folio::com;
  using P = IPictureMembers;
  static const DispatchTable table(
      IPictureDisp::iid, u"IPictureDisp",
      {
          PropGet(u"Handle", DISPID_PICT_HANDLE, &P::get_Handle),
          PropGet(u"hPal", DISPID_PICT_HPAL, &P::get_hPal),
          PropGet(u"Type", DISPID_PICT_TYPE, &P::get_Type).Type(VT_I2),
          PropGet(u"Width", DISPID_PICT_WIDTH, &P::get_Width),
          PropGet(u"Height", DISPID_PICT_HEIGHT, &P::get_Height),
          Method(u"Render", DISPID_PICT_RENDER, &P::RenderByNumber,
                 {u"hdc", u"x", u"y", u"cx", u"cy", u"xSrc", u"ySrc", u"cxSrc", u"cySrc", Optional(u"prcWBounds")}),
      },
      DispatchTable::Kind::Dispinterface);
  return table;
}

class OlePicture final : public folio::com::Object<folio::com::DispatchImpl<IPictureMembers, PictureTable>, IPicture> {
 public:
  // Null: an uninitialised picture.
  explicit OlePicture(std::unique_ptr<Picture> picture) : m_picture(std::move(picture)) {}

  HRESULT get_Handle(OLE_HANDLE* pHandle) override {
    if (!pHandle) return E_POINTER;
    *pHandle = 0;
    if (!m_picture) return S_OK;
    switch (m_picture->Type()) {
      case PICTYPE_BITMAP: *pHandle = ToOle(m_picture->Bitmap()); break;
      case PICTYPE_ICON: *pHandle = ToOle(m_picture->Icon()); break;
      case PICTYPE_ENHMETAFILE: *pHandle = ToOle(m_picture->EnhMetaFile()); break;
      case PICTYPE_METAFILE: *pHandle = ToOle(m_picture->MetaFile()); break;
      default: break;
    }
    return S_OK;
  }
  HRESULT get_hPal(OLE_HANDLE* phPal) override {
    if (!phPal) return E_POINTER;
    *phPal = m_palette ? ToOle(m_palette) : m_picture ? ToOle(m_picture->Palette()) : 0;
    return S_OK;
  }
  HRESULT get_Type(SHORT* pType) override {
    if (!pType) return E_POINTER;
    *pType = m_picture ? m_picture->Type() : PICTYPE_UNINITIALIZED;
    return S_OK;
  }
  HRESULT get_Width(OLE_XSIZE_HIMETRIC* pWidth) override {
    if (!pWidth) return E_POINTER;
    *pWidth = m_picture ? m_picture->SizeHimetric().cx : 0;
    return S_OK;
  }
  HRESULT get_Height(OLE_YSIZE_HIMETRIC* pHeight) override {
    if (!pHeight) return E_POINTER;
    *pHeight = m_picture ? m_picture->SizeHimetric().cy : 0;
    return S_OK;
  }
  HRESULT Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc, OLE_YPOS_HIMETRIC ySrc,
                 OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc, LPCRECT pRcWBounds) override {
    if (!hDC) return E_INVALIDARG;
    if (!m_picture || m_picture->Type() == PICTYPE_NONE) return S_OK;  // nothing to draw
    return m_picture->Render(hDC, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, pRcWBounds);
  }
  HRESULT RenderByNumber(LONG hdc, LONG x, LONG y, LONG cx, LONG cy, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc,
                         VARIANT) override {
    return Render(FromOle<HDC>(static_cast<OLE_HANDLE>(hdc)), x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, nullptr);
  }
  HRESULT set_hPal(OLE_HANDLE hPal) override {
    if (hPal && GetObjectType(FromOle<HPALETTE>(hPal)) != OBJ_PAL) return E_INVALIDARG;
    m_palette = FromOle<HPALETTE>(hPal);
    return S_OK;
  }
  HRESULT get_CurDC(HDC* phDC) override {
    if (!phDC) return E_POINTER;
    *phDC = m_currentDc;
    return S_OK;
  }
  // Selects a bitmap picture into the DC; answers the DC it was selected
  // into before.
  HRESULT SelectPicture(HDC hDCIn, HDC* phDCOut, OLE_HANDLE* phBmpOut) override {
    if (!m_picture || m_picture->Type() != PICTYPE_BITMAP) return E_FAIL;
    if (hDCIn && !SelectObject(hDCIn, m_picture->Bitmap())) return E_INVALIDARG;
    if (phDCOut) *phDCOut = m_currentDc;
    if (phBmpOut) *phBmpOut = ToOle(m_picture->Bitmap());
    m_currentDc = hDCIn;
    return S_OK;
  }
  HRESULT get_KeepOriginalFormat(BOOL* pKeep) override {
    if (!pKeep) return E_POINTER;
    *pKeep = m_keepOriginal;
    return S_OK;
  }
  HRESULT put_KeepOriginalFormat(BOOL keep) override {
    m_keepOriginal = keep ? TRUE : FALSE;
    return S_OK;
  }
  HRESULT PictureChanged() override { return S_OK; }
  // A loaded picture keeping its original format writes the bytes it came
  // from; otherwise a bitmap is written as BMP, an icon as ICO and a
  // metafile in its own format.
  HRESULT SaveAsFile(LPSTREAM pStream, BOOL, LONG* pCbSize) override {
    if (!pStream) return E_POINTER;
    if (!m_picture) return E_FAIL;
    std::vector<BYTE> bytes;
    if (HRESULT hr = m_picture->Save(bytes, m_keepOriginal != FALSE); FAILED(hr)) return hr;
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return E_FAIL;
    ULONG written = 0;
    HRESULT hr = pStream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    if (FAILED(hr)) return hr;
    if (written != bytes.size()) return STG_E_MEDIUMFULL;
    if (pCbSize) *pCbSize = static_cast<LONG>(written);
    return S_OK;
  }
  HRESULT get_Attributes(DWORD* pDwAttr) override {
    if (!pDwAttr) return E_POINTER;
    *pDwAttr = 0;
    if (!m_picture) return S_OK;
    const short type = m_picture->Type();
    if (type == PICTYPE_METAFILE || type == PICTYPE_ENHMETAFILE) *pDwAttr |= PICTURE_SCALABLE | PICTURE_TRANSPARENT;
    if (type == PICTYPE_ICON || m_picture->HasTransparency()) *pDwAttr |= PICTURE_TRANSPARENT;
    return S_OK;
  }

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != IPictureDisp::iid) return E_NOINTERFACE;
    *ppv = static_cast<IPictureMembers*>(this);
    AddRef();
    return S_OK;
  }

 private:
  std::unique_ptr<Picture> m_picture;
  HPALETTE m_palette = nullptr;
  HDC m_currentDc = nullptr;
  BOOL m_keepOriginal = TRUE;
};

HRESULT Answer(std::unique_ptr<Picture> picture, REFIID riid, void** object) {
  auto ole = folio::com::Make<OlePicture>(std::move(picture));
  return ole->QueryInterface(riid, object);
}

}  // namespace

}  // namespace folio::gdi

using folio::gdi::Picture;

HRESULT OleLoadPicture(LPSTREAM stream, LONG size, BOOL, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!stream || size < 0) return E_INVALIDARG;
  std::vector<BYTE> bytes;
  const size_t wanted = size > 0 ? static_cast<size_t>(size) : folio::gdi::kMaxPictureBytes + 1;
  BYTE chunk[16384];
  while (bytes.size() < wanted) {
    ULONG read = 0;
    const ULONG ask = static_cast<ULONG>(std::min(sizeof chunk, wanted - bytes.size()));
    HRESULT hr = stream->Read(chunk, ask, &read);
    if (FAILED(hr)) return hr;
    if (read == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + read);
    if (bytes.size() > folio::gdi::kMaxPictureBytes) return CTL_E_INVALIDPICTURE;
  }
  return folio::gdi::LoadPictureFromBytes(bytes.data(), bytes.size(), riid, object);
}

HRESULT folio::gdi::LoadPictureFromBytes(const void* data, size_t size, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!data && size) return E_INVALIDARG;
  if (size > kMaxPictureBytes) return CTL_E_INVALIDPICTURE;
  std::unique_ptr<Picture> picture;
  if (HRESULT hr = Picture::Load(static_cast<const BYTE*>(data), size, picture); FAILED(hr)) return hr;
  return Answer(std::move(picture), riid, object);
}

HRESULT OleCreatePictureIndirect(LPPICTDESC desc, REFIID riid, BOOL own, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!desc) return folio::gdi::Answer(nullptr, riid, object);
  if (desc->cbSizeofstruct < offsetof(PICTDESC, bmp)) return E_INVALIDARG;
  std::unique_ptr<Picture> picture;
  switch (desc->picType) {
    case PICTYPE_BITMAP:
      if (GetObjectType(desc->bmp.hbitmap) != OBJ_BITMAP) return E_INVALIDARG;
      picture = Picture::FromBitmap(desc->bmp.hbitmap, desc->bmp.hpal, own != FALSE);
      break;
    case PICTYPE_ICON: picture = Picture::FromIcon(desc->icon.hicon, own != FALSE); break;
    case PICTYPE_ENHMETAFILE:
      if (GetObjectType(reinterpret_cast<HGDIOBJ>(desc->emf.hemf)) != OBJ_ENHMETAFILE) return E_INVALIDARG;
      picture = Picture::FromEnhMetaFile(desc->emf.hemf, own != FALSE);
      break;
    case PICTYPE_METAFILE:
      if (GetObjectType(reinterpret_cast<HGDIOBJ>(desc->wmf.hmeta)) != OBJ_METAFILE || desc->wmf.xExt <= 0 || desc->wmf.yExt <= 0)
        return E_INVALIDARG;
      picture = Picture::FromMetaFile(desc->wmf.hmeta, SIZE{desc->wmf.xExt, desc->wmf.yExt}, own != FALSE);
      break;
    default: return E_INVALIDARG;
  }
  if (!picture) return E_INVALIDARG;
  return folio::gdi::Answer(std::move(picture), riid, object);
}
