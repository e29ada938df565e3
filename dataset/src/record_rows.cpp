// Row life: creation, original copies, deletion, filter moves, undo and
// commit.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "common/tokenizers.h"
#include "core/codepage.h"
#include "dataset/record_store.h"

namespace folio::dataset {
namespace {

// The bytes the cutter of a row line must look at outside quotes: the
// separator, the escape and both quotes, and (`high`) bytes from 0x80 on,
// which may lead a double-byte character.
struct OutsideStops {
  bool plain[256] = {};
  bool high[256] = {};
  constexpr OutsideStops() {
    for (int b = 0; b < 256; ++b) {
      const bool stop = b == ',' || b == '\\' || b == '"' || b == '\'';
      plain[b] = stop;
      high[b] = stop || b >= 0x80;
    }
  }
};
constexpr OutsideStops kOutsideStops;

// Cuts a row line into its values as TxtSplitA cuts it with "," and the
// backslash, quotes stripped: a double quote or an apostrophe opens a
// quoted run, in which separators do not cut and the backslash takes the
// next character with it (the backslash dropped), until the same quote
// closes it (both quotes dropped); outside quotes the backslash is dropped
// alone. A double-byte character of the code page (a lead byte followed by
// one of its trail bytes) is never taken apart: a trail byte that reads as
// a backslash is no escape. take(value) gets each value as it ends, the
// last one only when it is not empty: a view of the line while the value's
// bytes lie there one after the other, else of `scratch`, which holds them.
template <class Take>
void CutRowValues(std::string_view line, UINT codePage, std::string& scratch, Take&& take) {
  // UTF-8 has no byte of a sequence that is a separator, quote or escape.
  const bool pairs = codePage != CP_UTF8;
  const bool* const outside = pairs ? kOutsideStops.high : kOutsideStops.plain;
  const char* const p = line.data();
  const std::size_t n = line.size();
  std::size_t from = 0, to = 0;  // the value's bytes in the line, while not copied
  bool copied = false;
  auto keep = [&](std::size_t at, std::size_t count) {
    if (copied) {
      scratch.append(p + at, count);
    } else if (from == to) {
      from = at, to = at + count;
    } else if (at == to) {
      to += count;
    } else {
      scratch.assign(p + from, to - from);
      scratch.append(p + at, count);
      copied = true;
    }
  };
  auto end = [&] {
    take(copied ? std::string_view(scratch) : std::string_view(p + from, to - from));
    from = to = 0;
    copied = false;
  };
  // The bytes of the character at `at`: two for a lead byte and its trail.
  auto width = [&](std::size_t at) -> std::size_t {
    const auto lead = static_cast<BYTE>(p[at]);
    if (lead < 0x80 || !pairs || at + 1 >= n || !IsDBCSLeadByteEx(codePage, lead)) return 1;
    return core::IsTrailByte(codePage, static_cast<BYTE>(p[at + 1])) ? 2 : 1;
  };
  char quote = 0;
  std::size_t i = 0;
  while (i < n) {
    // Runs of bytes that need no decision go in one piece.
    std::size_t run = i;
    if (quote) {
      while (run < n && p[run] != quote && p[run] != '\\' && !(pairs && static_cast<BYTE>(p[run]) >= 0x80)) ++run;
    } else {
      while (run < n && !outside[static_cast<BYTE>(p[run])]) ++run;
    }
    if (run > i) {
      keep(i, run - i);
      i = run;
      if (i == n) break;
    }
    const char c = p[i];
    if (static_cast<BYTE>(c) >= 0x80) {
      const std::size_t w = width(i);
      keep(i, w);
      i += w;
      continue;
    }
    ++i;
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else if (i < n) {  // the escape: the character after it is kept as it is
        const std::size_t w = width(i);
        keep(i, w);
        i += w;
      }
      continue;
    }
    if (c == ',') end();
    else if (c == '"' || c == '\'') quote = c;
    // else the escape, dropped
  }
  if (copied ? !scratch.empty() : to > from) end();
}

}  // namespace

// ---- Detached blocks --------------------------------------------------------

void CPaxelRecord::Detach(RowId row) {
  m_detachedAt[row] = m_detached.size();
  m_detached.push_back(row);
}

