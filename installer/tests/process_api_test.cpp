// The modules of running processes, and the browsers that hold a module.
#include "installer/process_api.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "child_process.h"
#include "core/wtext.h"

namespace folio::installer {
namespace {

using testing::ChildProcess;

TEST(ProcessApi, ListsTheOwnProgramFirstUpperCased) {
  CSimpleProcessAPI api;
  EXPECT_EQ(api.enumerator(), CSimpleProcessAPI::Enumerator::ProcessStatus);
  std::vector<std::u16string> modules{u"left over"};
  ASSERT_EQ(api.EnumModules(0, modules), 1);
  ASSERT_FALSE(modules.empty());
  std::string first = core::Utf16ToUtf8(modules[0]);
  EXPECT_EQ(first.substr(first.find_last_of('/') + 1), "INSTALLER_TESTS");
  EXPECT_EQ(api.EnumModules(0x7FFFFFF0, modules), 0);  // no such process
  EXPECT_TRUE(modules.empty());
}

TEST(ProcessApi, AModuleIsFoundByItsExactFileName) {
  ChildProcess child(FOLIO_MODULE_CHILD, {FOLIO_TEST_MODULE});
  ASSERT_EQ(child.ReadLine(), "ready");
  const DWORD pid = static_cast<DWORD>(child.pid());
  struct Case {
    const char* name;
    int found;
  } cases[] = {
      {"qvtestmodule.dll", 1},    // the Windows name of libQvTestModule.so
      {"QVTESTMODULE.DLL", 1},
      {"libQvTestModule.so", 1},
      {"QvTestModule", 1},
      {"TestModule.so", 0},       // only part of the file name
      {"Module.dll", 0},
      {"QvTestModule2.dll", 0},
      {"", 0},                    // an empty name names nothing
  };
  for (const auto& c : cases) EXPECT_EQ(IsModuleLoadedInProcess(c.name, pid), c.found) << c.name;
  EXPECT_EQ(IsModuleLoadedInProcess("qvtestmodule.dll", static_cast<DWORD>(::getpid())), 0);
  EXPECT_EQ(child.End(), 0);
  // A process that is gone holds nothing.
  EXPECT_EQ(IsModuleLoadedInProcess("qvtestmodule.dll", pid), 0);
}

}  // namespace
}  // namespace folio::installer
