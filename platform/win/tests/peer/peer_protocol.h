// The messages between the windows test and its peer process.
#pragma once

#include "win/messages.h"

namespace folio::win::peer {

constexpr UINT kAdd = WM_USER + 1;
constexpr UINT kAskBack = WM_USER + 2;
constexpr UINT kAnswer = WM_USER + 3;
constexpr UINT kDie = WM_USER + 4;
constexpr UINT kPing = WM_USER + 5;
constexpr UINT kPong = WM_USER + 6;

}  // namespace folio::win::peer
