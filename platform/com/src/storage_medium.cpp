#include "com/storage_medium.h"

#include <cstring>

#include "core/taskmem.h"

void ReleaseStgMedium(STGMEDIUM* pmedium) {
  if (!pmedium) return;
  switch (pmedium->tymed) {
    case TYMED_HGLOBAL:
      if (!pmedium->pUnkForRelease && pmedium->hGlobal) GlobalFree(pmedium->hGlobal);
      break;
    case TYMED_FILE:
      CoTaskMemFree(pmedium->lpszFileName);
      break;
    case TYMED_ISTREAM:
      if (pmedium->pstm) pmedium->pstm->Release();
      break;
    default:
      break;
  }
  if (pmedium->pUnkForRelease) pmedium->pUnkForRelease->Release();
  std::memset(pmedium, 0, sizeof *pmedium);
  pmedium->tymed = TYMED_NULL;
}
