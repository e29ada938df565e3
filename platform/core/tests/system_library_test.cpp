#include "core/system_library.h"

#include "core/crypto_library.h"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

namespace {

using folio::core::LoadSystemLibrary;
using folio::core::SystemLibraryEntry;
using folio::core::SystemLibraryTable;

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

// Of a library's builds the first installed loads, without a word about
// those before it; when none is installed, each is named with its reason.
TEST(SystemLibraryTest, FirstInstalledBuildLoads) {
  const char* loaded = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_NE(LoadSystemLibrary({"libfolio-not-installed.so.7", "libm.so.6", "libc.so.6"}, &loaded), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_STREQ(loaded, "libm.so.6");

  loaded = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadSystemLibrary({"libfolio-not-installed.so.7", "libfolio-not-installed.so.8"}, &loaded), nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(loaded, nullptr);
  const size_t first = said.find("folio: cannot load libfolio-not-installed.so.7: ");
  const size_t second = said.find("folio: cannot load libfolio-not-installed.so.8: ");
  EXPECT_NE(first, std::string::npos) << said;
  EXPECT_NE(second, std::string::npos) << said;
  EXPECT_LT(first, second) << said;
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

// A library that could not be loaded is tried once: later uses fail at once
// (without saying the reason again), and a loaded table is the same table.
struct Missing {
  int (*call)() = nullptr;
};
int missingLoads = 0;
bool LoadMissing(Missing*) {
  ++missingLoads;
  return false;
}
struct Present {
  double (*cosine)(double) = nullptr;
};
int presentLoads = 0;
bool LoadPresent(Present* table) {
  ++presentLoads;
  table->cosine = [](double) { return 1.0; };
  return true;
}

TEST(SystemLibraryTest, TableIsLoadedOnce) {
  EXPECT_EQ((SystemLibraryTable<Missing, LoadMissing>()), nullptr);
  EXPECT_EQ((SystemLibraryTable<Missing, LoadMissing>()), nullptr);
  EXPECT_EQ(missingLoads, 1);
  const Present* first = SystemLibraryTable<Present, LoadPresent>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ((SystemLibraryTable<Present, LoadPresent>()), first);
  EXPECT_EQ(first->cosine(0.5), 1.0);
  EXPECT_EQ(presentLoads, 1);
}

// A table named by a list is filled by its members' own names, from the
// library named; a library that cannot be loaded fills none.
#define FOLIO_TEST_PROCESS_CALLS(X) X(getpid) X(getppid)
struct ProcessCalls {
  FOLIO_TEST_PROCESS_CALLS(FOLIO_SYSTEM_LIBRARY_MEMBER)
};

TEST(SystemLibraryTest, TableIsFilledByItsList) {
  ProcessCalls calls{};
  ASSERT_TRUE(FOLIO_SYSTEM_LIBRARY_FILL(&calls, "libc.so.6", FOLIO_TEST_PROCESS_CALLS));
  EXPECT_EQ(calls.getpid(), ::getpid());
  EXPECT_EQ(calls.getppid(), ::getppid());
  testing::internal::CaptureStderr();
  ProcessCalls none{};
  EXPECT_FALSE(FOLIO_SYSTEM_LIBRARY_FILL(&none, "libfolio-not-installed.so.7", FOLIO_TEST_PROCESS_CALLS));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(none.getpid, nullptr);
}

// libcrypto exports every call the program makes of it: a name misspelt in
// the table, or a call the installed version lacks, would leave signatures,
// keys and random numbers unavailable.
TEST(SystemLibraryTest, CryptoLibraryHasEveryCall) {
  testing::internal::CaptureStderr();
  const folio::core::CryptoLibrary* crypto = folio::core::Crypto();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_NE(crypto, nullptr);
  unsigned char bytes[16] = {};
  EXPECT_EQ(crypto->RAND_bytes(bytes, sizeof bytes), 1);
}

}  // namespace
