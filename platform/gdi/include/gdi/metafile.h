// Metafiles. An enhanced metafile DC records the calls made on it as EMF
// records (in logical units, with the objects they use); playing it replays
// them onto another DC, its frame mapped onto the rectangle given. A
// Windows metafile DC records 16-bit WMF records, as RTF pictures carry them.
#pragma once

#include "gdi/gdi_types.h"

// `reference` gives the device whose resolution the metafile uses (the
// screen when null); `frame` is the picture's extent in 0.01 mm (computed
// from what is drawn when null). Only memory metafiles are made: a file
// name is refused.
HDC CreateEnhMetaFileW(HDC reference, LPCWSTR file, const RECT* frame, LPCWSTR description);
HDC CreateEnhMetaFileA(HDC reference, LPCSTR file, const RECT* frame, LPCSTR description);
HENHMETAFILE CloseEnhMetaFile(HDC dc);
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE metafile, const RECT* rect);
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, LPBYTE data);
// Makes a metafile from EMF bytes; refuses bytes that are not a well-formed EMF.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);
UINT GetEnhMetaFileHeader(HENHMETAFILE metafile, UINT size, ENHMETAHEADER* header);
HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE metafile, LPCWSTR file);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);

HDC CreateMetaFileW(LPCWSTR file);
HDC CreateMetaFileA(LPCSTR file);
HMETAFILE CloseMetaFile(HDC dc);
BOOL PlayMetaFile(HDC dc, HMETAFILE metafile);
UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, LPVOID data);
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data);
BOOL DeleteMetaFile(HMETAFILE metafile);

inline HDC CreateEnhMetaFile(HDC reference, LPCWSTR file, const RECT* frame, LPCWSTR description) {
  return CreateEnhMetaFileW(reference, file, frame, description);
}
inline HDC CreateMetaFile(LPCWSTR file) { return CreateMetaFileW(file); }
