// Item values: column values, formula results and summaries, formatted as
// the report shows them.
#include <algorithm>
#include <cstdio>

#include "common/display_mask.h"
#include "common/number_text.h"
#include "common/text_array.h"
#include "common/tokenizers.h"
#include "core/ascii_text.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "report/report_engine.h"

namespace folio::report {

namespace {

constexpr int kMaxDecimals = 30;

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

template <class... A>
std::string Print(const char* format, A... args) {
  const int size = std::snprintf(nullptr, 0, format, args...);
  if (size <= 0) return {};
  std::string out(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), format, args...);
  out.resize(static_cast<size_t>(size));
  return out;
}

std::optional<double> AsDouble(const VARIANT& value) {
  core::Variant number;
  if (FAILED(VariantChangeType(&number, &value, 0, VT_R8))) return std::nullopt;
  return number.dblVal;
}

}  // namespace

// The value is printed with one digit more than asked and that digit is
// dropped, so the shown places are cut, never rounded up.
std::u16string FormatReportNumber(double value, int decimals) {
  const bool trim = (decimals & kTrimDecimals) == kTrimDecimals;
  if (trim) decimals &= ~kTrimDecimals;
  if (decimals < 0) return Widen(Print("%lf", value));
  decimals = std::min(decimals, kMaxDecimals);
  const std::string printed = Print("%.*lf", decimals + 1, value);
  const size_t point = printed.find('.');
  std::string whole = printed.substr(0, point);
  std::string fraction;
  if (decimals > 0 && point != std::string::npos) fraction = printed.substr(point, decimals + 1);
  if (trim) {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (fraction == ".") fraction.clear();
  }
  const std::u16string digits = Widen(whole);
  common::CWideString grouped = common::FormatNumberText(digits.c_str(), u",", u".", 3, 0, 0);
  std::u16string out(grouped.view());
  if (out.empty() || out == u"-") out += u"0";
  return out + Widen(fraction);
}

std::u16string ApplyReportMask(std::u16string_view text, std::u16string_view mask) {
  if (text.empty()) return {};
  if (mask.empty()) return std::u16string(text);
  return common::ApplyMask(std::u16string(text).c_str(), std::u16string(mask).c_str(), false);
}

const common::CExprEvaluator& CPaxelReport::Expression(const std::u16string& text) const {
  auto& slot = m_expressions[text];
  if (!slot) slot = std::make_unique<common::CExprEvaluator>(text.c_str());
  return *slot;
}

std::optional<std::u16string> CPaxelReport::ItemValueText(const std::string& id, const PageCursor& cursor,
                                                          std::u16string_view mask, int decimals,
                                                          bool noMaster) const {
  IDataSet* detail = m_info.DetailDataSet();
  IDataSet* master = m_info.MasterDataSet();
  const UINT codePage = m_control.ReportCodePage();
  const std::u16string wide = core::ToWide(id, codePage);

  if (!id.empty() && id[0] == '{') {
    int row;
    if (cursor.InDataBand && detail)
      row = cursor.DetailRow - 1;
    else if (!cursor.InDataBand && (master || noMaster))
      row = -1;
    else
      return std::nullopt;
    core::Variant value;
    Expression(wide).Evaluate(detail, master, row, 0, 0, &value);
    if (value.vt == VT_R4 || value.vt == VT_R8) {
      int places = decimals;
      if (places < 0) {
        places = 0;
        LONG index = 0, columnDec = 0;
        const core::Bstr name(wide);
        if (detail && SUCCEEDED(detail->get_ColumnIndex(name.get(), &index)) && index >= 1 &&
            SUCCEEDED(detail->get_ColumnDec(index, &columnDec)))
          places = columnDec;
      }
      return NumberResultText(value, places);
    }
    if (auto number = NumberResultText(value, 0)) return number;
    std::u16string text = core::VariantToText(value);
    if (text.empty()) return std::nullopt;
    LONG level = 0;
    IDataSet* levelSet = cursor.InDataBand ? detail : master;
    const LONG levelRow = cursor.InDataBand ? cursor.DetailRow : 1;
    if (levelSet) levelSet->get_RowLevel(levelRow, &level);
    if (level != 0 || mask.empty()) return text;
    std::u16string masked = ApplyReportMask(text, mask);
    return masked.empty() ? text : masked;
  }

  // A column: the detail row in a data band, else the master's first row.
  const core::Bstr name(wide);
  auto has = [&](IDataSet* set, LONG& index) {
    index = 0;
    return set && SUCCEEDED(set->get_ColumnIndex(name.get(), &index)) && index >= 1;
  };
  IDataSet* source = nullptr;
  LONG column = 0, row = 0;
  LONG index = 0;
  if (cursor.InDataBand) {
    if (has(detail, index)) {
      source = detail, column = index, row = cursor.DetailRow;
    } else if (has(master, index)) {
      source = master, column = index, row = 1;
    } else {
      return u" ";
    }
  } else {
    if (has(master, index)) {
      source = master, column = index, row = 1;
    } else if (has(detail, index)) {
      source = detail, column = index, row = cursor.DetailRow;
    } else {
      if (detail) return std::nullopt;
      return u" ";
    }
  }

  LONG type = 0;
  if (FAILED(source->get_ColumnType(column, &type))) return std::nullopt;
  std::optional<std::u16string> text = CellText(source, row, column, type, decimals);
  if (text && (type == 1 || type == 4 || type == 8) && !mask.empty()) {
    std::u16string masked = ApplyReportMask(*text, mask);
    if (!masked.empty()) text = std::move(masked);
  }
  return text;
}

