#include "hresult_text.h"

#include <cstdio>

#include "com/registration.h"

namespace folio::host {

std::string HresultText(HRESULT hr) {
  struct Known {
    HRESULT hr;
    const char* text;
  };
  static constexpr Known kKnown[] = {
      {REGDB_E_CLASSNOTREG, "class not registered"},
      {CO_E_DLLNOTFOUND, "the library could not be loaded"},
      {CO_E_ERRORINDLL, "the library is no in-process server"},
      {CO_E_CLASSSTRING, "not a class identifier"},
      {CLASS_E_CLASSNOTAVAILABLE, "the library has no such class"},
      {SELFREG_E_CLASS, "the classes could not be registered"},
      {E_NOINTERFACE, "interface not supported"},
      {E_OUTOFMEMORY, "out of memory"},
      {E_INVALIDARG, "invalid argument"},
      {INET_E_RESOURCE_NOT_FOUND, "not found"},
      {INET_E_OBJECT_NOT_FOUND, "not found"},
      {INET_E_CANNOT_CONNECT, "cannot connect"},
      {INET_E_INVALID_URL, "invalid URL"},
      {INET_E_UNKNOWN_PROTOCOL, "unknown protocol"},
      {INET_E_DOWNLOAD_FAILURE, "download failed"},
      {INET_E_CONNECTION_TIMEOUT, "timed out"},
  };
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  for (const Known& k : kKnown)
    if (k.hr == hr) return std::string(code) + " (" + k.text + ")";
  return code;
}

}  // namespace folio::host
