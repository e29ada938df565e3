// Cabinets made by gcab, read by the platform's reader and listed by
// cabextract; names that would leave their folder refuse the cabinet.
#include "shell/cabinet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cabinet_tools.h"
#include "test_support.h"

namespace folio::shell {
namespace {

using com::testing::TempHome;
using testing::MakeCabinet;
using testing::ReadWhole;

TEST(Cabinet, TheReaderSeesWhatCabextractLists) {
  TempHome home;
  const std::string dir = home.dir();
  std::ofstream(dir + "/a.dll", std::ios::binary) << std::string(70000, 'a') << "end";
  std::ofstream(dir + "/B.inf", std::ios::binary) << "[Add.Code]\r\na.dll=a.dll\r\n";
  std::ofstream(dir + "/empty.txt", std::ios::binary) << "";
  for (bool compress : {false, true}) {
    const std::string cab = MakeCabinet(dir, compress ? "z.cab" : "n.cab", {"a.dll", "B.inf", "empty.txt"}, compress);
    std::string reason;
    auto members = ReadCabinet(ReadWhole(cab), &reason);
    ASSERT_TRUE(members) << reason;
    std::vector<std::string> names;
    for (const auto& m : *members) names.push_back(m.name);
    EXPECT_EQ(names, testing::CabextractList(cab));
    EXPECT_EQ(names, (std::vector<std::string>{"a.dll", "B.inf", "empty.txt"}));
    EXPECT_EQ((*members)[0].bytes, std::string(70000, 'a') + "end");
    EXPECT_EQ((*members)[2].bytes, "");
  }
}

TEST(Cabinet, NamesThatLeaveTheFolderAndDamagedBytesAreRefused) {
  TempHome home;
  const std::string dir = home.dir();
  std::ofstream(dir + "/ok.dll") << "fine";
  std::ofstream(dir + "/..Zx.so") << "escape";
  std::string cab = ReadWhole(MakeCabinet(dir, "bad.cab", {"ok.dll", "..Zx.so"}, false));
  // The stored name becomes "../x.so".
  size_t at = cab.find("..Zx.so");
  ASSERT_NE(at, std::string::npos);
  cab[at + 2] = '/';
  std::string reason;
  EXPECT_FALSE(ReadCabinet(cab, &reason));
  EXPECT_NE(reason.find("../x.so"), std::string::npos);
  cab[at + 2] = '\\';
  EXPECT_FALSE(ReadCabinet(cab));
  cab[at + 2] = 'Z';
  EXPECT_TRUE(ReadCabinet(cab));

  EXPECT_FALSE(ReadCabinet("MSCF but nothing else"));
  EXPECT_FALSE(ReadCabinet(""));
  std::string cut = cab.substr(0, cab.size() / 2);
  EXPECT_FALSE(ReadCabinet(cut));

  struct Case {
    const char* name;
    bool plain;
  } cases[] = {{"QvGrid.dll", true}, {"a..b.dll", true}, {"..", false}, {".", false}, {"", false},
               {"a/b", false}, {"a\\b", false}, {"C:x.dll", false}, {"x.dll:stream", false}, {"tab\there", false}};
  for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

}  // namespace
}  // namespace folio::shell
