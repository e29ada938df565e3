// The Format language: tags make columns and header groups, attributes set
// their fields, repeat blocks are processed once per cross-tab key column,
// closing tags lead back out of groups.
#include <algorithm>
#include <initializer_list>
#include <limits>

#include "common/colors.h"
#include "common/tag_parse.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "grid/grid_model.h"

namespace folio::grid {

using common::PARSE_ELEMENT;

namespace {

bool Is(std::u16string_view name, std::initializer_list<const char16_t*> names) {
  for (const char16_t* n : names)
    if (core::WcsIEqualAscii(name, n)) return true;
  return false;
}
bool StartsWith(std::u16string_view text, char16_t c) { return !text.empty() && text[0] == c; }
int Number(std::u16string_view text) { return core::WToI(std::u16string(text).c_str()); }
bool IsTrue(std::u16string_view v) { return Is(v, {u"true"}); }
bool IsTrueOrOne(std::u16string_view v) { return Is(v, {u"true", u"1"}); }
bool IsFalseOrZero(std::u16string_view v) { return Is(v, {u"false", u"0"}); }

// left 1, center 2, right 3; other words leave the field.
void Align(std::u16string_view v, int* field) {
  if (Is(v, {u"left"})) *field = 1;
  if (Is(v, {u"center"})) *field = 2;
  if (Is(v, {u"right"})) *field = 3;
}
void VAlign(std::u16string_view v, int* field) {
  if (Is(v, {u"top"})) *field = 1;
  if (Is(v, {u"center"})) *field = 2;
  if (Is(v, {u"bottom"})) *field = 3;
}
COLORREF Color(std::u16string_view v) { return common::ParseColor(std::u16string(v).c_str(), 1); }
COLORREF StrictColor(std::u16string_view v) { return common::ParseColorStrict(std::u16string(v).c_str(), 0); }

}  // namespace

bool SubstituteRepeatMarker(std::u16string_view text, int number, std::u16string* out) {
  if (text.size() <= 3) return false;
  std::u16string result;
  const std::u16string digits = u"_" + core::FormatInt(number);
  bool replaced = false;
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, 3) == u"_$$") {
      result += digits;
      i += 3;
      replaced = true;
    } else {
      result.push_back(text[i++]);
    }
  }
  if (replaced) *out = std::move(result);
  return replaced;
}

void ParseDigitLimit(std::string_view text, int* first, int* second) {
  *first = *second = -1;
  if (text.empty()) return;
  long long parts[2] = {0, 0};
  int side = 0;
  for (char c : text) {
    if (c == '.') {
      if (side++) return;
    } else if (c >= '0' && c <= '9') {
      if (parts[side] < 1000000000) parts[side] = parts[side] * 10 + (c - '0');
    } else {
      return;
    }
  }
  *first = static_cast<int>(parts[0]);
  *second = side ? static_cast<int>(parts[1]) : 0;
}

int ParseFontStyle(std::u16string_view text, int* code) {
  struct Word {
    const char16_t* word;
    int code;
  } words[] = {{u"default", 0},   {u"bold", 1},         {u"italic", 2},          {u"under", 3},
               {u"underline", 3}, {u"bolditalic", 4},   {u"underitalic", 5},     {u"underbold", 6},
               {u"boldunder", 6}, {u"underbolditalic", 7}, {u"boldunderitalic", 7}};
  for (const Word& w : words)
    if (core::WcsIEqualAscii(text, w.word)) *code = w.code;
  return 1;
}

struct CGridModel::ParseState {
  enum State { kIdle, kColumn, kGroup, kGroupColumn, kTop, kTopColumn, kTopGroup, kTopGroupColumn, kIgnore };
  enum TopKind { kNoTop, kTopLevel1, kTopLevel2, kTopColumnRecord };

  State state = kIdle;
  bool stillFixed = true;
  TopKind topKind = kNoTop;
  int topIndex = -1;
  std::u16string topTag;
  std::vector<std::u16string> topIds;
  int repetition = 0;
  int repetitionCount = 0;
  int blockStart = -1;
  int blockEnd = -1;

  bool InTop() const { return state == kTop || state == kTopColumn || state == kTopGroup || state == kTopGroupColumn; }
  bool InGroupOnly() const { return state == kGroup || state == kGroupColumn; }
  // A value after the repeat-marker substitution of the running repetition.
  std::u16string Subst(std::u16string_view value) const {
    std::u16string out;
    return SubstituteRepeatMarker(value, repetition, &out) ? out : std::u16string(value);
  }
  std::u16string SubstAfter(std::u16string_view value) const { return Subst(value).substr(1); }
};

int CGridModel::FindOrAddExpression(std::u16string_view text) {
  if (text.empty()) return -1;
  for (size_t i = 0; i < m_expressions.size(); ++i)
    if (core::WcsIEqualAscii(m_expressions[i]->GetText(), text)) return static_cast<int>(i);
  m_expressions.push_back(std::make_unique<common::CExprEvaluator>(std::u16string(text).c_str()));
  return static_cast<int>(m_expressions.size() - 1);
}

