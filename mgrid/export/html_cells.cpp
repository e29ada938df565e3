// The cells of the HTML file read from the grid on its own thread: texts by
// row model, spans with the tree's indent and merged runs, and the
// effective looks of header, summary, data and group cells.
#include "core/variant.h"
#include "mgrid/export/html_export.h"
#include "mgrid/view/cell_paint.h"

namespace folio::mgrid {

namespace {

std::u16string TextOf(const CCellStyle& style, const VARIANT& value) {
  return std::u16string(style.FormatValue(value).view());
}

// The group cell of a level, else the last one; null without group cells.
const CCellStyle* GroupStyle(const CMColumn& column, long level) {
  for (const CGroupCell& group : column.groups)
    if (group.level == level) return &group;
  return column.groups.empty() ? nullptr : &column.groups.back();
}

long RowLevel(IDataSet* dataSet, long row) {
  LONG level = 0;
  if (!dataSet || FAILED(dataSet->get_RowLevel(row, &level))) return 0;
  return level;
}

}  // namespace

CHtmlCellStyle HtmlStyleOf(const CCellStyle& style, UINT codePage, int fontSize) {
  CHtmlCellStyle look;
  look.align = style.align;
  look.bgcolor = style.GetEffectiveBgColor();
  look.color = style.GetEffectiveColor();
  look.borderstyle = style.borderstyle;
  look.bordercolor = style.GetEffectiveBorderColor();
  char face[LF_FACESIZE] = {};
  style.GetEffectiveFontName(face, codePage);
  look.face = face;
  look.fontSize = fontSize;
  look.fontStyle = style.GetEffectiveFontStyle();
  return look;
}

std::vector<CHtmlCell> ReadHtmlHeaderCells(const CHtmlExportGrid& grid, const CExportContext& context) {
  std::vector<CHtmlCell> cells;
  for (const EXPORT_CELL& at : context.headerCells) {
    const CMColumn& column = *at.column;
    CHtmlCell cell;
    cell.rowStart = at.rowStart != 0;
    cell.height = column.HeaderHeight();
    cell.rowSpan = at.rowSpan;
    cell.colSpan = at.colSpan + (column.tree ? context.treeDepth - 1 : 0);
    cell.style = HtmlStyleOf(column, grid.codePage, column.GetEffectiveFontSize());
    core::Variant value;
    column.GetEffectiveText(&value);
    cell.text = TextOf(column, value);
    cells.push_back(std::move(cell));
  }
  return cells;
}

std::vector<CHtmlCell> ReadHtmlSummaryCells(const CHtmlExportGrid& grid, const CExportContext& context) {
  std::vector<CHtmlCell> cells;
  for (const EXPORT_CELL& at : context.bodyCells) {
    const CMColumn& column = *at.column;
    CHtmlCell cell;
    cell.rowStart = at.rowStart != 0;
    cell.rowSpan = at.rowSpan;
    cell.colSpan = at.colSpan + (column.tree ? context.treeDepth - 1 : 0);
    cell.style = HtmlStyleOf(column.summary, grid.codePage, column.summary.GetEffectiveFontSize());
    core::Variant value;
    column.summary.GetEffectiveText(&value);
    cell.text = TextOf(column.summary, value);
    cells.push_back(std::move(cell));
  }
  return cells;
}

bool ReadHtmlRecord(const CHtmlExportGrid& grid, CExportContext& context, std::vector<CHtmlCell>* cells,
                    long mergeLimit) {
  cells->clear();
  RowNode* node = grid.tree->NextInTree(context.lastNode);
  if (!node) return false;
  const bool treeMode = grid.tree->Settings().type != CTreeSettings::kPlain;
  const long row = node->row;
  const long level = RowLevel(grid.dataSet, row);
  const bool subtotal = level > 0;
  for (EXPORT_CELL& at : context.bodyCells) {
    const CMColumn& column = *at.column;
    CHtmlCell cell;
    cell.rowStart = at.rowStart != 0;
    cell.rowSpan = at.rowSpan;
    cell.colSpan = at.colSpan;
    CMergedText merged;
    if (treeMode) {
      const long dataColumn = subtotal && column.tree ? node->subsumColumn : at.dataColumn;
      merged = column.GetSuppressedText(row, dataColumn, grid.rowHeight, 1, grid.dataSet, grid.window);
      if (column.tree) {
        // The tree's levels: an indent for the levels above the node, the
        // cell over the levels below it.
        const long depth = std::max(1L, node->depth);
        if (depth > 1) cell.indent = static_cast<int>(depth - 1);
        cell.colSpan = at.colSpan + static_cast<int>(context.treeDepth - depth);
      }
    } else {
      if (at.mergedUntil >= row) {
        cell.skipped = true;
        cells->push_back(std::move(cell));
        continue;
      }
      merged = column.GetSuppressedText(row, at.dataColumn, grid.rowHeight, mergeLimit, grid.dataSet, grid.window);
      at.mergedUntil = row + merged.rows - 1;
      cell.rowSpan = static_cast<int>(std::min<long>(static_cast<long>(at.rowSpan) * merged.rows, 0x7fffffff));
    }
    // The look: the data cell's, or for a subtotal row its level's group
    // cell for the row; the font size is always the data cell's.
    const CCellStyle* style = &column.view;
    if (subtotal) {
      SendEvaluationRow(grid.window, row);
      if (const CCellStyle* group = GroupStyle(column, level)) style = group;
    }
    cell.height = column.ViewHeight();
    cell.style = HtmlStyleOf(*style, grid.codePage, column.view.GetEffectiveFontSize());
    cell.text = std::u16string(merged.text.view());
    cells->push_back(std::move(cell));
  }
  context.lastNode = node;
  return true;
}

CHtmlDocument ReadHtmlDocument(const CHtmlExportGrid& grid, CExportContext& context) {
  context.Init(grid.tree->Root());
  PrepareExportLayout(context, *grid.columns, *grid.tree, grid.dataSet);
  CHtmlDocument document;
  document.codePage = grid.codePage;
  document.treeDepth = context.treeDepth;
  document.columnWidths = context.columnWidths;
  document.headerCells = ReadHtmlHeaderCells(grid, context);
  document.summaryCells = ReadHtmlSummaryCells(grid, context);
  return document;
}

}  // namespace folio::mgrid
