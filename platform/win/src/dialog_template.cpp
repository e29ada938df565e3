#include "dialog_template.h"

#include <cstring>

#include "win/dialog.h"

namespace folio::win::detail {

namespace {

class Reader {
 public:
  Reader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
  bool ok() const { return m_ok; }
  size_t pos() const { return m_pos; }
  template <typename T>
  T Get() {
    T value{};
    if (m_pos + sizeof(T) > m_size) {
      m_ok = false;
      return value;
    }
    std::memcpy(&value, m_data + m_pos, sizeof(T));
    m_pos += sizeof(T);
    return value;
  }
  std::u16string String() {
    std::u16string out;
    for (;;) {
      WCHAR ch = Get<WCHAR>();
      if (!m_ok || ch == 0) return out;
      out += ch;
    }
  }
  NameOrId NameOrOrdinal() {
    NameOrId result;
    WORD first = Get<WORD>();
    if (!m_ok || first == 0) return result;
    if (first == 0xFFFF) {
      result.isId = true;
      result.id = Get<WORD>();
      return result;
    }
    m_pos -= 2;
    result.name = String();
    return result;
  }
  void AlignTo(size_t n) { m_pos = (m_pos + n - 1) / n * n; }
  std::vector<BYTE> Bytes(size_t n) {
    if (m_pos + n > m_size) {
      m_ok = false;
      return {};
    }
    std::vector<BYTE> out(m_data + m_pos, m_data + m_pos + n);
    m_pos += n;
    return out;
  }

 private:
  const BYTE* m_data;
  size_t m_size;
  size_t m_pos = 0;
  bool m_ok = true;
};

}  // namespace

const char16_t* PredefinedClass(WORD atom) {
  switch (atom) {
    case 0x80: return u"Button";
    case 0x81: return u"Edit";
    case 0x82: return u"Static";
    case 0x83: return u"ListBox";
    case 0x84: return u"ScrollBar";
    case 0x85: return u"ComboBox";
    default: return nullptr;
  }
}

std::optional<DialogTemplate> ParseDialogTemplate(const BYTE* data, size_t size) {
  if (!data) return std::nullopt;
  Reader r(data, size);
  DialogTemplate t;
  WORD version = r.Get<WORD>();
  WORD signature = r.Get<WORD>();
  t.extended = version == 1 && signature == 0xFFFF;
  WORD count = 0;
  if (t.extended) {
    t.helpId = r.Get<DWORD>();
    t.exStyle = r.Get<DWORD>();
    t.style = r.Get<DWORD>();
    count = r.Get<WORD>();
  } else {
    r = Reader(data, size);
    t.style = r.Get<DWORD>();
    t.exStyle = r.Get<DWORD>();
    count = r.Get<WORD>();
  }
  t.x = r.Get<short>();
  t.y = r.Get<short>();
  t.cx = r.Get<short>();
  t.cy = r.Get<short>();
  t.menu = r.NameOrOrdinal();
  t.cls = r.NameOrOrdinal();
  t.title = r.String();
  if (t.style & DS_SETFONT) {
    t.hasFont = true;
    t.pointSize = r.Get<WORD>();
    if (t.extended) {
      t.weight = r.Get<WORD>();
      t.italic = r.Get<BYTE>() != 0;
      t.charset = r.Get<BYTE>();
    }
    t.face = r.String();
  }
  if (!r.ok()) return std::nullopt;
  for (WORD i = 0; i < count; ++i) {
    r.AlignTo(4);
    DialogItem item;
    if (t.extended) {
      item.helpId = r.Get<DWORD>();
      item.exStyle = r.Get<DWORD>();
      item.style = r.Get<DWORD>();
    } else {
      item.style = r.Get<DWORD>();
      item.exStyle = r.Get<DWORD>();
    }
    item.x = r.Get<short>();
    item.y = r.Get<short>();
    item.cx = r.Get<short>();
    item.cy = r.Get<short>();
    item.id = t.extended ? r.Get<DWORD>() : r.Get<WORD>();
    item.cls = r.NameOrOrdinal();
    item.title = r.NameOrOrdinal();
    WORD extra = r.Get<WORD>();
    if (extra) item.extra = r.Bytes(extra);
    if (!r.ok()) return std::nullopt;
    t.items.push_back(std::move(item));
  }
  return t;
}

}  // namespace folio::win::detail
