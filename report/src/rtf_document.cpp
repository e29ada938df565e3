#include "report/rtf_document.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/taskmem.h"
#include "gdi/dc.h"
#include "gdi/metafile.h"
#include "report/page_model.h"
#include "report/print_base.h"

namespace folio::report {

namespace {

constexpr char kHeader[] =
    "{\\rtf1\\ansi\\ansicpg949\\deff0\\deflang1033\\deflangfe1042\\deftab851{\\fonttbl {\\f0\\fnil\\fcharset129 "
    "\\'b1\\'bc\\'b8\\'b2;}}\r\n\\uc1\\pard\\lang1042\\ulnone\\f0\\fs20";
constexpr int kGoalShort = 11398, kGoalLong = 16154;  // twips
constexpr int kBytesPerLine = 39;

}  // namespace

const char* CPaxelWMFGen::Convert(HMETAFILE metafile, int* length) {
  Clear();
  if (!LoadBits(metafile)) return nullptr;
  return ToHex(length);
}

bool CPaxelWMFGen::LoadBits(HMETAFILE metafile) {
  if (!metafile) return false;
  const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
  if (size == 0) return false;
  m_bytes.assign(size, '\0');
  return GetMetaFileBitsEx(metafile, size, m_bytes.data()) == size;
}

const char* CPaxelWMFGen::ToHex(int* length) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const size_t n = m_bytes.size();
  m_hex.clear();
  m_hex.reserve((n + n / kBytesPerLine) * 2);
  for (size_t i = 0; i < n; ++i) {
    const auto byte = static_cast<unsigned char>(m_bytes[i]);
    m_hex += kDigits[byte >> 4];
    m_hex += kDigits[byte & 0xF];
    if ((i + 1) % kBytesPerLine == 0) m_hex += "\r\n";
  }
  if (length) *length = static_cast<int>(m_hex.size());
  return m_hex.data();
}

void CPaxelWMFGen::Clear() {
  m_bytes.clear();
  m_hex.clear();
}

CPaxelRTFGen::~CPaxelRTFGen() { Discard(); }

void CPaxelRTFGen::Reset() {
  m_buffer = nullptr;
  m_length = 0;
}

void CPaxelRTFGen::Discard() {
  if (m_buffer) CoTaskMemFree(m_buffer);
  Reset();
}

bool CPaxelRTFGen::Append(const char* bytes, int count) {
  if (count < 0) count = static_cast<int>(std::strlen(bytes));
  if (count == 0) return true;
  auto* grown = static_cast<char*>(CoTaskMemRealloc(m_buffer, static_cast<SIZE_T>(m_length) + count));
  if (!grown) return false;
  std::memcpy(grown + m_length, bytes, static_cast<size_t>(count));
  m_buffer = grown;
  m_length += count;
  return true;
}

bool CPaxelRTFGen::BeginDocument() {
  Discard();
  return Append(kHeader, static_cast<int>(sizeof kHeader - 1));
}

bool CPaxelRTFGen::BeginPicture(int goalWidth, int goalHeight) {
  char text[128];
  std::snprintf(text, sizeof text, "{\\pict\\wmetafile8\\picw1\\pich1\\picwgoal%d\\pichgoal%d\r\n", goalWidth,
                goalHeight);
  return Append(text, -1);
}

int CPaxelRTFGen::Generate() {
  if (!m_engine) return 0;
  m_engine->BeginPrintRange();
  const bool landscape = m_engine->Info().orientation == kOrientLandscape;
  int paperWidth = 0, paperHeight = 0;
  m_engine->Info().PageSize(&paperWidth, &paperHeight);
  paperWidth = std::abs(paperWidth), paperHeight = std::abs(paperHeight);
  if (!BeginDocument()) return 0;
  CPaxelWMFGen hex;
  int done = 0;
  while (!done) {
    HDC dc = CreateMetaFileW(nullptr);
    if (!dc) return 0;
    SetBkMode(dc, TRANSPARENT);
    SetMapMode(dc, MM_ISOTROPIC);
    // The page's extent and direction (y grows upwards on the page), so
    // that a reader places the page upright in its picture frame.
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, paperWidth, -paperHeight, nullptr);
    m_engine->SeekPrintPage();
    int lastPage = 0;
    if (m_engine->DrawPage(dc, lastPage, m_engine->PrintCursorForDrawing()) == E_FAIL) done = 1;
    m_engine->NextPrintPage(done);
    HMETAFILE metafile = CloseMetaFile(dc);
    int length = 0;
    const char* text = hex.Convert(metafile, &length);
    const bool ok = text && BeginPicture(landscape ? kGoalLong : kGoalShort, landscape ? kGoalShort : kGoalLong) &&
                    Append(text, length) && Append("\r\n}", -1) && Append("\\par\r\n", -1);
    if (metafile) DeleteMetaFile(metafile);
    if (!ok) return 0;
  }
  return Append("\\par\r\n", -1) && Append("\r\n}", -1) ? 1 : 0;
}

}  // namespace folio::report
