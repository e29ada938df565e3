#include "core/system_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using folio::core::LoadSystemLibrary;
using folio::core::SystemLibraryEntry;

// A library that is not installed loads as null and says which one and why:
// the feature that needed it fails with that reason rather than the
// program failing to start.
TEST(SystemLibraryTest, MissingLibraryIsNamedOnStandardError) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadSystemLibrary("libfolio-not-installed.so.7"), nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("folio: cannot load libfolio-not-installed.so.7: "), std::string::npos) << said;
  EXPECT_GT(said.size(), std::string("folio: cannot load libfolio-not-installed.so.7: \n").size()) << said;
}

// An installed library of another version may lack a call: the entry is
// null and named, the others are found.
TEST(SystemLibraryTest, EntryPointsAreFoundOrNamed) {
  void* libm = LoadSystemLibrary("libm.so.6");
  ASSERT_NE(libm, nullptr);
  double (*cosine)(double) = nullptr;
  EXPECT_TRUE(SystemLibraryEntry(libm, "libm.so.6", "cos", &cosine));
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);

  void (*missing)() = reinterpret_cast<void (*)()>(1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SystemLibraryEntry(libm, "libm.so.6", "folio_no_such_call", &missing));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "folio: libm.so.6 does not export folio_no_such_call\n");
  EXPECT_EQ(missing, nullptr);
}

}  // namespace
