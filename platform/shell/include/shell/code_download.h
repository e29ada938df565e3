// The browser's code download of components: CoGetClassObjectFromURL.
//
// A class already registered at the version asked for, or newer, gives its
// class object at once. Otherwise the cabinet at the address is fetched
// (file: or http:), with its detached signature (the address plus ".p7s"),
// and verified (net/signature.h) before anything of it is unpacked; its INF
// is applied: each file that [Add.Code] names is placed in the Downloaded
// Program Files folder (DestDir 0 or none) or the system folder (DestDir
// 11), registered when its section says RegisterServer=yes, and recorded as
// the code download records it (Code Store Database\Distribution Units,
// SharedDLLs, ModuleUsage); the INF stays in Downloaded Program Files. The
// caller's callback, registered on the bind context, hears
// BINDSTATUS_BEGINDOWNLOADCOMPONENTS, BINDSTATUS_INSTALLINGCOMPONENTS and
// BINDSTATUS_ENDDOWNLOADCOMPONENTS, then OnObjectAvailable with the class
// object and OnStopBinding, on the caller's thread.
//
// Files are staged beside their place and moved in only when all are
// unpacked; when a registration fails, what was registered is unregistered,
// the classes' registry is put back as it was, and the files that were
// replaced are restored: the earlier version works as before.
//
// A cabinet is refused whole, before anything is written, when its
// signature does not verify, it cannot be read, a member or an [Add.Code]
// name is not a plain file name, or a named file is not in it.
#pragma once

#include <string>

#include "core/guid.h"
#include "core/hresult.h"
#include "net/moniker.h"

HRESULT CoGetClassObjectFromURL(REFCLSID rclsid, LPCWSTR szCodeURL, DWORD dwFileVersionMS, DWORD dwFileVersionLS,
                                LPCWSTR szTYPE, IBindCtx* pBindCtx, DWORD dwClsContext, LPVOID pvReserved,
                                REFIID riid, LPVOID* ppv);

namespace folio::shell {

// The folder downloaded components go to: the Windows folder's
// "Downloaded Program Files" (made when missing).
std::string DownloadedProgramFilesFolder();

}  // namespace folio::shell
