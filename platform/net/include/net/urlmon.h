// The URL-moniker library in one include: URL monikers and their binding,
// the bind-status callback protocol, the URL utilities and the security
// manager.
#pragma once

#include "net/bind_status.h"
#include "net/internet_url.h"
#include "net/moniker.h"
#include "net/security_manager.h"
#include "net/url_moniker.h"