void CPaxelRecord::Undetach(RowId row) {
  auto it = m_detachedAt.find(row);
  if (it == m_detachedAt.end()) return;
  m_detached[it->second] = kNoRow;
  m_detachedAt.erase(it);
  // Close the holes once they outnumber the blocks.
  if (m_detached.size() > 64 && m_detachedAt.size() * 2 < m_detached.size()) {
    std::erase(m_detached, kNoRow);
    for (size_t i = 0; i < m_detached.size(); ++i) m_detachedAt[m_detached[i]] = i;
  }
}

// ---- Originals ---------------------------------------------------------------

// Texts of a row that it does not share with `sharer` become garbage.
void CPaxelRecord::ReleaseTexts(RowId row, RowId sharer) {
  for (const auto& c : m_columns) {
    if (c.property == kPropConst || c.offset < 0 || !IsTextType(c.type)) continue;
    TextHeap::Handle h = TextCell(row, c.offset);
    if (sharer == kNoRow || TextCell(sharer, c.offset) != h) m_texts.Release(h);
  }
}

void CPaxelRecord::FreeRow(RowId row) {
  RowId original = Status(row) == kRowUpdated ? OriginalOf(row) : kNoRow;
  ReleaseTexts(row, original);
  if (original != kNoRow) {
    Undetach(original);
    ReleaseTexts(original, kNoRow);
    m_pages.Free(original);
  }
  m_pages.Free(row);
}

void CPaxelRecord::MakeOriginal(RowId row) {
  RowId copy = m_pages.Allocate();
  m_pages.CopyRow(row, copy);  // texts are shared until one side changes
  SetOriginal(copy, row);      // in a copy: the row it belongs to
  SetOriginal(row, copy);
  Detach(copy);
  Status(row) = kRowUpdated;
}

void CPaxelRecord::DropOriginal(RowId row) {
  RowId copy = OriginalOf(row);
  if (copy == kNoRow) return;
  Undetach(copy);
  ReleaseTexts(copy, row);
  m_pages.Free(copy);
  SetOriginal(row, kNoRow);
  Status(row) = kRowNormal;
}

// Copies the original back over the whole row (values, mark and level as
// they were) and frees it.
void CPaxelRecord::RestoreOriginal(RowId row) {
  ForgetTotals();
  RowId copy = OriginalOf(row);
  Undetach(copy);
  ReleaseTexts(row, copy);
  m_pages.CopyRow(copy, row);
  m_pages.Free(copy);
  SetOriginal(row, kNoRow);
}

void CPaxelRecord::CommitOriginals() {
  for (RowId block : m_detached) {
    if (block == kNoRow) continue;
    RowId owner = OriginalOf(block);
    if (owner != kNoRow) {  // an original copy: its row loses it
      ReleaseTexts(block, owner);
      SetOriginal(owner, kNoRow);
    } else {  // a deleted row out of view
      ReleaseTexts(block, kNoRow);
    }
    m_pages.Free(block);
  }
  m_detached.clear();
  m_detachedAt.clear();
}

// ---- Accessors ----------------------------------------------------------------

RowId CPaxelRecord::GetRow(int row) { return At(m_live, row); }

int CPaxelRecord::FindRow(RowId record) {
  auto it = std::find(m_live.begin(), m_live.end(), record);
  return it == m_live.end() || record == kNoRow ? -1 : static_cast<int>(it - m_live.begin());
}

int CPaxelRecord::GetRowCount() { return static_cast<int>(m_live.size()); }
int CPaxelRecord::GetHiddenRowCount() { return static_cast<int>(m_filtered.size()); }

int CPaxelRecord::GetRowLevel(int row) {
  RowId r = At(m_live, row);
  return r == kNoRow ? 0 : Level(r);
}
int CPaxelRecord::GetSysStatus(int row) { return SysStatusOf(At(m_live, row)); }
int CPaxelRecord::GetHiddenSysStatus(int row) { return SysStatusOf(At(m_filtered, row)); }
int CPaxelRecord::GetUserStatus(int row) {
  RowId r = At(m_live, row);
  return r == kNoRow ? 0 : User(r);
}
int CPaxelRecord::GetHiddenUserStatus(int row) {
  RowId r = At(m_filtered, row);
  return r == kNoRow ? 0 : User(r);
}

