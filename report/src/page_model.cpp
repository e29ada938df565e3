#include "report/page_model.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "common/text_array.h"
#include "common/tokenizers.h"
#include "core/ascii_text.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "gdi/text.h"
#include "win/paint.h"

namespace folio::report {

// ---- CTaskMemBuffer -----------------------------------------------------------

CTaskMemBuffer::CTaskMemBuffer(const CTaskMemBuffer& other) { *this = other; }

CTaskMemBuffer& CTaskMemBuffer::operator=(const CTaskMemBuffer& other) {
  if (this == &other) return *this;
  Free();
  m_growBy = other.m_growBy;
  if (other.m_length > 0 && SetSize(other.m_length)) std::memcpy(m_data, other.m_data, other.m_length);
  return *this;
}

int CTaskMemBuffer::SetSize(int newSize, int growBy) {
  if (growBy != -1) m_growBy = growBy;
  if (newSize <= 0) {
    Free();
    return 1;
  }
  if (!m_data) {
    const int capacity = std::max(growBy, newSize);
    m_data = static_cast<BYTE*>(CoTaskMemAlloc(capacity));
    if (!m_data) return 0;
    std::memset(m_data, 0, capacity);
    m_capacity = capacity;
  } else if (newSize > m_capacity) {
    int step = m_growBy >= 0 ? m_growBy : std::clamp(m_length / 8, 4, 1024);
    const int capacity = std::max(m_capacity + step, newSize);
    BYTE* grown = static_cast<BYTE*>(CoTaskMemRealloc(m_data, capacity));
    if (!grown) return 0;
    std::memset(grown + m_capacity, 0, capacity - m_capacity);
    m_data = grown;
    m_capacity = capacity;
  } else if (newSize > m_length) {
    std::memset(m_data + m_length, 0, newSize - m_length);
  }
  m_length = newSize;
  return 1;
}

int CTaskMemBuffer::InsertAt(int position, const BYTE* bytes, int count) {
  if (count <= 0) return 0;
  if (position < 0 || position > m_length) return -1;
  const int oldLength = m_length;
  if (!SetSize(oldLength + count)) return 0;
  std::memmove(m_data + position + count, m_data + position, oldLength - position);
  std::memcpy(m_data + position, bytes, count);
  return m_length;
}

int CTaskMemBuffer::Add(BYTE value) { return InsertAt(m_length, &value, 1); }

void CTaskMemBuffer::Free() {
  CoTaskMemFree(m_data);
  m_data = nullptr;
  m_length = m_capacity = 0;
}

// ---- Texts ------------------------------------------------------------------------

int TxtIndexOfA(const char* text, const char* pattern) {
  if (!text || !pattern || !*text || !*pattern) return -1;
  const char* found = std::strstr(text, pattern);
  return found ? static_cast<int>(found - text) : -1;
}

std::string CutNarrow(std::string text, size_t maxBytes, UINT codePage) {
  text.resize(core::CutToBytes(text, maxBytes, codePage));
  return text;
}

// ---- Fonts and elements -----------------------------------------------------------

CFontInfo::CFontInfo() {
  font.lfWeight = 400;
  font.lfCharSet = 1;
  font.lfOutPrecision = 6;
  std::strcpy(font.lfFaceName, "arial");
  SetSize(10);
}

void CFontInfo::SetSize(int points) {
  size = points;
  font.lfHeight = points * 10 / 3;
}

CPInfoBase::CPInfoBase(const CPInfoBase& other) { *this = other; }

CPInfoBase& CPInfoBase::operator=(const CPInfoBase& other) {
  if (this == &other) return *this;
  rect = other.rect;
  penStyle = other.penStyle;
  penWidth = other.penWidth;
  ownPen = other.ownPen;
  charset = other.charset;
  marginex = other.marginex;
  border = other.border;
  penColor = other.penColor;
  m_font = other.m_font ? std::make_unique<CFontInfo>(*other.m_font) : nullptr;
  return *this;
}

CFontInfo& CPInfoBase::Font() {
  if (!m_font) m_font = std::make_unique<CFontInfo>();
  return *m_font;
}

// The font setters make the font record first, whatever they then keep.
void CPInfoBase::SetFaceName(const std::string& face) {
  CFontInfo& font = Font();
  if (face.size() < 2) return;
  const size_t n = std::min(face.size(), kFaceNameBytes);
  std::memcpy(font.font.lfFaceName, face.data(), n);
  font.font.lfFaceName[n] = 0;
}

void CPInfoBase::SetFontSize(int points) {
  CFontInfo& font = Font();
  if (points >= 0) font.SetSize(points);
}

namespace {

struct CharsetName {
  const char16_t* name;
  int value;
};
// The stems of the system's character-set constants.
constexpr CharsetName kCharsetNames[] = {
    {u"ANSI", 0},         {u"DEFAULT", 1},   {u"SYMBOL", 2},      {u"SHIFTJIS", 128},   {u"HANGEUL", 129},
    {u"HANGUL", 129},     {u"GB2312", 134},  {u"CHINESEBIG5", 136}, {u"OEM", 255},      {u"JOHAB", 130},
    {u"HEBREW", 177},     {u"ARABIC", 178},  {u"GREEK", 161},     {u"TURKISH", 162},    {u"VIETNAMESE", 163},
    {u"THAI", 222},       {u"EASTEUROPE", 238}, {u"RUSSIAN", 204}, {u"MAC", 77},        {u"BALTIC", 186},
};

}  // namespace

int CPInfoBase::SetCharsetByName(std::u16string_view name) {
  for (const CharsetName& entry : kCharsetNames)
    if (core::WcsIEqualAscii(name, entry.name)) {
      charset = entry.value;
      return 1;
    }
  return 0;
}

std::string CPInfoElm::ColumnIdOf(const std::string& idText) {
  if (idText.empty() || idText[0] != '{') return idText;
  // Entries separated by commas, the first one with its brace.
  size_t start = 0;
  while (start <= idText.size()) {
    const size_t comma = idText.find(',', start);
    const std::string_view entry(idText.data() + start, (comma == std::string::npos ? idText.size() : comma) - start);
    if (comma == std::string::npos) break;
    if (entry == "0") {
      const size_t next = idText.find(',', comma + 1);
      if (next != std::string::npos) return idText.substr(comma + 1, next - comma - 1);
      break;
    }
    start = comma + 1;
  }
  return idText;
}

bool CPInfoElm::SetAreaNumberFrom(const std::string& text) {
  if (text.size() < 5) return false;
  areaNumber = static_cast<int>(std::strtol(text.c_str() + 4, nullptr, 10));
  return true;
}

// ---- Background ---------------------------------------------------------------------

namespace {

int PositionOfName(std::u16string_view name) {
  struct Entry {
    const char16_t* name;
    int position;
  };
  static constexpr Entry kPositions[] = {{u"TopLeft", 6},    {u"Top", 2},    {u"TopRight", 7},
                                         {u"Left", 4},       {u"Center", 1}, {u"Right", 5},
                                         {u"BottomLeft", 8}, {u"Bottom", 3}, {u"BottomRight", 0}};
  for (const Entry& entry : kPositions)
    if (core::WcsIEqualAscii(name, entry.name)) return entry.position;
  return 1;
}

}  // namespace

void ParseBackground(std::u16string_view text, CBackgroundInfo& background) {
  if (text.empty()) return;
  background.type = 0;
  background.position = 1;
  background.color = u"black";
  background.fontSize = 66;
  const std::u16string whole(text);
  common::CTextArray entries;
  common::TxtSplitW(whole.c_str(), entries, u",", 0, false, true, false, false);
  for (int i = 0; i < entries.GetCount(); ++i) {
    common::CTextArray parts;
    common::TxtSplitW(entries.GetAt(i), parts, u"=", 0, false, true, false, false);
    if (parts.GetCount() != 2) continue;
    const std::u16string key(core::Trim(parts.GetAt(0) ? parts.GetAt(0) : u""));
    const std::u16string value(core::Trim(parts.GetAt(1) ? parts.GetAt(1) : u""));
    if (core::WcsIEqualAscii(key, u"Type"))
      background.type = core::WcsIEqualAscii(value, u"T") ? 2 : 1;
    else if (core::WcsIEqualAscii(key, u"Src"))
      background.source = value;
    else if (core::WcsIEqualAscii(key, u"Pos"))
      background.position = PositionOfName(value);
    else if (core::WcsIEqualAscii(key, u"FontName"))
      background.fontName = value;
    else if (core::WcsIEqualAscii(key, u"FontSize"))
      background.fontSize = static_cast<int>(core::WToL(value.c_str())) * 10 / 3;
    else if (core::WcsIEqualAscii(key, u"Color"))
      background.color = value;
  }
}

// ---- Paper ----------------------------------------------------------------------------

std::span<const PaperEntry> PaperTable() {
  static constexpr PaperEntry kPapers[] = {
      {"A4", "A4 Sheet, 210- by 297-mm", 9, 2100, 2970},
      {"A3", "A3 Sheet, 297- by 420-mm", 8, 2970, 4200},
      {"A4SMALL", "A4 Small Sheet, 210- by 297-mm", 10, 2100, 2970},
      {"A5", "A5 sheet, 148- by 210-mm", 11, 1480, 2100},
      {"B4", "B4 sheet, 250- by 354-mm", 12, 2500, 3540},
      {"B5", "B5 sheet, 182- by 257-mm paper", 13, 1820, 2570},
      {"QUARTO", "Quarto, 215- by 275- mm paper", 15, 2150, 2750},
      {"ENV_DL", "DL Envelope, 110- by 220-mm", 27, 1100, 2200},
      {"ENV_C5", "C5 Envelope, 162- by 229-mm", 28, 1620, 2290},
      {"ENV_C3", "C3 Envelope, 324- by 458-mm", 29, 3240, 4580},
      {"ENV_C4", "C4 Envelope, 229- by 324-mm", 30, 2290, 3240},
      {"ENV_C6", "C6 Envelope, 114- by 162-mm", 31, 1140, 1620},
      {"ENV_C65", "C65 Envelope, 114- by 229-mm", 32, 1140, 2290},
      {"ENV_B4", "B4 Envelope, 250- by 353-mm", 33, 2500, 3530},
      {"ENV_B5", "B5 Envelope, 176- by 250-mm", 34, 1760, 2500},
      {"ENV_B6", "B6 Envelope, 176- by 125-mm", 35, 1760, 1250},
      {"ENV_ITALY", "Italy Envelope, 110- by 230-mm", 36, 1100, 2300},
      {"User", "User", kUserPaperCode, 0, 0},
  };
  return kPapers;
}

// ---- Face registry ----------------------------------------------------------------------

namespace {

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

struct EnumTarget {
  std::vector<CCharSetInfo>* entries;
};

int CALLBACK AddReportedCharset(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM param) {
  auto* target = reinterpret_cast<EnumTarget*>(param);
  for (CCharSetInfo& entry : *target->entries)
    if (core::StrIEqualAscii(entry.face, font->lfFaceName)) entry.charsets.Add(font->lfCharSet);
  return 1;
}

}  // namespace

CFontCharSet& CFontCharSet::Instance() {
  static CFontCharSet registry;
  return registry;
}

void CFontCharSet::Register(const LOGFONTA& font) {
  std::lock_guard guard(RegistryLock());
  for (const CCharSetInfo& entry : m_entries)
    if (core::StrIEqualAscii(entry.face, font.lfFaceName)) return;
  CCharSetInfo entry;
  entry.face = font.lfFaceName;
  entry.charsets.SetSize(0, 10);
  m_entries.push_back(std::move(entry));
  LOGFONTA request = font;
  EnumTarget target{&m_entries};
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExA(screen, &request, AddReportedCharset, reinterpret_cast<LPARAM>(&target), 0);
  ReleaseDC(nullptr, screen);
}

std::vector<BYTE> CFontCharSet::CharsetsOf(std::string_view face) const {
  std::lock_guard guard(RegistryLock());
  for (const CCharSetInfo& entry : m_entries)
    if (core::StrIEqualAscii(entry.face, face))
      return std::vector<BYTE>(entry.charsets.GetData(), entry.charsets.GetData() + entry.charsets.GetSize());
  return {};
}

}  // namespace folio::report
