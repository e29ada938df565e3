// Subtotals: the rows a data set places among its live rows, one per run of
// rows that share the values of the grouping columns, holding the group's
// key texts, a label in the lower-level text columns and the sums of the
// numeric columns, and optionally one grand-total row.
//
// A Subtotals object holds the definitions read from the subtotal
// expression, the placement (after or above the group) and the labels. It
// builds the rows into a record store and keeps them up to date while rows
// are edited, inserted and deleted. Rows are 0-based live positions of the
// store; a subtotal row has row status 4 and its level (9999 the grand
// total), a data row level 0.
//
// Expression: items separated by ","; blanks dropped. "total" (ASCII case
// ignored) asks for a grand total. Any other item is cut at ":": a first
// part beginning with a digit lowers the level (from 100 down, never up),
// every other part names a column at the current level; the level then
// goes down by one. A higher level is an outer grouping.
//   DEPT,UNIT          DEPT at 100, UNIT at 99
//   total,DEPT:SEC,UNIT the total, DEPT and SEC at 100, UNIT at 99
//   5:DEPT,3:UNIT      DEPT at 5, UNIT at 3
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dataset/record_codes.h"

namespace folio::dataset {

class CPaxelRecord;
class RowStore;

inline constexpr int kGrandTotalLevel = 9999;

struct SubtotalEntry {
  std::u16string id;
  int type = kTypeString;
  int property = kPropNormal;
  int offset = 0;   // position of the value in a row record
  int column = -1;  // -1: no such column (and the total entry)
  int level = 0;

  bool IsTotal() const { return level == kGrandTotalLevel && column < 0; }
  // Only group definitions make groups and subtotal rows.
  bool IsGroup() const { return level >= 1 && level < kGrandTotalLevel && column >= 0; }
};

class Subtotals {
 public:
  // ---- Definitions ----------------------------------------------------------
  // Reads the expression, resolving ids against the store's columns as
  // they are now; an empty text leaves no definitions.
  void Parse(std::u16string_view expression, RowStore& store);
  // "Subtotal definitions exist": anything to build or keep up.
  bool Exist() const { return !m_entries.empty(); }
  const std::vector<SubtotalEntry>& Entries() const { return m_entries; }
  bool HasGrandTotal() const { return !m_entries.empty() && m_entries.front().IsTotal(); }
  // Whether a group definition has exactly this level.
  bool HasLevel(int level) const;
  // Whether the column is the column of a group definition.
  bool IsGroupColumn(int column) const;

  // Placement: FALSE puts each subtotal row after its group and the grand
  // total last; TRUE puts each above its group and the grand total first.
  bool Above() const { return m_above; }
  void SetAbove(bool above) { m_above = above; }
  // The labels of the text columns below the group's level.
  void SetLabels(std::u16string subtotal, std::u16string grandTotal);

  // ---- Building -------------------------------------------------------------
  // Inserts the subtotal rows among the live rows, whose old subtotal rows
  // the caller has removed (RemoveSubsumRows); answers how many it made.
  // Rows of a record file get theirs from the file-backed frame.
  int Build(CPaxelRecord& store) const;

  // ---- Upkeep while rows are edited -------------------------------------------
  // After a value of `column` changed in live row `row`: the sums of that
  // column in the subtotal rows of the groups holding the row, innermost
  // first, then the grand total. Group columns and columns that are no
  // number columns are left alone.
  void UpdateSums(RowStore& store, int row, int column) const;
  // After the live row at `position` was deleted or moved out of view: the
  // subtotal rows of the groups that held it get the new sums of every
  // number column; a subtotal row left without rows goes as well. Answers
  // the subtotal rows removed and, through `removedBefore`, how many of
  // them stood before `position`.
  int AfterRowDeleted(RowStore& store, int position, int* removedBefore = nullptr) const;
  // Where a row inserted before live row `position` goes: past subtotal
  // rows standing there (above placement), or back before the subtotal
  // rows that end the group in front (after placement).
  int InsertPosition(RowStore& store, int position) const;
  // A new live row at `row` takes the group column texts of its group's
  // subtotal row: the nearest one above it (above placement) or below it.
  void FillNewRow(RowStore& store, int row) const;
  // With EditableSubSumColumn off: whether the grouping keeps a cell of a
  // live row that the store found writable from being written.
  bool LocksCell(RowStore& store, int row, int column) const;

 private:
  int BuildAfter(CPaxelRecord& store) const;
  int BuildAbove(CPaxelRecord& store) const;
  void AddGrandTotal(CPaxelRecord& store, int at) const;
  // Writes the sums over live rows [first, end) of every number column
  // that is no entry's column into subtotal row `row`.
  void WriteSums(RowStore& store, int row, int first, int end) const;
  // The label into the text columns of entries [from, end).
  void WriteLabel(RowStore& store, int row, std::size_t from, const std::u16string& label) const;
  // The levels the upkeep walks: the group levels innermost first, then
  // the grand total's.
  std::vector<int> UpkeepLevels() const;
  bool IsEntryColumn(int column) const;

  std::vector<SubtotalEntry> m_entries;
  bool m_above = false;
  std::u16string m_subtotalLabel = u"Total";
  std::u16string m_grandTotalLabel = u"Grand Total";
};

}  // namespace folio::dataset
