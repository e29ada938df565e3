#include "grid/export/text_file_export.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/export_file_dialogs.h"
#include "core/codepage.h"
#include "core/replacing_file.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "grid/cell_variants.h"
#include "grid/export/export_files.h"
#include "grid/export_text.h"
#include "grid/number_format.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "shell/script_files.h"
#include "win/commdlg.h"
#include "win/input.h"

namespace folio::grid {

namespace {

constexpr char16_t kDateMask[] = u"XXXX/XX/XX";

enum : LONG {
  kErrorFileNotWritten = 40015,
  kErrorTextNotWritable = 40016,
};

// The new file beside the target, which replaces it only once it is whole;
// an append starts from the old file's bytes.
std::unique_ptr<core::ReplacingFile> OpenExportFile(const std::u16string& path, bool append) {
  auto file = std::make_unique<core::ReplacingFile>(shell::LocalPath(path));
  if (append && !file->Failed()) file->CopyTarget();
  return file;
}

// The file's bytes in the system's code page, which is what readers of
// these files expect. A text with a character the code page has no form
// for is not written as question marks: the export stops and says which
// text it was.
class AnsiFields {
 public:
  std::string operator()(std::u16string_view text, const std::u16string& where) {
    if (core::CodePageWrites(text, CP_ACP)) return core::ToNarrow(text, CP_ACP);
    if (m_refused.empty()) m_refused = where + u": " + std::u16string(text);
    return {};
  }
  const std::u16string& Refused() const { return m_refused; }

 private:
  std::u16string m_refused;
};

// The save dialog of the file's type; 1 when the user chose a file.
int ShowExportSaveDialog(std::u16string& path, int type, bool append, bool overwriteQuestion) {
  const char16_t* filter = nullptr;
  const char16_t* extension = nullptr;
  switch (static_cast<TextFileType>(type)) {
    case TextFileType::kCsv:
    case TextFileType::kCsvUnquoted:
      filter = u"Excel Text File(*.csv)\0*.csv\0All Files(*.*)\0*.*\0";
      extension = u"csv";
      break;
    case TextFileType::kTab:
      filter = u"Tab Delimeter Text File(*.txt)\0*.txt\0All Files(*.*)\0*.*\0";
      extension = u"txt";
      break;
    case TextFileType::kFixed:
      filter = u"Fixed Length Format Text File(*.txt)\0*.txt\0All Files(*.*)\0*.*\0";
      extension = u"txt";
      break;
    case TextFileType::kOther:
      filter = u"All Files(*.*)\0*.*\0";
      extension = u"*";
      break;
    default: return 0;
  }
  std::vector<char16_t> buffer(path.begin(), path.end());
  buffer.resize(std::max<size_t>(buffer.size() + 1, 4096), u'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = GetActiveWindow();
  dialog.lpstrFilter = filter;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.lpstrInitialDir = path.c_str();
  dialog.Flags = OFN_HIDEREADONLY | OFN_CREATEPROMPT | (!append && !overwriteQuestion ? OFN_OVERWRITEPROMPT : 0);
  dialog.lpstrDefExt = extension;
  if (!GetSaveFileNameW(&dialog)) return 0;
  path = buffer.data();
  return 1;
}

}  // namespace

int ExportTextFile(ExportGridView& grid, std::u16string_view filename, std::u16string_view delimiterText, int options) {
  const std::string delimiter = core::ToNarrow(delimiterText, CP_ACP);
  const TextFileType type = TextFileTypeOf(delimiter, options);
  const bool append = (options & kExportAppend) != 0;
  const bool quote = (options & kExportNoQuotes) == 0;
  const bool pad = (options & kExportPadToSize) != 0;
  ExportSaveSwitches& switches = grid.ExportSwitches();
  if ((options & kExportNoDialog) && quote) switches.openSaveAsDlg = VARIANT_FALSE;
  if (options & kExportDialogAsks) switches.overwriteQuestion = false;
  const CGridModel& model = grid.ExportModel();
  if (model.columns.GetCount() == 0 || !grid.ExportHasData()) return 0;

  // The file: the user's choice when the dialog is on or the page may not
  // name files itself.
  std::u16string path(filename);
  const bool dialog = switches.openSaveAsDlg != VARIANT_FALSE || !shell::PageMayNameFiles(grid.ExportPageUrl());
  switches.openSaveAsDlg = VARIANT_TRUE;
  if (dialog && ShowExportSaveDialog(path, static_cast<int>(type), append, switches.overwriteQuestion) != 1) return 0;
  // A file is never replaced unasked: without a dialog the grid asks.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) && !dialog && !append) {
    if (!common::MayReplaceExportFile(grid.ExportOwner(), path)) return 0;
  }
  std::unique_ptr<core::ReplacingFile> file = OpenExportFile(path, append);
  if (file->Failed()) {
    const std::u16string folder = ExportFolderOf(path);
    if (!folder.empty()) CreateDirectoryW(folder.c_str(), nullptr);
    file = OpenExportFile(path, append);
  }
  if (file->Failed()) {
    WCHAR temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    path = std::u16string(temp) + ExportNameOf(path);
    if (ShowExportSaveDialog(path, static_cast<int>(type), false, switches.overwriteQuestion) != 1) return 0;
    file = OpenExportFile(path, false);
    if (file->Failed()) {
      grid.ExportErrorWithReason(kErrorFileNotWritten, path + u": " + core::Utf8ToUtf16(file->Error()));
      return 0;
    }
  }

