// What the page objects share: answering texts, flags and numbers through
// out-parameters (core::Answer).
#pragma once

#include "core/property_answer.h"

namespace folio::html {

using core::Answer;

}  // namespace folio::html
