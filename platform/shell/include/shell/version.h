// File versions: the version record a module carries, read from its file
// without loading it (GetFileVersionInfo and VerQueryValue).
//
// A library or program declares its version once, in one of its sources:
//
//   FOLIO_FILE_VERSION(2, 5, 0, 90);
//
// which places a VS_FIXEDFILEINFO in the ELF section ".folio.version" of the
// file it is linked into. The version block of a file holds that record,
// one translation (Korean, Unicode: 0412 04b0) and its string table with
// the "FileVersion" text ("major,minor,build,revision").
#pragma once

#include <string>

#include "core/types.h"

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

inline constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
inline constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
inline constexpr DWORD VS_FFI_FILEFLAGSMASK = 0x0000003F;
inline constexpr DWORD VOS_NT_WINDOWS32 = 0x00040004;
inline constexpr DWORD VFT_APP = 1;
inline constexpr DWORD VFT_DLL = 2;

// The size of the file's version block, 0 when it has none (last error
// ERROR_FILE_NOT_FOUND when the file cannot be opened, ERROR_INVALID_DATA
// when it holds no readable version record). *lpdwHandle is set to 0.
DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle);
// Copies the version block into lpData (at most dwLen bytes).
BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// lpSubBlock "\" gives the VS_FIXEDFILEINFO inside the block,
// "\VarFileInfo\Translation" the language and code page (two WORDs) and
// "\StringFileInfo\041204b0\FileVersion" the version text (*puLen in
// characters with the terminator); anything else is not found.
BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);

namespace folio::shell {

constexpr VS_FIXEDFILEINFO MakeFixedFileInfo(WORD major, WORD minor, WORD build, WORD revision, DWORD type) {
  const DWORD ms = (static_cast<DWORD>(major) << 16) | minor;
  const DWORD ls = (static_cast<DWORD>(build) << 16) | revision;
  return {
      VS_FFI_SIGNATURE, VS_FFI_STRUCVERSION, ms, ls, ms, ls, VS_FFI_FILEFLAGSMASK, 0, VOS_NT_WINDOWS32, type, 0, 0, 0};
}

// The file version as "%d,%d,%d,%d" (major, minor, build, revision): the
// form every control's Version property and the installer use. Empty when
// the file or its version record cannot be read.
std::u16string FileVersionText(const std::u16string& path);

}  // namespace folio::shell

#define FOLIO_FILE_VERSION(major, minor, build, revision)                                   \
  extern "C" __attribute__((section(".folio.version"), used, retain, visibility("hidden"))) \
  const VS_FIXEDFILEINFO folio_file_version =                                               \
      ::folio::shell::MakeFixedFileInfo(major, minor, build, revision, VFT_DLL)