const common::CExprEvaluator* CGridModel::Expression(int index) const {
  return index >= 0 && index < static_cast<int>(m_expressions.size()) ? m_expressions[index].get() : nullptr;
}

int CGridModel::FindColumnNoCase(std::u16string_view id) const {
  for (int i = 0; i < columns.GetCount(); ++i)
    if (core::WcsIEqualAscii(columns.GetAt(i)->id, id)) return i;
  return -1;
}

int CGridModel::FindColumn(std::u16string_view id) const {
  for (int i = 0; i < columns.GetCount(); ++i)
    if (columns.GetAt(i)->id == id) return i;
  return -1;
}

int CGridModel::RepeatCount() const {
  if (!m_dataSet) return 1;
  int n = 0;
  for (;; ++n) {
    std::u16string id = u"xkeyname_" + core::FormatInt(n + 1);
    BSTR name = SysAllocStringLen(id.data(), static_cast<UINT>(id.size()));
    LONG index = 0;
    if (FAILED(m_dataSet->get_ColumnIndex(name, &index))) index = 0;
    SysFreeString(name);
    if (index <= 0) break;
  }
  return n > 0 ? n : 1;
}

void CGridModel::ParseFormat(std::u16string_view format) {
  topGroups.RemoveAll();
  groups.RemoveAll();
  columns.RemoveAll();
  colorKeys.RemoveAll();
  fixedColumnCount = hasTopGroups = hasGroups = hasRepeat = 0;
  if (format.empty()) return;

  std::u16string text(format);
  common::CPaxelParse parse(text.c_str());
  ParseState s;
  const int count = parse.GetCount();
  auto columnCount = [this] { return columns.GetCount(); };
  auto becomeTop = [&s](ParseState::TopKind kind, int index, std::u16string_view tag) {
    if (s.topKind != ParseState::kNoTop) return;
    s.topKind = kind;
    s.topIndex = index;
    s.topTag = tag;
  };
  auto newGroup = [&](GroupArray& list, std::u16string_view tag, ParseState::TopKind kind) {
    CGridHeaderGroup g;
    g.fixed = s.stillFixed ? 1 : 0;
    g.firstcolumn = g.lastcolumn = columnCount();
    int index = list.Add(g);
    becomeTop(kind, index, tag);
    return index;
  };

  for (int i = 0; i < count;) {
    const PARSE_ELEMENT* e = parse.GetAt(i);
    std::u16string_view name = core::BstrView(e->name), value = core::BstrView(e->value);
    if (e->kind == PARSE_ELEMENT::kTag) {
      if (Is(name, {u"R"})) {
        if (s.repetition == 0) {
          if (s.stillFixed) fixedColumnCount = columnCount();
          hasRepeat = 1;
          s.repetition = 1;
          s.repetitionCount = RepeatCount();
          s.blockStart = i;
          s.blockEnd = count - 1;
          for (int j = i + 1; j < count; ++j) {
            const PARSE_ELEMENT* f = parse.GetAt(j);
            if (!Is(core::BstrView(f->name), {u"R"})) continue;
            if (f->kind == PARSE_ELEMENT::kClosingTag) {
              s.blockEnd = j;
              break;
            }
            if (f->kind == PARSE_ELEMENT::kTag) {
              s.blockEnd = j - 1;
              break;
            }
          }
        }
      } else if (Is(name, {u"X", u"FX"})) {
        bool fixedTag = Is(name, {u"FX"});
        if (s.stillFixed) {
          fixedColumnCount = columnCount();
          if (!fixedTag) s.stillFixed = false;
        }
        newGroup(topGroups, name, ParseState::kTopLevel1);
        s.state = ParseState::kTop;
        hasTopGroups = 1;
        if (fixedTag) hasFixedPart = 1;
      } else if (Is(name, {u"G", u"FG", u"T"})) {
        bool fixedTag = !Is(name, {u"G"});
        if (s.InTop()) {
          if (s.stillFixed) fixedColumnCount = columnCount();
          int index = newGroup(groups, name, ParseState::kTopLevel2);
          groups.GetAt(index)->parentindex = topGroups.GetCount() - 1;
          s.state = ParseState::kTopGroup;
        } else {
          if (s.stillFixed) {
            fixedColumnCount = columnCount();
            if (!fixedTag) s.stillFixed = false;
          }
          newGroup(groups, name, ParseState::kTopLevel2);
          s.state = ParseState::kGroup;
          if (fixedTag) hasFixedPart = 1;
        }
        hasGroups = 1;
      } else if (Is(name, {u"C", u"FC", u"F"})) {
        bool fixedTag = !Is(name, {u"C"});
        bool inTop = s.InTop(), inGroup = s.InGroupOnly();
        if (inTop || inGroup) {
          if (s.stillFixed) fixedColumnCount = columnCount();
        } else if (!fixedTag && s.stillFixed) {
          fixedColumnCount = columnCount();
          s.stillFixed = false;
        }
        CGridColumn c;
        c.width = c.formatwidth = 60;
        c.fixed = s.stillFixed ? 1 : 0;
        const int index = columnCount();
        if (inTop) {
          bool level2 = s.state == ParseState::kTopGroup || s.state == ParseState::kTopGroupColumn;
          c.topgroupindex = topGroups.GetCount() - 1;
          if (CGridHeaderGroup* top = topGroups.GetAt(c.topgroupindex)) top->lastcolumn = index;
          if (level2) {
            c.groupindex = groups.GetCount() - 1;
            if (CGridHeaderGroup* g = groups.GetAt(c.groupindex)) g->lastcolumn = index;
          }
          s.state = level2 ? ParseState::kTopGroupColumn : ParseState::kTopColumn;
        } else if (inGroup) {
          c.groupindex = groups.GetCount() - 1;
          if (CGridHeaderGroup* g = groups.GetAt(c.groupindex)) g->lastcolumn = index;
          s.state = ParseState::kGroupColumn;
        } else {
          s.state = ParseState::kColumn;
          if (fixedTag) hasFixedPart = 1;
        }
        columns.Add(c);
        becomeTop(ParseState::kTopColumnRecord, index, name);
      } else {
        s.state = ParseState::kIgnore;
      }
    } else if (e->kind == PARSE_ELEMENT::kAttribute) {
      switch (s.state) {
        case ParseState::kIgnore: break;
        case ParseState::kTop:
          if (CGridHeaderGroup* g = topGroups.GetAt(topGroups.GetCount() - 1)) ApplyGroupAttribute(s, *g, name, value);
          break;
        case ParseState::kGroup:
        case ParseState::kTopGroup:
          if (CGridHeaderGroup* g = groups.GetAt(groups.GetCount() - 1)) ApplyGroupAttribute(s, *g, name, value);
          break;
        default:
          // An attribute before any column has no record to go to: dropped.
          if (CGridColumn* c = columns.GetAt(columnCount() - 1)) ApplyColumnAttribute(s, *c, name, value);
          break;
      }
    } else if (e->kind == PARSE_ELEMENT::kClosingTag) {
      if (rearrangeAllowed && s.topKind != ParseState::kNoTop && core::WcsIEqualAscii(name, s.topTag)) {
        CGridHeaderGroup* group = s.topKind == ParseState::kTopLevel1   ? topGroups.GetAt(s.topIndex)
                                  : s.topKind == ParseState::kTopLevel2 ? groups.GetAt(s.topIndex)
                                                                        : nullptr;
        CGridColumn* column = s.topKind == ParseState::kTopColumnRecord ? columns.GetAt(s.topIndex) : nullptr;
        std::u16string topid = group ? group->topid : column ? column->topid : std::u16string();
        bool seen = false;
        for (const std::u16string& met : s.topIds) seen = seen || core::WcsIEqualAscii(met, topid);
        if (seen)
          rearrangeAllowed = 0;
        else
          s.topIds.push_back(topid);
        if (group)
          for (int c = group->firstcolumn; c <= group->lastcolumn; ++c)
            if (CGridColumn* col = columns.GetAt(c)) col->topid = group->topid;
        s.topKind = ParseState::kNoTop;
        s.topIndex = -1;
        s.topTag.clear();
      }
      using S = ParseState;
      if (Is(name, {u"R"})) {
      } else if (Is(name, {u"X", u"FX"})) {
        s.state = S::kIdle;
      } else if (Is(name, {u"G", u"FG", u"T"})) {
        if (s.InGroupOnly()) s.state = S::kIdle;
        else if (s.state == S::kTopGroup || s.state == S::kTopGroupColumn) s.state = S::kTop;
      } else if (s.state == S::kColumn || s.state == S::kIdle || s.state == S::kIgnore) {
        s.state = S::kIdle;
      } else if (s.state == S::kGroupColumn) {
        s.state = S::kGroup;
      } else if (s.state == S::kTopColumn) {
        s.state = S::kTop;
      } else if (s.state == S::kTopGroupColumn) {
        s.state = S::kTopGroup;
      }
    }

    // A running repetition goes back to its R tag after the block's last
    // element until every key column had its turn.
    if (s.repetition > 0 && i == s.blockEnd) {
      if (s.repetition < s.repetitionCount) {
        ++s.repetition;
        i = s.blockStart;
        continue;
      }
      s.repetition = 0;
    }
    ++i;
  }

  // The end of a parse.
  if (m_host && m_host->HasWindow()) m_host->RelayoutAfterFormat();
  if (s.stillFixed) {
    fixedColumnCount = 0;
    for (int c = 0; c < columnCount(); ++c) columns.GetAt(c)->fixed = 0;
  }
  firstScrollColumn = fixedColumnCount;
  currentColumnMin = 0;
  scrollColumn = firstScrollColumn;
  currentColumn = currentColumnMin;
  if (m_host && m_host->IsSortViewOn()) ClearCrosstabSort();
  if (m_host) m_host->ReloadColumnPictures();
}

