// Page text of any kind through the page layout: parsed into the page
// model, laid out by the layout engine for a window of the input's width
// (its OBJECTs as boxes of the input's size, its pictures and style sheets
// the input's own bytes), then drawn at the page's top and further down.
// Nothing may crash or overrun; the page is at least the window's size and
// every box has a size of zero or more.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "com/apartment.h"
#include "core/codepage.h"
#include "gdi/gdi.h"
#include "html/dom.h"
#include "html/page_layout.h"
#include "html/parser.h"

namespace {

using folio::com::ComPtr;

// Pages up to a megabyte: thousands of levels deep, thousands of cells wide.
constexpr size_t kMaxPage = 1 << 20;

class FuzzHost final : public folio::html::LayoutHost {
 public:
  FuzzHost(SIZE control, std::string bytes) : m_control(control), m_bytes(std::move(bytes)) {}
  std::optional<SIZE> ControlSize(folio::html::Element&) override { return m_control; }
  void DrawControl(folio::html::Element&, HDC, const RECT&) override {}
  bool Fetch(const std::u16string&, std::string& bytes) override {
    bytes = m_bytes;
    return true;
  }

 private:
  SIZE m_control;
  std::string m_bytes;
};

void CheckBoxes(const folio::html::PageLayout& layout, const folio::html::Element& element) {
  if (std::optional<RECT> box = layout.BoxOf(element))
    if (box->right < box->left || box->bottom < box->top) __builtin_trap();
  for (const folio::html::Element::Child& child : element.Children())
    if (child.element) CheckBoxes(layout, *child.element);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  (void)apartment;
  if (size < 2 || size > kMaxPage) return 0;
  const LONG width = 16 + static_cast<LONG>(data[0]) * 5;
  const SIZE control{static_cast<LONG>(data[1] & 0x0F) * 20, static_cast<LONG>(data[1] >> 4) * 10};
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

  ComPtr<folio::html::Document> document =
      folio::html::CreateDocument({u"http://fuzz.test/page.html", CP_UTF8, u"utf-8", {}}, nullptr);
  folio::html::HtmlNode root = folio::html::ParsePage(folio::core::ToWide(text, CP_UTF8));
  ComPtr<folio::html::Element> html = document->CreateElement(root.tag, root.attributes);
  document->SetRoot(html.get());
  folio::html::InsertNodes(*document, *html, 0, root.children);
  {
    FuzzHost host(control, text);
    folio::html::PageLayout layout(*document, host);
    layout.Update(SIZE{width, 300});
    const SIZE page = layout.PageSize();
    if (page.cx < width || page.cy < 300) __builtin_trap();
    CheckBoxes(layout, *html);
    auto surface = std::make_shared<folio::gdi::DrawingSurface>(200, 150);
    HDC dc = folio::gdi::CreateSurfaceDC(surface, POINT{0, 0}, nullptr);
    layout.Draw(dc, POINT{0, 0}, RECT{0, 0, 200, 150});
    layout.Draw(dc, POINT{page.cx / 3, page.cy / 2}, RECT{0, 0, 200, 150});
    DeleteDC(dc);
  }
  document->Close();
  return 0;
}
