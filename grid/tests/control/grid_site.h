// A grid's page without the page host: the page's objects by element id
// and the grid's site on it (ambient code page, user mode and font; a
// window and a place for activation in place): the shared test page of
// the controls (platform/com/tests/test_page.h). Used by the tests and the
// benchmark, so it uses no test framework.
#pragma once

#include "com/com.h"
#include "core/variant.h"
#include "test_page.h"
#include "test_site.h"

namespace folio::grid::testing {

using com::ComPtr;
using core::Variant;
using com::testing::InvokeOnly;
using Page = com::testing::Page;
using Site = com::testing::PlaceSite;

}  // namespace folio::grid::testing
