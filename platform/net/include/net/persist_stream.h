// IPersist and IPersistStream, the bases of IMoniker.
//
// Declared here until the COM runtime declares them; a later copy there
// replaces this one.
#pragma once

#include "com/object.h"
#include "com/stream.h"
#include "core/guid.h"
#include "core/unknown.h"

struct IPersist : IUnknown {
  FOLIO_IID("0000010C-0000-0000-C000-000000000046");
  virtual HRESULT GetClassID(CLSID* pClassID) = 0;

 protected:
  ~IPersist() = default;
};

struct IPersistStream : IPersist {
  FOLIO_IID("00000109-0000-0000-C000-000000000046");
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* pStm) = 0;
  virtual HRESULT Save(IStream* pStm, BOOL fClearDirty) = 0;
  virtual HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) = 0;

 protected:
  ~IPersistStream() = default;
};
FOLIO_INTERFACE_BASE(IPersistStream, IPersist);