  // The columns written, in grid order.
  std::vector<int> exported;
  for (int c = 0; c < model.columns.GetCount(); ++c)
    if (grid.ExportColumnShown(c, (options & kExportHidden) == 0)) exported.push_back(c);
  if (exported.empty()) return 0;
  const size_t last = exported.size() - 1;
  const std::u16string wideDelimiter = type == TextFileType::kFixed ? u"" : std::u16string(delimiterText);
  const std::string separator = type == TextFileType::kFixed ? "" : delimiter;
  // A column's data-set size, for padding.
  std::vector<LONG> sizes(exported.size(), 0);
  if (pad)
    for (size_t k = 0; k < exported.size(); ++k) {
      const CGridColumn* c = model.columns.GetAt(exported[k]);
      if (c->valuekind == 2 && c->valueindex > 0) sizes[k] = grid.ExportColumnSize(c->valueindex);
    }
  AnsiFields ansi;
  bool written = true;

  // Header lines A, B and C over the bands shown.
  if (grid.ExportViewHeader() && !(options & kExportNoHeader)) {
    const bool top = model.hasTopGroups != 0, lower = model.hasGroups != 0;
    const int bands = (top ? 1 : 0) + (lower ? 1 : 0);
    std::u16string lines[3];
    auto field = [&](int line, std::u16string text, size_t k) {
      if (pad) PadCharacters(text, sizes[k]);
      lines[line] += text;
      if (k != last) lines[line] += wideDelimiter;
    };
    const std::u16string fill = options & kExportEmptySpanFill ? u"" : u"*";
    // A group's title at column k, then the fill for the rest of its span.
    auto group = [&](int line, const std::u16string& title, const CGridHeaderGroup& g, size_t k) {
      field(line, title, k);
      for (size_t j = k + 1; j < exported.size() && exported[j] <= g.lastcolumn; ++j) field(line, fill, j);
    };
    auto title = [&](const std::u16string& text) { return ConvertTextField(text, type, quote); };
    int previousTop = -2, previousGroup = -2;
    for (size_t k = 0; k < exported.size(); ++k) {
      const CGridColumn* c = model.columns.GetAt(exported[k]);
      if (c->topgroupindex != previousTop) {
        if (const CGridHeaderGroup* g = model.topGroups.GetAt(c->topgroupindex); g && top)
          group(0, title(grid.ExportTitleText(g->titlekind, g->title, g->titleexpr, g->mask, c->topgroupindex)), *g, k);
      }
      if (c->groupindex != previousGroup) {
        if (const CGridHeaderGroup* g = model.groups.GetAt(c->groupindex); g && lower) {
          const std::u16string text = title(grid.ExportTitleText(g->titlekind, g->title, g->titleexpr, g->mask, -1));
          if (!top) {
            group(0, text, *g, k);
          } else {
            group(1, text, *g, k);
            if (g->parentindex < 0) group(0, u"", *g, k);
          }
        }
      }
      previousTop = c->topgroupindex;
      previousGroup = c->groupindex;
      int level = 0;
      if (top && lower) level = c->groupindex >= 0 ? 2 : c->topgroupindex >= 0 ? 1 : 0;
      else if (top) level = c->topgroupindex >= 0 ? 1 : 0;
      else if (lower) level = c->groupindex >= 0 ? 1 : 0;
      for (int line = level; line <= bands; ++line)
        field(line, line == bands ? title(grid.ExportTitleText(c->titlekind, c->title, c->titleexpr, c->namemask, 0)) : u"", k);
    }
    for (const std::u16string& line : lines)
      if (!line.empty()) written = written && file->Write(ansi(line, u"Header") + "\r\n");
  }

