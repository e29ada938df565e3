// IServiceProvider: how an object asks its site for a service (the page's
// bind host, its security manager) without knowing who provides it.
//
// Declared here until the COM runtime declares it; a later copy there
// replaces this one.
#pragma once

#include "core/guid.h"
#include "core/unknown.h"

struct IServiceProvider : IUnknown {
  FOLIO_IID("6D5140C1-7436-11CE-8034-00AA006009FA");
  virtual HRESULT QueryService(REFGUID guidService, REFIID riid, void** ppvObject) = 0;

 protected:
  ~IServiceProvider() = default;
};
