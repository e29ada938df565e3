#include "report/report_script.h"

#include <string>

#include "common/colors.h"
#include "common/message_catalog.h"
#include "common/tag_parse.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "report/report_messages.h"

namespace folio::report {

void CReportModel::Clear() {
  elements.clear();
  bands.clear();
  subReports.clear();
}

namespace {

using core::BstrView;

bool Is(std::u16string_view text, std::u16string_view word) { return core::WcsIEqualAscii(text, word); }

// Script numbers are places and sizes in 0.1 mm: anything beyond 100 m is
// held there, so that the layout's sums of them cannot overflow.
int Number(std::u16string_view text) {
  constexpr long kLimit = 1000000;
  const long value = core::WToL(std::u16string(text).c_str());
  return static_cast<int>(value < -kLimit ? -kLimit : value > kLimit ? kLimit : value);
}

struct BandId {
  const char16_t* name;
  int type;
  int bit;
};
constexpr BandId kBandIds[] = {
    {u"title", kBandTitle, kMaskTitle},
    {u"header", kBandHeader, kMaskHeader},
    {u"fheader", kBandFirstHeader, kMaskFirstHeader},
    {u"dataheader", kBandDataHeader, kMaskDataHeader},
    {u"dheader", kBandDataHeader, kMaskDataHeader},
    {u"datafooter", kBandDataFooter, kMaskDataFooter},
    {u"dfooter", kBandDataFooter, kMaskDataFooter},
    {u"footer", kBandFooter, kMaskFooter},
    {u"tail", kBandTail, kMaskTail},
    {u"Lastdatafooter", kBandLastDataFooter, kMaskLastDataFooter},
    {u"ldfooter", kBandLastDataFooter, kMaskLastDataFooter},
};

struct ItemTag {
  char16_t name;
  int type;
};
constexpr ItemTag kItemTags[] = {{u'L', kItemLine},  {u'C', kItemColumn},  {u'T', kItemText},   {u'I', kItemImage},
                                 {u'X', kItemBox},   {u'S', kItemSummary}, {u'E', kItemEllipse}};

// The walk over the tokens, with what the tags leave pending.
class ScriptReader {
 public:
  ScriptReader(CRepInfoElm& info, CReportSink& sink, CReportModel& model)
      : m_info(info), m_sink(sink), m_model(model), m_codePage(sink.ReportCodePage()) {}

  // 0 when the walk went through; else the error code, with its detail.
  int Walk(const common::CPaxelParse& tokens, std::u16string& detail, bool& noElement);

 private:
  int OpenTag(std::u16string_view name, std::u16string& detail);
  int CloseTag(std::u16string_view name, std::u16string& detail);
  int Attribute(std::u16string_view name, std::u16string_view value, std::u16string& detail);
  bool ElementAttribute(CPInfoElm& element, std::u16string_view name, std::u16string_view value);
  int BandAttribute(CPInfoElm& element, std::u16string_view name, std::u16string_view value, std::u16string& detail,
                    bool& handled);
  bool RegionAttribute(std::u16string_view name, std::u16string_view value);
  int& Mask() { return m_openRegion >= 0 ? m_model.subReports[m_openRegion]->bandMask : m_info.bandMask; }
  std::string Narrow(std::u16string_view text) const { return core::ToNarrow(text, m_codePage); }
  CRepInfoElm& NewRecord() {
    m_model.subReports.push_back(std::make_unique<CRepInfoElm>(&m_sink));
    CRepInfoElm& record = *m_model.subReports.back();
    record.fixedFlag = m_pendingFixed;
    record.nullRecordFlag = m_pendingNull;
    record.recordCount = m_pendingCount;
    return record;
  }

