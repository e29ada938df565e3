#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "com/global_memory.h"
#include "com/stream.h"

namespace {

using folio::com::ComPtr;

std::string ReadAll(IStream* s) {
  std::string out;
  char buf[7];
  ULONG n = 0;
  while (SUCCEEDED(s->Read(buf, sizeof buf, &n)) && n) out.append(buf, n);
  return out;
}

LARGE_INTEGER At(LONGLONG n) {
  LARGE_INTEGER li;
  li.QuadPart = n;
  return li;
}

TEST(GlobalMemory, FixedAndMoveableBlocks) {
  HGLOBAL fixed = GlobalAlloc(GPTR, 16);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(GlobalLock(fixed), fixed);  // a fixed block's handle is its address
  EXPECT_EQ(GlobalSize(fixed), 16u);
  EXPECT_EQ(static_cast<BYTE*>(fixed)[15], 0);
  EXPECT_EQ(GlobalHandle(fixed), fixed);
  EXPECT_EQ(GlobalReAlloc(fixed, 64, 0), nullptr);  // cannot move without GMEM_MOVEABLE
  HGLOBAL grown = GlobalReAlloc(fixed, 64, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(GlobalSize(grown), 64u);
  EXPECT_EQ(GlobalFree(grown), nullptr);

  HGLOBAL moveable = GlobalAlloc(GHND, 4);
  auto* data = static_cast<BYTE*>(GlobalLock(moveable));
  ASSERT_NE(data, nullptr);
  EXPECT_NE(static_cast<void*>(data), moveable);
  EXPECT_EQ(GlobalHandle(data), moveable);
  EXPECT_EQ(GlobalReAlloc(moveable, 4096, GMEM_MOVEABLE), nullptr);  // locked: it cannot move
  EXPECT_TRUE(GlobalLock(moveable));
  EXPECT_TRUE(GlobalUnlock(moveable));  // still locked once
  EXPECT_FALSE(GlobalUnlock(moveable));
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_FALSE(GlobalUnlock(moveable));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalReAlloc(moveable, 4096, GMEM_MOVEABLE), moveable);  // same handle
  EXPECT_EQ(GlobalSize(moveable), 4096u);
  EXPECT_EQ(GlobalFree(moveable), nullptr);
  EXPECT_EQ(GlobalFree(moveable), moveable);  // no longer a block
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(MemoryStream, ReadsWritesSeeksAndGrows) {
  ComPtr<IStream> s;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, s.put()), S_OK);
  ULONG written = 0;
  ASSERT_EQ(s->Write("hello world", 11, &written), S_OK);
  EXPECT_EQ(written, 11u);
  ULARGE_INTEGER pos{};
  ASSERT_EQ(s->Seek(At(-5), STREAM_SEEK_END, &pos), S_OK);
  EXPECT_EQ(pos.QuadPart, 6u);
  EXPECT_EQ(ReadAll(s.get()), "world");
  EXPECT_EQ(s->Seek(At(-1), STREAM_SEEK_SET, nullptr), STG_E_INVALIDFUNCTION);

  // Writing past the end fills the gap with zeros.
  ASSERT_EQ(s->Seek(At(13), STREAM_SEEK_SET, nullptr), S_OK);
  ASSERT_EQ(s->Write("!", 1, nullptr), S_OK);
  STATSTG stat{};
  ASSERT_EQ(s->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 14u);
  EXPECT_EQ(stat.type, STGTY_STREAM);
  s->Seek(At(0), STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(ReadAll(s.get()), std::string("hello world\0\0!", 14));

  // A clone shares the bytes and has its own position.
  ComPtr<IStream> clone;
  s->Seek(At(6), STREAM_SEEK_SET, nullptr);
  ASSERT_EQ(s->Clone(clone.put()), S_OK);
  s->Seek(At(0), STREAM_SEEK_SET, nullptr);
  s->Write("HELLO", 5, nullptr);
  char five[5];
  ULONG n = 0;
  clone->Read(five, 5, &n);
  EXPECT_EQ(std::string(five, n), "world");
  clone->Seek(At(0), STREAM_SEEK_SET, nullptr);
  clone->Read(five, 5, &n);
  EXPECT_EQ(std::string(five, n), "HELLO");

  ULARGE_INTEGER size{};
  size.QuadPart = 5;
  ASSERT_EQ(s->SetSize(size), S_OK);
  s->Seek(At(0), STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(ReadAll(s.get()), "HELLO");

  ComPtr<IStream> copy = folio::com::CreateMemoryStream();
  s->Seek(At(1), STREAM_SEEK_SET, nullptr);
  ULARGE_INTEGER all{}, readCount{}, writeCount{};
  all.QuadPart = 100;
  ASSERT_EQ(s->CopyTo(copy.get(), all, &readCount, &writeCount), S_OK);
  EXPECT_EQ(readCount.QuadPart, 4u);
  EXPECT_EQ(writeCount.QuadPart, 4u);
  copy->Seek(At(0), STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(ReadAll(copy.get()), "ELLO");
}

TEST(MemoryStream, WorksOverABlockItIsGiven) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 3);
  std::memcpy(GlobalLock(block), "abc", 3);
  GlobalUnlock(block);
  {
    ComPtr<IStream> s;
    ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, s.put()), S_OK);
    EXPECT_EQ(ReadAll(s.get()), "abc");
    s->Write("defgh", 5, nullptr);
    HGLOBAL under = nullptr;
    ASSERT_EQ(GetHGlobalFromStream(s.get(), &under), S_OK);
    EXPECT_EQ(under, block);  // a moveable block keeps its handle as it grows
    EXPECT_GE(GlobalSize(block), 8u);
  }
  // Not deleted on release: the block is still ours.
  EXPECT_EQ(std::memcmp(GlobalLock(block), "abcdefgh", 8), 0);
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), nullptr);

  ComPtr<IStream> bad;
  EXPECT_EQ(CreateStreamOnHGlobal(reinterpret_cast<HGLOBAL>(0x10), FALSE, bad.put()), E_INVALIDARG);
  HGLOBAL none = nullptr;
  EXPECT_EQ(GetHGlobalFromStream(nullptr, &none), E_INVALIDARG);
}

}  // namespace
