// Markup and styles a page's script writes: any text as an element's
// innerHTML, put again and again at the bottom of what it made
// (insertAdjacentHTML, so that script-written trees grow past the depth the
// page parser keeps), as outerHTML in an element's place, and as an
// element's style.cssText; then the page laid out and drawn. The input is
// a byte of settings, then up to three parts split by "\n\xFF\xFF\n": the
// inner markup, the markup put below and in place, the style text.
//
// What innerHTML and cssText answer reads back to the same answer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "com/apartment.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "gdi/gdi.h"
#include "html/dom.h"
#include "html/mshtml.h"
#include "html/page_layout.h"
#include "html/parser.h"

namespace {

using folio::com::ComPtr;
using folio::core::Bstr;

constexpr std::string_view kSeparator = "\n\xFF\xFF\n";

std::vector<std::u16string> Parts(std::string_view input) {
  std::vector<std::u16string> parts;
  while (parts.size() < 2) {
    const size_t at = input.find(kSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(folio::core::ToWide(std::string(input.substr(0, at)), CP_UTF8));
    input.remove_prefix(at + kSeparator.size());
  }
  parts.push_back(folio::core::ToWide(std::string(input), CP_UTF8));
  parts.resize(3);
  return parts;
}

std::u16string InnerHtml(IHTMLElement& element) {
  Bstr text;
  if (FAILED(element.get_innerHTML(&text))) __builtin_trap();
  return std::u16string(text.view());
}

std::u16string CssText(IHTMLStyle& style) {
  Bstr text;
  if (FAILED(style.get_cssText(&text))) __builtin_trap();
  return std::u16string(text.view());
}

folio::html::Element* FirstChildElement(folio::html::Element& element) {
  for (const folio::html::Element::Child& child : element.Children())
    if (child.element) return child.element.get();
  return nullptr;
}

class FuzzHost final : public folio::html::LayoutHost {
 public:
  std::optional<SIZE> ControlSize(folio::html::Element&) override { return SIZE{40, 20}; }
  void DrawControl(folio::html::Element&, HDC, const RECT&) override {}
  bool Fetch(const std::u16string&, std::string&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  (void)apartment;
  if (size < 1) return 0;
  const uint8_t settings = data[0];
  const std::vector<std::u16string> parts = Parts({reinterpret_cast<const char*>(data) + 1, size - 1});

  ComPtr<folio::html::Document> document =
      folio::html::CreateDocument({u"http://fuzz.test/page.html", CP_UTF8, u"utf-8", {}}, nullptr);
  folio::html::HtmlNode root = folio::html::ParsePage(u"<html><body><div id=\"a\"></div><p>after</p></body></html>");
  ComPtr<folio::html::Element> html = document->CreateElement(root.tag, root.attributes);
  document->SetRoot(html.get());
  folio::html::InsertNodes(*document, *html, 0, root.children);
  folio::html::Element* div = FirstChildElement(*document->Body());
  if (!div) __builtin_trap();
  IHTMLElement& element = *div->Html();

  // What innerHTML answers is the content written back: read in again, it
  // answers the same. (Not where the text holds control characters: the
  // markup reader drops them, so "</scri\x06pt>" inside a script becomes
  // the text "</script>", which a script's text cannot be written with.)
  element.put_innerHTML(Bstr(parts[0]));
  const std::u16string written = InnerHtml(element);
  element.put_innerHTML(Bstr(written));
  const bool controls = std::any_of(parts[0].begin(), parts[0].end(), [](char16_t c) {
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') || c == 0x7F;
  });
  if (!controls && InnerHtml(element) != written) __builtin_trap();

  for (int round = 0; round <= (settings & 3); ++round) {
    folio::html::Element* bottom = div;
    while (folio::html::Element* below = FirstChildElement(*bottom)) bottom = below;
    bottom->Html()->insertAdjacentHTML(Bstr(u"beforeEnd"), Bstr(parts[1]));
  }
  if (folio::html::Element* first = FirstChildElement(*div)) first->Html()->put_outerHTML(Bstr(parts[1]));

  ComPtr<IHTMLStyle> style;
  if (FAILED(element.get_style(&style)) || !style) __builtin_trap();
  style->put_cssText(Bstr(parts[2]));
  const std::u16string css = CssText(*style);
  style->put_cssText(Bstr(css));
  if (CssText(*style) != css) __builtin_trap();

  if (settings & 4) {
    FuzzHost host;
    folio::html::PageLayout layout(*document, host);
    layout.Update(SIZE{16 + (settings >> 3) * 20, 200});
    auto surface = std::make_shared<folio::gdi::DrawingSurface>(120, 90);
    HDC dc = folio::gdi::CreateSurfaceDC(surface, POINT{0, 0}, nullptr);
    layout.Draw(dc, POINT{0, 0}, RECT{0, 0, 120, 90});
    DeleteDC(dc);
  }
  document->Close();
  return 0;
}
