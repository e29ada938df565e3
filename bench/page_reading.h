// Pages read into the page model and laid out as `folio` reads and lays
// out a page, for the benchmarks of the page layout.
#pragma once

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "com/apartment.h"
#include "core/codepage.h"
#include "html/dom.h"
#include "html/page_layout.h"
#include "html/parser.h"

namespace folio::bench {

// A page host with no controls and nothing to fetch.
class NoControls final : public html::LayoutHost {
 public:
  std::optional<SIZE> ControlSize(html::Element&) override { return std::nullopt; }
  void DrawControl(html::Element&, HDC, const RECT&) override {}
  bool Fetch(const std::u16string&, std::string&) override { return false; }
};

// The page model lives in an apartment of the thread, made once.
inline void EnterApartment() {
  static const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  (void)hr;
}

// The page of `text` read into a new page model at `url`; the caller
// closes it.
inline com::ComPtr<html::Document> ReadPage(const std::u16string& text, const std::u16string& url) {
  com::ComPtr<html::Document> document = html::CreateDocument({url, CP_UTF8, u"utf-8", {}}, nullptr);
  html::HtmlNode root = html::ParsePage(text);
  document->SetCompatMode(html::CompatModeOf(root.doctype));
  com::ComPtr<html::Element> element = document->CreateElement(root.tag, root.attributes);
  document->SetRoot(element.get());
  html::InsertNodes(*document, *element, 0, root.children);
  return document;
}

// The page of `text` read and laid out anew for a window of 1024 by 768.
inline void ReadAndLayOut(const std::u16string& text, const std::u16string& url) {
  NoControls host;
  com::ComPtr<html::Document> document = ReadPage(text, url);
  {
    html::PageLayout layout(*document, host);
    layout.Update(SIZE{1024, 768});
    benchmark::DoNotOptimize(layout.PageSize());
  }
  document->Close();
}

}  // namespace folio::bench
