// Security ids handed out by the security managers.
#pragma once

#include <string_view>

#include "core/hresult.h"
#include "core/types.h"

namespace folio::net::detail {

// Writes the security id of url into the caller's buffer by the rules of
// IInternetSecurityManager::GetSecurityId (net/security_manager.h).
HRESULT CopySecurityId(std::u16string_view url, BYTE* pbSecurityId, DWORD* pcbSecurityId);

}  // namespace folio::net::detail