void CGridModel::ClearCrosstabSort() {
  for (int c = 0; c < columns.GetCount(); ++c) {
    CGridColumn* column = columns.GetAt(c);
    if (column->value.size() >= 9 && core::WcsIEqualAscii(std::u16string_view(column->value).substr(0, 9), u"{crosstab"))
      column->sort = 0;
  }
}

int CGridModel::BindColumnsToDataSet() {
  if (!m_dataSet) return 1;
  const int count = columns.GetCount();
  for (int i = 0; i < count; ++i) {
    CGridColumn* c = columns.GetAt(i);
    if (!c || c->valuekind != 2) continue;
    BSTR id = SysAllocStringLen(c->value.data(), static_cast<UINT>(c->value.size()));
    LONG index = 0;
    if (FAILED(m_dataSet->get_ColumnIndex(id, &index))) index = 0;
    SysFreeString(id);
    if (index > 0) {
      LONG type = 0, dec = 0;
      if (FAILED(m_dataSet->get_ColumnType(index, &type))) type = 0;
      if (type == 3 && FAILED(m_dataSet->get_ColumnDec(index, &dec))) dec = 0;
      c->valueindex = index;
      c->datatype = type;
      c->datadec = type == 3 ? dec : 0;
    } else {
      c->valueindex = -1;
      c->datatype = 1;
      c->datadec = 0;
    }
  }
  return 0;
}

