#include <gtest/gtest.h>

#include "expr_test_host.h"

namespace folio::mgrid::testing {
TEST(ExprSmoke, Compiles) {
  ExprFixture f;
  XExprModule m;
  EXPECT_EQ(f.Compile(u"1 + 2 * 3", m), u"");
  EXPECT_EQ(m.Run()->dblVal, 7);
}
}  // namespace folio::mgrid::testing