int CPaxelRecord::StatusWithUser(RowId r, bool hidden) {
  return r == kNoRow ? 0 : CombinedStatus(Status(r), User(r), hidden);
}
int CPaxelRecord::GetRowStatus(int row) { return StatusWithUser(At(m_live, row), false); }
int CPaxelRecord::GetHiddenRowStatus(int row) { return StatusWithUser(At(m_filtered, row), true); }

int CPaxelRecord::SetUserStatus(int row, int status) {
  RowId r = At(m_live, row);
  if (r == kNoRow) return 0;
  User(r) = static_cast<std::uint16_t>(status);
  return 1;
}
int CPaxelRecord::SetHiddenUserStatus(int row, int status) {
  RowId r = At(m_filtered, row);
  if (r == kNoRow) return 0;
  User(r) = static_cast<std::uint16_t>(status);
  return 1;
}

int CPaxelRecord::GetRowMark(int row) {
  RowId r = At(m_live, row);
  return r == kNoRow ? 0 : Mark(r);
}
int CPaxelRecord::SetRowMark(int row, int mark) {
  RowId r = At(m_live, row);
  if (r == kNoRow || Mark(r) == static_cast<std::uint8_t>(mark ? 1 : 0)) return 0;
  Mark(r) = mark ? 1 : 0;
  return 1;
}

int CPaxelRecord::CellRW(RowId r, int column) {
  const ColumnRecord* c = Column(column);
  if (r == kNoRow || !c || c->property == kPropConst || Status(r) == kRowSubtotal) return 0;
  if (c->property == kPropKeyValue || c->property == kPropSequence) return Status(r) == kRowInserted ? 1 : 0;
  return Status(r) != kRowDeleted ? 1 : 0;
}
int CPaxelRecord::GetCellRWStatus(int row, int column) { return CellRW(At(m_live, row), column); }
int CPaxelRecord::GetHiddenCellRWStatus(int row, int column) { return CellRW(At(m_filtered, row), column); }

// ---- Creation ------------------------------------------------------------------

RowId CPaxelRecord::PlaceBlankRow(int& position) {
  RowId r;
  try {
    r = m_pages.Allocate();
    if (position >= static_cast<int>(m_live.size())) {
      position = static_cast<int>(m_live.size());
      m_live.push_back(r);  // loads add every row at the end
    } else {
      m_live.insert(m_live.begin() + position, r);
    }
  } catch (const std::bad_alloc&) {
    return kNoRow;
  }
  return r;
}

int CPaxelRecord::InsertBlankRow(int position, int status, int level) {
  if (m_recordSize <= 0 || position < 0) return -1;
  ForgetTotals();
  const RowId r = PlaceBlankRow(position);
  if (r == kNoRow) return -1;
  Status(r) = static_cast<std::uint8_t>(status);
  Level(r) = static_cast<std::uint16_t>(status == kRowSubtotal ? level : 0);
  return position;
}

int CPaxelRecord::InsertRowTextW(int position, LPCWSTR line, int status, int level) {
  int at = InsertBlankRow(position, status, level);
  if (at < 0 || !line) return at;
  common::CTextArray tokens;
  common::TxtSplitW(line, tokens, u",", u'\\', true, true, true, true);
  RowId r = m_live[at];
  int token = 0;
  for (int c = 0; c < static_cast<int>(m_columns.size()) && token < tokens.GetCount(); ++c) {
    if (m_columns[c].property == kPropConst) continue;
    SetFromText(r, c, tokens.GetAt(token++));
  }
  return at;
}

int CPaxelRecord::InsertRowTextA(int position, UINT codePage, LPCSTR line, int status, int level) {
  int at = InsertBlankRow(position, status, level);
  if (at < 0 || !line) return at;
  StoreLineA(m_live[at], codePage, line);
  return at;
}