// Text sources: an expression, a data-set column or a literal.
namespace {
template <class Model>
void TextSource(Model& model, const std::u16string& substituted, std::u16string_view v, int* kind,
                std::u16string* text, int* expr) {
  if (StartsWith(v, u'{')) {
    *kind = 4;
    *text = substituted;
    *expr = model.FindOrAddExpression(*text);
  } else if (StartsWith(v, u'$')) {
    *kind = 2;
    *text = substituted.substr(1);
  } else {
    *kind = 1;
    *text = v;
  }
}
}  // namespace

void CGridModel::ApplyGroupAttribute(ParseState& s, CGridHeaderGroup& g, std::u16string_view name,
                                     std::u16string_view v) {
  if (Is(name, {u"id", u"col", u"column"})) {
    g.id = s.Subst(v);
    if (g.title.empty()) g.title = g.id;
  } else if (Is(name, {u"name", u"title"})) {
    TextSource(*this, s.Subst(v), v, &g.titlekind, &g.title, &g.titleexpr);
    if (g.id.empty()) g.id = g.title;
  } else if (Is(name, {u"show"})) {
    g.show = IsFalseOrZero(v) ? 0 : 1;
  } else if (Is(name, {u"titlealign", u"headalign", u"align"})) {
    Align(v, &g.titlealign);
  } else if (Is(name, {u"titlevalign", u"headvalign"})) {
    VAlign(v, &g.titlevalign);
  } else if (Is(name, {u"headbgcolor", u"headbkcolor", u"headbackcolor", u"hdbgcolor", u"backcolor", u"bkcolor",
                       u"bgcolor"})) {
    g.headbgcolor = Color(v);
  } else if (Is(name, {u"headcolor", u"hdcolor", u"hdtextcolor", u"headtextcolor", u"color", u"textcolor"})) {
    g.headcolor = Color(v);
  } else if (Is(name, {u"mask", u"namemask", u"dispmask", u"editmask"})) {
    g.mask = v;
  } else if (Is(name, {u"fontstyle", u"headfontstyle"})) {
    if (!v.empty()) ParseFontStyle(v, &g.headfontstyle);
  } else if (Is(name, {u"fixalign"})) {
    if (IsTrue(v)) g.fixalign = 1;
  } else if (Is(name, {u"topid"})) {
    bool top = (s.topKind == ParseState::kTopLevel1 && topGroups.GetAt(s.topIndex) == &g) ||
               (s.topKind == ParseState::kTopLevel2 && groups.GetAt(s.topIndex) == &g);
    if (!v.empty() && top) g.topid = v;
  } else if (Is(name, {u"ttt", u"tooltiptext"})) {
    g.tooltiptext = v;
  } else if (Is(name, {u"headmove"})) {
    if (IsTrue(v)) g.headmove = 1;
    if (Is(v, {u"false"})) g.headmove = 0;
  }
}

void CGridModel::ApplyColumnAttribute(ParseState& s, CGridColumn& c, std::u16string_view name,
                                      std::u16string_view v) {
  if (ApplyContent(s, c, name, v)) return;
  if (ApplyAppearance(s, c, name, v)) return;
  if (ApplyEditing(s, c, name, v)) return;
  ApplyLists(s, c, name, v);
}


