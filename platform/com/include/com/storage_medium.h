// Storage media: how a block of data travels between objects (a global
// memory block, a stream, a file name), with the format that describes it.
// Downloads hand their data over as a stream medium, POST bodies come as a
// global memory medium, and dragged data is offered in formats and media.
#pragma once

#include "com/global_memory.h"
#include "com/stream.h"
#include "core/types.h"
#include "core/unknown.h"

// A printer's description a format may be rendered for: its size first,
// then offsets of the names in the block (the names follow the fields).
struct DVTARGETDEVICE {
  DWORD tdSize;
  WORD tdDriverNameOffset;
  WORD tdDeviceNameOffset;
  WORD tdPortNameOffset;
  WORD tdExtDevmodeOffset;
  BYTE tdData[1];
};

using CLIPFORMAT = WORD;

enum TYMED : DWORD {
  TYMED_NULL = 0,
  TYMED_HGLOBAL = 1,
  TYMED_FILE = 2,
  TYMED_ISTREAM = 4,
  TYMED_ISTORAGE = 8,
  TYMED_GDI = 16,
  TYMED_MFPICT = 32,
  TYMED_ENHMF = 64,
};

struct FORMATETC {
  CLIPFORMAT cfFormat;
  DVTARGETDEVICE* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
};
using LPFORMATETC = FORMATETC*;

struct STGMEDIUM {
  DWORD tymed;
  union {
    HGLOBAL hGlobal;
    LPOLESTR lpszFileName;
    IStream* pstm;
  };
  // The owner of the data, released with the medium (see ReleaseStgMedium).
  IUnknown* pUnkForRelease;
};
using LPSTGMEDIUM = STGMEDIUM*;

// Releases what the medium holds: a global block is freed unless
// pUnkForRelease is set (then the block stays its owner's), a file name is
// freed with the task allocator (the file itself stays), a stream reference
// is released; then pUnkForRelease is released. The medium becomes
// TYMED_NULL. Storages and drawing handles do not travel in media on this
// platform.
void ReleaseStgMedium(STGMEDIUM* pmedium);
