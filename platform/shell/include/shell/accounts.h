// Accounts and access tokens: security identifiers, the user of a process's
// token, account names, and the local user database as the network-account
// calls list it.
//
// A user's identifier is S-1-22-1-<uid> (authority 22, sub-authorities 1 and
// the user id). A token's user is its process's effective user. The local
// accounts are the user database's entries for root and for user ids from
// 1000 up to 60000; an account is an administrator when it is root or a
// member of the group sudo, wheel or admin.
#pragma once

#include "core/types.h"
#include "shell/handles.h"
#include "shell/process.h"

struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
};
struct SID {
  BYTE Revision;
  BYTE SubAuthorityCount;
  SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
  DWORD SubAuthority[1];  // SubAuthorityCount of them
};
using PSID = void*;
using PDWORD = DWORD*;
struct SID_AND_ATTRIBUTES {
  PSID Sid;
  DWORD Attributes;
};
struct TOKEN_USER {
  SID_AND_ATTRIBUTES User;
};
// TokenElevation: elevated when the process's effective user is root.
enum TOKEN_INFORMATION_CLASS { TokenUser = 1, TokenElevation = 20 };
struct TOKEN_ELEVATION {
  DWORD TokenIsElevated;
};
enum SID_NAME_USE { SidTypeUser = 1, SidTypeGroup, SidTypeDomain };
using PSID_NAME_USE = SID_NAME_USE*;

inline constexpr DWORD TOKEN_QUERY = 0x0008;
inline constexpr DWORD TOKEN_ADJUST_PRIVILEGES = 0x0020;
inline constexpr DWORD ERROR_NONE_MAPPED = 1332;

BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle);
BOOL GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass, LPVOID TokenInformation,
                         DWORD TokenInformationLength, PDWORD ReturnLength);
BOOL IsValidSid(PSID pSid);
BOOL EqualSid(PSID pSid1, PSID pSid2);
DWORD GetLengthSid(PSID pSid);
// The text form "S-1-22-1-1000"; free it with LocalFree.
BOOL ConvertSidToStringSidA(PSID Sid, LPSTR* StringSid);
// Only the local computer (null or empty system name) is known.
BOOL LookupAccountNameA(LPCSTR lpSystemName, LPCSTR lpAccountName, PSID Sid, LPDWORD cbSid,
                        LPSTR ReferencedDomainName, LPDWORD cchReferencedDomainName, PSID_NAME_USE peUse);
HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes);
HLOCAL LocalFree(HLOCAL hMem);

using NET_API_STATUS = DWORD;
inline constexpr NET_API_STATUS NERR_Success = 0;
inline constexpr DWORD FILTER_NORMAL_ACCOUNT = 0x0002;
inline constexpr DWORD USER_PRIV_GUEST = 0;
inline constexpr DWORD USER_PRIV_USER = 1;
inline constexpr DWORD USER_PRIV_ADMIN = 2;
inline constexpr DWORD MAX_PREFERRED_LENGTH = 0xFFFFFFFF;
struct USER_INFO_1 {
  LPWSTR usri1_name;
  LPWSTR usri1_password;
  DWORD usri1_password_age;
  DWORD usri1_priv;
  LPWSTR usri1_home_dir;
  LPWSTR usri1_comment;
  DWORD usri1_flags;
  LPWSTR usri1_script_path;
};
// Level 1 only. The answer holds the records that fit in prefmaxlen bytes
// (records and their texts counted together); when not all fit, the status
// is ERROR_MORE_DATA and *totalentries tells how many there are.
NET_API_STATUS NetUserEnum(LPCWSTR servername, DWORD level, DWORD filter, LPBYTE* bufptr, DWORD prefmaxlen,
                           LPDWORD entriesread, LPDWORD totalentries, PDWORD resume_handle);
NET_API_STATUS NetApiBufferFree(LPVOID Buffer);