bool CGridModel::ApplyContent(ParseState& s, CGridColumn& c, std::u16string_view name, std::u16string_view v) {
  if (Is(name, {u"id", u"col", u"column"})) {
    c.id = s.Subst(v);
    if (c.value.empty()) {
      if (StartsWith(c.id, u'{')) {
        c.valuekind = 4;
        c.value = c.id;
        c.valueindex = FindOrAddExpression(c.id);
      } else {
        c.valuekind = 2;
        c.value = StartsWith(c.id, u'$') ? c.id.substr(1) : c.id;
      }
    }
  } else if (Is(name, {u"value"})) {
    std::u16string text = s.Subst(v);
    if (StartsWith(v, u'{')) {
      c.valuekind = 4;
      c.value = text;
      c.valueindex = FindOrAddExpression(text);
      if (c.datadec == -1) c.datadec = 0;
    } else {
      c.valuekind = 2;
      c.value = StartsWith(text, u'$') ? text.substr(1) : text;
    }
  } else if (Is(name, {u"name", u"title"})) {
    TextSource(*this, s.Subst(v), v, &c.titlekind, &c.title, &c.titleexpr);
  } else if (Is(name, {u"show"})) {
    if (IsFalseOrZero(v)) {
      c.show = 0;
      c.hidden = 1;
    } else {
      c.show = 1;
      c.hidden = 0;
      if (StartsWith(v, u'{')) {
        c.showexprtext = s.Subst(v);
        c.showexpr = FindOrAddExpression(c.showexprtext);
      }
    }
  } else if (Is(name, {u"size", u"width"})) {
    if (v.find(u'%') != std::u16string_view::npos)
      c.widthpercent = Number(v.substr(0, v.find(u'%')));
    else
      c.width = c.formatwidth = Number(v);
  } else if (Is(name, {u"suppress", u"level"})) {
    c.suppress = Number(v);
  } else if (Is(name, {u"dec", u"decimal", u"decao", u"round"})) {
    if (StartsWith(v, u'{')) {
      c.deckind = 4;
      c.dectext = s.Subst(v);
      c.dec = FindOrAddExpression(c.dectext);
    } else if (StartsWith(v, u'$')) {
      c.deckind = 2;
      c.dectext = s.SubstAfter(v);
      c.dec = 0;
    } else {
      c.deckind = 1;
      c.dec = Number(v);
    }
    c.round = 0;
    if (Is(name, {u"decao"})) {
      c.dec = static_cast<int>(static_cast<unsigned>(c.dec) | 0x7FFF0000u);
      c.decao = Number(v);
    } else if (Is(name, {u"round"})) {
      // Places and rounding in one number; places past what it holds are
      // held at its end, not wrapped round.
      const long long places = static_cast<long long>(Number(v)) * 100 + 100;
      c.dec = static_cast<int>(std::clamp<long long>(places, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
      c.round = 1;
    }
  } else if (Is(name, {u"sum", u"sumtext"})) {
    TextSource(*this, s.Subst(v), v, &c.sumkind, &c.sumtext, &c.sumexpr);
  } else if (Is(name, {u"sumtext2"})) {
    TextSource(*this, s.Subst(v), v, &c.sumtext2kind, &c.sumtext2, &c.sumtext2expr);
  } else if (Is(name, {u"sumplustext"})) {
    c.sumplustext = v;
  } else if (Is(name, {u"sumplustext2"})) {
    c.sumplustext2 = v;
  } else if (Is(name, {u"sumtextalign"})) {
    Align(v, &c.sumtextalign);
  } else if (Is(name, {u"sumtextalign2"})) {
    Align(v, &c.sumtextalign2);
  } else if (Is(name, {u"subsum", u"subtext", u"subsumtext"})) {
    TextSource(*this, s.Subst(v), v, &c.subsumkind, &c.subsumtext, &c.subsumexpr);
  } else if (Is(name, {u"titlealign", u"headalign"})) {
    Align(v, &c.titlealign);
  } else if (Is(name, {u"titlevalign", u"headvalign"})) {
    VAlign(v, &c.titlevalign);
  } else if (Is(name, {u"align"})) {
    if (StartsWith(v, u'{')) {
      c.alignexpr = FindOrAddExpression(v);
    } else {
      c.alignexpr = -1;
      Align(v, &c.align);
    }
  } else if (Is(name, {u"mask", u"dispmask", u"editmask"})) {
    c.mask = v;
    if (StartsWith(v, u'{')) {
      c.maskkind = 4;
      c.maskexpr = FindOrAddExpression(s.Subst(v));
    }
  } else if (Is(name, {u"namemask"})) {
    c.namemask = v;
  } else if (Is(name, {u"displayformat"})) {
    c.displayformat = v;
  } else if (Is(name, {u"language"})) {
    c.language = Number(v);
  } else if (Is(name, {u"vur_columntype"})) {
    c.vur_columntype = v;
  } else if (Is(name, {u"vur_summarytype"})) {
    c.vur_summarytype = v;
  } else if (Is(name, {u"detailid"})) {
    c.detailid = v;
  } else if (Is(name, {u"topid"})) {
    if (!v.empty() && s.topKind == ParseState::kTopColumnRecord && columns.GetAt(s.topIndex) == &c) c.topid = v;
  } else {
    return false;
  }
  return true;
}

bool CGridModel::ApplyAppearance(ParseState& s, CGridColumn& c, std::u16string_view name, std::u16string_view v) {
  // A cell colour source; "$$" keeps the colour, or for the text colour
  // shows negative values in red.
  auto source = [&](int* kind, int* value, bool negativeInRed) {
    if (StartsWith(v, u'{')) {
      *kind = 4;
      *value = FindOrAddExpression(s.Subst(v));
    } else if (StartsWith(v, u'@')) {
      *kind = 3;
      *value = colorKeys.FindOrAdd(s.SubstAfter(v).c_str());
    } else if (v.substr(0, 2) == u"$$") {
      if (negativeInRed) {
        *kind = 1;
        *value = -1;
      }
    } else if (StartsWith(v, u'$')) {
      *kind = 2;
      *value = colorKeys.FindOrAdd(s.SubstAfter(v).c_str());
    } else {
      *kind = 0;
      *value = static_cast<int>(Color(v));
    }
  };
  auto width = [&](int* field) {
    int n = Number(v);
    *field = n >= 1 && n <= 3 ? n : 1;
  };
  if (Is(name, {u"headbgcolor", u"headbkcolor", u"headbackcolor", u"hdbgcolor"})) {
    c.headbgcolor = Color(v);
  } else if (Is(name, {u"headcolor", u"hdcolor", u"hdtextcolor", u"headtextcolor"})) {
    c.headcolor = Color(v);
  } else if (Is(name, {u"sumbgcolor", u"sumbkcolor", u"sumbackcolor"})) {
    c.sumbgcolor = Color(v);
  } else if (Is(name, {u"sumcolor", u"sumtextcolor"})) {
    c.sumcolor = Color(v);
  } else if (Is(name, {u"sumbgcolor2"})) {
    c.sumbgcolor2 = Color(v);
  } else if (Is(name, {u"sumtextcolor2"})) {
    c.sumtextcolor2 = Color(v);
  } else if (Is(name, {u"backcolor", u"bkcolor", u"bgcolor"})) {
    source(&c.backcolorkind, &c.backcolor, false);
  } else if (Is(name, {u"textcolor", u"color"})) {
    source(&c.colorkind, &c.color, true);
  } else if (Is(name, {u"subbackcolor", u"subbkcolor", u"subbgcolor"})) {
    source(&c.subbackcolorkind, &c.subbackcolor, false);
  } else if (Is(name, {u"subtextcolor", u"subcolor"})) {
    source(&c.subcolorkind, &c.subcolor, false);
  } else if (Is(name, {u"fontstyle", u"bodyfontstyle"})) {
    if (StartsWith(v, u'{')) {
      c.fontstyleexpr = FindOrAddExpression(s.Subst(v));
    } else if (!v.empty()) {
      c.fontstyleexpr = -1;
      ParseFontStyle(v, &c.bodyfontstyle);
    }
  } else if (Is(name, {u"headfontstyle"})) {
    if (!v.empty()) ParseFontStyle(v, &c.headfontstyle);
  } else if (Is(name, {u"sumfontstyle"})) {
    if (!v.empty()) ParseFontStyle(v, &c.sumfontstyle);
  } else if (Is(name, {u"fontexpr"})) {
    if (StartsWith(v, u'{')) c.fontexpr = FindOrAddExpression(s.Subst(v));
  } else if (Is(name, {u"pointer", u"cursor", u"cursortype"})) {
    static const char16_t* const kCursors[] = {u"hand", u"ibeam", u"cross", u"no", u"help", u"wait", u"starting"};
    if (StartsWith(v, u'{')) {
      c.cursor = -1;
      c.cursortypeexpr = FindOrAddExpression(s.Subst(v));
    } else {
      c.cursor = 0;
      for (int i = 0; i < 7; ++i)
        if (core::WcsIEqualAscii(v, kCursors[i])) c.cursor = i + 1;
    }
  } else if (Is(name, {u"cursorexpr", u"pointerexpr"})) {
    if (StartsWith(v, u'{')) c.cursorexpr = FindOrAddExpression(s.Subst(v));
  } else if (Is(name, {u"leftmargin"})) {
    c.leftmargin = Number(v);
  } else if (Is(name, {u"rightmargin"})) {
    c.rightmargin = Number(v);
  } else if (Is(name, {u"rightline"})) {
    c.rightline = Is(v, {u"false"}) ? 0 : 1;
  } else if (Is(name, {u"LeftLineColor"})) {
    c.leftlinecolor = StrictColor(v);
  } else if (Is(name, {u"RightLineColor"})) {
    c.rightlinecolor = StrictColor(v);
  } else if (Is(name, {u"SumLeftLineColor"})) {
    c.sumleftlinecolor = StrictColor(v);
  } else if (Is(name, {u"SumRightLineColor"})) {
    c.sumrightlinecolor = StrictColor(v);
  } else if (Is(name, {u"LeftLineWidth"})) {
    width(&c.leftlinewidth);
  } else if (Is(name, {u"RightLineWidth"})) {
    width(&c.rightlinewidth);
  } else if (Is(name, {u"SumLeftLineWidth"})) {
    width(&c.sumleftlinewidth);
  } else if (Is(name, {u"SumRightLineWidth"})) {
    width(&c.sumrightlinewidth);
  } else if (Is(name, {u"imgcol"})) {
    c.imgcol = IsFalseOrZero(v) ? 0 : 1;
  } else if (Is(name, {u"imgfitstyle"})) {
    c.imgfitstyle = Number(v);
  } else if (Is(name, {u"imgvalign"})) {
    VAlign(v, &c.imgvalign);
  } else if (Is(name, {u"imghalign"})) {
    Align(v, &c.imghalign);
  } else if (Is(name, {u"ttt", u"tooltiptext"})) {
    c.tooltiptext = v;
  } else if (Is(name, {u"ttc", u"tooltipcolumn"})) {
    c.tooltipcolumn = v;
  } else if (Is(name, {u"tts", u"tooltipshow"})) {
    if (IsTrue(v)) c.tooltipshow = 1;
    if (Is(v, {u"false"})) c.tooltipshow = 0;
  } else {
    return false;
  }
  return true;
}

bool CGridModel::ApplyEditing(ParseState& s, CGridColumn& c, std::u16string_view name, std::u16string_view v) {
  auto flag = [&c](int mask, int bit) { c.textflags = (c.textflags & ~mask) | bit; };
  auto limit = [&](int* first) {
    if (v.empty()) return;
    std::string narrow = core::ToNarrow(v, m_host ? m_host->CodePage() : CP_ACP);
    ParseDigitLimit(narrow, first, &c.editlimitdec);
  };
  if (Is(name, {u"edit"})) {
    static const struct {
      const char16_t* word;
      int code;
    } kFilters[] = {{u"upper", 1},      {u"lower", 2},      {u"numeric", 3},    {u"realnumeric", 8}, {u"alpha", 4},
                    {u"alphaupper", 5}, {u"alphalower", 6}, {u"alphanum", 7},   {u"alphaetc", 9}};
    if (Is(v, {u"none"})) {
      c.edit = kEditNone;
      ++editNoneCount;
    } else if (StartsWith(v, u'{')) {
      c.editexprtext = s.Subst(v);
      c.editexpr = FindOrAddExpression(c.editexprtext);
    } else {
      c.edit = kEditAny;
      for (const auto& f : kFilters)
        if (core::WcsIEqualAscii(v, f.word)) c.edit = f.code;
    }
  } else if (Is(name, {u"editstyle"})) {
    if (Is(v, {u"combo"})) c.editstyle = kStyleCombo;
    if (Is(v, {u"lookup"})) c.editstyle = kStyleLookup;
    if (Is(v, {u"popup"}) || Is(v, {u"popupfix"})) {
      c.editstyle = kStylePopup;
      c.popupfix = Is(v, {u"popupfix"}) ? 1 : 0;
    }
    if (Is(v, {u"check", u"checkbox"})) c.editstyle = kStyleCheckBox;
    if (Is(v, {u"autocomma"})) c.editstyle = kStyleAutoComma;
    if (Is(v, {u"datecheck"})) c.editstyle = kStyleDateCheck;
    c.BuildComboItems();
    c.BuildLookupSource();
  } else if (Is(name, {u"multiline"})) {
    c.multiline = IsTrue(v) ? 1 : 0;
  } else if (Is(name, {u"scroll"})) {
    if (Is(v, {u"none"})) flag(kScrollMask, kScrollNone);
    if (Is(v, {u"horz"})) flag(kScrollMask, kScrollHorz);
    if (Is(v, {u"vert"})) flag(kScrollMask, kScrollVert);
    if (Is(v, {u"both"})) flag(kScrollMask, kScrollBoth);
  } else if (Is(name, {u"readonly"})) {
    if (IsTrue(v)) flag(kReadOnlyMask, kReadOnlyTrue);
    if (Is(v, {u"false"})) flag(kReadOnlyMask, kReadOnlyFalse);
  } else if (Is(name, {u"wordwrap"})) {
    if (Is(v, {u"none"})) flag(kWrapMask, kWrapNone);
    if (Is(v, {u"word"})) flag(kWrapMask, kWrapWord);
    if (Is(v, {u"wordex"})) flag(kWrapMask, kWrapWordEx);
  } else if (Is(name, {u"password"})) {
    if (StartsWith(v, u'{')) {
      c.passwordexpr = FindOrAddExpression(v);
    } else {
      c.passwordexpr = -1;
      c.password = IsFalseOrZero(v) ? 0 : 1;
    }
  } else if (Is(name, {u"editlimit"})) {
    limit(&c.editlimit);
  } else if (Is(name, {u"editlimittext"})) {
    limit(&c.editlimittext);
  } else if (Is(name, {u"sort"})) {
    if (IsTrue(v)) c.sort = 1;
  } else if (Is(name, {u"dragmode"})) {
    c.dragmode = IsTrueOrOne(v) ? 1 : 0;
  } else if (Is(name, {u"dropmode"})) {
    c.dropmode = IsTrueOrOne(v) ? 1 : 0;
  } else if (Is(name, {u"headmove"})) {
    if (IsTrue(v)) c.headmove = 1;
    if (Is(v, {u"false"})) c.headmove = 0;
  } else if (Is(name, {u"alwaysshoweditstyle"})) {
    c.alwaysshoweditstyle = IsFalseOrZero(v) ? 0 : 1;
  } else if (Is(name, {u"comboCellClick"})) {
    c.comboCellClick = IsTrue(v) ? 1 : 0;
  } else {
    return false;
  }
  return true;
}

bool CGridModel::ApplyLists(ParseState& s, CGridColumn& c, std::u16string_view name, std::u16string_view v) {
  if (Is(name, {u"data"})) {
    c.data = v;
    c.BuildComboItems();
    c.BuildLookupSource();
  } else if (Is(name, {u"listcount", u"listcnt"})) {
    int n = Number(v);
    c.listcount = n >= 1 && n <= 30 ? n : 10;
  } else if (Is(name, {u"listwidth"})) {
    c.listwidth = Number(v);
  } else if (Is(name, {u"listalign"})) {
    Align(v, &c.listalign);
  } else if (Is(name, {u"listline"})) {
    c.listline = Is(v, {u"false"}) ? 0 : 1;
  } else if (Is(name, {u"listwheel"})) {
    c.listwheel = IsTrue(v) ? 1 : 0;
  } else if (Is(name, {u"searchlookup"})) {
    c.searchlookup = IsTrueOrOne(v) ? 1 : 0;
  } else if (Is(name, {u"LookupDisplay"})) {
    if (!v.empty()) c.lookupdisplay = v;
  } else if (Is(name, {u"LookupDefaultString"})) {
    if (!v.empty()) c.lookupdefaultstring = v;
  } else if (Is(name, {u"checkboxtext", u"boxtext", u"checktext"})) {
    c.checkboxtext = s.Subst(v);
  } else if (Is(name, {u"headcheck"})) {
    c.headcheck = IsTrueOrOne(v) ? 1 : 0;
  } else if (Is(name, {u"headcheckshow"})) {
    c.headcheckshow = IsTrueOrOne(v) ? 1 : 0;
  } else if (Is(name, {u"headcheckEnable"})) {
    c.headcheckenable = IsTrueOrOne(v) ? 1 : 0;
  } else if (Is(name, {u"headcheckcolor"})) {
    c.headcheckcolor = StrictColor(v);
  } else if (Is(name, {u"checkboxcolor"})) {
    if (StartsWith(v, u'{')) {
      c.checkboxcolorkind = 6;
      c.checkboxcolor = FindOrAddExpression(s.Subst(v));
    } else if (StartsWith(v, u'@')) {
      c.checkboxcolorkind = 5;
      c.checkboxcolor = colorKeys.FindOrAdd(s.SubstAfter(v).c_str());
    } else {
      c.checkboxcolorkind = 1;
      c.checkboxcolor = static_cast<int>(StrictColor(v));
    }
  } else if (Is(name, {u"changedisabledcheckcolor"})) {
    c.changedisabledcheckcolor = Is(v, {u"false"}) ? 0 : 1;
  } else {
    return false;
  }
  return true;
}

bool CGridModel::IsCellEditable(int row, int column, bool editable, bool editorExists) const {
  if (!m_dataSet || !editable || !editorExists) return false;
  const CGridColumn* c = columns.GetAt(column);
  if (!c) return false;
  if (c->valuekind != 2 || c->valueindex <= 0 || c->edit == kEditNone) return false;
  auto holds = [&](int expr) {
    const common::CExprEvaluator* e = Expression(expr);
    if (!e) return true;
    core::Variant v;
    e->Evaluate(m_dataSet, nullptr, row, 0, 0, &v);
    return SUCCEEDED(v.ChangeType(VT_BOOL)) && v.boolVal != VARIANT_FALSE;
  };
  if (c->show != 1 || (!c->showexprtext.empty() && !holds(c->showexpr))) return false;
  if (!c->editexprtext.empty() && !holds(c->editexpr)) return false;
  LONG writable = 0;
  if (FAILED(m_dataSet->get_RWStatus(row + 1, c->valueindex, &writable))) writable = 0;
  return writable != 0;
}

}  // namespace folio::grid