  // One line of bytes: each field followed by the delimiter, the last by
  // CR LF.
  auto add = [&](std::string& line, std::string bytes, size_t k) {
    if (pad) PadBytes(bytes, sizes[k]);
    line += bytes;
    line += k == last ? "\r\n" : separator;
  };
  auto summaryLine = [&]() {
    std::string line;
    for (size_t k = 0; k < exported.size(); ++k) {
      const int column = exported[k];
      const CGridColumn* c = model.columns.GetAt(column);
      const bool textual = c->datatype == 1 || c->datatype == 4;
      if (c->sumkind == 0 || c->sumtext.empty()) {
        add(line, textual && type == TextFileType::kCsv && quote ? "\"\"" : "", k);
        continue;
      }
      core::Variant value;
      grid.ExportSummaryValue(column, 1, false, &value);
      if (value.vt == VT_BSTR) {
        // Dates the data set gives (aggregates, data-set values) get the
        // date mask; other values the column's own fixed mask; a literal
        // summary is written as the page wrote it, as the grid shows it.
        const bool fromData = c->sumkind == 2 || (c->sumkind == 1 && c->sumtext[0] == u'@');
        const bool literal = c->sumkind == 1 && c->sumtext[0] != u'@' && c->sumtext[0] != u'$';
        const std::u16string text(TextOf(value));
        if (c->datatype == 4 && fromData) value = core::Variant(ApplyMask(text.c_str(), kDateMask, grid.ExportUsePartMask()));
        else if (c->maskkind != 4 && !c->mask.empty() && !literal)
          value = core::Variant(ApplyMask(text.c_str(), c->mask.c_str(), grid.ExportUsePartMask()));
      }
      std::u16string text = VariantToExportText(value, grid.ExportColumnDecimals(0, column), c->datadec).value_or(u"");
      // With the text the grid shows after the value ("8 products"): the
      // field is then a text, quoted as one.
      const bool appended = !text.empty() && !c->sumplustext.empty();
      if (appended) text += c->sumplustext;
      if (textual || appended) text = ConvertTextField(text, type, quote);
      add(line, ansi(text, u"Summary, " + c->id), k);
    }
    return line;
  };
  if (grid.ExportViewSummary() == 2) written = written && file->Write(summaryLine());

  const LONG rows = grid.ExportRowCount();
  for (LONG r = 0; r < rows && written; ++r) {
    std::string line;
    for (size_t k = 0; k < exported.size(); ++k) {
      const int column = exported[k];
      const CGridColumn* c = model.columns.GetAt(column);
      core::Variant value;
      grid.ExportValue(r, column, &value);
      if (value.vt == VT_BSTR) {
        const std::u16string text(TextOf(value));
        value = core::Variant(c->datatype == 4 ? ApplyMask(text.c_str(), kDateMask, grid.ExportUsePartMask())
                                               : grid.ExportMaskedText(text, column, r));
      }
      std::u16string text = VariantToExportText(value, grid.ExportColumnDecimals(r, column), c->datadec).value_or(u"");
      if (c->datatype == 1 || value.vt == VT_BSTR) text = ConvertTextField(text, type, quote);
      add(line, ansi(text, u"Row " + core::FormatInt(r + 1) + u", " + c->id), k);
    }
    written = ansi.Refused().empty() && file->Write(line);
  }
  if (grid.ExportViewSummary() == 1) written = written && file->Write(summaryLine());
  // A file that could not be written whole is no success, and the old file
  // stays as it was.
  if (!ansi.Refused().empty()) {
    grid.ExportErrorWithReason(kErrorTextNotWritable, ansi.Refused());
    return 0;
  }
  if (!written || !file->Commit()) {
    grid.ExportErrorWithReason(kErrorFileNotWritten, path + u": " + core::Utf8ToUtf16(file->Error()));
    return 0;
  }
  grid.ExportFileWritten(path);
  return 1;
}

int ExportTextFileOfType(ExportGridView& grid, std::u16string_view filename, LONG type, bool exportHidden,
                         bool appending) {
  int options = (exportHidden ? kExportHidden : 0) | (appending ? kExportAppend : 0);
  const char16_t* delimiter = u"";
  switch (type) {
    case 0: delimiter = u","; break;
    case 1: delimiter = u"\t"; break;
    case 2: break;
    case 3:
      delimiter = u",";
      options |= kExportAltType;
      break;
    default: options |= kExportAltType; break;  // nothing between the fields
  }
  return ExportTextFile(grid, filename, delimiter, options);
}

}  // namespace folio::grid