// A row line's values into the non-const columns in order, each stored as
// the line is cut (CutRowValues), with no copy of the line and no
// allocation per value. A value of plain ASCII in a code page that reads
// ASCII as itself is not converted at all: a text is kept as its bytes (as
// SetFromNarrow keeps a fresh cell's), a number read from the bytes. Any
// other value is converted to wide text first. An empty value is stored as
// no text, as a null token would be.
void CPaxelRecord::StoreLineA(RowId row, UINT codePage, std::string_view line) {
  // The row was just made: its cells are filled without being compared.
  const bool asciiAsItself = core::ReadsAsciiAsItself(codePage);
  // Most lines are plain ASCII through and through: their values need no look.
  const bool lineAscii = asciiAsItself && IsPlainAscii(line);
  const int columns = static_cast<int>(m_columns.size());
  int c = 0;
  CutRowValues(line, codePage == 0 ? GetACP() : codePage, m_lineBytes, [&](std::string_view value) {
    while (c < columns && m_columns[c].property == kPropConst) ++c;
    if (c >= columns) return;
    const int column = c++;
    const ColumnRecord& record = m_columns[column];
    Given given;
    if (value.empty()) {
      StoreGiven(row, column, given, true);
      return;
    }
    if (lineAscii || (asciiAsItself && IsPlainAscii(value))) {
      if (record.offset >= 0 && IsTextType(record.type)) {
        PutAsciiText(TextCell(row, record.offset), record.offset, record.size, value);
        MaybeCompactTexts();
        return;
      }
      given.kind = Given::kAscii;
      given.ascii = value;
      StoreGiven(row, column, given, true);
      return;
    }
    const int bytes = static_cast<int>(value.size());
    m_lineWide.resize(value.size() + 1);
    const int units = MultiByteToWideChar(codePage, 0, value.data(), bytes, m_lineWide.data(), bytes);
    // A code page that converts nothing leaves the value empty.
    if (units == 0) return;
    m_lineWide[units] = u'\0';
    given.text = m_lineWide.data();
    StoreGiven(row, column, given, true);
  });
}

int CPaxelRecord::AppendRowTextA(UINT codePage, LPCSTR line, int status, int level) {
  return InsertRowTextA(GetRowCount(), codePage, line, status, level);
}
int CPaxelRecord::AppendRowTextW(LPCWSTR line, int status, int level) {
  return InsertRowTextW(GetRowCount(), line, status, level);
}

// ---- Deletion ------------------------------------------------------------------

int CPaxelRecord::DeleteIn(bool hidden, int row, bool hide) {
  ForgetTotals();
  List& list = ListOf(hidden);
  RowId r = At(list, row);
  if (r == kNoRow) return 0;
  auto leave = [&] { list.erase(list.begin() + row); };
  switch (Status(r)) {
    case kRowNormal:
      Status(r) = kRowDeleted;
      if (hide) leave(), Detach(r);
      return 1;
    case kRowInserted:
      leave();
      FreeRow(r);
      return 1;
    case kRowDeleted: return 0;
    case kRowUpdated: {
      RowId copy = OriginalOf(r);
      if (copy == kNoRow) {
        Status(r) = kRowDeleted;
        if (hide) leave(), Detach(r);
      } else if (!hide) {
        // A deleted row carries the values it had before its first change.
        RestoreOriginal(r);
        Status(r) = kRowDeleted;
      } else {
        // The copy, already among the detached blocks, becomes the deleted row.
        leave();
        ReleaseTexts(r, copy);
        m_pages.Free(r);
        SetOriginal(copy, kNoRow);
        Status(copy) = kRowDeleted;
      }
      return 1;
    }
    case kRowSubtotal:
      if (hidden) return 1;
      leave();
      FreeRow(r);
      return 1;
    default: return 1;
  }
}

int CPaxelRecord::DeleteRow(int row, bool hide) { return DeleteIn(false, row, hide); }
int CPaxelRecord::DeleteHiddenRow(int row, bool hide) { return DeleteIn(true, row, hide); }

int CPaxelRecord::DeleteAllRows(bool hide) {
  int count = 0;
  for (int row = GetRowCount() - 1; row >= 0; --row) count += DeleteIn(false, row, hide) ? 1 : 0;
  return count;
}

int CPaxelRecord::DeleteAllHiddenRows(bool hide) {
  int count = 0;
  for (int row = GetHiddenRowCount() - 1; row >= 0; --row) count += DeleteIn(true, row, hide) ? 1 : 0;
  return count;
}

