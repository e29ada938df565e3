// The messages between the installer and the update manager's wait window:
// window messages with the sender's window in wParam, and WM_COPYDATA
// records told apart by their tag (dwData of the record on the way to the
// installer is the text's length; on the way back, the result code). The
// result's text is UTF-8 with its terminating zero: the installer's texts
// are Unicode, and the two programs need not read narrow text in one code
// page.
#pragma once

#include "core/windef.h"

namespace folio::installer {

inline constexpr UINT WM_INSTALLER_REQUEST_INFO = 0x0400 + 110;  // 1134
inline constexpr UINT COPYDATA_INSTALL_INFO = 0x0400 + 111;      // 1135, a WM_COPYDATA tag
inline constexpr UINT WM_INSTALLER_NEXT_STEP = 0x0400 + 112;     // 1136
inline constexpr UINT WM_INSTALLER_FINISHED = 0x0400 + 113;      // 1137
inline constexpr UINT WM_INSTALLER_STARTED = 0x0400 + 114;       // 1138
inline constexpr UINT COPYDATA_INSTALL_RESULT = 0x0400 + 115;    // 1139, a WM_COPYDATA tag
inline constexpr UINT WM_INSTALLER_REQUEST_TEXT2 = 0x0400 + 116;  // 1140
inline constexpr UINT COPYDATA_SECOND_TEXT = 0x0400 + 117;        // 1141, a WM_COPYDATA tag
inline constexpr UINT WM_INSTALLER_BEGIN = 0x0400 + 118;          // 1142
inline constexpr UINT WM_INSTALLER_ABORT = 0x0400 + 119;          // 1143

// The installer and the update manager carry one file version: the manager
// starts only the installer of its own version.
inline constexpr WORD kReleaseMajor = 4;
inline constexpr WORD kReleaseMinor = 0;
inline constexpr WORD kReleaseBuild = 0;
inline constexpr WORD kReleaseRevision = 1;

}  // namespace folio::installer
