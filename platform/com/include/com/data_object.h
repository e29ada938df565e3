// Data objects: data offered in one or more formats (FORMATETC) and handed
// over in storage media, with the enumerator of the formats; the source
// side of drag and drop, and the dragged data a drop target reads. Drag and
// drop itself (the drop source, the drop target and the loop) is
// com/drag_drop.h with win/drag_drop.h.
#pragma once

#include "com/ole.h"  // the aspects (DVASPECT_CONTENT)
#include "com/storage_medium.h"
#include "core/hresult.h"

// The directions EnumFormatEtc enumerates.
enum DATADIR : DWORD { DATADIR_GET = 1, DATADIR_SET = 2 };

inline constexpr HRESULT DV_E_FORMATETC = FOLIO_HR(0x80040064);
inline constexpr HRESULT DV_E_TYMED = FOLIO_HR(0x80040069);
inline constexpr HRESULT DV_E_LINDEX = FOLIO_HR(0x80040068);
inline constexpr HRESULT DATA_S_SAMEFORMATETC = FOLIO_HR(0x00040130);

struct IAdviseSink;
struct IEnumSTATDATA;

struct IEnumFORMATETC : IUnknown {
  FOLIO_IID("00000103-0000-0000-C000-000000000046");
  virtual HRESULT Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFORMATETC** ppenum) = 0;

 protected:
  ~IEnumFORMATETC() = default;
};

struct IDataObject : IUnknown {
  FOLIO_IID("0000010E-0000-0000-C000-000000000046");
  virtual HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
  virtual HRESULT GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* pformatetc) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) = 0;
  virtual HRESULT SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) = 0;
  virtual HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) = 0;
  virtual HRESULT DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) = 0;
  virtual HRESULT DUnadvise(DWORD dwConnection) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA** ppenumAdvise) = 0;

 protected:
  ~IDataObject() = default;
};

inline constexpr IID IID_IDataObject = IDataObject::iid;
inline constexpr IID IID_IEnumFORMATETC = IEnumFORMATETC::iid;