std::optional<std::u16string> NumberResultText(const VARIANT& value, int decimals) {
  switch (value.vt) {
    case VT_I2: return FormatReportNumber(value.iVal, 0);
    case VT_I4: return FormatReportNumber(value.lVal, 0);
    case VT_R4: return FormatReportNumber(value.fltVal, decimals);
    case VT_R8: return FormatReportNumber(value.dblVal, decimals);
    case VT_I8: return common::FormatInt64Text(value.llVal, 0);
    default: return std::nullopt;
  }
}

std::optional<std::u16string> CellText(IDataSet* source, LONG row, LONG column, LONG type, int decimals) {
  core::Variant value;
  switch (type) {
    case 2: {
      if (FAILED(source->get_ColumnValue(row, column, &value))) return std::nullopt;
      const auto number = AsDouble(value);
      return number ? FormatReportNumber(*number, 0) : u"";
    }
    case 9: {
      if (FAILED(source->get_ColumnValue(row, column, &value))) return std::nullopt;
      return value.vt == VT_I8 ? common::FormatInt64Text(value.llVal, 0) : u"";
    }
    case 3: {
      LONG columnDec = 0;
      if (FAILED(source->get_ColumnValue(row, column, &value)) || FAILED(source->get_ColumnDec(column, &columnDec)))
        return u"XXXX";
      const auto number = AsDouble(value);
      return number ? FormatReportNumber(*number, decimals >= 0 ? decimals : columnDec) : u"";
    }
    default: break;
  }
  BSTR text = nullptr;
  if (FAILED(source->get_ColumnString(row, column, &text))) return std::nullopt;
  std::u16string out(core::BstrView(text));
  SysFreeString(text);
  return out;
}

std::optional<std::u16string> CPaxelReport::AggregateText(const std::u16string& column, int function,
                                                          std::u16string_view mask, int decimals) const {
  IDataSet* detail = m_info.DetailDataSet();
  if (!detail) return std::nullopt;
  if (function == 0) {
    LONG count = 0;
    if (FAILED(detail->get_RealCount(0, 0, &count))) return std::nullopt;
    return FormatReportNumber(count, 0);
  }
  const core::Bstr name(column);
  LONG index = 0, type = 0;
  if (FAILED(detail->get_ColumnIndex(name.get(), &index)) || index < 1) return std::nullopt;
  if (FAILED(detail->get_ColumnType(index, &type))) return std::nullopt;
  core::Variant value;
  HRESULT hr = E_FAIL;
  switch (function) {
    case 1: hr = detail->get_Sum(index, 0, 0, &value); break;
    case 2: {
      double average = 0;
      hr = detail->get_Avg(index, 0, 0, &average);
      value = core::Variant(average);
      break;
    }
    case 3: hr = detail->get_Min(index, 0, 0, &value); break;
    case 4: hr = detail->get_Max(index, 0, 0, &value); break;
    default: return std::nullopt;
  }
  if (FAILED(hr)) return std::nullopt;
  switch (type) {
    case 1:
    case 4:
    case 5:
    case 8: {
      std::u16string masked = ApplyReportMask(core::VariantToText(value), mask);
      if (mask.empty() || masked.empty()) return std::nullopt;
      return masked;
    }
    case 2: {
      const auto number = AsDouble(value);
      return number ? std::optional(FormatReportNumber(*number, 0)) : std::nullopt;
    }
    case 3: {
      int places = decimals;
      if (places < 0) {
        LONG columnDec = -1;
        places = SUCCEEDED(detail->get_ColumnDec(index, &columnDec)) ? columnDec : -1;
      }
      const auto number = AsDouble(value);
      return number ? std::optional(FormatReportNumber(*number, places)) : std::nullopt;
    }
    case 9: {
      long long whole = 0;
      if (value.vt == VT_I8) {
        whole = value.llVal;
      } else if (const auto number = AsDouble(value)) {
        whole = static_cast<long long>(*number);
      } else {
        return std::nullopt;
      }
      return common::FormatInt64Text(whole, 0);
    }
    default: return core::VariantToText(value);
  }
}

