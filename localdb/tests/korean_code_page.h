// The local database keeps its texts in the system's ANSI code page, and
// these tests store and read Korean: they run with the Korean code page as
// the system's, whatever the machine's locale says (FOLIO_ACP for the
// programs they start).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include "core/codepage.h"

namespace folio::localdb::testing {

class KoreanCodePage : public ::testing::Environment {
 public:
  void SetUp() override {
    folio::core::SetSystemAnsiCodePage(949);
    ::setenv("FOLIO_ACP", "949", 1);
  }
};

// Registered once per test program by including this header in one of its
// files through KOREAN_CODE_PAGE_FOR_THE_PROGRAM.
#define KOREAN_CODE_PAGE_FOR_THE_PROGRAM                                                                      \
  namespace {                                                                                               \
  [[maybe_unused]] ::testing::Environment* const kKoreanCodePage =                                          \
      ::testing::AddGlobalTestEnvironment(new folio::localdb::testing::KoreanCodePage);                    \
  }

}  // namespace folio::localdb::testing