int CPaxelRecord::DeleteAll(bool hide) {
  DeleteAllHiddenRows(hide);
  return DeleteAllRows(hide);
}

int CPaxelRecord::DeleteMarkedRows(bool hide) {
  int count = 0;
  for (int row = GetRowCount() - 1; row >= 0; --row)
    if (Mark(m_live[row])) count += DeleteIn(false, row, hide) ? 1 : 0;
  return count;
}

template <class Decide>
int CPaxelRecord::RemoveWhere(List& list, Decide decide) {
  // Last to first, as one pass that keeps the order of the rows that stay.
  std::vector<bool> gone(list.size());
  int count = 0;
  for (size_t i = list.size(); i-- > 0;)
    if (decide(list[i])) gone[i] = true, ++count;
  if (count) {
    size_t w = 0;
    for (size_t i = 0; i < list.size(); ++i)
      if (!gone[i]) list[w++] = list[i];
    list.resize(w);
  }
  return count;
}

int CPaxelRecord::HideDeletedRows() {
  ForgetTotals();
  auto move = [this](RowId r) {
    if (Status(r) != kRowDeleted) return false;
    Detach(r);
    return true;
  };
  int moved = RemoveWhere(m_live, move);
  RemoveWhere(m_filtered, move);
  return moved;
}

int CPaxelRecord::ShowDeletedRows() {
  ForgetTotals();
  int moved = 0;
  for (size_t i = m_detached.size(); i-- > 0;) {
    RowId block = m_detached[i];
    if (block == kNoRow || Status(block) != kRowDeleted || OriginalOf(block) != kNoRow) continue;
    Undetach(block);
    m_live.push_back(block);
    ++moved;
  }
  return moved;
}

// ---- Filter moves ---------------------------------------------------------------

int CPaxelRecord::HideRow(int row) {
  ForgetTotals();
  RowId r = At(m_live, row);
  if (m_recordSize <= 0 || r == kNoRow) return 0;
  m_live.erase(m_live.begin() + row);
  if (Status(r) == kRowSubtotal && Level(r) > 0) {
    FreeRow(r);
    return 0;
  }
  m_filtered.push_back(r);
  return static_cast<int>(m_filtered.size()) - 1;
}

int CPaxelRecord::ShowRow(int row) {
  ForgetTotals();
  RowId r = At(m_filtered, row);
  if (r == kNoRow) return -1;
  m_filtered.erase(m_filtered.begin() + row);
  m_live.push_back(r);
  return static_cast<int>(m_live.size()) - 1;
}

// ---- Undo and commit --------------------------------------------------------------

int CPaxelRecord::UndoIn(bool hidden, int row) {
  ForgetTotals();
  List& list = ListOf(hidden);
  RowId r = At(list, row);
  if (r == kNoRow) return 0;
  switch (Status(r)) {
    case kRowNormal: return 0;
    case kRowInserted:
      list.erase(list.begin() + row);
      FreeRow(r);
      return 1;
    case kRowDeleted:
    case kRowUpdated:
      if (OriginalOf(r) != kNoRow && Status(r) == kRowUpdated) RestoreOriginal(r);
      Status(r) = kRowNormal;
      return 1;
    default: return 1;
  }
}

int CPaxelRecord::UndoRow(int row) { return UndoIn(false, row); }
int CPaxelRecord::UndoHiddenRow(int row) { return UndoIn(true, row); }

int CPaxelRecord::UndoAllRows() {
  int count = 0;
  for (int row = GetRowCount() - 1; row >= 0; --row) count += UndoIn(false, row) ? 1 : 0;
  for (int row = GetHiddenRowCount() - 1; row >= 0; --row) count += UndoIn(true, row) ? 1 : 0;
  return count;
}

int CPaxelRecord::UndoMarkedRows() {
  int count = 0;
  for (int row = GetRowCount() - 1; row >= 0; --row)
    if (Mark(m_live[row])) count += UndoIn(false, row) ? 1 : 0;
  return count;
}

