// The library's bitmaps and cursors: each at its size, loaded once with the
// first grid and deleted once when the library is unloaded.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "grid_fixture.h"
#include "grid_module.h"

namespace folio::grid::testing {
namespace {

TEST(GridResources, EveryBitmapHasItsSizeAndEveryCursorIsThere) {
  struct Case {
    int id, width, height;
  } cases[] = {
      {201, 10, 10}, {202, 10, 10}, {203, 10, 10}, {204, 10, 10}, {205, 10, 10}, {206, 10, 10},
      {207, 10, 10}, {208, 10, 10}, {209, 10, 10}, {211, 10, 10}, {212, 10, 10}, {216, 10, 10},
      {217, 10, 10}, {218, 10, 10}, {219, 10, 10}, {221, 10, 10}, {222, 10, 10}, {223, 10, 10},
      {224, 10, 10}, {225, 16, 16}, {226, 4, 4},   {227, 4, 4},   {228, 8, 6},   {229, 8, 6},
      {231, 8, 6},   {232, 8, 6},   {233, 10, 5},  {234, 10, 5},  {241, 10, 10}, {242, 10, 10},
  };
  const GridResources& resources = GridResources::Get();
  for (const Case& c : cases) {
    ASSERT_NE(resources.Bitmap(c.id), nullptr) << c.id;
    EXPECT_EQ(resources.Size(c.id).cx, c.width) << c.id;
    EXPECT_EQ(resources.Size(c.id).cy, c.height) << c.id;
  }
  EXPECT_EQ(resources.Bitmap(210), nullptr);
  for (int id : {IDC_GRID_MOVE, IDC_GRID_SIZE, IDC_GRID_NODROP, IDC_GRID_HAND})
    EXPECT_NE(resources.Cursor(id), nullptr) << id;
}

// A mask is black where its picture shows.
TEST(GridResources, MasksCoverTheirPictures) {
  HBITMAP mask = GridResources::Get().Bitmap(IDB_CHECK_MASK);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, mask);
  EXPECT_EQ(GetPixel(dc, 0, 0), 0u);
  SelectObject(dc, GridResources::Get().Bitmap(IDB_INSERT_MASK));
  EXPECT_EQ(GetPixel(dc, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(dc, 4, 4), 0u);
  SelectObject(dc, old);
  DeleteDC(dc);
}

TEST(GridResources, TheLibraryDeletesItsBitmapsOnceWhenItIsUnloaded) {
  com::testing::StaThread sta;
  char resolved[PATH_MAX];
  const char* path = ::realpath(QVGRID_LIBRARY, resolved) ? resolved : QVGRID_LIBRARY;
  const gdi::LiveObjectCounts before = gdi::CountLiveObjects();
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
  auto get = reinterpret_cast<GetClassObject>(dlsym(library, "DllGetClassObject"));
  ASSERT_NE(get, nullptr);
  {
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(get(CLSID_QvGrid, IClassFactory::iid, factory.put_void()), S_OK);
    ComPtr<IGrid> grid;
    ASSERT_EQ(factory->CreateInstance(nullptr, IGrid::iid, grid.put_void()), S_OK);
    EXPECT_EQ(gdi::CountLiveObjects().objects, before.objects + 30);
  }
  using CanUnload = HRESULT (*)();
  EXPECT_EQ(reinterpret_cast<CanUnload>(dlsym(library, "DllCanUnloadNow"))(), S_OK);
  ASSERT_EQ(dlclose(library), 0);
  EXPECT_EQ(gdi::CountLiveObjects(), before);
}

}  // namespace
}  // namespace folio::grid::testing
