#include <cstring>

#include "core/taskmem.h"
#include "net/bind_status.h"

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
