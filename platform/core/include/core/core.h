// Everything of the platform core in one include.
#pragma once

#include "core/bstr.h"
#include "core/clock.h"
#include "core/codepage.h"
#include "core/guid.h"
#include "core/hresult.h"
#include "core/safearray.h"
#include "core/taskmem.h"
#include "core/types.h"
#include "core/unknown.h"
#include "core/variant.h"
#include "core/windef.h"
#include "core/wtext.h"
