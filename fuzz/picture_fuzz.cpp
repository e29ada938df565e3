// Picture files of any kind through the one loader pages, image sets, trees
// and grids use: loaded, drawn whole, in part and stretched, and saved both
// as a copy and in the format the picture is kept in. A picture that loads
// saves; a bitmap or icon saved in its own format loads back at its size; a
// copy is the bytes it was loaded from. What a picture costs is bounded by
// what its bytes can hold, so the fuzzer's memory limit finds any claim the
// loader lets through.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gdi/gdi.h"
#include "gdi/picture.h"

using folio::gdi::Picture;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<Picture> picture;
  if (Picture::Load(data, size, picture) != S_OK) {
    if (picture) __builtin_trap();
    return 0;
  }
  const SIZE hm = picture->SizeHimetric();
  {
    auto surface = std::make_shared<folio::gdi::DrawingSurface>(48, 32);
    HDC dc = folio::gdi::CreateSurfaceDC(surface, POINT{0, 0}, nullptr);
    picture->Render(dc, 0, 0, 48, 32, 0, hm.cy, hm.cx, -hm.cy, nullptr);
    picture->Render(dc, -7, 5, 13, 90, hm.cx / 3, hm.cy / 2, hm.cx / 2, -hm.cy / 4, nullptr);
    picture->Render(dc, 40, 30, -20, -10, 0, hm.cy, hm.cx, -hm.cy, nullptr);
    DeleteDC(dc);
  }
  std::vector<BYTE> copy, own;
  if (picture->Save(copy, true) != S_OK || copy != std::vector<BYTE>(data, data + size)) __builtin_trap();
  const HRESULT saved = picture->Save(own, false);
  if (picture->Type() == PICTYPE_BITMAP || picture->Type() == PICTYPE_ICON) {
    if (saved != S_OK) __builtin_trap();
    std::unique_ptr<Picture> again;
    if (Picture::Load(own.data(), own.size(), again) != S_OK) __builtin_trap();
    const SIZE before = picture->SizePixels(), after = again->SizePixels();
    if (before.cx != after.cx || before.cy != after.cy) __builtin_trap();
  }
  return 0;
}
