// Cabinets made by gcab, read by the platform's reader and listed by
// cabextract; names that would leave their folder refuse the cabinet.
#include "shell/cabinet.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cabinet_tools.h"
#include "core/codepage.h"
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

// Little-endian fields of a cabinet, as the tests patch them.
void Put16(std::string& bytes, size_t at, unsigned value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}
void Put32(std::string& bytes, size_t at, unsigned value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}
unsigned Get32(const std::string& bytes, size_t at) {
  unsigned value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// What the reader makes of damaged or unusual cabinets, each made from one
// that gcab wrote (one folder at 36, the file table after it, the data
// blocks after that) by patching its fields.
TEST(Cabinet, DamagedAndUnsupportedCabinetsAreRefusedBeforeAnythingIsKept) {
  TempHome home;
  const std::string dir = home.dir();
  std::ofstream(dir + "/a.dll", std::ios::binary) << std::string(40000, 'a') << "end";
  std::ofstream(dir + "/b.inf", std::ios::binary) << "[Add.Code]\r\n";
  for (bool compress : {false, true}) {
    SCOPED_TRACE(compress ? "MSZIP" : "stored");
    const std::string cab = ReadWhole(MakeCabinet(dir, compress ? "z.cab" : "n.cab", {"a.dll", "b.inf"}, compress));
    ASSERT_TRUE(ReadCabinet(cab));
    const size_t folder = 36, fileTable = Get32(cab, 16), firstBlock = Get32(cab, folder);
    struct Case {
      const char* what;
      std::function<void(std::string&)> patch;
      const char* reason;  // nullptr: read as before
    } cases[] = {
        {"a data byte changed", [&](std::string& c) { c[firstBlock + 8 + 100] ^= 0x20; }, "data block"},
        {"a block without its checksum", [&](std::string& c) { Put32(c, firstBlock, 0); }, nullptr},
        {"LZX", [&](std::string& c) { Put16(c, folder + 6, 0x1503); }, "LZX"},
        {"Quantum", [&](std::string& c) { Put16(c, folder + 6, 0x0702); }, "Quantum"},
        {"one of a set", [&](std::string& c) { Put16(c, 30, 0x0002); }, "set"},
        {"continued from another cabinet", [&](std::string& c) { Put16(c, fileTable + 8, 0xFFFD); }, "set"},
        {"longer than its bytes", [&](std::string& c) { Put32(c, 8, static_cast<unsigned>(c.size() + 1)); },
         "cut short"},
        {"bytes after the cabinet", [&](std::string& c) { c += "trailing"; }, nullptr},
        {"a member beyond its folder", [&](std::string& c) { Put32(c, fileTable + 4, 50000); }, "beyond"},
        {"a member of 2 GB", [&](std::string& c) { Put32(c, fileTable, 0x7FFFFFFF); }, "too much"},
        {"a file table beyond the end", [&](std::string& c) { Put32(c, 16, 0x7FFFFFFF); }, "damaged"},
        {"more blocks than there are", [&](std::string& c) { Put16(c, folder + 4, 40); }, "damaged"},
    };
    for (const Case& c : cases) {
      std::string patched = cab;
      c.patch(patched);
      std::string reason;
      auto members = ReadCabinet(patched, &reason);
      if (!c.reason) {
        ASSERT_TRUE(members) << c.what << ": " << reason;
        EXPECT_EQ((*members)[0].bytes, std::string(40000, 'a') + "end") << c.what;
        continue;
      }
      EXPECT_FALSE(members) << c.what;
      EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
      EXPECT_EQ(reason.find("name"), std::string::npos) << c.what << ": " << reason;
    }
  }
}

// A cabinet made here field by field: one folder of stored data in one
// block, its members' names given as the bytes the file holds, with their
// attributes and folder indexes.
struct HandMember {
  std::string name;
  std::uint16_t attributes = 0;
  std::uint16_t folder = 0;
  std::string bytes = "x";
};
std::string HandCabinet(const std::vector<HandMember>& members, unsigned major = 1) {
  std::string files, data;
  for (const HandMember& m : members) {
    std::string entry(16, '\0');
    Put32(entry, 0, static_cast<unsigned>(m.bytes.size()));
    Put32(entry, 4, static_cast<unsigned>(data.size()));
    Put16(entry, 8, m.folder);
    Put16(entry, 14, m.attributes);
    files += entry + m.name + '\0';
    data += m.bytes;
  }
  const size_t fileTable = 36 + 8, firstBlock = fileTable + files.size();
  std::string block(8, '\0');  // no checksum
  Put16(block, 4, static_cast<unsigned>(data.size()));
  Put16(block, 6, static_cast<unsigned>(data.size()));
  std::string cab = "MSCF" + std::string(32, '\0') + std::string(8, '\0') + files + block + data;
  Put32(cab, 8, static_cast<unsigned>(cab.size()));
  Put32(cab, 16, static_cast<unsigned>(fileTable));
  cab[24] = 3;
  cab[25] = static_cast<char>(major);
  Put16(cab, 26, 1);  // one folder
  Put16(cab, 28, static_cast<unsigned>(members.size()));
  Put32(cab, 36, static_cast<unsigned>(firstBlock));
  Put16(cab, 40, 1);  // one block, stored
  return cab;
}

// Names as the cabinet's code page or UTF-8 writes them, each decoded
// before it is checked: a second byte 0x5C of a double-byte character is
// no separator. A name is at most 255 bytes; a member in a folder the
// cabinet lacks, or a cabinet of another format version, says so.
TEST(Cabinet, NamesAreReadInTheirEncodingAndCabinetsSayWhatIsWrong) {
  const UINT saved = GetACP();
  struct Case {
    const char* what;
    UINT codePage;
    std::vector<HandMember> members;
    const char* name;    // the first member's name as read (UTF-8)
    const char* reason;  // or why the cabinet is refused
    unsigned major = 1;
  } cases[] = {
      {"a Shift-JIS name whose second byte is 0x5C", 932, {{"\x95\x5C.dll"}}, "表.dll", nullptr},
      {"a Korean name", 949, {{"\xBC\xAD\xBF\xEF.dll"}}, "서울.dll", nullptr},
      {"a name marked UTF-8", 949, {{"東京.dll", 0x80}}, "東京.dll", nullptr},
      {"a backslash in Shift-JIS", 932, {{"a\\b.dll"}}, nullptr, "a member is not a plain file name: a\\b.dll"},
      {"half a character", 932, {{"a\x95"}}, nullptr, "a member's name is not text of the system's code page"},
      {"UTF-8 that is none", 949, {{"a\xC3", 0x80}}, nullptr, "a member's name is not text of UTF-8"},
      {"a name of 255 bytes", 1252, {{std::string(251, 'n') + ".dll"}}, nullptr, nullptr},
      {"a name of 256 bytes", 1252, {{std::string(252, 'n') + ".dll"}}, nullptr,
       "a member's name is longer than 255 bytes"},
      {"two names of one letter case", 1252, {{"A.dll"}, {"a.DLL"}}, nullptr, "two members named a.DLL"},
      {"a folder the cabinet lacks", 1252, {{"a.dll"}, {"b.dll", 0, 3}}, nullptr,
       "a member lies in folder 3, and the cabinet has 1 folder"},
      {"another format version", 1252, {{"a.dll"}}, nullptr, "the cabinet's format is version 2.3, which is not read",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::SetSystemAnsiCodePage(c.codePage);
    std::string reason;
    const auto members = ReadCabinet(HandCabinet(c.members, c.major), &reason);
    if (c.reason) {
      EXPECT_FALSE(members);
      EXPECT_EQ(reason, c.reason);
      continue;
    }
    if (!members) {
      ADD_FAILURE() << "refused: " << reason;
      continue;
    }
    ASSERT_EQ(members->size(), c.members.size());
    EXPECT_EQ((*members)[0].name, c.name ? std::string(c.name) : c.members[0].name);
    EXPECT_EQ((*members)[0].bytes, "x");
  }
  core::SetSystemAnsiCodePage(saved);
}

}  // namespace
}  // namespace folio::shell
