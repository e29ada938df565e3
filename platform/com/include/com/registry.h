// The registry: hierarchical keys holding typed values, kept in a file under
// $FOLIO_HOME (default ~/.folio) so that registration by one process (folio
// regsvr) is seen by the next (folio run). Every change is written through
// at once, atomically (a new file replaces the old one), under a lock shared
// by all processes; a process notices another's change on its next call.
// HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\SOFTWARE\Classes.
#pragma once

#include <string>

#include "core/hresult.h"
#include "core/types.h"
#include "core/windef.h"

struct FILETIME;
struct SECURITY_ATTRIBUTES;
using LSTATUS = LONG;
using REGSAM = DWORD;
using PHKEY = HKEY*;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using PFILETIME = FILETIME*;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)((LONG)0x80000002))
#define HKEY_USERS ((HKEY)(ULONG_PTR)((LONG)0x80000003))

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_DWORD_BIG_ENDIAN = 5;
inline constexpr DWORD REG_LINK = 6;
inline constexpr DWORD REG_MULTI_SZ = 7;
inline constexpr DWORD REG_QWORD = 11;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_WOW64_64KEY = 0x0100;
inline constexpr REGSAM KEY_WOW64_32KEY = 0x0200;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_EXECUTE = 0x20019;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr DWORD ERROR_BAD_PATHNAME = 161;
inline constexpr DWORD ERROR_REGISTRY_CORRUPT = 1015;
inline constexpr DWORD ERROR_REGISTRY_IO_FAILED = 1016;

// Key names are compared without regard to ASCII case and keep the case they
// were created with; a name part is at most 255 characters. Subkeys
// enumerate in name order, values in the order they were first set.
LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                        REGSAM samDesired, const LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                        LPDWORD lpdwDisposition);
LSTATUS RegCloseKey(HKEY hKey);
LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                       DWORD cbData);
LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise).
LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
// Deletes a key with everything under it; with no subkey name, empties hKey.
LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey);
LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPWSTR lpClass,
                      LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         PFILETIME lpftLastWriteTime);
// Changes are on disk when each call returns; nothing is left to flush.
LSTATUS RegFlushKey(HKEY hKey);

// Text is wide here (TCHAR is WCHAR), so the plain names are the W calls.
inline LSTATUS RegOpenKeyEx(HKEY k, LPCWSTR s, DWORD o, REGSAM a, PHKEY r) { return RegOpenKeyExW(k, s, o, a, r); }
inline LSTATUS RegCreateKeyEx(HKEY k, LPCWSTR s, DWORD res, LPWSTR c, DWORD o, REGSAM a,
                              const LPSECURITY_ATTRIBUTES sa, PHKEY r, LPDWORD d) {
  return RegCreateKeyExW(k, s, res, c, o, a, sa, r, d);
}
inline LSTATUS RegSetValueEx(HKEY k, LPCWSTR n, DWORD r, DWORD t, const BYTE* d, DWORD cb) {
  return RegSetValueExW(k, n, r, t, d, cb);
}
inline LSTATUS RegQueryValueEx(HKEY k, LPCWSTR n, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD cb) {
  return RegQueryValueExW(k, n, r, t, d, cb);
}
inline LSTATUS RegDeleteKey(HKEY k, LPCWSTR s) { return RegDeleteKeyW(k, s); }
inline LSTATUS RegDeleteTree(HKEY k, LPCWSTR s) { return RegDeleteTreeW(k, s); }
inline LSTATUS RegDeleteValue(HKEY k, LPCWSTR n) { return RegDeleteValueW(k, n); }
inline LSTATUS RegEnumKeyEx(HKEY k, DWORD i, LPWSTR n, LPDWORD cn, LPDWORD r, LPWSTR c, LPDWORD cc, PFILETIME t) {
  return RegEnumKeyExW(k, i, n, cn, r, c, cc, t);
}
inline LSTATUS RegEnumValue(HKEY k, DWORD i, LPWSTR n, LPDWORD cn, LPDWORD r, LPDWORD t, LPBYTE d, LPDWORD cb) {
  return RegEnumValueW(k, i, n, cn, r, t, d, cb);
}

namespace folio::com {

// The folder of the platform's own files: $FOLIO_HOME, else ~/.folio.
std::string FolioHome();
// The registry file of the current FOLIO_HOME.
std::string RegistryFile();

// Groups many changes into one write of the file (registration writes tens
// of values): while one is alive on a thread, other threads and processes
// wait to change the registry, and the changes reach the disk when it ends.
class RegistryTransaction {
 public:
  RegistryTransaction();
  ~RegistryTransaction();
  RegistryTransaction(const RegistryTransaction&) = delete;
  RegistryTransaction& operator=(const RegistryTransaction&) = delete;
  // ERROR_SUCCESS, or the error of the write when the transaction ended.
  LSTATUS Commit();

 private:
  bool m_done = false;
};

// Small conveniences over the calls above for our own code.
LSTATUS RegSetString(HKEY root, std::u16string_view subKey, std::u16string_view valueName, std::u16string_view value);
LSTATUS RegSetDword(HKEY root, std::u16string_view subKey, std::u16string_view valueName, DWORD value);
// ERROR_FILE_NOT_FOUND when the key or value is missing, ERROR_INVALID_DATA
// when the value is not a text.
LSTATUS RegGetString(HKEY root, std::u16string_view subKey, std::u16string_view valueName, std::u16string* value);
LSTATUS RegGetDword(HKEY root, std::u16string_view subKey, std::u16string_view valueName, DWORD* value);
// RegSetString, written only when the value differs: programs that register
// their classes as they start do not rewrite the registry each time.
LSTATUS RegEnsureString(HKEY root, std::u16string_view subKey, std::u16string_view valueName,
                        std::u16string_view value);
// Whether the key is there (and may be read).
bool RegKeyExists(HKEY root, std::u16string_view subKey);

}  // namespace folio::com
