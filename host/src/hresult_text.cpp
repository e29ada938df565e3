#include "hresult_text.h"

#include <cstdio>

#include "com/registration.h"

namespace folio::host {

std::string HresultText(HRESULT hr) {
  struct Known {
    HRESULT hr;
    const char* name;
    const char* text;
  };
#define FOLIO_KNOWN(code, text) {code, #code, text}
  static constexpr Known kKnown[] = {
      FOLIO_KNOWN(REGDB_E_CLASSNOTREG, "class not registered"),
      FOLIO_KNOWN(CO_E_DLLNOTFOUND, "the library could not be loaded"),
      FOLIO_KNOWN(CO_E_ERRORINDLL, "the library is no in-process server"),
      FOLIO_KNOWN(CO_E_CLASSSTRING, "not a class identifier"),
      FOLIO_KNOWN(CO_E_NOTINITIALIZED, "no apartment on this thread"),
      FOLIO_KNOWN(CLASS_E_CLASSNOTAVAILABLE, "the library has no such class"),
      FOLIO_KNOWN(CLASS_E_NOAGGREGATION, "the class cannot be aggregated"),
      FOLIO_KNOWN(SELFREG_E_CLASS, "the classes could not be registered"),
      FOLIO_KNOWN(E_UNEXPECTED, "unexpected failure"),
      FOLIO_KNOWN(E_NOTIMPL, "not implemented"),
      FOLIO_KNOWN(E_NOINTERFACE, "interface not supported"),
      FOLIO_KNOWN(E_POINTER, "invalid pointer"),
      FOLIO_KNOWN(E_HANDLE, "invalid handle"),
      FOLIO_KNOWN(E_ABORT, "aborted"),
      FOLIO_KNOWN(E_FAIL, "unspecified failure"),
      FOLIO_KNOWN(E_ACCESSDENIED, "access denied"),
      FOLIO_KNOWN(E_PENDING, "not yet available"),
      FOLIO_KNOWN(E_OUTOFMEMORY, "out of memory"),
      FOLIO_KNOWN(E_INVALIDARG, "invalid argument"),
      FOLIO_KNOWN(DISP_E_MEMBERNOTFOUND, "member not found"),
      FOLIO_KNOWN(DISP_E_UNKNOWNNAME, "unknown name"),
      FOLIO_KNOWN(DISP_E_TYPEMISMATCH, "type mismatch"),
      FOLIO_KNOWN(DISP_E_BADPARAMCOUNT, "wrong number of arguments"),
      FOLIO_KNOWN(DISP_E_EXCEPTION, "exception"),
      FOLIO_KNOWN(STG_E_FILENOTFOUND, "file not found"),
      FOLIO_KNOWN(STG_E_PATHNOTFOUND, "path not found"),
      FOLIO_KNOWN(STG_E_ACCESSDENIED, "access denied"),
      FOLIO_KNOWN(INET_E_RESOURCE_NOT_FOUND, "not found"),
      FOLIO_KNOWN(INET_E_OBJECT_NOT_FOUND, "not found"),
      FOLIO_KNOWN(INET_E_CANNOT_CONNECT, "cannot connect"),
      FOLIO_KNOWN(INET_E_INVALID_URL, "invalid URL"),
      FOLIO_KNOWN(INET_E_UNKNOWN_PROTOCOL, "unknown protocol"),
      FOLIO_KNOWN(INET_E_DOWNLOAD_FAILURE, "download failed"),
      FOLIO_KNOWN(INET_E_CONNECTION_TIMEOUT, "timed out"),
      FOLIO_KNOWN(INET_E_SECURITY_PROBLEM, "security problem"),
  };
#undef FOLIO_KNOWN
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  for (const Known& k : kKnown)
    if (k.hr == hr) return std::string(k.name) + " " + code + " (" + k.text + ")";
  return code;
}

}  // namespace folio::host
