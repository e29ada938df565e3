// The package writer: parts streamed in pieces come back whole through
// libzip and python3's zipfile, its local headers are exact for readers
// that walk them, zip64 records appear where figures pass the classic
// ones, and failures are reported.
#include <gtest/gtest.h>
#include <zlib.h>


#include "book_listing.h"
#include "little_endian.h"
#include "temp_dir.h"
#include "zip_package.h"
#include "zip_writer.h"

namespace folio::office {
namespace {

using testing::CommandOutput;

class ZipWriterTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return m_folder.Path(name).string(); }
  static std::string ReadPart(const ZipPackage& package, const std::string& name) {
    std::string bytes, error;
    EXPECT_TRUE(package.Read(name, [&](const char* b, size_t n) { return bytes.append(b, n), true; }, &error))
        << error;
    return bytes;
  }
  // What python3's zipfile sees: the parts' count, whether every checksum
  // holds, and the named part's size.
  static std::string Python(const std::string& path, const std::string& part) {
    return CommandOutput("/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                         "print(len(z.namelist()), z.testzip(), len(z.read(sys.argv[2])))\" '" +
                         path + "' '" + part + "'");
  }

 private:
  xml::testing::TempDir m_folder;
};

TEST_F(ZipWriterTest, PartsStreamedInPiecesComeBackWholeAndTheirHeadersAreExact) {
  // Over a megabyte that deflates, and a part that does not, each given
  // in uneven pieces across the writer's buffers.
  std::string sheet, noise;
  for (int i = 0; sheet.size() < 1500000; ++i) sheet += "<row r=\"" + std::to_string(i) + "\"><c><v>1.5</v></c></row>";
  std::uint32_t seed = 7;
  for (int i = 0; i < 700000; ++i) noise.push_back(static_cast<char>((seed = seed * 1103515245 + 12345) >> 24));
  const std::string path = Path("parts.zip");
  std::string error;
  auto zip = ZipWriter::Create(path, &error);
  ASSERT_TRUE(zip) << error;
  EXPECT_TRUE(zip->Add("mimetype", "text/plain", true));
  ASSERT_TRUE(zip->Begin("xl/sheet.xml"));
  for (size_t at = 0, piece = 1; at < sheet.size(); at += piece, piece = piece * 3 % 100003 + 1)
    ASSERT_TRUE(zip->Write(sheet.data() + at, std::min(piece, sheet.size() - at)));
  ASSERT_TRUE(zip->Begin("noise.bin"));
  for (size_t at = 0; at < noise.size(); at += 65537) ASSERT_TRUE(zip->Write(std::string_view(noise).substr(at, 65537)));
  EXPECT_TRUE(zip->Add("empty", ""));
  EXPECT_TRUE(zip->Add("매출/표.xml", "<a/>"));
  ASSERT_TRUE(zip->Close(&error)) << error;

  auto package = ZipPackage::OpenFile(path, &error);
  ASSERT_TRUE(package) << error;
  EXPECT_EQ("text/plain", ReadPart(*package, "mimetype"));
  EXPECT_EQ(sheet, ReadPart(*package, "xl/sheet.xml"));
  EXPECT_EQ(noise, ReadPart(*package, "noise.bin"));
  EXPECT_EQ("", ReadPart(*package, "empty"));
  EXPECT_EQ("<a/>", ReadPart(*package, "매출/표.xml"));
  EXPECT_EQ("5 None " + std::to_string(sheet.size()) + "\n", Python(path, "xl/sheet.xml"));

  // The local headers, walked from the start as a streaming reader walks
  // them, lead from part to part to the directory, each checksum right.
  const std::string bytes = xml::testing::TempDir::Read(path);
  const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t offset = 0;
  const std::string contents[] = {"text/plain", sheet, noise, "", "<a/>"};
  for (const std::string& content : contents) {
    ASSERT_LE(offset + 30, bytes.size());
    ASSERT_EQ(0x04034b50u, Get32(at + offset));
    EXPECT_EQ(0, Get16(at + offset + 6) & 8) << "no data descriptor follows";
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size())),
              Get32(at + offset + 14));
    EXPECT_EQ(content.size(), Get32(at + offset + 22));
    offset += 30 + Get16(at + offset + 26) + Get16(at + offset + 28) + Get32(at + offset + 18);
  }
  ASSERT_LE(offset + 4, bytes.size());
  EXPECT_EQ(0x02014b50u, Get32(at + offset));
}

TEST_F(ZipWriterTest, Zip64RecordsWhereTheFiguresPassTheClassicOnes) {
  const std::string path = Path("many.zip");
  std::string error;
  auto zip = ZipWriter::Create(path, &error);
  ASSERT_TRUE(zip) << error;
  // A part whose writer could not rule out 4 GiB carries its sizes in a
  // zip64 record; more than 65,535 parts need the zip64 directory end.
  ASSERT_TRUE(zip->Begin("big.xml", false, std::uint64_t{5} << 30));
  ASSERT_TRUE(zip->Write("<big/>"));
  for (int i = 0; i < 70000; ++i) ASSERT_TRUE(zip->Add("p" + std::to_string(i), std::to_string(i), true));
  ASSERT_TRUE(zip->Close(&error)) << error;

  EXPECT_EQ("70001 None 6\n", Python(path, "big.xml"));
  auto package = ZipPackage::OpenFile(path, &error);
  ASSERT_TRUE(package) << error;
  EXPECT_EQ("<big/>", ReadPart(*package, "big.xml"));
  EXPECT_EQ("69999", ReadPart(*package, "p69999"));
}

TEST_F(ZipWriterTest, FailuresAreReported) {
  std::string error;
  EXPECT_FALSE(ZipWriter::Create(Path("no/such/folder/a.zip"), &error));
  EXPECT_EQ("No such file or directory", error);

  auto zip = ZipWriter::Create(Path("a.zip"), &error);
  ASSERT_TRUE(zip) << error;
  EXPECT_FALSE(zip->Write("stray"));
  EXPECT_EQ("bytes were written before any part", zip->Failure());
  EXPECT_FALSE(zip->Add("a", "b")) << "nothing goes on after a failure";
  EXPECT_FALSE(zip->Close(&error));
  EXPECT_EQ("bytes were written before any part", error);
}

}  // namespace
}  // namespace folio::office