void CPaxelRecord::ResetList(List& list, int* changed) {
  int count = 0;
  RemoveWhere(list, [&](RowId r) {
    switch (Status(r)) {
      case kRowDeleted:
        FreeRow(r);
        ++count;
        return true;
      case kRowInserted:
      case kRowUpdated:
        Status(r) = kRowNormal;
        ++count;
        return false;
      default: return false;
    }
  });
  if (changed) *changed = count;
}

int CPaxelRecord::ResetStatus() {
  ForgetTotals();
  CommitOriginals();
  int changed = 0;
  ResetList(m_live, &changed);
  ResetList(m_filtered, nullptr);
  return changed;
}

int CPaxelRecord::ResetUserStatus() {
  for (RowId r : m_live) User(r) = 0;
  for (RowId r : m_filtered) User(r) = 0;
  return 0;
}

int CPaxelRecord::RemoveSubsumRows() {
  ForgetTotals();
  return RemoveWhere(m_live, [this](RowId r) {
    if (Status(r) != kRowSubtotal || Level(r) == 0) return false;
    FreeRow(r);
    return true;
  });
}

int CPaxelRecord::ClearRows() {
  ForgetTotals();
  int count = GetRowCount() + GetHiddenRowCount();
  m_live.clear();
  m_filtered.clear();
  m_detached.clear();
  m_detachedAt.clear();
  m_pages.ClearRows();
  m_compactPlan.reset();
  m_texts.Clear();
  m_live.shrink_to_fit();
  m_filtered.shrink_to_fit();
  return count;
}

// ---- Marks ---------------------------------------------------------------------------

int CPaxelRecord::MarkAll() {
  int count = 0;
  for (RowId r : m_live)
    if (Mark(r) != 1) Mark(r) = 1, ++count;
  return count;
}

int CPaxelRecord::MarkRows(int first, int last) {
  int count = 0;
  for (int row = std::max(first, 0); row <= last && row < GetRowCount(); ++row)
    if (Mark(m_live[row]) == 0) Mark(m_live[row]) = 1, ++count;
  return count;
}

int CPaxelRecord::ClearAllMarks() {
  int count = 0;
  // A row waiting to be decoded is unmarked: every load clears the marks,
  // and need not decode its rows for that. A load's rows are live in
  // order, so the rest of a page's waiting rows are passed over at once.
  RowId from = 0, end = 0;  // the waiting rows found last
  for (RowId r : m_live) {
    if (r - from < end - from || m_pages.Waits(r, from, end)) continue;
    if (Mark(r) == 1) Mark(r) = 0, ++count;
  }
  return count;
}

// ---- Text compaction --------------------------------------------------------------------

// Copies every own text still referenced into a fresh heap; the repeated
// texts a load shared between rows stay where they are. Apart from those,
// only a row and its original copy share texts, so each pair is moved
// together.
void CPaxelRecord::MaybeCompactTexts() {
  if (!m_texts.WantsCompaction() || m_decoding) return;
  TextHeap fresh;
  std::vector<int> fields;
  for (const auto& c : m_columns)
    if (c.property != kPropConst && c.offset >= 0 && IsTextType(c.type)) fields.push_back(c.offset);
  // Moves a row's texts, and those of its original copy, whose cells equal
  // to the row's keep sharing one text.
  auto move = [&](RowId r, RowId copy) {
    for (int f : fields) {
      TextHeap::Handle old = TextCell(r, f);
      TextHeap::Handle moved = fresh.Keep(m_texts, old);
      if (copy != kNoRow) {
        TextHeap::Handle own = TextCell(copy, f);
        TextCell(copy, f) = own == old ? moved : fresh.Keep(m_texts, own);
      }
      TextCell(r, f) = moved;
    }
  };
  // A row still waiting to be decoded holds no text yet.
  for (List* list : {&m_live, &m_filtered})
    for (RowId r : *list)
      if (!m_pages.Waits(r)) move(r, Status(r) == kRowUpdated ? OriginalOf(r) : kNoRow);
  for (RowId block : m_detached)
    if (block != kNoRow && OriginalOf(block) == kNoRow) move(block, kNoRow);
  fresh.TakeRepeated(m_texts);
  m_texts = std::move(fresh);
}

}  // namespace folio::dataset
