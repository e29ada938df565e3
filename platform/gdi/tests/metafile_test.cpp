// Enhanced and Windows metafiles: recorded, replayed, saved and read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "gdi/metafile.h"
#include "scene.h"

using folio::gdi::CountLiveObjects;
using folio::gdi::testing::DrawShapes;
using folio::gdi::testing::DrawWords;
using folio::gdi::testing::TestCanvas;

namespace {

// 96 x 48 pixels at 96 dpi: exactly 2540 x 1270 hundredths of a millimetre.
constexpr RECT kFrame{0, 0, 2540, 1270};

HENHMETAFILE Record(void (*draw)(HDC)) {
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &kFrame, u"Folio\0Test\0");
  draw(dc);
  return CloseEnhMetaFile(dc);
}

bool SamePixels(const TestCanvas& a, const TestCanvas& b) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.At(x, y) != b.At(x, y)) {
        ADD_FAILURE() << "first difference at " << x << "," << y;
        return false;
      }
  return true;
}

void BlitScene(HDC dc) {
  TestCanvas source(8, 8, RGB(200, 10, 10));
  source.Set(3, 3, RGB(0, 0, 0));
  BitBlt(dc, 70, 4, 8, 8, source.Dc(), 0, 0, SRCCOPY);
  StretchBlt(dc, 70, 20, 16, 16, source.Dc(), 0, 0, 8, 8, SRCCOPY);
  HBRUSH brush = CreateSolidBrush(RGB(0, 90, 0));
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, 88, 4, 6, 30, PATINVERT);
  SelectObject(dc, old);
  DeleteObject(brush);
}

TEST(EnhMetafile, ReplayDrawsTheSamePixelsAsDirectDrawing) {
  for (auto draw : {+[](HDC dc) { DrawShapes(dc); }, +[](HDC dc) { DrawWords(dc); }, +[](HDC dc) {
         DrawShapes(dc);
         BlitScene(dc);
       }}) {
    TestCanvas direct(96, 48), replayed(96, 48);
    draw(direct.Dc());
    HENHMETAFILE emf = Record(draw);
    ASSERT_TRUE(emf);
    RECT whole{0, 0, 96, 48};
    ASSERT_TRUE(PlayEnhMetaFile(replayed.Dc(), emf, &whole));
    EXPECT_TRUE(SamePixels(direct, replayed));
    DeleteEnhMetaFile(emf);
  }
}

TEST(EnhMetafile, BytesRoundTripAndHeader) {
  HENHMETAFILE emf = Record(DrawShapes);
  UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
  ASSERT_GT(size, 108u);
  std::vector<BYTE> bytes(size);
  ASSERT_EQ(GetEnhMetaFileBits(emf, size, bytes.data()), size);
  ENHMETAHEADER h;
  ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof h, &h), sizeof h);
  EXPECT_EQ(h.dSignature, ENHMETA_SIGNATURE);
  EXPECT_EQ(h.nBytes, size);
  EXPECT_EQ(h.rclFrame.right, 2540);
  EXPECT_EQ(h.szlDevice.cx, 1280);  // the virtual screen
  EXPECT_EQ(h.nDescription, 11u);  // "Folio", "Test", final zero
  EXPECT_GT(h.nRecords, 10u);
  HENHMETAFILE copy = SetEnhMetaFileBits(size, bytes.data());
  ASSERT_TRUE(copy);
  TestCanvas a(96, 48), b(96, 48);
  RECT whole{0, 0, 96, 48};
  PlayEnhMetaFile(a.Dc(), emf, &whole);
  PlayEnhMetaFile(b.Dc(), copy, &whole);
  EXPECT_TRUE(SamePixels(a, b));
  DeleteEnhMetaFile(emf);
  DeleteEnhMetaFile(copy);
}

TEST(EnhMetafile, BrokenBytesAreRefused) {
  HENHMETAFILE emf = Record(DrawShapes);
  std::vector<BYTE> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  auto before = CountLiveObjects();
  // Truncated: the end record is missing.
  EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(bytes.size() - 20), bytes.data()), nullptr);
  // A record that claims to run past the end.
  std::vector<BYTE> bad = bytes;
  DWORD headerSize = 0, huge = 0x7FFFFFF0;
  std::memcpy(&headerSize, bytes.data() + 4, 4);
  std::memcpy(bad.data() + headerSize + 4, &huge, 4);  // the size of the first record after the header
  EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(bad.size()), bad.data()), nullptr);
  // Not a metafile at all.
  std::vector<BYTE> junk(200, 0x41);
  EXPECT_EQ(SetEnhMetaFileBits(static_cast<UINT>(junk.size()), junk.data()), nullptr);
  EXPECT_EQ(CountLiveObjects(), before);
}

