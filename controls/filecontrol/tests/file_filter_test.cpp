#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/wtext.h"
#include "filecontrol/file_filter.h"

namespace folio::filecontrol {
namespace {

using namespace std::string_literals;

// The pieces of a list, without their terminators.
std::vector<std::string> Pieces(const FileFilter& filter) {
  std::vector<std::string> pieces;
  size_t at = 0;
  while (at < filter.list.size()) {
    size_t end = filter.list.find(u'\0', at);
    if (end == at) break;
    pieces.push_back(core::Utf16ToUtf8(filter.list.substr(at, end - at)));
    at = end + 1;
  }
  return pieces;
}

TEST(FileFilter, PredefinedBitsInTableOrder) {
  const FileFilter pdfAndXml = BuildFileFilter(u"", 6, 1252);
  EXPECT_EQ(pdfAndXml.list, u"PDF Files (*.pdf)\0*.pdf\0XML Files (*.xml)\0*.xml\0\0"s);
  EXPECT_EQ(pdfAndXml.bytes, pdfAndXml.list.size());

  // No bit: all ten, 550 bytes in code page 949 with every terminator.
  const FileFilter all = BuildFileFilter(u"", 0, 1252);
  EXPECT_EQ(all.bytes, kFilterBytes);
  const std::vector<std::string> pieces = Pieces(all);
  ASSERT_EQ(pieces.size(), 20u);
  EXPECT_EQ(pieces[0], "All Files (*.*)");
  EXPECT_EQ(pieces[14], "\xEC\x95\x95\xEC\xB6\x95 Files (*.zip,*.alz,*.rar,*.cab)");
  EXPECT_EQ(pieces[19], "*.avi;*.asf;*.mov;*.mpeg;*.mpg");

  // Bits outside the table offer nothing.
  const FileFilter none = BuildFileFilter(u"", 1024, 1252);
  EXPECT_EQ(none.list, std::u16string(1, u'\0'));
  EXPECT_EQ(none.bytes, 1u);
}

TEST(FileFilter, AnOwnTextWinsAndIsReadWithinItsLength) {
  const FileFilter own = BuildFileFilter(u"Logs\0*.log\0Data\0*.dat\0\0"s, 6, 1252);
  EXPECT_EQ(Pieces(own), (std::vector<std::string>{"Logs", "*.log", "Data", "*.dat"}));
  // Without its double terminator: the last piece ends with the text.
  const FileFilter unterminated = BuildFileFilter(u"Logs\0*.log"s, 0, 1252);
  EXPECT_EQ(unterminated.list, u"Logs\0*.log\0\0"s);
  // A description without a pattern, and an empty piece, end it.
  EXPECT_EQ(Pieces(BuildFileFilter(u"Logs\0*.log\0Dangling"s, 0, 1252)), (std::vector<std::string>{"Logs", "*.log"}));
  EXPECT_EQ(Pieces(BuildFileFilter(u"Logs\0\0Data\0*.dat"s, 0, 1252)), std::vector<std::string>{});
}

TEST(FileFilter, PairsThatDoNotFitAreLeftOut) {
  const std::u16string longName(300, u'a');
  std::u16string own = longName + u'\0' + u"*.a" + u'\0';
  own += longName + u'\0' + u"*.b" + u'\0';
  own += u"Small"s + u'\0' + u"*.s" + u'\0';
  const FileFilter filter = BuildFileFilter(own, 0, 1252);
  EXPECT_LE(filter.bytes, kFilterBytes);
  const std::vector<std::string> pieces = Pieces(filter);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces[1], "*.a");
  EXPECT_EQ(pieces[2], "Small");
  // Measured in the page's bytes: 200 Korean characters are 400 bytes.
  const std::u16string korean(200, u'\uAC00');
  const FileFilter wide = BuildFileFilter(korean + u'\0' + u"*.k" + u'\0' + korean + u'\0' + u"*.j", 0, 949);
  EXPECT_EQ(Pieces(wide).size(), 2u);
}

TEST(FileSelection, SeveralNamesJoinUnderTheirFolder) {
  bool single = true;
  std::optional<std::u16string> joined = JoinSelection(u"/home/docs\0a.txt\0b.txt\0\0"s, u'/', 1252, &single);
  ASSERT_TRUE(joined);
  EXPECT_EQ(*joined, u"/home/docs/a.txt|/home/docs/b.txt");
  EXPECT_FALSE(single);
  joined = JoinSelection(u"/home/docs/a.txt\0\0"s, u'/', 1252, &single);
  ASSERT_TRUE(joined);
  EXPECT_EQ(*joined, u"/home/docs/a.txt");
  EXPECT_TRUE(single);
  // Files at the root: its separator is not doubled.
  EXPECT_EQ(JoinSelection(u"/\0a.txt\0b.txt\0\0"s, u'/', 1252), u"/a.txt|/b.txt");
  // Longer than the joined text may be: no choice.
  std::u16string many = u"/d"s + u'\0';
  for (int i = 0; i < 7000; ++i) many += u"name" + core::Utf8ToUtf16(std::to_string(i)) + u'\0';
  EXPECT_FALSE(JoinSelection(many, u'/', 1252));
}

}  // namespace
}  // namespace folio::filecontrol
