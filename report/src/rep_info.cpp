#include "report/rep_info.h"

#include <cstring>

#include "common/page_objects.h"
#include "common/text_array.h"
#include "common/tokenizers.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "report/page_model.h"
#include "report/report_engine.h"

namespace folio::report {

namespace {

// Splits as the selection and suppression texts are split: quotes respected
// and removed, blanks outside quotes dropped.
std::vector<std::string> SplitEntries(const std::string& text, const char* separators, UINT codePage) {
  common::CTextArrayA parts;
  common::TxtSplitA(text.c_str(), parts, separators, ' ', true, true, true, codePage);
  std::vector<std::string> out;
  for (int i = 0; i < parts.GetCount(); ++i) out.emplace_back(parts.GetAt(i) ? parts.GetAt(i) : "");
  return out;
}

}  // namespace

CRepInfoElm::~CRepInfoElm() = default;

void CRepInfoElm::RendererDeleter::operator()(CPaxelSubRep* renderer) const { delete renderer; }

int CRepInfoElm::CreateRenderer(CReportSink& control, const CReportModel& model, int bandFrames) {
  m_renderer.reset(new CPaxelSubRep(control, *this, model, bandFrames));
  return 1;
}

int CRepInfoElm::ResetPlacement() {
  placementStart = -1;
  if (!m_renderer) return 0;
  m_renderer->Reset();
  return 1;
}

int CRepInfoElm::PlaceRows(int mainPage, int& y, int& remaining) {
  if (!m_renderer) return 0;
  PageCursor& cursor = m_renderer->Cursor(false);
  if (!m_renderer->CanStartPortion(remaining, cursor)) return 0;
  if (placementStart == -1) placementStart = mainPage;
  m_renderer->RecordPortionStart(cursor);
  m_renderer->LayoutPortion(y, remaining, cursor);
  return 1;
}

// Nothing is drawn before the first portion; after the last one a record
// with a record count still shows its fixed bands.
int CRepInfoElm::DrawRows(HDC dc, int mainPage, int xOrigin, int& y, int& remaining, const PageCursor& mainCursor) {
  if (!m_renderer || placementStart < 0 || mainPage < placementStart) return 0;
  if (mainPage >= placementStart + m_renderer->PageCount() && recordCount == 0) return 0;
  PageCursor& cursor = m_renderer->Cursor(mainCursor.subReportCursor != 0);
  m_renderer->SeekPortion(mainPage - placementStart, cursor);
  m_renderer->DrawPortion(dc, xOrigin, y, remaining, cursor);
  return 1;
}

int CRepInfoElm::GetRendererState(const PageCursor& mainCursor) const {
  if (!m_renderer) return kStateFinished;
  return m_renderer->Cursor(mainCursor.subReportCursor != 0).DataState;
}

int CRepInfoElm::GetRendererCount() const { return m_renderer ? m_renderer->DetailRowCount() : 0; }

void CRepInfoElm::CopyFrom(const CRepInfoElm& other) {
  m_owner = other.m_owner;
  bandMask = other.bandMask;
  object = other.object;
  key = other.key;
  firstIndex = other.firstIndex;
  endIndex = other.endIndex;
  rect = other.rect;
  bandColumn = other.bandColumn;
  if (!other.bandSelection.empty()) {
    bandSelection = other.bandSelection;
    selectionIsExpression = other.selectionIsExpression;
    ParseBandSelection();
  }
  if (!other.suppressColumns.empty()) {
    suppressColumns = other.suppressColumns;
    ParseSuppressColumns();
  }
  marginX = other.marginX;
  marginY = other.marginY;
  masterDataId = other.masterDataId;
  detailDataId = other.detailDataId;
  fixedFlag = other.fixedFlag;
  nullRecordFlag = other.nullRecordFlag;
  recordCount = other.recordCount;
  paperCode = other.paperCode;
  orientation = other.orientation;
  paperIndex = other.paperIndex;
  pageSkipLevel = other.pageSkipLevel;
  repeatWidth = other.repeatWidth;
  placementStart = other.placementStart;
  headerPrint = other.headerPrint;
  m_detail = other.m_detail;
  m_master = other.m_master;
}

com::ComPtr<IDataSet> CRepInfoElm::LookUp(const std::u16string& id) const {
  com::ComPtr<IDataSet> dataSet;
  if (id.empty() || !m_owner) return dataSet;
  com::ComPtr<IUnknown> found;
  if (common::FindPageObject(m_owner->ReportClientSite(), id, nullptr, found) == S_OK && found)
    found->QueryInterface(IDataSet::iid, dataSet.put_void());
  return dataSet;
}

int CRepInfoElm::FindDataSets() {
  if (!detailDataId.empty()) {
    m_detail = nullptr;
    m_detail = LookUp(detailDataId);
    if (!m_detail) return -1;
  }
  if (!masterDataId.empty()) {
    m_master = nullptr;
    m_master = LookUp(masterDataId);
    if (!m_master) return -2;
  }
  return detailDataId.empty() && masterDataId.empty() ? -3 : 1;
}

int CRepInfoElm::Prepare() {
  const int found = FindDataSets();
  if (found < 0) return found;
  if (!bandSelection.empty() && !ParseBandSelection()) return 0;
  if (!suppressColumns.empty() && !ParseSuppressColumns()) return 0;
  return found;
}

int CRepInfoElm::ParseBandSelection() {
  selectionValues.clear();
  selectionBands.clear();
  if (bandSelection.size() <= 2) return 0;
  if (bandSelection.find(u'{') != std::u16string::npos) {
    selectionIsExpression = 1;
    return 1;
  }
  const UINT codePage = CodePage();
  for (const std::string& entry : SplitEntries(core::ToNarrow(bandSelection, codePage), ";", codePage)) {
    const std::vector<std::string> pair = SplitEntries(entry, ":", codePage);
    if (pair.size() != 2) return 0;
    for (const std::string& value : SplitEntries(pair[1], ",", codePage)) {
      selectionBands.push_back(pair[0]);
      selectionValues.push_back(value);
    }
  }
  return 1;
}

int CRepInfoElm::ParseSuppressColumns() {
  pageSkipLevel = -1;
  if (suppressColumns.size() <= 2) return 0;
  suppressedColumns.clear();
  suppressLevels = FilledLevels();
  const UINT codePage = CodePage();
  for (const std::string& entry : SplitEntries(core::ToNarrow(suppressColumns, codePage), ";", codePage)) {
    const std::vector<std::string> pair = SplitEntries(entry, ":", codePage);
    if (pair.size() != 2) return 0;
    const int level = static_cast<int>(std::strtol(pair[0].c_str(), nullptr, 10));
    for (const std::string& column : SplitEntries(pair[1], ",", codePage)) {
      if (core::StrIEqualAscii(column, "pageskip")) {
        if (pageSkipLevel == -1) pageSkipLevel = level;
        continue;
      }
      if (suppressedColumns.size() >= kMaxSuppressColumns) return 0;
      suppressLevels[suppressedColumns.size()] = level;
      suppressedColumns.push_back(column);
    }
  }
  return 1;
}

// ---- Page settings ------------------------------------------------------------------

int CRepInfoElm::SetPaperByName(std::u16string_view name) {
  const auto papers = PaperTable();
  for (size_t i = 0; i < papers.size(); ++i)
    if (core::WcsIEqualAscii(name, core::Widen(papers[i].name))) {
      paperCode = papers[i].code;
      paperIndex = static_cast<short>(i);
      return 1;
    }
  paperCode = 9;
  paperIndex = 0;
  return 0;
}

bool CRepInfoElm::PageSize(int* width, int* height) const {
  const auto papers = PaperTable();
  if (paperIndex < 0 || paperIndex >= static_cast<int>(papers.size())) return false;
  if (paperCode == kUserPaperCode) {
    *width = std::abs(rect.right - rect.left);
    *height = std::abs(rect.bottom - rect.top);
    return true;
  }
  *width = papers[paperIndex].width;
  *height = papers[paperIndex].height;
  if (orientation == kOrientLandscape) std::swap(*width, *height);
  return true;
}

void CRepInfoElm::SizeByName(std::u16string_view name, int* width, int* height) {
  *width = *height = -1;
  for (const PaperEntry& paper : PaperTable())
    if (core::WcsIEqualAscii(name, core::Widen(paper.name))) {
      *width = paper.width;
      *height = paper.height;
      return;
    }
}

BSTR CRepInfoElm::NameByIndex(int index) {
  const auto papers = PaperTable();
  if (index < 0 || index >= static_cast<int>(papers.size())) return SysAllocString(u"");
  return core::Bstr(core::Widen(papers[index].name)).Detach();
}

}  // namespace folio::report
