#include "core/codepage.h"

#include "core/char_case.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "core/hresult.h"
#include "core/wtext.h"

namespace {

// A narrow code page as lookup tables, built once from iconv's tables so
// that conversion is a table walk and "what is a lead byte" is exact.
struct CodePageTable {
  bool dbcs = false;
  std::array<char16_t, 256> single{};  // 0xFFFF: not a character by itself
  std::array<bool, 256> lead{};
  std::vector<char16_t> pair;  // (lead << 8 | trail) for lead >= 0x80; 0xFFFF: undefined
  // UTF-16 unit -> bytes: 0 unmapped, else 0x01bb for one byte, lead<<8|trail for two.
  std::vector<std::uint16_t> reverse;
};

constexpr char16_t kNone = 0xFFFF;

// The narrow code pages the platform converts, by iconv's names: the
// double-byte ones of Korea, Japan and China, the Windows code pages of
// Western and Eastern Europe, Cyrillic, Greek, Turkish, Hebrew, Arabic,
// the Baltic, Vietnam and Thailand, the DOS code pages older files name,
// and the Macintosh's (older books state theirs).
struct CodePageName {
  UINT cp;
  const char* name;
  bool dbcs;
};
constexpr CodePageName kCodePages[] = {
    {949, "CP949", true},       {932, "CP932", true},          {936, "CP936", true},
    {950, "CP950", true},       {1252, "CP1252", false},       {1250, "CP1250", false},
    {1251, "CP1251", false},    {1253, "CP1253", false},       {1254, "CP1254", false},
    {1255, "CP1255", false},    {1256, "CP1256", false},       {1257, "CP1257", false},
    {1258, "CP1258", false},    {874, "CP874", false},         {437, "CP437", false},
    {850, "CP850", false},      {852, "CP852", false},         {866, "CP866", false},
    {10000, "MACINTOSH", false}, {10007, "MAC-CYRILLIC", false}, {10029, "MAC-CENTRALEUROPE", false},
    {10079, "MAC-IS", false},
};

const CodePageName* CodePageEntry(UINT cp) {
  for (const CodePageName& entry : kCodePages)
    if (entry.cp == cp) return &entry;
  return nullptr;
}

const char* IconvName(UINT cp) {
  const CodePageName* entry = CodePageEntry(cp);
  return entry ? entry->name : nullptr;
}

// Decodes one byte sequence with iconv; returns kNone unless it makes
// exactly one UTF-16 unit.
char16_t DecodeOne(iconv_t cd, const unsigned char* bytes, size_t n) {
  char16_t out[4];
  char* in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
  size_t inLeft = n;
  char* o = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return kNone;
  // A code page that combines (1258) holds a letter back for the accent
  // that may follow it: the end of the input lets it out.
  if (iconv(cd, nullptr, nullptr, &o, &outLeft) == static_cast<size_t>(-1)) return kNone;
  if (sizeof out - outLeft != 2) return kNone;
  return out[0];
}

std::unique_ptr<CodePageTable> BuildTable(UINT cp) {
  const char* name = IconvName(cp);
  iconv_t dec = iconv_open("UTF-16LE", name);
  iconv_t enc = iconv_open(name, "UTF-16LE");
  if (dec == reinterpret_cast<iconv_t>(-1) || enc == reinterpret_cast<iconv_t>(-1)) {
    if (dec != reinterpret_cast<iconv_t>(-1)) iconv_close(dec);
    if (enc != reinterpret_cast<iconv_t>(-1)) iconv_close(enc);
    return nullptr;
  }
  auto t = std::make_unique<CodePageTable>();
  t->dbcs = CodePageEntry(cp)->dbcs;
  for (int b = 0; b < 256; ++b) {
    unsigned char byte = static_cast<unsigned char>(b);
    t->single[b] = DecodeOne(dec, &byte, 1);
    // Windows gives the five unassigned bytes of 1252 their C1 code points.
    if (cp == 1252 && t->single[b] == kNone) t->single[b] = static_cast<char16_t>(b);
  }
  if (t->dbcs) {
    t->pair.assign(0x8000, kNone);
    for (int l = 0x81; l <= 0xFE; ++l) {
      for (int tr = 0x40; tr <= 0xFE; ++tr) {
        unsigned char two[2] = {static_cast<unsigned char>(l), static_cast<unsigned char>(tr)};
        t->pair[((l - 0x80) << 8) | tr] = DecodeOne(dec, two, 2);
      }
      // The lead-byte ranges are fixed by the code page, holes in its table
      // included: 932's are 0x81-0x9F and 0xE0-0xFC, the others' 0x81-0xFE.
      t->lead[l] = cp != 932 || l <= 0x9F || (l >= 0xE0 && l <= 0xFC);
    }
  }
  t->reverse.assign(0x10000, 0);
  for (unsigned u = 1; u < 0x10000; ++u) {
    if (u >= 0xD800 && u <= 0xDFFF) continue;
    char16_t in16 = static_cast<char16_t>(u);
    char* in = reinterpret_cast<char*>(&in16);
    size_t inLeft = 2;
    unsigned char out[8];
    char* o = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    iconv(enc, nullptr, nullptr, nullptr, nullptr);
    if (iconv(enc, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) continue;
    size_t n = sizeof out - outLeft;
    if (n == 1) {
      // Keep only round trips: iconv's best fits are not what Windows writes.
      if (t->single[out[0]] == in16) t->reverse[u] = static_cast<std::uint16_t>(0x0100 | out[0]);
    } else if (n == 2 && t->dbcs && out[0] >= 0x80) {
      if (t->pair[((out[0] - 0x80) << 8) | out[1]] == in16)
        t->reverse[u] = static_cast<std::uint16_t>((out[0] << 8) | out[1]);
    }
  }
  if (cp == 1252)
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) t->reverse[b] = static_cast<std::uint16_t>(0x0100 | b);
  iconv_close(dec);
  iconv_close(enc);
  return t;
}

// Whether bytes 1 to 0x7F and U+0001 to U+007F are one another, both ways:
// so in each narrow code page here (their lead bytes are 0x81 and above, and
// 932 keeps the backslash and the tilde). Known rather than asked of iconv,
// whose modules a page of plain ASCII then never loads.
bool AsciiAsItself(UINT cp) { return IconvName(cp) != nullptr; }

// Each code page's tables, built when first asked for.
const CodePageTable* TableFor(UINT cp) {
  constexpr size_t kCount = std::size(kCodePages);
  static std::once_flag once[kCount];
  static std::unique_ptr<CodePageTable> tables[kCount];
  for (size_t i = 0; i < kCount; ++i) {
    if (kCodePages[i].cp != cp) continue;
    std::call_once(once[i], [i] { tables[i] = BuildTable(kCodePages[i].cp); });
    return tables[i].get();
  }
  return nullptr;
}

UINT InitialSystemCodePage() {
  if (const char* env = std::getenv("FOLIO_ACP")) {
    UINT cp = static_cast<UINT>(std::strtoul(env, nullptr, 10));
    if (IsValidCodePage(cp)) return cp;
  }
  return folio::core::LocaleCodePage(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

std::atomic<UINT> g_systemCodePage{InitialSystemCodePage()};
thread_local UINT t_threadCodePage = 0;

// Writes units to dst (or only counts them when dst is null); fails with
// ERROR_INSUFFICIENT_BUFFER when they do not fit.
template <class Unit>
class Sink {
 public:
  Sink(Unit* dst, int cap) : m_dst(dst), m_cap(cap) {}
  bool Put(Unit u) {
    if (m_dst) {
      if (m_count >= m_cap) return false;
      m_dst[m_count] = u;
    }
    ++m_count;
    return true;
  }
  int Count() const { return m_count; }

 private:
  Unit* m_dst;
  int m_cap;
  int m_count = 0;
};

bool PutUtf16(Sink<WCHAR>& sink, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    return sink.Put(static_cast<WCHAR>(0xD800 + (cp >> 10))) && sink.Put(static_cast<WCHAR>(0xDC00 + (cp & 0x3FF)));
  }
  return sink.Put(static_cast<WCHAR>(cp));
}

// Returns -1 for an insufficient buffer, -2 for refused input, else the count.
int DecodeUtf8(const unsigned char* s, size_t n, bool strict, Sink<WCHAR>& sink) {
  size_t i = 0;
  while (i < n) {
    unsigned c = s[i];
    char32_t cp;
    size_t len;
    if (c < 0x80) cp = c, len = 1;
    else {
      int extra;
      unsigned min;
      if (c >= 0xC2 && c <= 0xDF) extra = 1, cp = c & 0x1F, min = 0x80;
      else if (c >= 0xE0 && c <= 0xEF) extra = 2, cp = c & 0x0F, min = 0x800;
      else if (c >= 0xF0 && c <= 0xF4) extra = 3, cp = c & 0x07, min = 0x10000;
      else extra = -1, min = 0;
      size_t j = i + 1;
      bool ok = extra > 0;
      for (int k = 0; ok && k < extra; ++k, ++j) {
        if (j >= n || (s[j] & 0xC0) != 0x80) ok = false;
        else cp = (cp << 6) | (s[j] & 0x3F);
      }
      if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
      if (!ok) {
        if (strict) return -2;
        cp = 0xFFFD;
        len = std::max<size_t>(j - i, 1);
        if (extra < 0) len = 1;
      } else {
        len = j - i;
      }
    }
    if (!PutUtf16(sink, cp)) return -1;
    i += len;
  }
  return sink.Count();
}

int DecodeTable(const CodePageTable& t, const unsigned char* s, size_t n, bool strict, Sink<WCHAR>& sink) {
  size_t i = 0;
  while (i < n) {
    unsigned char b = s[i];
    char16_t c;
    if (t.dbcs && t.lead[b]) {
      // A byte below 0x40 is never a trail byte: the lead stands alone and
      // the byte after it is read as itself.
      if (i + 1 < n && s[i + 1] >= 0x40) {
        c = t.pair[((b - 0x80) << 8) | s[i + 1]];
        i += 2;
      } else {
        c = kNone;
        i += 1;
      }
    } else {
      c = t.single[b];
      i += 1;
    }
    if (c == kNone) {
      if (strict) return -2;
      c = u'?';
    }
    if (!sink.Put(c)) return -1;
  }
  return sink.Count();
}

}  // namespace

BOOL IsValidCodePage(UINT codePage) {
  return codePage == CP_UTF8 || TableFor(codePage) != nullptr;
}

namespace folio::core {

UINT LocaleCodePage(const char* lcAll, const char* lcCtype, const char* lang) {
  // The first variable that is set names the locale, as for setlocale.
  const char* locale = "";
  for (const char* name : {lcAll, lcCtype, lang})
    if (name && *name) {
      locale = name;
      break;
    }
  const std::string_view language(locale);
  if (language.starts_with("ko")) return 949;
  if (language.starts_with("ja")) return 932;
  return 1252;
}

}  // namespace folio::core

UINT GetACP() { return g_systemCodePage.load(); }
UINT GetOEMCP() { return g_systemCodePage.load(); }

LANGID GetSystemDefaultLangID() {
  switch (GetACP()) {
    case 949: return 0x0412;  // Korean
    case 932: return 0x0411;  // Japanese
    default: return 0x0409;   // English (United States)
  }
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE testChar) {
  const CodePageTable* t = TableFor(folio::core::ResolveCodePage(codePage));
  return t && t->dbcs && t->lead[testChar];
}

BOOL IsDBCSLeadByte(BYTE testChar) { return IsDBCSLeadByteEx(CP_ACP, testChar); }

namespace {
// The small letter of a capital, or the character itself.
char16_t SmallLetter(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7)) return static_cast<char16_t>(c + 0x20);
  if ((c >= 0x0391 && c <= 0x03A9 && c != 0x03A2) || (c >= 0x0410 && c <= 0x042F))
    return static_cast<char16_t>(c + 0x20);
  if (c >= 0x0400 && c <= 0x040F) return static_cast<char16_t>(c + 0x50);
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char16_t>(c + 0x20);
  switch (c) {
    case 0x0160: case 0x0152: case 0x017D: return static_cast<char16_t>(c + 1);
    case 0x0178: return 0x00FF;
    default: return c;
  }
}
// The capital of a small letter, or the character itself.
char16_t CapitalLetter(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7)) return static_cast<char16_t>(c - 0x20);
  if ((c >= 0x03B1 && c <= 0x03C9 && c != 0x03C2) || (c >= 0x0430 && c <= 0x044F))
    return static_cast<char16_t>(c - 0x20);
  if (c >= 0x0450 && c <= 0x045F) return static_cast<char16_t>(c - 0x50);
  if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0x20);
  switch (c) {
    case 0x0161: case 0x0153: case 0x017E: return static_cast<char16_t>(c - 1);
    case 0x00FF: return 0x0178;
    default: return c;
  }
}
}  // namespace

