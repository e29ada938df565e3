// What the binding reads from a bind context.
#pragma once

#include "net/bind_callback.h"
