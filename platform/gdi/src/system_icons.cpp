// The system's message icons (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION,
// IDI_ASTERISK), which LoadIcon hands out without a picture of their own:
// drawn once, at 32 x 32, in the looks message boxes show them in. The
// error is a red disc with a white cross, the question and the information
// a white disc with a blue "?" or "i", the warning a yellow triangle with a
// black "!". Each is drawn twice, in its colours on black (the XOR image)
// and as its outline in black on white (the AND mask), and read as an icon
// resource's image is.
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/objects.h"
#include "gdi/text.h"
#include "icon.h"
#include "win/cursor.h"

namespace folio::gdi {

namespace {

constexpr int kSize = 32;

enum class Shape { Disc, Triangle };

struct Look {
  Shape shape;
  COLORREF fill, edge, sign;
  const char16_t* text;  // the sign's text, or null for the cross
};

bool LookOf(int id, Look& look) {
  switch (id) {
    case 32513: look = {Shape::Disc, RGB(204, 0, 0), RGB(128, 0, 0), RGB(255, 255, 255), nullptr}; return true;
    case 32514: look = {Shape::Disc, RGB(255, 255, 255), RGB(0, 0, 160), RGB(0, 0, 224), u"?"}; return true;
    case 32515: look = {Shape::Triangle, RGB(255, 220, 0), RGB(0, 0, 0), RGB(0, 0, 0), u"!"}; return true;
    case 32516: look = {Shape::Disc, RGB(255, 255, 255), RGB(0, 0, 160), RGB(0, 0, 224), u"i"}; return true;
    default: return false;
  }
}

// The shape filled and edged, on `background`; the sign on it unless only
// the outline is drawn (`outline`: everything in black).
void Draw(HDC dc, const Look& look, COLORREF background, bool outline) {
  const RECT all{0, 0, kSize, kSize};
  HBRUSH back = CreateSolidBrush(background);
  FillRect(dc, &all, back);
  DeleteObject(back);
  HBRUSH fill = CreateSolidBrush(outline ? RGB(0, 0, 0) : look.fill);
  HPEN edge = CreatePen(PS_SOLID, 1, outline ? RGB(0, 0, 0) : look.edge);
  HGDIOBJ oldBrush = SelectObject(dc, fill);
  HGDIOBJ oldPen = SelectObject(dc, edge);
  if (look.shape == Shape::Disc) {
    Ellipse(dc, 1, 1, kSize - 1, kSize - 1);
  } else {
    const POINT corners[] = {{kSize / 2, 1}, {kSize - 2, kSize - 3}, {1, kSize - 3}};
    Polygon(dc, corners, 3);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(fill);
  DeleteObject(edge);
  if (outline) return;
  if (!look.text) {
    HPEN cross = CreatePen(PS_SOLID, 4, look.sign);
    oldPen = SelectObject(dc, cross);
    MoveToEx(dc, 10, 10, nullptr);
    LineTo(dc, 22, 22);
    MoveToEx(dc, 22, 10, nullptr);
    LineTo(dc, 10, 22);
    SelectObject(dc, oldPen);
    DeleteObject(cross);
    return;
  }
  HFONT font = CreateFontW(-22, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, u"Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look.sign);
  RECT place{0, look.shape == Shape::Triangle ? 7 : 2, kSize, kSize - 2};
  DrawTextW(dc, look.text, -1, &place, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

// The 32-bit rows of one drawing, bottom-up as a DIB keeps them.
std::vector<std::uint32_t> Drawn(const Look& look, COLORREF background, bool outline) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSize;
  info.bmiHeader.biHeight = kSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<std::uint32_t> pixels;
  if (!bitmap || !bits) return pixels;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  Draw(dc, look, background, outline);
  GdiFlush();
  pixels.resize(static_cast<size_t>(kSize) * kSize);
  std::memcpy(pixels.data(), bits, pixels.size() * sizeof(std::uint32_t));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return pixels;
}

std::shared_ptr<Icon> MakeSystemIcon(const Look& look) {
  const std::vector<std::uint32_t> colour = Drawn(look, RGB(0, 0, 0), false);
  const std::vector<std::uint32_t> outline = Drawn(look, RGB(255, 255, 255), true);
  if (colour.empty() || outline.empty()) return nullptr;
  // As an icon resource holds its image: the header with the height
  // doubled, the colour rows, the mask rows (a set bit lets the screen show
  // through), both bottom-up.
  constexpr size_t kMaskStride = (kSize + 31) / 32 * 4;
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), kSize, 2 * kSize, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  win::CursorImage image;
  image.icon = true;
  image.size = SIZE{kSize, kSize};
  image.dib.resize(sizeof header + colour.size() * 4 + kMaskStride * kSize);
  std::memcpy(image.dib.data(), &header, sizeof header);
  BYTE* colourBits = image.dib.data() + sizeof header;
  BYTE* maskBits = colourBits + colour.size() * 4;
  for (size_t i = 0; i < colour.size(); ++i) {
    const bool opaque = (outline[i] & 0xFF) < 128;  // dark in the outline
    const std::uint32_t rgb = opaque ? colour[i] & 0xFFFFFF : 0;
    std::memcpy(colourBits + i * 4, &rgb, 4);
    if (!opaque) {
      const size_t row = i / kSize, column = i % kSize;
      maskBits[row * kMaskStride + column / 8] |= static_cast<BYTE>(0x80 >> (column % 8));
    }
  }
  return IconFromResourceImage(image);
}

}  // namespace

std::shared_ptr<Icon> SystemIcon(int id) {
  Look look;
  if (!LookOf(id, look)) return nullptr;
  static std::mutex lock;
  // Kept for the process's life, past the drawing library's end.
  static auto* made = new std::map<int, std::shared_ptr<Icon>>();
  std::lock_guard guard(lock);
  std::shared_ptr<Icon>& icon = (*made)[id];
  if (!icon) icon = MakeSystemIcon(look);
  return icon;
}

}  // namespace folio::gdi