TEST(EnhMetafile, BoundsAndFrameComeFromTheDrawingWhenNotGiven) {
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
  Rectangle(dc, 10, 10, 50, 30);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  ENHMETAHEADER h;
  GetEnhMetaFileHeader(emf, sizeof h, &h);
  EXPECT_EQ(h.rclBounds.left, 10);
  EXPECT_EQ(h.rclBounds.bottom, 29);
  EXPECT_EQ(h.rclFrame.left, 265);   // 10 px in 0.01 mm
  EXPECT_EQ(h.rclFrame.right, 1323);  // 50 px
  // Played twice as large: the rectangle covers twice the pixels.
  TestCanvas c(100, 60);
  RECT target{0, 0, 80, 40};
  PlayEnhMetaFile(c.Dc(), emf, &target);
  EXPECT_EQ(c.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(c.At(79, 39), RGB(0, 0, 0));
  EXPECT_EQ(c.At(40, 20), RGB(255, 255, 255));
  EXPECT_EQ(c.At(81, 20), RGB(255, 255, 255));
  DeleteEnhMetaFile(emf);
}

TEST(EnhMetafile, PlaybackKeepsTheTargetsClipAndState) {
  HENHMETAFILE emf = Record([](HDC dc) {
    RECT all{0, 0, 96, 48};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetMapMode(dc, MM_LOMETRIC);  // the metafile's own mapping goes with it
  });
  TestCanvas c(96, 48);
  IntersectClipRect(c.Dc(), 0, 0, 10, 10);
  SetTextColor(c.Dc(), RGB(1, 2, 3));
  RECT whole{0, 0, 96, 48};
  PlayEnhMetaFile(c.Dc(), emf, &whole);
  EXPECT_EQ(c.Count(RGB(0, 0, 0)), 100);
  EXPECT_EQ(GetMapMode(c.Dc()), MM_TEXT);
  EXPECT_EQ(GetTextColor(c.Dc()), RGB(1, 2, 3));
  DeleteEnhMetaFile(emf);
}

TEST(EnhMetafile, WrittenToAFileWhenNamed) {
  std::string path = ::testing::TempDir() + "folio_gdi_page.emf";
  std::remove(path.c_str());
  std::u16string wide(path.begin(), path.end());
  HDC dc = CreateEnhMetaFileW(nullptr, wide.c_str(), &kFrame, nullptr);
  DrawShapes(dc);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  ASSERT_TRUE(emf);
  std::ifstream in(path, std::ios::binary);
  std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<BYTE> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  EXPECT_EQ(file, bytes);
  DeleteEnhMetaFile(emf);
  std::remove(path.c_str());
}

TEST(WindowsMetafile, BytesHaveTheHeaderAndReplayMatches) {
  HDC dc = CreateMetaFileW(nullptr);
  DrawShapes(dc);
  BlitScene(dc);
  HMETAFILE wmf = CloseMetaFile(dc);
  ASSERT_TRUE(wmf);
  UINT size = GetMetaFileBitsEx(wmf, 0, nullptr);
  std::vector<BYTE> bytes(size);
  ASSERT_EQ(GetMetaFileBitsEx(wmf, size, bytes.data()), size);
  METAHEADER h;
  std::memcpy(&h, bytes.data(), sizeof h);
  EXPECT_EQ(h.mtType, 1);
  EXPECT_EQ(h.mtHeaderSize, 9);
  EXPECT_EQ(h.mtVersion, 0x0300);
  EXPECT_EQ(h.mtSize * 2, size);
  // The last record is the three-word end record.
  EXPECT_EQ(bytes[size - 6], 3);
  EXPECT_EQ(bytes[size - 2], 0);
  TestCanvas direct(96, 48), replayed(96, 48);
  DrawShapes(direct.Dc());
  BlitScene(direct.Dc());
  ASSERT_TRUE(PlayMetaFile(replayed.Dc(), wmf));
  EXPECT_TRUE(SamePixels(direct, replayed));
  HMETAFILE copy = SetMetaFileBitsEx(size, bytes.data());
  EXPECT_TRUE(copy);
  EXPECT_EQ(SetMetaFileBitsEx(size - 6, bytes.data()), nullptr);  // no end record
  DeleteMetaFile(copy);
  DeleteMetaFile(wmf);
}

TEST(WindowsMetafile, TextIsRecordedInTheFontsCodePage) {
  HDC dc = CreateMetaFileW(nullptr);
  LOGFONTW lf{};
  lf.lfHeight = -12;
  lf.lfCharSet = HANGUL_CHARSET;
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  TextOutW(dc, 1, 2, u"\uD55C", 1);  // 한
  SelectObject(dc, old);
  DeleteObject(font);
  HMETAFILE wmf = CloseMetaFile(dc);
  std::vector<BYTE> bytes(GetMetaFileBitsEx(wmf, 0, nullptr));
  GetMetaFileBitsEx(wmf, static_cast<UINT>(bytes.size()), bytes.data());
  std::string all(bytes.begin(), bytes.end());
  EXPECT_NE(all.find("\xC7\xD1"), std::string::npos);  // 한 in code page 949
  DeleteMetaFile(wmf);
}

}  // namespace
