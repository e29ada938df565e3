// The exports' text of a cell value and the fields of the text file export.
#include "grid/export_text.h"

#include "core/wtext.h"
#include "grid/number_format.h"

namespace folio::grid {

std::optional<std::u16string> VariantToExportText(const VARIANT& value, int decimals, int scale,
                                                  bool formatNumbers) {
  switch (value.vt) {
    case VT_BSTR: return std::u16string(value.bstrVal ? value.bstrVal : u"", value.bstrVal ? SysStringLen(value.bstrVal) : 0);
    case VT_BOOL: return std::u16string(value.boolVal ? u"TRUE" : u"FALSE");
    case VT_I4:
      return formatNumbers ? FormatDecimalText(value.lVal, 0, 127) : core::FormatInt(value.lVal);
    case VT_I8:
      return formatNumbers ? FormatInt64Text(value.llVal, 0) : core::Utf8ToUtf16(std::to_string(value.llVal));
    case VT_R4:
    case VT_R8: {
      if (formatNumbers) {
        const double number = value.vt == VT_R8 ? value.dblVal : static_cast<double>(value.fltVal);
        return decimals >= 0 ? FormatDecimalText(number, decimals, 128 - scale) : FormatDecimalText(number, scale, 127);
      }
      core::Variant text;
      if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)) || !text.bstrVal) return std::u16string();
      return std::u16string(text.bstrVal, SysStringLen(text.bstrVal));
    }
    default: return std::nullopt;
  }
}

TextFileType TextFileTypeOf(std::string_view delimiter, int options) {
  const bool alt = (options & kExportAltType) != 0;
  if (delimiter == ",") return alt ? TextFileType::kCsvUnquoted : TextFileType::kCsv;
  if (!alt && delimiter == "\t") return TextFileType::kTab;
  if (!alt && delimiter.empty()) return TextFileType::kFixed;
  return TextFileType::kOther;
}

std::u16string ConvertTextField(std::u16string_view text, TextFileType type, bool quote) {
  if (type != TextFileType::kCsv && type != TextFileType::kCsvUnquoted) return std::u16string(text);
  const bool quoted = type == TextFileType::kCsv && quote;
  std::u16string field;
  field.reserve(text.size() + 2);
  if (quoted) field += u'"';
  for (char16_t c : text) {
    if (c == u'"' || c == u'\\') field += u'\\';
    field += c;
  }
  if (quoted) field += u'"';
  return field;
}

void PadBytes(std::string& field, long size) {
  if (size > 0 && field.size() < static_cast<unsigned long>(size)) field.append(static_cast<size_t>(size) - field.size(), ' ');
}

void PadCharacters(std::u16string& field, long size) {
  if (size > 0 && field.size() < static_cast<unsigned long>(size)) field.append(static_cast<size_t>(size) - field.size(), u' ');
}

}  // namespace folio::grid
