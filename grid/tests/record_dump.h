// Dumps of the grid's records for tests: every field that differs from a
// default record, one "name=value" a line.
#pragma once

#include <string>

#include "core/wtext.h"
#include "grid/grid_model.h"

namespace folio::grid::testing {

#define GRID_COLUMN_FIELDS(F) \
  F(Int, hidden) \
  F(Int, fixed) \
  F(Int, show) \
  F(Text, id) \
  F(Int, valuekind) \
  F(Text, value) \
  F(Int, valueindex) \
  F(Int, groupindex) \
  F(Int, topgroupindex) \
  F(Int, edit) \
  F(Int, editstyle) \
  F(Int, popupfix) \
  F(Int, datatype) \
  F(Int, datadec) \
  F(Int, dec) \
  F(Int, decao) \
  F(Int, deckind) \
  F(Text, dectext) \
  F(Int, round) \
  F(Int, suppress) \
  F(Int, titlekind) \
  F(Text, title) \
  F(Text, mask) \
  F(Text, namemask) \
  F(Int, titleexpr) \
  F(Int, subsumkind) \
  F(Text, subsumtext) \
  F(Int, subsumexpr) \
  F(Int, sumkind) \
  F(Text, sumtext) \
  F(Text, sumplustext) \
  F(Int, sumexpr) \
  F(Int, titlealign) \
  F(Int, titlevalign) \
  F(Int, align) \
  F(Int, width) \
  F(Int, cursor) \
  F(Int, cursorexpr) \
  F(Int, cursortypeexpr) \
  F(Int, headbgcolor) \
  F(Int, headcolor) \
  F(Int, sumbgcolor) \
  F(Int, sumcolor) \
  F(Int, backcolorkind) \
  F(Int, colorkind) \
  F(Int, backcolor) \
  F(Int, color) \
  F(Int, subbackcolorkind) \
  F(Int, subcolorkind) \
  F(Int, subbackcolor) \
  F(Int, subcolor) \
  F(Text, checkboxtext) \
  F(Int, bodyfontstyle) \
  F(Int, headfontstyle) \
  F(Int, sumfontstyle) \
  F(Int, fontexpr) \
  F(Int, fontstyleexpr) \
  F(Text, data) \
  F(Int, listcount) \
  F(Int, leftmargin) \
  F(Int, rightmargin) \
  F(Int, listwidth) \
  F(Int, listwheel) \
  F(Int, language) \
  F(Int, sort) \
  F(Int, editlimit) \
  F(Int, editlimitdec) \
  F(Int, editlimittext) \
  F(Int, password) \
  F(Int, passwordexpr) \
  F(Int, sumtextalign) \
  F(Int, maskkind) \
  F(Int, maskexpr) \
  F(Text, topid) \
  F(Text, detailid) \
  F(Text, vur_columntype) \
  F(Text, vur_summarytype) \
  F(Int, imgcol) \
  F(Int, imgfitstyle) \
  F(Int, imgvalign) \
  F(Int, imghalign) \
  F(Text, tooltiptext) \
  F(Int, tooltipshow) \
  F(Text, tooltipcolumn) \
  F(Int, headcheck) \
  F(Int, headcheckshow) \
  F(Int, headcheckenable) \
  F(Int, dragmode) \
  F(Int, dropmode) \
  F(Int, checkboxcolorkind) \
  F(Int, headcheckcolor) \
  F(Int, checkboxcolor) \
  F(Int, changedisabledcheckcolor) \
  F(Text, editexprtext) \
  F(Text, showexprtext) \
  F(Int, editexpr) \
  F(Int, showexpr) \
  F(Int, rightline) \
  F(Int, alignexpr) \
  F(Int, formatwidth) \
  F(Int, alwaysshoweditstyle) \
  F(Int, leftlinewidth) \
  F(Int, rightlinewidth) \
  F(Int, leftlinecolor) \
  F(Int, rightlinecolor) \
  F(Int, sortstate) \
  F(Int, headmove) \
  F(Text, lookupdisplay) \
  F(Int, sumleftlinewidth) \
  F(Int, sumrightlinewidth) \
  F(Int, sumleftlinecolor) \
  F(Int, sumrightlinecolor) \
  F(Text, lookupdefaultstring) \
  F(Int, searchlookup) \
  F(Int, textflags) \
  F(Int, multiline) \
  F(Text, displayformat) \
  F(Int, widthpercent) \
  F(Text, sumtext2) \
  F(Int, sumtext2kind) \
  F(Int, sumtext2expr) \
  F(Text, sumplustext2) \
  F(Int, sumbgcolor2) \
  F(Int, sumtextcolor2) \
  F(Int, sumtextalign2) \
  F(Int, comboCellClick) \
  F(Int, listalign) \
  F(Int, listline)
#define GRID_GROUP_FIELDS(F) \
  F(Int, fixed) \
  F(Int, show) \
  F(Text, id) \
  F(Int, titlekind) \
  F(Text, title) \
  F(Text, mask) \
  F(Int, parentindex) \
  F(Int, firstcolumn) \
  F(Int, lastcolumn) \
  F(Int, titleexpr) \
  F(Int, titlealign) \
  F(Int, titlevalign) \
  F(Int, fixalign) \
  F(Int, headbgcolor) \
  F(Int, headcolor) \
  F(Int, headfontstyle) \
  F(Text, topid) \
  F(Text, tooltiptext) \
  F(Int, headmove)

inline std::string DumpInt(int v) { return std::to_string(v); }
inline std::string DumpText(const std::u16string& v) { return "\"" + core::Utf16ToUtf8(v) + "\""; }

template <class Record>
std::string DumpDifferences(const Record& record, const Record& defaults, const std::string& indent) {
  std::string out;
#define FOLIO_DUMP_Int(field)                                                     \
  if (static_cast<int>(record.field) != static_cast<int>(defaults.field))         \
    out += indent + #field "=" + DumpInt(static_cast<int>(record.field)) + "\n";
#define FOLIO_DUMP_Text(field) \
  if (record.field != defaults.field) out += indent + #field "=" + DumpText(record.field) + "\n";
#define FOLIO_DUMP(kind, field) FOLIO_DUMP_##kind(field)
  if constexpr (std::is_same_v<Record, CGridColumn>) {
    GRID_COLUMN_FIELDS(FOLIO_DUMP)
  } else {
    GRID_GROUP_FIELDS(FOLIO_DUMP)
  }
#undef FOLIO_DUMP
#undef FOLIO_DUMP_Text
#undef FOLIO_DUMP_Int
  return out;
}

// The whole model: grid results, then each record against a default one
// (columns against a column made by a Format tag, 60 pixels wide).
inline std::string DumpModel(const CGridModel& m) {
  std::string out = "fixed=" + std::to_string(m.fixedColumnCount) + " top=" + std::to_string(m.hasTopGroups) +
                    " groups=" + std::to_string(m.hasGroups) + " repeat=" + std::to_string(m.hasRepeat) +
                    " fixedpart=" + std::to_string(m.hasFixedPart) + " editnone=" + std::to_string(m.editNoneCount) +
                    " rearrange=" + std::to_string(m.rearrangeAllowed) + "\n";
  CGridHeaderGroup group;
  for (int i = 0; i < m.topGroups.GetCount(); ++i)
    out += "X" + std::to_string(i) + "\n" + DumpDifferences(*m.topGroups.GetAt(i), group, "  ");
  for (int i = 0; i < m.groups.GetCount(); ++i)
    out += "G" + std::to_string(i) + "\n" + DumpDifferences(*m.groups.GetAt(i), group, "  ");
  CGridColumn column;
  column.width = column.formatwidth = 60;
  for (int i = 0; i < m.columns.GetCount(); ++i) {
    const CGridColumn* c = m.columns.GetAt(i);
    out += "C" + std::to_string(i) + "\n" + DumpDifferences(*c, column, "  ");
    for (int k = 0; k < c->comboitems.GetCount(); ++k)
      out += "  combo=" + DumpText(c->comboitems.GetAt(k) ? c->comboitems.GetAt(k) : u"") + "\n";
    if (!c->lookupdataid.empty())
      out += "  lookup=" + DumpText(c->lookupdataid) + "," + DumpText(c->lookupcodecolumn) + "," +
             DumpText(c->lookupvaluecolumn) + "\n";
    for (int k = 0; k < c->lookupcolumns.GetCount(); ++k)
      out += "  lookupcolumn=" + DumpText(c->lookupcolumns.GetAt(k) ? c->lookupcolumns.GetAt(k) : u"") + "\n";
  }
  for (int i = 0; i < m.colorKeys.GetCount(); ++i)
    out += "key" + std::to_string(i) + "=" + DumpText(m.colorKeys.GetAt(i) ? m.colorKeys.GetAt(i) : u"") + "\n";
  for (int i = 0; i < m.ExpressionCount(); ++i)
    out += "expr" + std::to_string(i) + "=" + DumpText(m.Expression(i)->GetText()) + "\n";
  return out;
}

}  // namespace folio::grid::testing
