// Small in-place text helpers of the store.
#include <string>

#include "dataset/record_store.h"
#include "core/ascii_text.h"

namespace folio::dataset {
namespace {

void Replace(BSTR* text, const std::u16string& value) {
  SysReAllocStringLen(text, value.data(), static_cast<UINT>(value.size()));
}

}  // namespace

void CPaxelRecord::ExpandLineBreaks(BSTR* text) {
  if (!text) return;
  std::u16string_view source = core::BstrView(*text);
  if (source.find(u'\n') == std::u16string_view::npos) return;
  std::u16string out;
  out.reserve(source.size() + 16);
  for (WCHAR c : source) {
    if (c == u'\n') out.push_back(u'\r');
    out.push_back(c);
  }
  Replace(text, out);
}

void CPaxelRecord::TrimLeadingBlanks(BSTR* text) {
  if (!text) return;
  std::u16string_view source = core::BstrView(*text);
  const std::u16string_view kept = core::TrimLeft(source, u" ");
  if (!source.empty() && kept.size() == source.size()) return;
  Replace(text, std::u16string(kept));
}

void CPaxelRecord::KeepDateDigits(BSTR* text, LPCWSTR format) {
  if (!text || !format) return;
  std::u16string_view f(format);
  if (f.find(u'y') == std::u16string_view::npos && f.find(u'd') == std::u16string_view::npos) return;
  std::u16string digits;
  for (WCHAR c : core::BstrView(*text))
    if (c >= u'0' && c <= u'9') digits.push_back(c);
  Replace(text, digits);
}

}  // namespace folio::dataset
