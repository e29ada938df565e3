#include "dataset/csv_import.h"

#include <string>

#include "common/tokenizers.h"
#include "core/wtext.h"
#include "dataset/record_codes.h"
#include "dataset/row_store.h"

namespace folio::dataset {

bool ParseImportOptions(std::u16string_view name, int rowCount, ImportOptions& options) {
  const std::size_t open = name.find(u'(');
  if (open == std::u16string_view::npos) return false;
  const std::u16string inside(name.substr(open + 1));
  if (inside.empty() || inside.find(u')') == std::u16string::npos) return false;
  common::CTextArray numbers;
  common::TxtSplitW(inside.c_str(), numbers, u",", u' ', true, true, true, true);
  int values[3] = {0, 0, 0};
  const int count = numbers.GetCount() < 3 ? numbers.GetCount() : 3;
  if (count == 0) return false;
  for (int i = 0; i < count; ++i) values[i] = core::WToI(numbers.GetAt(i));
  if (values[0] <= 0 || (count > 1 && values[1] < 1) || (count > 2 && values[2] < 1)) return false;
  options.firstLine = values[0] - 1;
  options.lineCount = count > 1 ? values[1] : -1;
  options.insertAt = count > 2 && values[2] <= rowCount ? values[2] - 1 : -1;
  return true;
}

ImportStep ImportRows(RowStore& store, LPCWSTR data, ImportOptions& options, int& currentRow) {
  ImportStep step;
  step.rowBefore = currentRow;
  if (currentRow >= 0 && store.GetRowLevel(currentRow) != 0)
    currentRow = -1;  // a subtotal row goes with the view
  else
    step.remembered = store.GetRow(currentRow);

  common::CTextArray lines;
  common::TxtSplitW(data ? data : u"", lines, u"\n", u'\\', true, true, false, true);
  const int total = lines.GetCount();
  if (options.firstLine >= total) return step;
  const int first = options.firstLine < 0 ? 0 : options.firstLine;
  const int count = options.lineCount < 0 ? total : options.lineCount;
  int at = options.insertAt;
  for (long long i = first; i < static_cast<long long>(first) + count && i < total; ++i) {
    LPCWSTR line = lines.GetAt(static_cast<int>(i));
    if (!line || !*line) continue;
    if (at == -1) {
      store.AppendRowTextW(line, kRowInserted, 0);
    } else {
      store.InsertRowTextW(at, line, kRowInserted, 0);
      ++at;
    }
  }
  options = ImportOptions();
  step.hadLines = total > 0;
  return step;
}

LoadEvents FinishImport(RowStore& store, const ImportStep& step, int& currentRow) {
  LoadEvents events;
  if (!step.hadLines) return events;
  const int rows = store.GetRowCount();
  store.ClearAllMarks();
  currentRow = rows > 0 ? 0 : -1;
  if (currentRow >= 0) store.SetRowMark(currentRow, 1);
  if (step.remembered != kNoRow) {
    const int found = store.FindRow(step.remembered);
    if (found >= 0) currentRow = found;
  }
  const bool moved = currentRow >= 0 && currentRow != step.rowBefore;
  events.push_back({LoadEvent::kStatus, LoadNotice::kLoadStarted, 4, {}});
  for (LoadEvent::Kind target : {LoadEvent::kNotifySinks, LoadEvent::kFirePage}) {
    events.push_back({target, LoadNotice::kRowsetChanged, 0, {}});
    if (moved) events.push_back({target, LoadNotice::kRowPosChanged, currentRow + 1, {}});
  }
  return events;
}

}  // namespace folio::dataset
