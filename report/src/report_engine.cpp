// The engine's pagination: preparation, the page walk shared by layout and
// drawing, the detail rows, suppressed columns and null records.
#include "report/report_engine.h"

#include <algorithm>
#include <climits>
#include <tuple>

#include "common/expr_evaluator.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "report/image_download.h"
#include "report/report_messages.h"

namespace folio::report {

namespace {
constexpr int kBandTooLarge = -50057;
}

CPaxelReport::CPaxelReport(CReportSink& control, const CRepInfoElm& info, const CReportModel& model, int printSetup,
                           int allowOversize, int transparent, int userPaper)
    : CPaxelPrint(info, printSetup),
      m_control(control),
      m_model(model),
      m_bandMask(info.bandMask),
      m_allowOversize(allowOversize) {
  m_transparent = transparent;
  m_userPaper = userPaper;
  m_sink = &control;
  if (!m_info.suppressedColumns.empty()) {
    m_suppressMode = 1;
    m_print.previousSuppress.resize(m_info.suppressedColumns.size());
    m_preview.previousSuppress.resize(m_info.suppressedColumns.size());
  }
}

bool CPaxelReport::ResolveSuppressColumns() {
  IDataSet* detail = m_info.DetailDataSet();
  for (size_t i = 0; i < m_info.suppressedColumns.size(); ++i) {
    const core::Bstr name(core::ToWide(m_info.suppressedColumns[i], m_control.ReportCodePage()));
    LONG index = 0;
    if (FAILED(detail->get_ColumnIndex(name.get(), &index)) || index < 1) return false;
    m_print.suppressIndices[i] = m_preview.suppressIndices[i] = index;
  }
  return true;
}

bool CPaxelReport::Prepare(int bandFrames) {
  m_bandFrames = bandFrames;
  m_pageCount = 0;
  if (IDataSet* detail = m_info.DetailDataSet()) {
    LONG rows = 0;
    if (SUCCEEDED(detail->get_CountRow(&rows))) m_rowCount = rows;
    const core::Bstr column(m_info.bandColumn);
    LONG index = -1;
    if (FAILED(detail->get_ColumnIndex(column.get(), &index)) || index < 0) index = -1;
    m_bandColumn = index;
    if (m_suppressMode && !ResolveSuppressColumns()) {
      m_control.ReportError(kErrSuppressColumn);
      m_suppressMode = 0;
    }
  } else {
    m_rowCount = 1;
  }
  m_print.DetailRow = 1;
  bool prepared = true;
  if (!m_portion)
    for (const auto& record : m_model.subReports)
      if (CPaxelSubRep* renderer = record->Renderer()) prepared = renderer->Prepare(bandFrames) && prepared;
  return prepared;
}

int CPaxelReport::FindBand(int type) const {
  for (int b = std::max(m_info.firstIndex, 0); b < m_info.endIndex && b < static_cast<int>(m_model.bands.size()); ++b)
    if (m_model.elements[m_model.bands[b]->elementIndex]->type == type) return b;
  return -1;
}

int CPaxelReport::FindBandById(std::string_view id) const {
  for (int b = std::max(m_info.firstIndex, 0); b < m_info.endIndex && b < static_cast<int>(m_model.bands.size()); ++b) {
    const CPInfoElm& element = *m_model.elements[m_model.bands[b]->elementIndex];
    if (element.type == kBandData && element.idText == id) return b;
  }
  return -1;
}

void CPaxelReport::SetPageOrigin(int width, int height, PageCursor& cursor) {
  cursor.PageWidth = width - m_info.marginX;
  cursor.PageBottom = m_info.marginY - height;
}

bool CPaxelReport::SeekPage(PageCursor& cursor, int index) {
  if (index < 0 || index >= static_cast<int>(cursor.startRows.size())) return false;
  cursor.DetailRow = cursor.startRows[index];
  cursor.DataState = cursor.startStates[index];
  cursor.LastFooterState = cursor.startFooterStates[index];
  cursor.PageIndex = index;
  return true;
}

void CPaxelReport::SeekPrintPage() { SeekPage(m_print, m_currentPage); }

// Pages are laid out until the walk says the last one is reached. A page
// that neither placed a row nor moved the report on would be followed by
// the same page for ever: that ends pagination as a band too large for
// its page does, and so does a data band without its data set.
//
// Every page places a row of the report or of a sub-report, or moves one of
// them on by a state of its end (the last data footer or the tail waiting
// for the next page): more pages than that allows mean pagination would not
// end, and it stops as it does for a page that moved nothing on.
int CPaxelReport::PageLimit() const {
  constexpr int kEndStatePages = 4;
  long long limit = static_cast<long long>(std::max(m_rowCount, 1)) + kEndStatePages;
  for (const auto& region : m_model.subReports)
    if (const CPaxelSubRep* renderer = region->Renderer())
      limit += static_cast<long long>(std::max(renderer->DetailRowCount(), 1)) + kEndStatePages;
  return static_cast<int>(std::min<long long>(limit, INT_MAX));
}

bool CPaxelReport::Paginate(PageRecord& record) {
  if (m_pageCount > 0) {
    record.pageCount = m_pageCount;
    return true;
  }
  for (const auto& region : m_model.subReports) region->ResetPlacement();
  m_print.DataState = kStateStart;
  m_print.LastFooterState = 0;
  m_print.PageIndex = 0;
  record.pageCount = 0;
  int width = 0, height = 0;
  if (!m_info.PageSize(&width, &height)) return false;
  m_print.startRows.clear();
  m_print.startStates.clear();
  m_print.startFooterStates.clear();
  SetPageOrigin(width, height, m_print);
  const ReportOptions& options = m_control.Options();
  if (!options.fixPaperSize && options.printMargine) AddUnprintableHeight();

  bool result = true;
  m_missingDetail = false;
  const int pageLimit = PageLimit();
  for (int done = 0; !done;) {
    if (m_pageCount >= pageLimit) {
      m_control.ReportError(kErrBandTooLarge);
      return false;
    }
    m_print.startRows.push_back(m_print.DetailRow);
    m_print.startStates.push_back(m_print.DataState);
    m_print.startFooterStates.push_back(m_print.LastFooterState);
    // The state a page leaves, sub-report portions included.
    auto state = [this] {
      int portions = 0;
      for (const auto& region : m_model.subReports)
        if (const CPaxelSubRep* renderer = region->Renderer()) portions += renderer->PageCount();
      return std::make_tuple(m_print.DetailRow, m_print.DataState, m_print.LastFooterState, portions);
    };
    const int page = m_print.PageIndex;
    const auto before = state();
    const int answer = WalkPage(Mode::Layout, nullptr, done, m_print);
    if (answer == kBandTooLarge) {
      m_control.ReportError(kErrBandTooLarge);
      return false;
    }
    if (m_missingDetail) return false;
    if (answer != 0) {
      result = false;
      done = 1;
    }
    ++record.pageCount;
    ++m_pageCount;
    // Pages after the first are laid out alike from a like state: one that
    // moved nothing on would be followed by itself for ever.
    if (!done && page > 0 && before == state()) {
      m_control.ReportError(kErrBandTooLarge);
      return false;
    }
  }
  m_toPage = m_pageCount;
  m_preview = m_print;
  m_preview.subReportCursor = 1;
  for (const auto& region : m_model.subReports)
    if (CPaxelSubRep* renderer = region->Renderer()) renderer->CopyToPreview();
  // The output runs once its pictures are in.
  if (m_control.ImageManager().Count() > 0)
    m_control.StartImageDownloads();
  else
    m_control.FinishAction();
  return result;
}

int CPaxelReport::PrintReport() {
  m_print.DetailRow = 1;
  m_print.PageIndex = 0;
  return Print();
}

HRESULT CPaxelReport::DrawPage(HDC dc, int& done, PageCursor& cursor) {
  const int index = cursor.PageIndex;
  const int answer = WalkPage(Mode::Draw, dc, done, cursor);
  cursor.PageIndex = index;
  if (index + 1 >= m_pageCount) done = 1;
  return answer == E_FAIL ? E_FAIL : S_OK;
}

void CPaxelReport::PlaceBand(Mode mode, HDC dc, int band, int y, PageCursor& cursor) {
  if (band < 0) return;
  const BandInfoElm& info = *m_model.bands[band];
  if (mode == Mode::Layout) {
    RegisterBandImages(info.elementIndex, info.endIndex, cursor);
    return;
  }
  const int left = m_model.elements[info.elementIndex]->rect.left;
  const int x = m_portion ? m_xOrigin + m_info.rect.left + left : m_info.marginX + left - cursor.OffsetX;
  DrawBand(dc, info.elementIndex, info.endIndex, x, y, info.height, cursor);
}

int CPaxelReport::WalkPage(Mode mode, HDC dc, int& done, PageCursor& cursor, PageState* portion) {
  const bool layout = mode == Mode::Layout;
  if (!portion) {
    if (layout)
      RegisterBackground(cursor);
    else
      DrawBackground(dc, cursor);
    if (cursor.DataState == kStateFinished) done = 1;
  }
  if (m_suppressMode)
    for (std::u16string& value : cursor.previousSuppress) value.clear();
  cursor.InDataBand = 0;
  cursor.NoValues = 0;
  const int startState = cursor.DataState;
  PageState page = portion ? *portion : PageState{};

  // The header area.
  int header = -1;
  if (cursor.PageIndex == 0 && (m_bandMask & kMaskFirstHeader))
    header = FindBand(kBandFirstHeader);
  else if (m_bandMask & kMaskHeader)
    header = FindBand(kBandHeader);
  if (header >= 0 && portion) {
    // A portion's header stands where the area band hands over.
    const int shift = m_model.elements[m_model.bands[header]->elementIndex]->rect.top - m_info.marginY;
    PlaceBand(mode, dc, header, page.y + shift, cursor);
    page.y += shift + BandHeight(header);
    page.R -= shift + BandHeight(header);
  } else if (portion) {
    page.y -= m_info.marginY;
    page.R += m_info.marginY;
  } else if (header >= 0) {
    const int top = m_model.elements[m_model.bands[header]->elementIndex]->rect.top + cursor.OffsetY - m_info.marginY;
    PlaceBand(mode, dc, header, top, cursor);
    page.y = top + BandHeight(header);
    page.R = (cursor.PageBottom + cursor.OffsetY) - page.y;
    if (layout && page.R > 0) return kBandTooLarge;
  } else {
    page.y = cursor.OffsetY - m_info.marginY;
    page.R = cursor.PageBottom + m_info.marginY;
    if (layout && m_checkSizes && page.R > 0) return kBandTooLarge;
  }

  // The footer ends the data area at its top.
  if (m_bandMask & kMaskFooter) {
    const int footer = FindBand(kBandFooter);
    if (footer >= 0) {
      const int top = m_model.elements[m_model.bands[footer]->elementIndex]->rect.top;
      PlaceBand(mode, dc, footer, top, cursor);
      page.R += top - cursor.PageBottom;
      if (layout && page.R > 0) return kBandTooLarge;
    }
  }

  if (cursor.PageIndex == 0 && (m_bandMask & kMaskTitle)) {
    const int title = FindBand(kBandTitle);
    PlaceBand(mode, dc, title, page.y, cursor);
    page.y += BandHeight(title);
    page.R -= BandHeight(title);
    if (layout && page.R > 0) return kBandTooLarge;
  }

  const int lastFooter = (m_bandMask & kMaskLastDataFooter) ? FindBand(kBandLastDataFooter) : -1;
  const int tail = (m_bandMask & kMaskTail) ? FindBand(kBandTail) : -1;
  bool lastFooterReserved = false, tailReserved = false;

  // A portion drawn after its last row still shows its data header, the
  // empty frames of its null records and its data footer.
  const bool dataArea = cursor.DataState != kStateFinished ||
                        (portion && mode == Mode::Draw && m_info.nullRecordFlag);
  if ((m_bandMask & kMaskArea) && !portion) {
    if (AreaBands(mode, dc, page, cursor) != 0) return E_FAIL;
  } else if (dataArea) {
    if (m_bandMask & kMaskDataHeader) {
      const int dataHeader = FindBand(kBandDataHeader);
      page.R -= BandHeight(dataHeader);
      if (page.R > 0) {
        if (layout) return kBandTooLarge;
      } else {
        PlaceBand(mode, dc, dataHeader, page.y, cursor);
        page.y += BandHeight(dataHeader);
      }
    }
    const int dataFooter = (m_bandMask & kMaskDataFooter) ? FindBand(kBandDataFooter) : -1;
    if (dataFooter >= 0) {
      page.R -= BandHeight(dataFooter);
      if (layout && m_checkSizes && page.R > 0) return kBandTooLarge;
    }
    if ((m_bandMask & kMaskData) && cursor.LastFooterState == 0) {
      cursor.InDataBand = 1;
      if (cursor.DataState == kStateFinished) {
        // nothing more to place
      } else if (DataBands(mode, dc, page, cursor) == kBandTooLarge) {
        return kBandTooLarge;
      }
      if (m_missingDetail) return 0;
    } else {
      cursor.DataState = kStateFinished;
    }

    if (cursor.DataState == kStateFinished && m_info.nullRecordFlag) {
      bool waits = false;
      if (lastFooter >= 0) {
        page.R -= BandHeight(lastFooter);
        if (page.R >= 0) {
          page.R += BandHeight(lastFooter);
          done = 0;
          cursor.LastFooterState = 1;
          if (layout && m_checkSizes) return kBandTooLarge;
          waits = true;
        } else {
          done = 1;
          lastFooterReserved = true;
        }
      }
      if (!waits && tail >= 0) {
        page.R -= BandHeight(tail);
        if (page.R < 0) {
          done = 1;
          tailReserved = true;
        } else {
          page.R += BandHeight(tail);
          done = 0;
          if (layout && m_checkSizes) return kBandTooLarge;
        }
      }
      FillNullRecords(mode, dc, page, cursor);
    } else if (m_info.nullRecordFlag) {
      FillNullRecords(mode, dc, page, cursor);
    }

    // The data footer and the last data footer show the values of the last
    // row of the page.
    cursor.InDataBand = 0;
    if (dataFooter >= 0) {
      --cursor.DetailRow;
      PlaceBand(mode, dc, dataFooter, page.y, cursor);
      ++cursor.DetailRow;
      page.y += BandHeight(dataFooter);
    }
    if (cursor.DataState == kStateFinished && lastFooter >= 0) {
      bool place = lastFooterReserved;
      if (!place) {
        page.R -= BandHeight(lastFooter);
        if (page.R < 0) {
          place = true;
          done = 1;
          cursor.DataState = kStateFinished;
        } else {
          page.R += BandHeight(lastFooter);
          done = 0;
          cursor.LastFooterState = 1;
          cursor.DataState = kStateFooterWaits;
          if (layout && m_checkSizes) return kBandTooLarge;
        }
      }
      if (place) {
        --cursor.DetailRow;
        PlaceBand(mode, dc, lastFooter, page.y, cursor);
        ++cursor.DetailRow;
        page.y += BandHeight(lastFooter);
        cursor.LastFooterState = 2;
      }
    }
  }

  // The tail, after everything, where it fits; one that does not fit even
  // on a page that holds nothing else is too large for any page.
  if ((cursor.DataState == kStateFinished || cursor.DataState == kStateTailWaits) &&
      (lastFooter < 0 || cursor.LastFooterState == 2)) {
    if (cursor.DataState == kStateFinished) done = 1;
    if (tail >= 0) {
      if (tailReserved) {
        PlaceBand(mode, dc, tail, page.y, cursor);
      } else if (page.R - BandHeight(tail) < 0) {
        PlaceBand(mode, dc, tail, page.y, cursor);
        cursor.DataState = kStateFinished;
      } else if (portion && startState == kStateTailWaits) {
        // A sub-report's tail that waited for a portion and still does not
        // fit is given up: no later portion has more room than this one.
        cursor.DataState = kStateFinished;
      } else {
        if (layout && !portion && startState == kStateTailWaits) return kBandTooLarge;
        done = 0;
        cursor.DataState = kStateTailWaits;
      }
    }
  }

  if (layout) ++cursor.PageIndex;
  if (portion) *portion = page;
  return 0;
}

int CPaxelReport::DataBands(Mode mode, HDC dc, PageState& page, PageCursor& cursor) {
  const bool layout = mode == Mode::Layout;
  if (m_portion) {
    m_portionRows = 0;
    cursor.NoValues = 0;
    cursor.DataState = kStateRows;
  }
  if (m_rowCount < cursor.DetailRow) {
    cursor.DataState = kStateFinished;
    return 0;
  }
  if (!m_info.DetailDataSet()) {
    cursor.DataState = kStateNoDetail;
    if (layout && !m_portion) {
      m_control.ReportError(kErrDataId, u"DetailDataID");
      m_missingDetail = true;
    }
    return 0;
  }
  cursor.DataState = kStateRows;
  const int initialR = page.R;
  const int room = -page.R;
  int used = 0;
  bool first = true;
  // A portion breaks after the record's own count of rows placed in it.
  const LONG recCount = m_portion ? m_info.recordCount : m_control.Options().recCount;
  int placed = 0;
  while (used < room) {
    const int band = ChooseBand(mode, cursor);
    if (band < 0) {
      ++cursor.DetailRow;
      if (m_rowCount < cursor.DetailRow) {
        cursor.DataState = kStateFinished;
        break;
      }
      continue;
    }
    const int h = BandHeight(band);
    if (layout && m_checkSizes && h < initialR) return kBandTooLarge;
    used -= h;
    page.R -= h;
    if (page.R > 0 && !m_allowOversize) {
      page.R += h;
      break;
    }
    if (m_suppressMode) {
      ComputeSuppressLevel(cursor, band);
      if (!first && m_info.pageSkipLevel >= 0 && cursor.SuppressLevel == m_info.pageSkipLevel) {
        page.R += h;
        cursor.DataState = kStatePageSkip;
        break;
      }
    }
    PlaceBand(mode, dc, band, page.y, cursor);
    ++cursor.DetailRow;
    ++placed;
    ++m_portionRows;
    page.y += h;
    first = false;
    if (m_rowCount < cursor.DetailRow) {
      cursor.DataState = kStateFinished;
      break;
    }
    if (recCount > 0 && (m_portion ? placed : cursor.DetailRow - 1) % recCount == 0) {
      cursor.DataState = kStateRecordBreak;
      break;
    }
  }
  return 0;
}

// Pictures of page objects are drawn from the page's objects, so whatever
// draws the pages must run on the page's thread.
void CPaxelReport::RegisterBandImages(int bandElement, int endIndex, const PageCursor& cursor) {
  const int end = std::min(endIndex, static_cast<int>(m_model.elements.size()));
  for (int i = bandElement + 1; i < end; ++i) {
    const CPInfoElm& item = *m_model.elements[i];
    if (item.kind != kKindItem || item.type != kItemImage) continue;
    if (m_suppressMode && item.suppLevel > cursor.SuppressLevel) continue;
    if (!item.idText.empty() && item.idText[0] == '@') m_drawOnCaller = 1;
    RegisterImage(item.idText, cursor);
  }
}

std::string CPaxelReport::ImageSource(const std::string& source, const PageCursor& cursor) const {
  const std::optional<std::u16string> value = ItemValueText(source, cursor, u"", -1, false);
  if (!value || value->empty() || *value == u" ") return source;
  return core::ToNarrow(*value, m_control.ReportCodePage());
}

// Addresses of files and servers, relative ones and page objects; anything
// else names no picture.
int CPaxelReport::RegisterImage(const std::string& source, const PageCursor& cursor) {
  const std::string url = ImageSource(source, cursor);
  auto startsWith = [&url](std::string_view prefix) {
    return url.size() >= prefix.size() && core::StrIEqualAscii(std::string_view(url).substr(0, prefix.size()), prefix);
  };
  const bool picture = startsWith("http") || startsWith("file") || (url.size() > 1 && url[1] == ':') ||
                       (!url.empty() && (url[0] == '.' || url[0] == '/' || url[0] == '@'));
  if (!picture) return -1;
  return m_control.ImageManager().Add(CFileDown(url, &m_control));
}

void CPaxelReport::RegisterBackground(const PageCursor& cursor) {
  const CBackgroundInfo& background = m_control.Options().background;
  if (background.type == 1 && !background.source.empty())
    RegisterImage(core::ToNarrow(background.source, m_control.ReportCodePage()), cursor);
}

// Empty data bands down to the end of the data area: frames, lines, boxes
// and fixed texts without values.
void CPaxelReport::FillNullRecords(Mode mode, HDC dc, PageState& page, PageCursor& cursor) {
  const int band = FindBandById("default");
  if (band < 0) return;
  const int h = BandHeight(band);
  if (h >= 0) return;  // a band without height would never fill the page
  if (mode == Mode::Draw) cursor.NoValues = 1;
  // A portion with a record count holds that many rows and empty bands.
  const bool limited = m_portion && m_info.recordCount > 0;
  int room = limited ? std::max(m_info.recordCount - m_portionRows, 0) : 0;
  while (page.R - h <= 0 && (!limited || room-- > 0)) {
    if (m_suppressMode) cursor.SuppressLevel = -1;
    PlaceBand(mode, dc, band, page.y, cursor);
    page.y += h;
    page.R -= h;
  }
  cursor.NoValues = 0;
}

// Area bands: each sub-report region inside lays out or draws its portion
// of this page from the band's position; the band ends at the lowest y a
// region reached. The report goes on while a region has rows left.
int CPaxelReport::AreaBands(Mode mode, HDC dc, PageState& page, PageCursor& cursor) {
  const bool layout = mode == Mode::Layout;
  if (!layout)
    for (const auto& region : m_model.subReports)
      if (CPaxelSubRep* renderer = region->Renderer()) renderer->Cursor(true).DataState = kStateFinished;
  // The record of the R element at `index`: its first band follows it.
  // (Regions are told apart by their place, so regions without an id, or
  // with the same id, each find their own record.)
  auto regionOf = [this](int index) -> CRepInfoElm* {
    for (const auto& record : m_model.subReports)
      if (!record->object && record->firstIndex >= 0 && record->firstIndex < static_cast<int>(m_model.bands.size()) &&
          m_model.bands[record->firstIndex]->elementIndex == index + 1)
        return record.get();
    return nullptr;
  };
  for (int b = std::max(m_info.firstIndex, 0); b < m_info.endIndex && b < static_cast<int>(m_model.bands.size()); ++b) {
    const BandInfoElm& band = *m_model.bands[b];
    const CPInfoElm& bandElement = *m_model.elements[band.elementIndex];
    if (bandElement.type != kBandArea) continue;
    if (band.endIndex < 0) return E_FAIL;
    const int end = std::min(band.endIndex, static_cast<int>(m_model.elements.size()));
    std::vector<CRepInfoElm*> regions;
    for (int e = band.elementIndex + 1; e < end; ++e)
      if (m_model.elements[e]->kind == kKindRegion)
        if (CRepInfoElm* region = regionOf(e)) regions.push_back(region);
    // A band whose first region prints its header only over rows is left
    // out while that region has none.
    if (!layout && !regions.empty() && regions[0]->headerPrint && regions[0]->GetRendererCount() == 0) continue;
    bool answered = false;
    int lowest = page.y;
    for (CRepInfoElm* region : regions) {
      // A region that has shown its last row lays out no more portions.
      if (layout && region->Renderer() && region->placementStart >= 0 &&
          region->GetRendererState(cursor) == kStateFinished)
        continue;
      int y = page.y, remaining = page.R;
      const int answer = layout ? region->PlaceRows(cursor.PageIndex, y, remaining)
                                : region->DrawRows(dc, cursor.PageIndex, m_info.marginX - cursor.OffsetX, y, remaining,
                                                   cursor);
      if (answer) {
        answered = true;
        lowest = std::min(lowest, y);
      }
      if (layout && region->Renderer() && region->GetRendererState(cursor) == kStateNoDetail) {
        // A region whose data set is missing would never finish.
        m_control.ReportError(kErrDataId, u"DetailDataID");
        m_missingDetail = true;
        return 0;
      }
    }
    page.R += page.y - lowest;
    page.y = lowest;
    cursor.areaState = kStateFinished;
    for (CRepInfoElm* region : regions) {
      const int state = region->GetRendererState(cursor);
      if (state != kStateFinished) cursor.areaState = state;
    }
    cursor.DataState = kStateFinished;
    for (const auto& record : m_model.subReports)
      if (!record->object && record->Renderer()) {
        const int state = record->GetRendererState(cursor);
        if (state != kStateFinished) cursor.DataState = state;
      }
    if (bandElement.pageSkip && answered && cursor.areaState == kStateFinished) return 0;
    if (cursor.areaState == kStateStart || cursor.areaState == kStateRows || cursor.areaState == kStateFooterWaits)
      return 0;
  }
  return 0;
}

// ---- Sub-report renderers -------------------------------------------------------------

CPaxelSubRep::CPaxelSubRep(CReportSink& control, const CRepInfoElm& record, const CReportModel& model, int bandFrames)
    : CPaxelReport(control, record, model, 1, 0, 0, 0) {
  m_portion = true;
  m_bandFrames = bandFrames;
  m_xOrigin = m_info.marginX;
}

void CPaxelSubRep::SetPageOrigin(int width, int height, PageCursor& cursor) {
  cursor.PageWidth = width - m_xOrigin;
  cursor.PageBottom = m_info.marginY - height;
}

// The region's rectangle is the sub-report's page.
bool CPaxelSubRep::Reset() {
  m_print.DetailRow = 1;
  m_print.PageIndex = 0;
  m_print.DataState = kStateStart;
  m_print.LastFooterState = 0;
  for (PageCursor* cursor : {&m_print, &m_preview}) {
    cursor->startRows.clear();
    cursor->startStates.clear();
    cursor->startFooterStates.clear();
  }
  m_pageCount = 0;
  const int width = std::abs(m_info.rect.right - m_info.rect.left);
  const int height = std::abs(m_info.rect.bottom - m_info.rect.top);
  SetPageOrigin(width, height, m_print);
  return true;
}

bool CPaxelSubRep::CanStartPortion(int remaining, PageCursor& cursor) {
  if (m_suppressMode)
    for (std::u16string& value : cursor.previousSuppress) value.clear();
  int a = remaining;
  int header = -1;
  if (cursor.PageIndex == 0 && (m_bandMask & kMaskFirstHeader))
    header = FindBand(kBandFirstHeader);
  else if (m_bandMask & kMaskHeader)
    header = FindBand(kBandHeader);
  a -= BandHeight(header);
  if (a > 0) return false;
  if (m_bandMask & kMaskFooter) {
    const int footer = FindBand(kBandFooter);
    if (footer >= 0) a += m_model.elements[m_model.bands[footer]->elementIndex]->rect.top - cursor.PageBottom;
    if (a > 0) return false;
  }
  if (cursor.PageIndex == 0 && (m_bandMask & kMaskTitle)) {
    a -= BandHeight(FindBand(kBandTitle));
    if (a > 0) return false;
  }
  if (cursor.DataState != kStateFinished) {
    if (m_bandMask & kMaskDataHeader) a -= BandHeight(FindBand(kBandDataHeader));
    if (m_bandMask & kMaskDataFooter) a -= BandHeight(FindBand(kBandDataFooter));
    if (a > 0) return false;
    if ((m_bandMask & kMaskData) && cursor.LastFooterState == 0 && cursor.DetailRow <= m_rowCount) {
      const int band = ChooseBand(Mode::Layout, cursor);
      if (band >= 0 && a - BandHeight(band) > 0) return false;
    }
  }
  return true;
}

void CPaxelSubRep::RecordPortionStart(PageCursor& cursor) {
  cursor.startRows.push_back(cursor.DetailRow);
  cursor.startStates.push_back(cursor.DataState);
  cursor.startFooterStates.push_back(cursor.LastFooterState);
  ++m_pageCount;
}

void CPaxelSubRep::LayoutPortion(int& y, int& remaining, PageCursor& cursor) {
  PageState page{y, remaining};
  int done = 0;
  WalkPage(Mode::Layout, nullptr, done, cursor, &page);
  y = page.y;
  remaining = page.R;
}

void CPaxelSubRep::SeekPortion(int index, PageCursor& cursor) {
  if (index >= 0 && index < static_cast<int>(cursor.startRows.size())) {
    cursor.DetailRow = cursor.startRows[index];
    cursor.DataState = cursor.startStates[index];
    cursor.LastFooterState = cursor.startFooterStates[index];
  } else {
    cursor.DetailRow = m_rowCount + 1;
    cursor.DataState = kStateNoDetail;
    cursor.LastFooterState = cursor.startFooterStates.empty() ? 0 : cursor.startFooterStates.back();
  }
  cursor.PageIndex = index;
}

void CPaxelSubRep::DrawPortion(HDC dc, int xOrigin, int& y, int& remaining, PageCursor& cursor) {
  m_xOrigin = xOrigin;
  PageState page{y, remaining};
  int done = 0;
  WalkPage(Mode::Draw, dc, done, cursor, &page);
  y = page.y;
  remaining = page.R;
}

int CPaxelReport::ChooseBand(Mode mode, const PageCursor& cursor) const {
  IDataSet* detail = m_info.DetailDataSet();
  const UINT codePage = m_control.ReportCodePage();
  std::u16string text;
  bool evaluated = false;
  if (m_info.selectionIsExpression) {
    if (!m_selection || m_selection->GetText() != m_info.bandSelection)
      m_selection = std::make_unique<common::CExprEvaluator>(m_info.bandSelection.c_str());
    core::Variant value;
    m_selection->Evaluate(detail, m_info.MasterDataSet(), cursor.DetailRow - 1, 0, 0, &value);
    text = core::VariantToText(value);
    evaluated = true;
  } else if (m_bandColumn >= 1 && detail) {
    BSTR value = nullptr;
    if (SUCCEEDED(detail->get_ColumnString(cursor.DetailRow, m_bandColumn, &value))) text = core::BstrView(value);
    SysFreeString(value);
    if (!text.empty()) {
      const std::string narrow = core::ToNarrow(text, codePage);
      for (size_t i = 0; i < m_info.selectionValues.size(); ++i)
        if (m_info.selectionValues[i] == narrow) {
          text = core::ToWide(m_info.selectionBands[i], codePage);
          break;
        }
    }
  }
  if (text.empty() || text == u"default" ||
      (evaluated && mode == Mode::Draw && core::WcsIEqualAscii(text, u"default")))
    return FindBandById("default");
  return FindBandById(core::ToNarrow(text, codePage));
}

void CPaxelReport::ComputeSuppressLevel(PageCursor& cursor, int band) const {
  cursor.SuppressLevel = -1;
  IDataSet* detail = m_info.DetailDataSet();
  const BandInfoElm& info = *m_model.bands[band];
  const UINT codePage = m_control.ReportCodePage();
  for (size_t i = 0; i < m_info.suppressedColumns.size() && i < cursor.previousSuppress.size(); ++i) {
    BSTR id = nullptr;
    if (FAILED(detail->get_ColumnID(cursor.suppressIndices[i], &id)) || !id) return;
    const std::string columnId = core::ToNarrow(core::BstrView(id), codePage);
    SysFreeString(id);
    const CPInfoElm* match = nullptr;
    for (int e = info.elementIndex + 1; e < info.endIndex && e < static_cast<int>(m_model.elements.size()); ++e) {
      const CPInfoElm& item = *m_model.elements[e];
      if (item.kind != kKindItem || item.type != kItemColumn) continue;
      if (item.columnId.empty()) return;
      if (core::StrIEqualAscii(item.columnId, columnId)) {
        match = &item;
        break;
      }
    }
    const std::u16string value =
        ItemValueText(match ? match->idText : columnId, cursor, match ? std::u16string_view(match->mask) : u"",
                      match ? match->decimals : 0, false)
            .value_or(u"");
    std::u16string& previous = cursor.previousSuppress[i];
    if (previous.empty() || previous != value) {
      if (cursor.SuppressLevel == -1) cursor.SuppressLevel = m_info.suppressLevels[i];
      previous = value;
    }
  }
}

}  // namespace folio::report
