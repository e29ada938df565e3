#include "net/storage_medium.h"

#include <cstring>

#include "core/taskmem.h"
#include "net/bind_status.h"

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

void ReleaseBindInfo(BINDINFO* pbindinfo) {
  if (!pbindinfo) return;
  CoTaskMemFree(pbindinfo->szExtraInfo);
  CoTaskMemFree(pbindinfo->szCustomVerb);
  ReleaseStgMedium(&pbindinfo->stgmedData);
  if (pbindinfo->pUnk) pbindinfo->pUnk->Release();
  ULONG size = pbindinfo->cbSize;
  std::memset(pbindinfo, 0, sizeof *pbindinfo);
  pbindinfo->cbSize = size;
}
