// An A4 page at screen resolution (794 x 1123) copied into a DIB section of
// 8 bits, whose every pixel takes the nearest entry of a 256-colour table,
// beside the same copy into 24 bits, which only moves bytes. Two pages: a
// printed one (white paper, black text, a few filled boxes, a picture band
// of smooth shades) and a photograph of noise, where no colour repeats and
// each pixel is a fresh search. The 8-bit copy of the printed page should
// cost at most three times the 24-bit one.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gdi/dc.h"
#include "gdi/draw.h"
#include "gdi/gdi.h"
#include "gdi/objects.h"
#include "gdi/text.h"

namespace {

constexpr int kWidth = 794, kHeight = 1123;

struct Section {
  explicit Section(int bits) {
    std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0, 0, 0};
    // A colour cube of six levels and forty greys.
    int i = 0;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) info->bmiColors[i++] = {BYTE(b * 51), BYTE(g * 51), BYTE(r * 51), 0};
    for (int k = 0; i < 256; ++i, ++k) info->bmiColors[i] = {BYTE(k * 6 + 3), BYTE(k * 6 + 3), BYTE(k * 6 + 3), 0};
    dc = CreateCompatibleDC(nullptr);
    void* pixels = nullptr;
    bitmap = CreateDIBSection(dc, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    old = SelectObject(dc, bitmap);
  }
  ~Section() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

void DrawPrintedPage(HDC dc) {
  RECT all{0, 0, kWidth, kHeight};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HFONT font = CreateFontW(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, u"Arial");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  for (int row = 0; row < 50; ++row) {
    const int y = 120 + row * 19;
    TextOutW(dc, 40, y, u"Customer 10042 Harbour Street 17", 32);
    TextOutW(dc, 560, y, u"1,234,567.89", 12);
    if (row % 5 == 0) {
      RECT box{400, y, 540, y + 16};
      HBRUSH brush = CreateSolidBrush(RGB(200, 40, 40));
      FillRect(dc, &box, brush);
      DeleteObject(brush);
    }
  }
  // A picture band: smooth shades of blue to orange.
  for (int x = 0; x < kWidth; ++x) {
    HBRUSH brush = CreateSolidBrush(RGB(x * 255 / kWidth, 128, 255 - x * 255 / kWidth));
    RECT line{x, 20, x + 1, 100};
    FillRect(dc, &line, brush);
    DeleteObject(brush);
  }
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

void DrawNoise(HDC dc) {
  std::vector<std::uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  std::uint32_t seed = 7;
  for (auto& p : pixels) p = (seed = seed * 1664525u + 1013904223u) >> 8;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  SetDIBitsToDevice(dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, pixels.data(), &info, DIB_RGB_COLORS);
}

void Copy(benchmark::State& state, int bits, void (*draw)(HDC)) {
  Section source(24), target(bits);
  draw(source.dc);
  for (auto _ : state) {
    BitBlt(target.dc, 0, 0, kWidth, kHeight, source.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] =
      benchmark::Counter(double(kWidth) * kHeight * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PrintedPageTo24Bits(benchmark::State& state) { Copy(state, 24, DrawPrintedPage); }
void BM_PrintedPageTo8Bits(benchmark::State& state) { Copy(state, 8, DrawPrintedPage); }
void BM_NoiseTo24Bits(benchmark::State& state) { Copy(state, 24, DrawNoise); }
void BM_NoiseTo8Bits(benchmark::State& state) { Copy(state, 8, DrawNoise); }
BENCHMARK(BM_PrintedPageTo24Bits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintedPageTo8Bits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseTo24Bits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoiseTo8Bits)->Unit(benchmark::kMillisecond);

}  // namespace
