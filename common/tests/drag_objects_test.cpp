// The objects that carry a drag of text, and the drop character filter.
#include "common/drag_objects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/taskmem.h"
#include "win/clipboard.h"
#include "win/window.h"

namespace folio::common {
namespace {

FORMATETC Format(CLIPFORMAT cf, DWORD tymed) { return FORMATETC{cf, nullptr, DVASPECT_CONTENT, -1, tymed}; }

std::string BlockText(HGLOBAL block) {
  const char* bytes = static_cast<const char*>(GlobalLock(block));
  std::string text = bytes ? bytes : "";
  GlobalUnlock(block);
  return text;
}

TEST(DataObject, HandsOutCopiesOfItsTextBlockOnly) {
  IDataObject* data = MakeTextDataObject("dragged");
  ASSERT_NE(data, nullptr);
  FORMATETC stream = Format(CF_TEXT, TYMED_ISTREAM);
  FORMATETC either = Format(CF_TEXT, TYMED_HGLOBAL | TYMED_ISTREAM);
  FORMATETC wide = Format(CF_UNICODETEXT, TYMED_HGLOBAL);
  STGMEDIUM medium{};
  EXPECT_EQ(data->GetData(&stream, &medium), DV_E_FORMATETC);
  EXPECT_EQ(data->GetData(&wide, &medium), DV_E_FORMATETC);
  EXPECT_EQ(data->QueryGetData(&wide), DV_E_FORMATETC);
  EXPECT_EQ(data->QueryGetData(&either), S_OK);
  ASSERT_EQ(data->GetData(&either, &medium), S_OK);
  EXPECT_EQ(medium.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
  EXPECT_EQ(medium.pUnkForRelease, nullptr);
  EXPECT_EQ(BlockText(medium.hGlobal), "dragged");
  // A copy: the receiver's to free, the object's own stays.
  STGMEDIUM again{};
  ASSERT_EQ(data->GetData(&either, &again), S_OK);
  EXPECT_NE(again.hGlobal, medium.hGlobal);
  ReleaseStgMedium(&medium);
  ReleaseStgMedium(&again);
  FORMATETC canonical = either;
  canonical.ptd = reinterpret_cast<DVTARGETDEVICE*>(&canonical);
  EXPECT_EQ(data->GetCanonicalFormatEtc(&either, &canonical), E_NOTIMPL);
  EXPECT_EQ(canonical.ptd, nullptr);
  EXPECT_EQ(data->SetData(&either, &medium, TRUE), E_NOTIMPL);
  DWORD connection = 0;
  EXPECT_EQ(data->DAdvise(&either, 0, nullptr, &connection), OLE_E_ADVISENOTSUPPORTED);
  IEnumFORMATETC* formats = nullptr;
  EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
  void* other = nullptr;
  EXPECT_EQ(data->QueryInterface(IDropTarget::iid, &other), E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(data->Release(), 0u);
}

TEST(DataObject, ATextIsCutAtTheDragLimit) {
  IDataObject* data = MakeTextDataObject(std::string(kDragTextBytes + 100, 'x'));
  std::string text;
  ASSERT_TRUE(ReadDroppedText(data, &text));
  EXPECT_EQ(text.size(), kDragTextBytes);
  data->Release();
}

TEST(EnumFormatEtc, NextSkipResetAndCloneFollowTheCursor) {
  IDataObject* data = MakeTextDataObject("x");
  IEnumFORMATETC* formats = nullptr;
  ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
  FORMATETC got[2]{};
  ULONG fetched = 9;
  EXPECT_EQ(formats->Next(2, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 1u);
  EXPECT_EQ(got[0].cfFormat, CF_TEXT);
  EXPECT_EQ(got[0].tymed, static_cast<DWORD>(TYMED_HGLOBAL));
  formats->Reset();
  EXPECT_EQ(formats->Skip(5), S_FALSE);
  EXPECT_EQ(formats->Next(1, got, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  EXPECT_EQ(formats->Reset(), S_OK);
  EXPECT_EQ(formats->Next(1, got, nullptr), S_OK);
  EXPECT_EQ(formats->Next(0, got, &fetched), E_INVALIDARG);
  formats->Reset();
  IEnumFORMATETC* copy = nullptr;
  ASSERT_EQ(formats->Clone(&copy), S_OK);
  EXPECT_EQ(copy->Next(1, got, &fetched), S_OK);
  EXPECT_EQ(copy->Release(), 0u);
  EXPECT_EQ(formats->Release(), 0u);
  data->Release();
  EXPECT_EQ(CreateEnumFormatEtc(0, got, &formats), E_INVALIDARG);
}

TEST(EnumFormatEtc, TargetDevicesAreCopiedWhole) {
  // A device block of 40 bytes, its tail marked.
  std::vector<unsigned char> block(40, 0);
  auto* device = reinterpret_cast<DVTARGETDEVICE*>(block.data());
  device->tdSize = 40;
  block[39] = 0x5A;
  FORMATETC format = Format(CF_TEXT, TYMED_HGLOBAL);
  format.ptd = device;
  IEnumFORMATETC* formats = nullptr;
  ASSERT_EQ(CreateEnumFormatEtc(1, &format, &formats), S_OK);
  block[39] = 0;  // the enumerator holds its own copy
  FORMATETC got{};
  ASSERT_EQ(formats->Next(1, &got, nullptr), S_OK);
  ASSERT_NE(got.ptd, nullptr);
  EXPECT_NE(got.ptd, device);
  EXPECT_EQ(got.ptd->tdSize, 40u);
  EXPECT_EQ(reinterpret_cast<unsigned char*>(got.ptd)[39], 0x5A);
  CoTaskMemFree(got.ptd);
  formats->Release();
}

TEST(DropSource, DropsOnReleaseAndCancelsOnEscape) {
  auto* source = new CDropSource;
  EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_LBUTTON), S_OK);
  EXPECT_EQ(source->QueryContinueDrag(FALSE, MK_CONTROL), DRAGDROP_S_DROP);
  EXPECT_EQ(source->QueryContinueDrag(TRUE, MK_LBUTTON), DRAGDROP_S_CANCEL);
  EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
  EXPECT_EQ(source->Release(), 0u);
}

// The messages a target's window got, as "enter x,y keys" and so on.
std::vector<std::string> g_messages;
LRESULT CALLBACK RecordDrops(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* info = reinterpret_cast<GRID_DROP_INFO*>(wParam);
  switch (message) {
    case WM_GRID_DRAGENTER:
    case WM_GRID_DRAGOVER:
    case WM_GRID_DROP: {
      const char* name = message == WM_GRID_DRAGENTER ? "enter" : message == WM_GRID_DRAGOVER ? "over" : "drop";
      g_messages.push_back(std::string(name) + " " + std::to_string(info->x) + "," + std::to_string(info->y) +
                           (info->dataObject ? " data" : ""));
      *info->effect = DROPEFFECT_COPY;
      return 0;
    }
    case WM_GRID_DRAGLEAVE: g_messages.push_back("leave"); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

TEST(DropTarget, TextDragsBecomeMessagesAndItsOwnerDeletesIt) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = RecordDrops;
  wc.lpszClassName = u"FolioDropTest";
  RegisterClassExW(&wc);
  HWND window = CreateWindowExW(0, u"FolioDropTest", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  g_messages.clear();
  auto* target = new CDropTarget(window);
  // The registration and the external lock hold it; its owner's reference
  // is the first.
  EXPECT_EQ(target->RefCount(), 3u);
  IDataObject* text = MakeTextDataObject("t");
  DWORD effect = DROPEFFECT_MOVE;
  target->DragEnter(text, MK_LBUTTON, POINTL{5, 6}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  target->DragOver(MK_LBUTTON, POINTL{7, 8}, &effect);
  target->Drop(text, 0, POINTL{7, 8}, &effect);
  text->Release();
  // A file list: none of its callbacks reach the window but the leave.
  FORMATETC fileFormat = Format(CF_HDROP, TYMED_HGLOBAL);
  STGMEDIUM fileMedium{};
  fileMedium.tymed = TYMED_HGLOBAL;
  fileMedium.hGlobal = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 32);
  IDataObject* files = new CDataObject(&fileFormat, &fileMedium, 1);
  effect = DROPEFFECT_COPY;
  target->DragEnter(files, MK_LBUTTON, POINTL{1, 1}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  effect = DROPEFFECT_COPY;
  target->DragOver(MK_LBUTTON, POINTL{2, 2}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  effect = DROPEFFECT_COPY;
  target->Drop(files, 0, POINTL{2, 2}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  files->Release();
  target->DragLeave();
  EXPECT_EQ(g_messages, (std::vector<std::string>{"enter 5,6 data", "over 7,8", "drop 7,8 data", "leave"}));
  // Released to nothing, it stays for its owner.
  target->Revoke(window);
  EXPECT_EQ(target->RefCount(), 0u);
  EXPECT_EQ(target->Release(), 0u);
  EXPECT_EQ(target->RefCount(), 0u);
  delete target;
  DestroyWindow(window);
  UnregisterClassW(u"FolioDropTest", nullptr);
}

TEST(FilterDropText, RemovesTheListedCharacters) {
  const struct {
    const char* filter;
    const char* text;
    UINT codePage;
    const char* kept;
  } cases[] = {
      {"0x41", "ABBA", 1252, "BB"},
      {"AB", "ABBA", 1252, "ABBA"},                     // an item of two letters lists nothing
      {"-,0x20", "12-34 56", 1252, "123456"},
      {"0x2D,/", "2026-12/14", 1252, "20261214"},
      {"0x2dzz,,", "a-b", 1252, "ab"},                  // reading stops at the first other character
      {"0x7e", "~a~", 1252, "a"},
      {"\xB0\xA1", "x\xB0\xA1y\xB0\xA2", 949, "xy\xB0\xA2"},  // a double-byte character as a pair
      {"0xA1", "\xB0\xA1\xA1", 949, "\xB0\xA1"},        // its trail byte is no character of its own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(FilterDropText(c.text, c.filter, c.codePage), c.kept);
  }
  // Texts past the working size are cut there.
  EXPECT_EQ(FilterDropText(std::string(kDragTextBytes + 10, 'a'), "b", 1252).size(), kDragTextBytes);
}

}  // namespace
}  // namespace folio::common