DWORD CharLowerBuffW(LPWSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = SmallLetter(lpsz[i]);
  return cchLength;
}

DWORD CharUpperBuffW(LPWSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  for (DWORD i = 0; i < cchLength; ++i) lpsz[i] = CapitalLetter(lpsz[i]);
  return cchLength;
}

DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  const UINT cp = GetACP();
  for (DWORD i = 0; i < cchLength;) {
    const BYTE b = static_cast<BYTE>(lpsz[i]);
    const int width = IsDBCSLeadByteEx(cp, b) && i + 1 < cchLength ? 2 : 1;
    if (b < 0x80) {
      if (b >= 'A' && b <= 'Z') lpsz[i] = static_cast<char>(b + 0x20);
    } else {
      WCHAR unit = 0;
      if (MultiByteToWideChar(cp, 0, lpsz + i, width, &unit, 1) == 1) {
        const WCHAR small = SmallLetter(unit);
        char bytes[4];
        if (small != unit && WideCharToMultiByte(cp, 0, &small, 1, bytes, sizeof bytes, nullptr, nullptr) == width)
          std::memcpy(lpsz + i, bytes, static_cast<size_t>(width));
      }
    }
    i += static_cast<DWORD>(width);
  }
  return cchLength;
}

BOOL GetCPInfo(UINT codePage, LPCPINFO info) {
  codePage = folio::core::ResolveCodePage(codePage);
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *info = CPINFO{};
  info->DefaultChar[0] = '?';
  if (codePage == CP_UTF8) {
    info->MaxCharSize = 4;
    return TRUE;
  }
  const CodePageTable* t = TableFor(codePage);
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->MaxCharSize = t->dbcs ? 2 : 1;
  // The lead bytes as ranges, at most five of them and the ending zero pair.
  size_t n = 0;
  for (int b = 0; b < 256 && n + 2 < MAX_LEADBYTES; ++b) {
    if (!t->lead[b]) continue;
    int last = b;
    while (last + 1 < 256 && t->lead[last + 1]) ++last;
    info->LeadByte[n++] = static_cast<BYTE>(b);
    info->LeadByte[n++] = static_cast<BYTE>(last);
    b = last;
  }
  return TRUE;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc, LPWSTR dst, int cchDst) {
  codePage = folio::core::ResolveCodePage(codePage);
  const CodePageTable* table = codePage == CP_UTF8 ? nullptr : TableFor(codePage);
  if ((!table && codePage != CP_UTF8) || !src || cbSrc < -1 || cchDst < 0 || (dst == nullptr && cchDst != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = cbSrc == -1 ? std::strlen(src) + 1 : static_cast<size_t>(cbSrc);
  if (n == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Sink<WCHAR> sink(cchDst ? dst : nullptr, cchDst);
  bool strict = flags & MB_ERR_INVALID_CHARS;
  auto bytes = reinterpret_cast<const unsigned char*>(src);
  int r = table ? DecodeTable(*table, bytes, n, strict, sink) : DecodeUtf8(bytes, n, strict, sink);
  if (r == -1) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (r == -2) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  return r;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int cchSrc, LPSTR dst, int cbDst,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  codePage = folio::core::ResolveCodePage(codePage);
  const CodePageTable* table = codePage == CP_UTF8 ? nullptr : TableFor(codePage);
  if ((!table && codePage != CP_UTF8) || !src || cchSrc < -1 || cbDst < 0 || (dst == nullptr && cbDst != 0) ||
      (codePage == CP_UTF8 && (defaultChar || usedDefaultChar))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  size_t n = cchSrc == -1 ? folio::core::WcsLen(src) + 1 : static_cast<size_t>(cchSrc);
  if (n == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Sink<char> sink(cbDst ? dst : nullptr, cbDst);
  bool usedDefault = false;
  std::string fallback = defaultChar ? std::string(defaultChar) : std::string("?");
  for (size_t i = 0; i < n; ++i) {
    char32_t cp = src[i];
    bool pair = cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF;
    if (pair) cp = 0x10000 + ((cp - 0xD800) << 10) + (src[++i] - 0xDC00);
    bool ok = true;
    if (!table) {
      if (cp >= 0xD800 && cp <= 0xDFFF) {
        if (flags & WC_ERR_INVALID_CHARS) {
          SetLastError(ERROR_NO_UNICODE_TRANSLATION);
          return 0;
        }
        cp = 0xFFFD;
      }
      unsigned char buf[4];
      int len;
      if (cp < 0x80) buf[0] = static_cast<unsigned char>(cp), len = 1;
      else if (cp < 0x800) buf[0] = 0xC0 | (cp >> 6), buf[1] = 0x80 | (cp & 0x3F), len = 2;
      else if (cp < 0x10000)
        buf[0] = 0xE0 | (cp >> 12), buf[1] = 0x80 | ((cp >> 6) & 0x3F), buf[2] = 0x80 | (cp & 0x3F), len = 3;
      else
        buf[0] = 0xF0 | (cp >> 18), buf[1] = 0x80 | ((cp >> 12) & 0x3F), buf[2] = 0x80 | ((cp >> 6) & 0x3F),
        buf[3] = 0x80 | (cp & 0x3F), len = 4;
      for (int k = 0; k < len && ok; ++k) ok = sink.Put(static_cast<char>(buf[k]));
    } else {
      std::uint16_t code = cp == 0 ? 0x0100 : (cp < 0x10000 ? table->reverse[cp] : 0);
      if (code == 0) {
        usedDefault = true;
        for (char c : fallback)
          if (ok) ok = sink.Put(c);
      } else if (code >> 8 == 0x01) {
        ok = sink.Put(static_cast<char>(code & 0xFF));
      } else {
        ok = sink.Put(static_cast<char>(code >> 8)) && sink.Put(static_cast<char>(code & 0xFF));
      }
    }
    if (!ok) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
  }
  if (usedDefaultChar) *usedDefaultChar = usedDefault;
  return sink.Count();
}

namespace folio::core {

void SetSystemAnsiCodePage(UINT codePage) {
  if (IsValidCodePage(codePage)) g_systemCodePage = codePage;
}

void SetThreadAnsiCodePage(UINT codePage) { t_threadCodePage = codePage; }

UINT ResolveCodePage(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_MACCP: return GetACP();
    case CP_THREAD_ACP: return t_threadCodePage ? t_threadCodePage : GetACP();
    default: return codePage;
  }
}

bool ReadsAsciiAsItself(UINT codePage) {
  codePage = ResolveCodePage(codePage);
  return codePage == CP_UTF8 || AsciiAsItself(codePage);
}

std::u16string ToWide(std::string_view text, UINT codePage) {
  if (text.empty()) return {};
  // Plain ASCII reads as itself in every code page that keeps it so: no
  // table walk (nor the making of the tables), no count before the
  // conversion.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
      ReadsAsciiAsItself(codePage))
    return std::u16string(text.begin(), text.end());
  int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  if (n) MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::optional<std::u16string> ToWideExact(std::string_view text, UINT codePage) {
  if (text.empty()) return std::u16string();
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (n <= 0) return std::nullopt;
  std::u16string out(static_cast<size_t>(n), u'\0');
  if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), n) != n) return std::nullopt;
  return out;
}

std::string ToNarrow(std::u16string_view text, UINT codePage) {
  if (text.empty()) return {};
  if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; }) && ReadsAsciiAsItself(codePage)) {
    std::string out(text.size(), '\0');
    std::transform(text.begin(), text.end(), out.begin(), [](char16_t c) { return static_cast<char>(c); });
    return out;
  }
  int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  if (n)
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

