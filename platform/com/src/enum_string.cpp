#include "com/enum_string.h"

#include <algorithm>
#include <cstring>

#include "com/object.h"
#include "core/taskmem.h"

namespace folio::com {

namespace {

class StringEnum final : public Object<IEnumString> {
 public:
  StringEnum(std::vector<std::u16string> texts, size_t position) : m_texts(std::move(texts)), m_position(position) {}

  HRESULT Next(ULONG count, LPOLESTR* out, ULONG* fetched) override {
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    while (n < count && m_position < m_texts.size()) {
      const std::u16string& text = m_texts[m_position];
      auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(OLECHAR)));
      if (!copy) break;
      std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(OLECHAR));
      out[n++] = copy;
      ++m_position;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    const size_t left = m_texts.size() - m_position;
    m_position += std::min<size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    m_position = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumString** out) override {
    if (!out) return E_POINTER;
    auto clone = Make<StringEnum>(m_texts, m_position);
    if (!clone) return E_OUTOFMEMORY;
    *out = clone.Detach();
    return S_OK;
  }

 private:
  std::vector<std::u16string> m_texts;
  size_t m_position;
};

}  // namespace

HRESULT CreateStringEnum(std::vector<std::u16string> texts, IEnumString** out) {
  if (!out) return E_POINTER;
  auto made = Make<StringEnum>(std::move(texts), 0);
  if (!made) return E_OUTOFMEMORY;
  *out = made.Detach();
  return S_OK;
}

}  // namespace folio::com
