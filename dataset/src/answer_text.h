// The readers of answer texts are common's (common/answer_text.h): the
// data set and the transaction read the same numbers and fields.
#pragma once

#include "common/answer_text.h"

namespace folio::dataset {
namespace answer = common::answer;
}  // namespace folio::dataset