bool CodePageWrites(std::u16string_view text, UINT codePage) {
  if (text.empty()) return true;
  const UINT resolved = ResolveCodePage(codePage);
  if (!IsValidCodePage(resolved)) return false;
  const int units = static_cast<int>(text.size());
  if (resolved == CP_UTF8)
    return WideCharToMultiByte(resolved, WC_ERR_INVALID_CHARS, text.data(), units, nullptr, 0, nullptr, nullptr) > 0;
  BOOL defaulted = FALSE;
  const int bytes =
      WideCharToMultiByte(resolved, WC_NO_BEST_FIT_CHARS, text.data(), units, nullptr, 0, nullptr, &defaulted);
  return bytes > 0 && !defaulted;
}

bool IsTrailByte(UINT codePage, BYTE b) {
  switch (ResolveCodePage(codePage)) {
    case 949: return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
    case 932: return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
    case 936: return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFE);
    case 950: return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
    default: return false;
  }
}

size_t CutToBytes(std::string_view text, size_t maxBytes, UINT codePage) {
  if (text.size() <= maxBytes) return text.size();
  codePage = ResolveCodePage(codePage);
  auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  if (codePage == CP_UTF8) {
    size_t cut = maxBytes;
    // Back off to the start of the character that straddles the cut.
    while (cut > 0 && (at(cut) & 0xC0) == 0x80) --cut;
    return cut;
  }
  const CodePageTable* t = TableFor(codePage);
  if (!t || !t->dbcs) return maxBytes;
  // Walk whole characters from the start: only a forward walk knows whether
  // a byte is a lead or a trail.
  size_t i = 0;
  while (i < maxBytes) {
    size_t len = t->lead[at(i)] && i + 1 < text.size() ? 2 : 1;
    if (i + len > maxBytes) break;
    i += len;
  }
  return i;
}

}  // namespace folio::core