bool CPaxelReport::DrawColumnItem(HDC dc, const std::string& id, const RECT& box, const CPInfoElm& item,
                                  const PageCursor& cursor, bool noMaster) const {
  const std::optional<std::u16string> text = ItemValueText(id, cursor, item.mask, item.decimals, noMaster);
  if (!text) return true;
  if (item.vertical)
    DrawVerticalText(dc, box, *text, item.align, item.valign);
  else
    DrawTextBox(dc, box, *text, item.align, item.valign, item.multiLine != 0, item.lineBreak != 0);
  return true;
}

namespace {

}  // namespace

bool CPaxelReport::DrawSummaryItem(HDC dc, const std::string& spec, const RECT& box, const CPInfoElm& item) const {
  std::optional<std::u16string> text;
  if (spec.size() >= 5 && core::StrIEqualAscii(spec.substr(0, 5), "count")) {
    text = AggregateText(u"", 0, item.mask, item.decimals);
  } else {
    const std::u16string trimmed(core::Trim(core::ToWide(spec, m_control.ReportCodePage())));
    common::CTextArray parts;
    std::u16string function, column;
    int decimals = -1;
    if (!trimmed.empty() && trimmed[0] == u'{') {
      common::TxtSplitW(trimmed.c_str(), parts, u"{()}", 0, false, true, false, false);
      if (parts.GetCount() != 4) return false;
      function = parts.GetAt(1) ? parts.GetAt(1) : u"";
      column = parts.GetAt(2) ? parts.GetAt(2) : u"";
      decimals = item.decimals;
    } else {
      common::TxtSplitW(trimmed.c_str(), parts, u"()", 0, false, true, false, false);
      if (parts.GetCount() != 2) return false;
      function = parts.GetAt(0) ? parts.GetAt(0) : u"";
      column = parts.GetAt(1) ? parts.GetAt(1) : u"";
    }
    const std::u16string_view name = std::u16string_view(function).substr(0, 3);
    int code = 0;
    if (core::WcsIEqualAscii(name, u"sum"))
      code = 1;
    else if (core::WcsIEqualAscii(name, u"avg"))
      code = 2;
    else if (core::WcsIEqualAscii(name, u"min"))
      code = 3;
    else if (core::WcsIEqualAscii(name, u"max"))
      code = 4;
    else
      return false;
    text = AggregateText(column, code, item.mask, decimals);
  }
  if (!text) return true;
  if (item.vertical)
    DrawVerticalText(dc, box, *text, item.align, item.valign);
  else
    DrawTextBox(dc, box, *text, item.align, item.valign, item.multiLine != 0, false);
  return true;
}

std::string ExpandRepeatName(const std::string& text, int n) {
  const std::string number = "_" + std::to_string(n);
  if (!text.empty() && text[0] == '{') {
    std::string out;
    for (size_t i = 0; i < text.size();) {
      if (text.compare(i, 3, "_$$") == 0) {
        out += number;
        i += 3;
      } else {
        out += text[i++];
      }
    }
    return out;
  }
  if (text.size() >= 3 && text.compare(text.size() - 3, 3, "_$$") == 0) return text.substr(0, text.size() - 3) + number;
  return text;
}

}  // namespace folio::report