  CRepInfoElm& m_info;
  CReportSink& m_sink;
  CReportModel& m_model;
  UINT m_codePage;
  int m_lastA = -1;
  int m_openRegion = -1;
  int m_lastGroup = -1;
  int m_pendingNull = 0;
  int m_pendingFixed = 0;
  int m_pendingCount = 0;
};

int ScriptReader::Walk(const common::CPaxelParse& tokens, std::u16string& detail, bool& noElement) {
  for (int i = 0; i < tokens.GetCount(); ++i) {
    const common::PARSE_ELEMENT* token = tokens.GetAt(i);
    const std::u16string_view name = BstrView(token->name);
    int code = 0;
    switch (token->kind) {
      case common::PARSE_ELEMENT::kTag: code = OpenTag(name, detail); break;
      case common::PARSE_ELEMENT::kClosingTag: code = CloseTag(name, detail); break;
      case common::PARSE_ELEMENT::kAttribute:
        if (m_model.elements.empty()) {
          noElement = true;
          return kErrFormatScript;
        }
        code = Attribute(name, BstrView(token->value), detail);
        break;
      default: break;
    }
    if (code) return code;
  }
  return 0;
}

int ScriptReader::OpenTag(std::u16string_view name, std::u16string& detail) {
  auto element = std::make_unique<CPInfoElm>();
  const int index = static_cast<int>(m_model.elements.size());
  if (Is(name, u"B") || Is(name, u"A")) {
    element->kind = kKindBand;
    auto band = std::make_unique<BandInfoElm>();
    band->elementIndex = index;
    if (Is(name, u"A")) m_lastA = static_cast<int>(m_model.bands.size());
    m_model.bands.push_back(std::move(band));
  } else if (Is(name, u"R")) {
    element->kind = kKindRegion;
    CRepInfoElm& record = NewRecord();
    record.firstIndex = static_cast<int>(m_model.bands.size());
    m_openRegion = static_cast<int>(m_model.subReports.size()) - 1;
  } else if (Is(name, u"O")) {
    element->kind = kKindGroup;
    CRepInfoElm& record = NewRecord();
    record.firstIndex = index;
    record.object = 1;
    m_lastGroup = static_cast<int>(m_model.subReports.size()) - 1;
  } else {
    const ItemTag* item = nullptr;
    if (name.size() == 1)
      for (const ItemTag& tag : kItemTags)
        if (core::ToUpperAscii(name[0]) == tag.name) item = &tag;
    if (!item) {
      detail = u"<" + std::u16string(name) + u">";
      return kErrReservedTag;
    }
    element->type = item->type;
  }
  m_model.elements.push_back(std::move(element));
  return 0;
}

// A closing tag with nothing to close is refused like a closing A without
// its band, so that no record is ended by a tag that does not belong to it.
int ScriptReader::CloseTag(std::u16string_view name, std::u16string& detail) {
  const int after = static_cast<int>(m_model.elements.size());
  int* end = nullptr;
  if (Is(name, u"B")) {
    if (!m_model.bands.empty()) end = &m_model.bands.back()->endIndex;
  } else if (Is(name, u"A")) {
    if (m_lastA >= 0) end = &m_model.bands[m_lastA]->endIndex;
  } else if (Is(name, u"R")) {
    if (m_openRegion >= 0) {
      m_model.subReports[m_openRegion]->endIndex = static_cast<int>(m_model.bands.size());
      m_openRegion = -1;
      return 0;
    }
  } else if (Is(name, u"O")) {
    if (m_lastGroup >= 0) end = &m_model.subReports[m_lastGroup]->endIndex;
  } else {
    return 0;
  }
  if (!end) {
    detail = std::u16string(name);
    return kErrTagMismatch;
  }
  *end = after;
  return 0;
}

int ScriptReader::Attribute(std::u16string_view name, std::u16string_view value, std::u16string& detail) {
  CPInfoElm& element = *m_model.elements.back();
  if (ElementAttribute(element, name, value)) return 0;
  if (element.kind == kKindBand) {
    bool handled = false;
    const int code = BandAttribute(element, name, value, detail, handled);
    if (code || handled) return code;
  } else if (Is(name, u"id")) {
    std::string text = CutNarrow(Narrow(value), kIdTextBytes, m_codePage);
    if (element.type == kItemColumn && element.kind == kKindItem) element.SetColumnIdFrom(text);
    if ((element.kind == kKindRegion || element.kind == kKindGroup) && !m_model.subReports.empty())
      m_model.subReports.back()->key = text;
    element.SetIdText(std::move(text));
    return 0;
  }
  if (element.kind == kKindRegion) {
    RegionAttribute(name, value);
    return 0;
  }
  detail = std::u16string(name) + u"=" + (value.empty() ? u"NULL" : std::u16string(value)) + u"]\n";
  return kErrFormatScript;
}

bool ScriptReader::ElementAttribute(CPInfoElm& element, std::u16string_view name, std::u16string_view value) {
  const bool isTrue = Is(value, u"true");
  if (Is(name, u"left")) {
    element.rect.left = Number(value);
  } else if (Is(name, u"right")) {
    element.rect.right = Number(value);
  } else if (Is(name, u"top")) {
    element.rect.top = -Number(value);
  } else if (Is(name, u"bottom")) {
    element.rect.bottom = -Number(value);
  } else if (Is(name, u"MLine") || Is(name, u"MultiLine")) {
    if (isTrue) element.multiLine = 1;
  } else if (Is(name, u"CRFlag")) {
    element.lineBreak = isTrue ? 1 : 0;
  } else if (Is(name, u"face")) {
    const std::string face = CutNarrow(Narrow(value), kFaceNameBytes, m_codePage);
    if (face.size() >= 2) {
      element.SetFaceName(face);
      LOGFONTA font = element.Font().font;
      font.lfCharSet = static_cast<BYTE>(common::GetCatalogCharset(ReportMessageCatalog(), m_codePage));
      CFontCharSet::Instance().Register(font);
    }
  } else if (Is(name, u"charset")) {
    element.SetCharsetByName(value);
  } else if (Is(name, u"italic")) {
    if (isTrue) element.SetItalic(1);
  } else if (Is(name, u"bold")) {
    if (isTrue) element.SetBold(1);
  } else if (Is(name, u"underline")) {
    if (isTrue) element.SetUnderline(1);
  } else if (Is(name, u"border")) {
    if (isTrue) element.border = 1;
  } else if (Is(name, u"penwidth") || Is(name, u"borderwidth")) {
    element.penWidth = Number(value);
    element.ownPen = 1;
  } else if (Is(name, u"align")) {
    if (Is(value, u"left")) element.align = -1;
    if (Is(value, u"right")) element.align = 1;
  } else if (Is(name, u"vmode")) {
    if (isTrue) element.vertical = 1;
  } else if (Is(name, u"valign")) {
    if (Is(value, u"top")) element.valign = -1;
    if (Is(value, u"bottom")) element.valign = 1;
    if (Is(value, u"center")) element.valign = 0;
  } else if (Is(name, u"dec")) {
    element.decimals = Number(value);
  } else if (Is(name, u"decao")) {
    element.decimals = Number(value) | kTrimDecimals;
  } else if (Is(name, u"mask")) {
    element.mask = std::u16string(value);
  } else if (Is(name, u"fontColor") || Is(name, u"ForeColor") || Is(name, u"FgColor") || Is(name, u"Color")) {
    element.SetTextColor(common::ParseColor(std::u16string(value).c_str(), 1));
  } else if (Is(name, u"BackColor") || Is(name, u"BgColor")) {
    element.SetBackColor(common::ParseColor(std::u16string(value).c_str(), 1));
  } else if (Is(name, u"BorderColor") || Is(name, u"PenColor")) {
    element.penColor = common::ParseColor(std::u16string(value).c_str(), 1);
    element.ownPen = 1;
  } else if (Is(name, u"supplevel")) {
    element.suppLevel = Number(value);
  } else if (Is(name, u"size")) {
    element.SetFontSize(Number(value));
  } else if (Is(name, u"marginex")) {
    element.marginex = Number(value);
  } else if (Is(name, u"penstyle") || Is(name, u"borderstyle")) {
    static constexpr const char16_t* kStyles[] = {u"solid", u"dash", u"dot", u"dashdot", u"dashdotdot"};
    for (int style = 0; style < 5; ++style)
      if (Is(value, kStyles[style])) {
        element.penStyle = style;
        element.ownPen = 1;
      }
  } else {
    return false;
  }
  return true;
}

int ScriptReader::BandAttribute(CPInfoElm& element, std::u16string_view name, std::u16string_view value,
                                std::u16string& detail, bool& handled) {
  handled = true;
  if (Is(name, u"id")) {
    if (value.size() >= 4 && Is(value.substr(0, 4), u"area")) {
      m_pendingNull = m_pendingFixed = m_pendingCount = 0;
      const std::string text = CutNarrow(Narrow(value), kIdTextBytes, m_codePage);
      if (!element.SetAreaNumberFrom(text)) {
        detail = std::u16string(name) + u"=" + (value.empty() ? u"NULL" : std::u16string(value)) + u"\n";
        return kErrFormatScript;
      }
      element.type = kBandArea;
      element.SetIdText(text);
      Mask() |= kMaskArea;
      return 0;
    }
    for (const BandId& band : kBandIds)
      if (Is(value, band.name)) {
        element.type = band.type;
        Mask() |= band.bit;
        return 0;
      }
    element.type = kBandData;
    element.SetIdText(Is(value, u"default") ? "default" : CutNarrow(Narrow(value), kIdTextBytes, m_codePage));
    Mask() |= kMaskData;
  } else if (Is(name, u"NullRecFlag")) {
    if (Is(value, u"true")) m_pendingNull = 1;
  } else if (Is(name, u"FixedFlag")) {
    if (Is(value, u"true")) m_pendingFixed = 1;
  } else if (Is(name, u"PageSkip")) {
    if (Is(value, u"true")) element.pageSkip = 1;
  } else if (Is(name, u"RecCnt") || Is(name, u"Reccount")) {
    m_pendingCount = Number(value);
  } else {
    handled = false;
  }
  return 0;
}

bool ScriptReader::RegionAttribute(std::u16string_view name, std::u16string_view value) {
  if (m_model.subReports.empty()) return false;
  CRepInfoElm& record = *m_model.subReports.back();
  if (Is(name, u"masterdataid"))
    record.masterDataId = value;
  else if (Is(name, u"detaildataid"))
    record.detailDataId = value;
  else if (Is(name, u"headerprintdetaildataexist"))
    record.headerPrint = Is(value, u"true") ? 1 : 0;
  else if (Is(name, u"MargineX") || Is(name, u"MargineY"))
    (void)Number(value);
  else if (Is(name, u"bandColumn"))
    record.bandColumn = value;
  else if (Is(name, u"BandSelection"))
    record.bandSelection = value;
  else if (Is(name, u"SuppColumn") || Is(name, u"SuppressColumns"))
    record.suppressColumns = value;
  else
    return false;
  return true;
}

}  // namespace

bool ResolveLayout(CRepInfoElm& info, CReportModel& model, CReportSink& sink) {
  const int elementCount = static_cast<int>(model.elements.size());
  for (auto& band : model.bands) {
    if (band->elementIndex < 0 || band->elementIndex >= elementCount) return false;
    const RECT& r = model.elements[band->elementIndex]->rect;
    band->width = r.right - r.left;
    band->height = r.bottom - r.top;
  }
  for (auto& record : model.subReports) {
    if (record->object) {
      if (record->firstIndex < 0 || record->firstIndex >= elementCount) return false;
      record->rect = model.elements[record->firstIndex]->rect;
      continue;
    }
    if (record->firstIndex < 0 || record->firstIndex >= static_cast<int>(model.bands.size())) return false;
    const int bandElement = model.bands[record->firstIndex]->elementIndex;
    if (bandElement < 1 || bandElement > elementCount) return false;
    record->rect = model.elements[bandElement - 1]->rect;
    if (record->masterDataId.empty()) record->masterDataId = info.masterDataId;
    if (record->detailDataId.empty()) record->detailDataId = info.detailDataId;
    if (record->FindDataSets() == -3) return false;
    if (!record->bandSelection.empty()) record->ParseBandSelection();
    if (!record->suppressColumns.empty()) record->ParseSuppressColumns();
    record->CreateRenderer(sink, model, 1);
  }
  info.firstIndex = 0;
  info.endIndex = static_cast<int>(model.bands.size());
  info.placementStart = 0;
  if (info.bandMask & kMaskArea) info.nullRecordFlag = 0;
  return true;
}

ParseOutcome ParseFormat(std::u16string_view format, CRepInfoElm& info, CReportSink& sink, CReportModel& model) {
  const std::u16string text(format);
  common::CPaxelParse tokens(text.c_str());
  model.Clear();
  info.bandMask = 0;
  if (text.empty()) return {0, true};

  const int found = info.FindDataSets();
  if (found == -1 || found == -2) {
    sink.ReportError(kErrDataId, found == -1 ? u"DetailDataID" : u"MasterDataID");
    return {0, false};
  }
  const bool ownDataSet = found != -3;

  ScriptReader reader(info, sink, model);
  std::u16string detail;
  bool noElement = false;
  if (const int code = reader.Walk(tokens, detail, noElement)) {
    model.Clear();
    if (noElement) {
      sink.ReportError(code);
      return {0, false};
    }
    sink.ReportError(code, detail);
    return {0, true};
  }
  if (!ResolveLayout(info, model, sink)) {
    model.Clear();
    sink.ReportError(kErrFormatScript);
    return {0, false};
  }
  if (model.subReports.empty() && !ownDataSet) {
    model.Clear();
    sink.ReportError(kErrDataId, u"NoDataID");
    return {0, false};
  }
  return {1, true};
}

}  // namespace folio::report
