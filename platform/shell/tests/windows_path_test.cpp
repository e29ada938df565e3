#include "shell/windows_path.h"

#include <gtest/gtest.h>

#include "com/registry.h"

TEST(WindowsPath, DriveLettersLandUnderTheHomeFolder) {
  const std::string home = folio::com::FolioHome();
  EXPECT_EQ(folio::shell::NativePath(u"C:\\dir\\a.fol"), home + "/drive_c/dir/a.fol");
  EXPECT_EQ(folio::shell::NativePath(u"d:/x"), home + "/drive_d/x");
  EXPECT_EQ(folio::shell::NativePath(u"E:"), home + "/drive_e");
  EXPECT_EQ(folio::shell::NativePath(u"/home/a/\uD55C.fol"), "/home/a/\xED\x95\x9C.fol");
  EXPECT_EQ(folio::shell::NativePath(u"rel\\x"), "rel/x");
}
