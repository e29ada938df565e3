// ColumnProp's keyword tables for columns and header groups, with the value
// syntaxes their writes share and the forms their reads give.
#include "grid/column_prop.h"

#include <array>

#include "common/colors.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "gdi/gdi.h"

namespace folio::grid {

namespace {

bool Is(std::u16string_view text, std::u16string_view word) { return core::WcsIEqualAscii(text, word); }
bool StartsWith(std::u16string_view text, char16_t c) { return !text.empty() && text[0] == c; }

// A write's value and what the write asks of the grid.
struct Put {
  CGridModel& model;
  const std::optional<std::u16string>& value;
  UINT codePage;
  PropWrite& out;

  bool Absent() const { return !value; }
  std::u16string_view Text() const { return value ? std::u16string_view(*value) : std::u16string_view(); }
  // The decimal integer at the start (blanks and a sign allowed).
  int Integer() const { return value ? core::WToI(value->c_str()) : 0; }
  bool TrueWord() const { return Is(Text(), u"true"); }
  bool TrueOrOne() const { return Is(Text(), u"true") || Text() == u"1"; }
  bool FalseOrZero() const { return Is(Text(), u"false") || Text() == u"0"; }
  // "true" 1, "false" 0, anything else leaves the field.
  void TrueFalse(int* field) const {
    if (Is(Text(), u"true")) *field = 1;
    else if (Is(Text(), u"false")) *field = 0;
  }
  bool Expression() const { return StartsWith(Text(), u'{'); }
  int ExpressionIndex() const { return model.FindOrAddExpression(Text()); }
  void Align(int* field) const {
    if (Is(Text(), u"left")) *field = 1;
    else if (Is(Text(), u"center")) *field = 2;
    else if (Is(Text(), u"right")) *field = 3;
  }
  void VAlign(int* field, bool middle) const {
    if (Is(Text(), u"top")) *field = 1;
    else if (Is(Text(), u"center") || (middle && Is(Text(), u"middle"))) *field = 2;
    else if (Is(Text(), u"bottom")) *field = 3;
  }
  COLORREF Color() const { return common::ParseColor(std::u16string(Text()).c_str(), 1); }
  COLORREF StrictColor() const { return common::ParseColorStrict(std::u16string(Text()).c_str(), 0); }
  void FontStyle(int* field) const { ParseFontStyle(Text(), field); }
  // A source text: empty kind 0, "{" an expression (kind 4), "$" a
  // data-set column (kind 2), else a literal (kind 1).
  void Source(int* kind, std::u16string* text, int* expr) const {
    const std::u16string_view v = Text();
    if (v.empty()) {
      *kind = 0;
      text->clear();
    } else if (v[0] == u'{') {
      *kind = 4;
      *text = v;
      *expr = ExpressionIndex();
    } else if (v[0] == u'$') {
      *kind = 2;
      *text = v.substr(1);
    } else {
      *kind = 1;
      *text = v;
    }
  }
  // A colour source: an expression, "@key", "$$" (no colour of its own),
  // "$name", or a colour.
  void ColorSource(int* kind, int* field) const {
    const std::u16string_view v = Text();
    if (StartsWith(v, u'{')) {
      *kind = 4;
      *field = ExpressionIndex();
    } else if (StartsWith(v, u'@')) {
      *kind = 3;
      *field = model.colorKeys.FindOrAdd(std::u16string(v.substr(1)).c_str());
    } else if (v.substr(0, 2) == u"$$") {
      *kind = 1;
      *field = -1;
    } else if (StartsWith(v, u'$')) {
      *kind = 2;
      *field = model.colorKeys.FindOrAdd(std::u16string(v.substr(1)).c_str());
    } else {
      *kind = 0;
      *field = static_cast<int>(Color());
    }
  }
  // A write that changes nothing and repaints nothing.
  void Nothing() const { out.refresh = PropRefresh::kNone; }
};

using Result = std::optional<core::Variant>;

Result Text(const std::u16string& text) { return core::Variant(std::u16string_view(text)); }
Result Word(const char16_t* word) { return core::Variant(word); }
Result Number(LONG n) { return core::Variant(static_cast<int>(n)); }
Result TrueFalseWord(bool on) { return Word(on ? u"TRUE" : u"FALSE"); }
Result ExpressionText(const CGridModel& model, int index) {
  const common::CExprEvaluator* e = model.Expression(index);
  return Text(e ? e->GetText() : std::u16string());
}
Result Key(const CGridModel& model, char16_t mark, int index) {
  LPCWSTR key = index >= 0 && index < model.colorKeys.GetCount() ? model.colorKeys.GetAt(index) : nullptr;
  return Text(std::u16string(1, mark) + (key ? key : u""));
}
Result AlignWord(int align, const char16_t* otherwise) {
  if (align == 1) return Word(u"LEFT");
  if (align == 3) return Word(u"RIGHT");
  if (align == 2) return Word(u"CENTER");
  return otherwise ? Word(otherwise) : Result();
}
Result VAlignWord(int align) {
  if (align == 1) return Word(u"TOP");
  if (align == 3) return Word(u"BOTTOM");
  if (align == 2) return Word(u"CENTER");
  return std::nullopt;
}
Result FontStyleWord(int style) {
  static const char16_t* const kWords[] = {u"DEFAULT", u"BOLD", u"ITALIC", u"UNDERLINE", u"BOLDITALIC",
                                           u"UNDERITALIC", u"UNDERBOLD", u"UNDERBOLDITALIC"};
  return Word(style >= 1 && style <= 7 ? kWords[style] : kWords[0]);
}
Result ColorSourceRead(const CGridModel& model, int kind, int value) {
  if (kind == 4) return ExpressionText(model, value);
  if (kind == 3) return Key(model, u'@', value);
  if (kind == 2) return Key(model, u'$', value);
  return Number(value);
}
Result SourceRead(int kind, const std::u16string& text) {
  if (kind == 0) return Text(std::u16string());
  if (kind == 2) return Text(u"$" + text);
  return Text(text);
}

void DeleteFont(HFONT& font) {
  if (font) DeleteObject(font);
  font = nullptr;
}

// ---- Columns ----------------------------------------------------------------

struct ColumnRead {
  const CGridModel& model;
  const CGridColumn& c;
  bool visible;
};

struct ColumnKeyword {
  std::array<const char16_t*, 4> names;
  void (*put)(const Put&, CGridColumn&);  // null: read only
  Result (*get)(const ColumnRead&);       // null: write only
  PropRefresh refresh;
};

// The decimals of `dec`, `decimal`, `decao` and `round`.
enum class Decimals { kDec, kDecAo, kRound };
void PutDecimals(const Put& p, CGridColumn& c, Decimals which) {
  const int n = p.Integer();
  if (p.Text().empty() || n <= -1) {
    c.deckind = 0;
    c.dec = -1;
  } else if (p.Expression()) {
    c.deckind = 4;
    c.dectext = p.Text();
    c.dec = p.ExpressionIndex();
  } else if (StartsWith(p.Text(), u'$')) {
    c.deckind = 2;
    c.dectext = p.Text().substr(1);
    c.dec = 0;
  } else {
    c.deckind = 1;
    c.dec = n;
  }
  if (which == Decimals::kDecAo && n >= 0) {
    c.dec = static_cast<int>(static_cast<unsigned>(c.dec) | 0x7FFF0000u);
    c.decao = n;
  }
  if (which == Decimals::kRound && n >= 0) {
    // Wide, then wrapped: a script's number may be as large as it likes.
    c.dec = static_cast<int>(static_cast<unsigned>((static_cast<long long>(n) + 1) * 100));
    c.round = 1;
  } else {
    c.round = 0;
  }
}
bool AllAoBits(int dec) { return (static_cast<unsigned>(dec) & 0x7FFF0000u) == 0x7FFF0000u; }
Result DecimalsText(const CGridColumn& c) {
  if (c.deckind == 4) return Text(c.dectext);
  if (c.deckind == 2) return Text(u"$" + c.dectext);
  return std::nullopt;
}
Result GetDec(const ColumnRead& r) {
  if (r.c.round == 0 && !AllAoBits(r.c.dec)) {
    if (Result t = DecimalsText(r.c)) return t;
    return Number(r.c.dec);
  }
  return Number(-1);
}
Result GetDecAo(const ColumnRead& r) {
  if (!AllAoBits(r.c.dec)) return Number(-1);
  if (Result t = DecimalsText(r.c)) return t;
  if (r.c.dec != -1) return Number(static_cast<LONG>(static_cast<unsigned>(r.c.dec) & 0x8000FFFFu));
  return Number(-1);
}
Result GetRound(const ColumnRead& r) {
  if (r.c.round != 1) return Number(-1);
  if (Result t = DecimalsText(r.c)) return t;
  return Number(r.c.dec / 100 - 1);
}

// The line widths: 1 to 3, anything else 1; an absent value does nothing.
void PutLineWidth(const Put& p, int* field) {
  if (p.Absent()) return p.Nothing();
  const int n = p.Integer();
  *field = n >= 1 && n <= 3 ? n : 1;
}
void PutStrictColor(const Put& p, COLORREF* field) {
  if (!p.Absent()) *field = p.StrictColor();
}
// A text compared with the stored one first: equal (ASCII case ignored)
// changes nothing.
bool Unchanged(const Put& p, const std::u16string& current) {
  if (!core::WcsIEqualAscii(p.Text(), current)) return false;
  p.Nothing();
  return true;
}
void PutSum(const Put& p, int* kind, std::u16string* text, int* expr) {
  if (!Unchanged(p, *text)) p.Source(kind, text, expr);
}
void RecountEditNone(CGridModel& model) {
  int count = 0;
  for (int i = 0; i < model.columns.GetCount(); ++i)
    if (model.columns.GetAt(i)->edit == kEditNone) ++count;
  model.editNoneCount = count;
}

#define COLUMN_PUT [](const Put& p, CGridColumn& c)
#define COLUMN_GET [](const ColumnRead& r) -> Result

const ColumnKeyword kColumnKeywords[] = {
    // Identity, content and editing.
    {{u"id", u"col", u"column"}, COLUMN_PUT { if (!Unchanged(p, c.id)) c.id = p.Text(); },
     COLUMN_GET { return Text(r.c.id); }, PropRefresh::kRebind},
    {{u"value"},
     COLUMN_PUT {
       if (Unchanged(p, c.value)) return;
       if (p.Expression()) {
         c.valuekind = 4;
         c.value = p.Text();
         c.valueindex = p.ExpressionIndex();
         if (c.datadec == -1) c.datadec = 0;
       } else {
         c.valuekind = 2;
         c.value = StartsWith(p.Text(), u'$') ? p.Text().substr(1) : p.Text();
       }
     },
     COLUMN_GET { return Text(r.c.value); }, PropRefresh::kValue},
    {{u"name", u"title"},
     COLUMN_PUT {
       c.titlekind = StartsWith(p.Text(), u'$') ? 2 : 1;
       c.title = c.titlekind == 2 ? p.Text().substr(1) : p.Text();
     },
     COLUMN_GET { return Text(r.c.title); }, PropRefresh::kHeader},
    {{u"language"}, COLUMN_PUT {
       c.language = p.Integer();
       p.out.language = true;
     },
     COLUMN_GET { return Number(r.c.language); }, PropRefresh::kNone},
    {{u"show"},
     COLUMN_PUT {
       c.show = p.FalseOrZero() ? 0 : 1;
       c.hidden = 1 - c.show;
       c.showexprtext.clear();
       c.showexpr = -1;
       if (p.Expression()) {
         c.showexprtext = p.Text();
         c.showexpr = p.ExpressionIndex();
       }
     },
     COLUMN_GET {
       if (!r.c.showexprtext.empty()) return Text(r.c.showexprtext);
       return TrueFalseWord(r.visible);
     },
     PropRefresh::kLayout},
    {{u"edit"},
     COLUMN_PUT {
       static const struct {
         const char16_t* word;
         int code;
       } kFilters[] = {{u"none", kEditNone},         {u"any", kEditAny},       {u"upper", kEditUpper},
                       {u"lower", kEditLower},       {u"numeric", kEditNumeric}, {u"realnumeric", kEditRealNumeric},
                       {u"alpha", kEditAlpha},       {u"alphaupper", kEditAlphaUpper},
                       {u"alphalower", kEditAlphaLower}, {u"alphanum", kEditAlphaNum}, {u"alphaetc", kEditAlphaEtc}};
       c.editexprtext.clear();
       c.editexpr = -1;
       if (p.Expression()) {
         c.editexprtext = p.Text();
         c.editexpr = p.ExpressionIndex();
       } else {
         c.edit = kEditAny;
         for (const auto& f : kFilters)
           if (Is(p.Text(), f.word)) c.edit = f.code;
       }
       RecountEditNone(p.model);
     },
     COLUMN_GET {
       if (!r.c.editexprtext.empty()) return Text(r.c.editexprtext);
       switch (r.c.edit) {
         case kEditNone: return Word(u"NONE");
         case kEditUpper: return Word(u"UPPER");
         case kEditLower: return Word(u"LOWER");
         case kEditNumeric: return Word(u"NUMERIC");
         case kEditRealNumeric: return Word(u"REALNUMERIC");
         case kEditAlpha: return Word(u"ALPHA");
         case kEditAlphaUpper: return Word(u"ALPHAUPPER");
         case kEditAlphaLower: return Word(u"ALPHALOWER");
         case kEditAlphaNum: return Word(u"ALPHANUM");
         case kEditAlphaEtc: return Word(u"ALPHAETC");
         default: return Word(u"ANY");
       }
     },
     PropRefresh::kEdit},
    {{u"editstyle"},
     COLUMN_PUT {
       const std::u16string_view v = p.Text();
       c.editstyle = kStylePlain;
       if (Is(v, u"combo")) c.editstyle = kStyleCombo;
       else if (Is(v, u"lookup")) c.editstyle = kStyleLookup;
       else if (Is(v, u"autocomma")) c.editstyle = kStyleAutoComma;
       else if (Is(v, u"datecheck")) c.editstyle = kStyleDateCheck;
       else if (Is(v, u"popup") || Is(v, u"popupfix")) {
         c.editstyle = kStylePopup;
         c.popupfix = Is(v, u"popupfix") ? 1 : 0;
       } else if (Is(v, u"check") || Is(v, u"checkbox")) {
         c.editstyle = kStyleCheckBox;
       }
       c.BuildComboItems();
       c.BuildLookupSource();
     },
     COLUMN_GET {
       switch (r.c.editstyle) {
         case kStyleCombo: return Word(u"COMBO");
         case kStyleLookup: return Word(u"LOOKUP");
         case kStylePopup: return Word(r.c.popupfix ? u"POPUPFIX" : u"POPUP");
         case kStyleCheckBox: return Word(u"CHECKBOX");
         case kStyleAutoComma: return Word(u"AUTOCOMMA");
         case kStyleDateCheck: return Word(u"DATECHECK");
         default: return std::nullopt;
       }
     },
     PropRefresh::kRows},
    {{u"multiline"}, COLUMN_PUT { c.multiline = p.TrueWord() ? 1 : 0; },
     COLUMN_GET { return TrueFalseWord(r.c.multiline == 1); }, PropRefresh::kRows},
    {{u"scroll"},
     COLUMN_PUT {
       static const struct {
         const char16_t* word;
         int bit;
       } kBits[] = {{u"none", kScrollNone}, {u"horz", kScrollHorz}, {u"vert", kScrollVert}, {u"both", kScrollBoth}};
       for (const auto& b : kBits)
         if (Is(p.Text(), b.word)) c.textflags = (c.textflags & ~kScrollMask) | b.bit;
     },
     COLUMN_GET {
       if (r.c.textflags & kScrollVert) return Word(u"VERT");
       if (r.c.textflags & kScrollHorz) return Word(u"HORZ");
       if (r.c.textflags & kScrollBoth) return Word(u"BOTH");
       return Word(u"NONE");
     },
     PropRefresh::kNone},
    {{u"readonly"},
     COLUMN_PUT {
       if (p.TrueWord()) c.textflags = (c.textflags & ~kReadOnlyMask) | kReadOnlyTrue;
       else if (Is(p.Text(), u"false")) c.textflags = (c.textflags & ~kReadOnlyMask) | kReadOnlyFalse;
     },
     COLUMN_GET { return TrueFalseWord(r.c.textflags & kReadOnlyTrue); }, PropRefresh::kNone},
    {{u"wordwrap"},
     COLUMN_PUT {
       if (Is(p.Text(), u"none")) c.textflags = (c.textflags & ~kWrapMask) | kWrapNone;
       else if (Is(p.Text(), u"word")) c.textflags = (c.textflags & ~kWrapMask) | kWrapWord;
       else if (Is(p.Text(), u"wordex")) c.textflags = (c.textflags & ~kWrapMask) | kWrapWordEx;
     },
     COLUMN_GET {
       if (r.c.textflags & kWrapWord) return Word(u"WORD");
       if (r.c.textflags & kWrapWordEx) return Word(u"WORDEX");
       return Word(u"NONE");
     },
     PropRefresh::kRowsNowRedraw},
    {{u"displayformat"}, COLUMN_PUT { c.displayformat = p.Text(); }, COLUMN_GET { return Text(r.c.displayformat); },
     PropRefresh::kRows},
    {{u"data"},
     COLUMN_PUT {
       c.data = p.Text();
       c.BuildComboItems();
       c.BuildLookupSource();
     },
     COLUMN_GET { return Text(r.c.data); }, PropRefresh::kRows},
    {{u"listcount", u"listcnt"},
     COLUMN_PUT {
       const int n = p.Integer();
       c.listcount = n >= 1 && n <= 30 ? n : 10;
     },
     COLUMN_GET { return Number(r.c.listcount); }, PropRefresh::kNone},
    {{u"checkboxtext", u"boxtext", u"checktext"}, COLUMN_PUT { c.checkboxtext = p.Text(); },
     COLUMN_GET { return Text(r.c.checkboxtext); }, PropRefresh::kRowsNow},
    {{u"namemask"}, COLUMN_PUT { c.namemask = p.Text(); }, COLUMN_GET { return Text(r.c.namemask); },
     PropRefresh::kHeader},
    {{u"mask", u"dispmask", u"editmask"},
     COLUMN_PUT {
       c.mask = p.Text();
       c.maskkind = p.Expression() ? 4 : 0;
       c.maskexpr = p.Expression() ? p.ExpressionIndex() : -1;
     },
     COLUMN_GET { return Text(r.c.mask); }, PropRefresh::kRows},
    {{u"dec", u"decimal"}, COLUMN_PUT { PutDecimals(p, c, Decimals::kDec); }, GetDec, PropRefresh::kRows},
    {{u"decao"}, COLUMN_PUT { PutDecimals(p, c, Decimals::kDecAo); }, GetDecAo, PropRefresh::kRows},
    {{u"round"}, COLUMN_PUT { PutDecimals(p, c, Decimals::kRound); }, GetRound, PropRefresh::kRows},
    {{u"size", u"width"},
     COLUMN_PUT {
       c.width = p.Integer();
       p.out.userResized = true;
     },
     COLUMN_GET { return Number(r.c.width); }, PropRefresh::kLayout},
    {{u"suppress", u"level"}, COLUMN_PUT { c.suppress = p.Integer(); }, COLUMN_GET { return Number(r.c.suppress); },
     PropRefresh::kRows},
    {{u"listwidth"}, COLUMN_PUT { c.listwidth = p.Integer(); }, nullptr, PropRefresh::kNone},
    {{u"listalign"}, COLUMN_PUT { p.Align(&c.listalign); }, COLUMN_GET { return AlignWord(r.c.listalign, nullptr); },
     PropRefresh::kNone},
    {{u"listline"}, COLUMN_PUT { p.TrueFalse(&c.listline); }, COLUMN_GET { return Number(r.c.listline); },
     PropRefresh::kNone},
    {{u"listwheel"}, COLUMN_PUT { c.listwheel = p.TrueWord() ? 1 : 0; },
     COLUMN_GET { return TrueFalseWord(r.c.listwheel == 1); }, PropRefresh::kNone},
    {{u"sort"}, COLUMN_PUT { c.sort = p.TrueWord() ? 1 : 0; }, COLUMN_GET { return Number(r.c.sort); },
     PropRefresh::kHeader},
    {{u"editlimit"},
     COLUMN_PUT {
       if (!p.Text().empty()) ParseDigitLimit(core::ToNarrow(p.Text(), p.codePage), &c.editlimit, &c.editlimitdec);
     },
     COLUMN_GET {
       std::u16string text = core::FormatInt(r.c.editlimit);
       if (r.c.editlimitdec != -1) text += u"." + core::FormatInt(r.c.editlimitdec);
       return Text(text);
     },
     PropRefresh::kNone},
    {{u"EditLimitText"},
     COLUMN_PUT {
       if (p.Text().empty()) return;
       // Digits, blanks and signs are the same bytes in every code page.
       const std::string narrow = core::ToNarrow(p.Text(), p.codePage);
       std::u16string leading;
       for (char b : narrow) leading.push_back(static_cast<unsigned char>(b) < 0x80 ? static_cast<char16_t>(b) : u'?');
       c.editlimittext = core::WToI(leading.c_str());
     },
     COLUMN_GET { return Text(core::FormatInt(r.c.editlimittext)); }, PropRefresh::kNone},
    {{u"password"},
     COLUMN_PUT {
       c.passwordexpr = -1;
       if (p.Expression()) c.passwordexpr = p.ExpressionIndex();
       else c.password = p.FalseOrZero() ? 0 : 1;
     },
     COLUMN_GET {
       if (r.c.passwordexpr >= 0) return ExpressionText(r.model, r.c.passwordexpr);
       return TrueFalseWord(r.c.password == 1);
     },
     PropRefresh::kLayoutNowRedraw},
    {{u"detailid"}, COLUMN_PUT { c.detailid = p.Text(); }, COLUMN_GET { return Text(r.c.detailid); },
     PropRefresh::kNone},
    {{u"alwaysshoweditstyle"}, COLUMN_PUT { c.alwaysshoweditstyle = p.TrueOrOne() ? 1 : 0; },
     COLUMN_GET { return Number(r.c.alwaysshoweditstyle); }, PropRefresh::kRows},
    {{u"lookupdisplay"},
     COLUMN_PUT {
       if (p.Absent()) return p.Nothing();
       c.lookupdisplay = p.Text();
     },
     COLUMN_GET { return Text(r.c.lookupdisplay); }, PropRefresh::kRows},
    {{u"lookupdefaultstring"},
     COLUMN_PUT {
       if (p.Absent()) return p.Nothing();
       c.lookupdefaultstring = p.Text();
     },
     COLUMN_GET { return Text(r.c.lookupdefaultstring); }, PropRefresh::kRows},
    {{u"searchlookup"}, COLUMN_PUT { c.searchlookup = p.TrueOrOne() ? 1 : 0; },
     COLUMN_GET { return TrueFalseWord(r.c.searchlookup != 0); }, PropRefresh::kHeader},
    {{u"vur_columntype"},
     COLUMN_PUT {
       if (!p.Absent()) c.vur_columntype = p.Text();
     },
     COLUMN_GET { return Text(r.c.vur_columntype); }, PropRefresh::kNone},
    {{u"vur_summarytype"},
     COLUMN_PUT {
       if (!p.Absent()) c.vur_summarytype = p.Text();
     },
     COLUMN_GET { return Text(r.c.vur_summarytype); }, PropRefresh::kNone},
    {{u"comboCellClick"}, COLUMN_PUT { c.comboCellClick = p.TrueWord() ? 1 : 0; },
     COLUMN_GET { return TrueFalseWord(r.c.comboCellClick == 1); }, PropRefresh::kNone},
    {{u"topid"}, nullptr, COLUMN_GET { return Text(r.c.topid); }, PropRefresh::kNone},

    // Appearance.
    {{u"titlealign", u"headalign"}, COLUMN_PUT { p.Align(&c.titlealign); },
     COLUMN_GET { return AlignWord(r.c.titlealign, u"DEFAULT"); }, PropRefresh::kHeader},
    {{u"titlevalign", u"headvalign"}, COLUMN_PUT { p.VAlign(&c.titlevalign, true); },
     COLUMN_GET { return VAlignWord(r.c.titlevalign); }, PropRefresh::kHeader},
    {{u"sumtextalign"}, COLUMN_PUT { p.Align(&c.sumtextalign); },
     COLUMN_GET { return AlignWord(r.c.sumtextalign, u"DEFAULT"); }, PropRefresh::kHeader},
    {{u"sumtextalign2"}, COLUMN_PUT { p.Align(&c.sumtextalign2); },
     COLUMN_GET { return AlignWord(r.c.sumtextalign2, u"DEFAULT"); }, PropRefresh::kHeader},
    {{u"align"},
     COLUMN_PUT {
       c.alignexpr = -1;
       if (p.Expression()) c.alignexpr = p.ExpressionIndex();
       else p.Align(&c.align);
     },
     COLUMN_GET {
       if (r.c.alignexpr >= 0) return ExpressionText(r.model, r.c.alignexpr);
       return AlignWord(r.c.align, u"DEFAULT");
     },
     PropRefresh::kRows},
    {{u"headbgcolor", u"headbkcolor", u"headbackcolor", u"hdbgcolor"}, COLUMN_PUT { c.headbgcolor = p.Color(); },
     COLUMN_GET { return Number(static_cast<LONG>(r.c.headbgcolor)); }, PropRefresh::kHeader},
    {{u"headcolor", u"hdcolor", u"hdtextcolor", u"headtextcolor"}, COLUMN_PUT { c.headcolor = p.Color(); },
     COLUMN_GET { return Number(static_cast<LONG>(r.c.headcolor)); }, PropRefresh::kHeader},
    {{u"sumbgcolor", u"sumbkcolor", u"sumbackcolor"}, COLUMN_PUT { c.sumbgcolor = p.Color(); },
     COLUMN_GET { return Number(static_cast<LONG>(r.c.sumbgcolor)); }, PropRefresh::kRows},
    {{u"sumcolor", u"sumtextcolor"}, COLUMN_PUT { c.sumcolor = p.Color(); },
     COLUMN_GET { return Number(static_cast<LONG>(r.c.sumcolor)); }, PropRefresh::kRows},
    {{u"sumbgcolor2"}, COLUMN_PUT { c.sumbgcolor2 = p.Color(); },
     COLUMN_GET { return Number(static_cast<LONG>(r.c.sumbgcolor2)); }, PropRefresh::kRows},
    {{u"sumtextcolor2"}, COLUMN_PUT { c.sumtextcolor2 = p.Color(); },
     COLUMN_GET { return Number(static_cast<LONG>(r.c.sumtextcolor2)); }, PropRefresh::kRows},
    {{u"backcolor", u"bkcolor", u"bgcolor"}, COLUMN_PUT { p.ColorSource(&c.backcolorkind, &c.backcolor); },
     COLUMN_GET { return ColorSourceRead(r.model, r.c.backcolorkind, r.c.backcolor); }, PropRefresh::kRows},
    {{u"color", u"textcolor"}, COLUMN_PUT { p.ColorSource(&c.colorkind, &c.color); },
     COLUMN_GET { return ColorSourceRead(r.model, r.c.colorkind, r.c.color); }, PropRefresh::kRows},
    {{u"subbackcolor", u"subbkcolor", u"subbgcolor"},
     COLUMN_PUT { p.ColorSource(&c.subbackcolorkind, &c.subbackcolor); },
     COLUMN_GET { return ColorSourceRead(r.model, r.c.subbackcolorkind, r.c.subbackcolor); }, PropRefresh::kRows},
    {{u"subcolor", u"subtextcolor"}, COLUMN_PUT { p.ColorSource(&c.subcolorkind, &c.subcolor); },
     COLUMN_GET { return ColorSourceRead(r.model, r.c.subcolorkind, r.c.subcolor); }, PropRefresh::kRows},
    {{u"pointer", u"cursor", u"cursortype"},
     COLUMN_PUT {
       static const char16_t* const kCursors[] = {u"hand", u"ibeam", u"cross", u"no", u"help", u"wait", u"starting"};
       if (p.Expression()) {
         c.cursor = -1;
         c.cursortypeexpr = p.ExpressionIndex();
         return;
       }
       c.cursor = 0;
       for (int i = 0; i < 7; ++i)
         if (Is(p.Text(), kCursors[i])) c.cursor = i + 1;
     },
     COLUMN_GET {
       static const char16_t* const kWords[] = {u"ARROW", u"HAND", u"IBEAM", u"CROSS",   u"NO",
                                                u"HELP",  u"WAIT", u"STARTING"};
       if (r.c.cursor == -1) return ExpressionText(r.model, r.c.cursortypeexpr);
       return Word(r.c.cursor >= 1 && r.c.cursor <= 7 ? kWords[r.c.cursor] : kWords[0]);
     },
     PropRefresh::kNone},
    {{u"cursorexpr", u"pointerexpr"},
     COLUMN_PUT {
       if (p.Expression()) c.cursorexpr = p.ExpressionIndex();
     },
     COLUMN_GET { return r.c.cursorexpr >= 0 ? ExpressionText(r.model, r.c.cursorexpr) : Result(); },
     PropRefresh::kNone},
    {{u"fontstyle"},
     COLUMN_PUT {
       DeleteFont(c.bodyfont);
       DeleteFont(c.headfont);
       if (p.Absent()) return;
       p.FontStyle(&c.headfontstyle);
       if (p.Expression()) {
         c.fontstyleexpr = p.ExpressionIndex();
       } else {
         c.fontstyleexpr = -1;
         p.FontStyle(&c.bodyfontstyle);
       }
     },
     COLUMN_GET {
       if (r.c.fontstyleexpr >= 0) return ExpressionText(r.model, r.c.fontstyleexpr);
       return FontStyleWord(r.c.bodyfontstyle);
     },
     PropRefresh::kRows},
    {{u"headfontstyle"},
     COLUMN_PUT {
       DeleteFont(c.headfont);
       if (!p.Absent()) p.FontStyle(&c.headfontstyle);
     },
     COLUMN_GET { return FontStyleWord(r.c.headfontstyle); }, PropRefresh::kRows},
    {{u"bodyfontstyle"},
     COLUMN_PUT {
       DeleteFont(c.bodyfont);
       if (!p.Absent()) p.FontStyle(&c.bodyfontstyle);
     },
     COLUMN_GET {
       if (r.c.fontstyleexpr >= 0) return ExpressionText(r.model, r.c.fontstyleexpr);
       return FontStyleWord(r.c.bodyfontstyle);
     },
     PropRefresh::kRows},
    {{u"sumfontstyle"},
     COLUMN_PUT {
       DeleteFont(c.sumfont);
       if (!p.Absent()) p.FontStyle(&c.sumfontstyle);
     },
     COLUMN_GET { return FontStyleWord(r.c.sumfontstyle); }, PropRefresh::kRows},
    {{u"fontexpr"},
     COLUMN_PUT {
       if (p.Expression()) c.fontexpr = p.ExpressionIndex();
     },
     COLUMN_GET { return r.c.fontexpr >= 0 ? ExpressionText(r.model, r.c.fontexpr) : Result(); }, PropRefresh::kRows},
    {{u"leftmargin"}, COLUMN_PUT { c.leftmargin = p.Integer(); }, nullptr, PropRefresh::kRows},
    {{u"rightmargin"}, COLUMN_PUT { c.rightmargin = p.Integer(); }, nullptr, PropRefresh::kRows},

    // Summaries.
    {{u"sum", u"sumtext"}, COLUMN_PUT { PutSum(p, &c.sumkind, &c.sumtext, &c.sumexpr); },
     COLUMN_GET { return SourceRead(r.c.sumkind, r.c.sumtext); }, PropRefresh::kRebind},
    {{u"sumtext2"}, COLUMN_PUT { PutSum(p, &c.sumtext2kind, &c.sumtext2, &c.sumtext2expr); },
     COLUMN_GET { return SourceRead(r.c.sumtext2kind, r.c.sumtext2); }, PropRefresh::kRebind},
    {{u"subsum", u"subsumtext"}, COLUMN_PUT { PutSum(p, &c.subsumkind, &c.subsumtext, &c.subsumexpr); },
     COLUMN_GET { return SourceRead(r.c.subsumkind, r.c.subsumtext); }, PropRefresh::kRebind},
    {{u"sumplustext"}, COLUMN_PUT { c.sumplustext = p.Text(); }, COLUMN_GET { return Text(r.c.sumplustext); },
     PropRefresh::kHeader},
    {{u"sumplustext2"}, COLUMN_PUT { c.sumplustext2 = p.Text(); }, COLUMN_GET { return Text(r.c.sumplustext2); },
     PropRefresh::kHeader},

    // Pictures.
    {{u"imgcol"}, COLUMN_PUT { c.imgcol = p.FalseOrZero() ? 0 : 1; },
     COLUMN_GET { return TrueFalseWord(r.c.imgcol == 1); }, PropRefresh::kPictures},
    {{u"imgfitstyle"}, COLUMN_PUT { c.imgfitstyle = p.Integer(); }, COLUMN_GET { return Number(r.c.imgfitstyle); },
     PropRefresh::kLayout},
    {{u"imgvalign"}, COLUMN_PUT { p.VAlign(&c.imgvalign, false); }, COLUMN_GET { return VAlignWord(r.c.imgvalign); },
     PropRefresh::kRows},
    {{u"imghalign"}, COLUMN_PUT { p.Align(&c.imghalign); }, COLUMN_GET { return AlignWord(r.c.imghalign, nullptr); },
     PropRefresh::kRows},

    // Tool tips.
    {{u"ttt", u"tooltiptext"}, COLUMN_PUT { c.tooltiptext = p.Text(); }, COLUMN_GET { return Text(r.c.tooltiptext); },
     PropRefresh::kNone},
    {{u"ttc", u"tooltipcolumn"}, COLUMN_PUT { c.tooltipcolumn = p.Text(); },
     COLUMN_GET { return Text(r.c.tooltipcolumn); }, PropRefresh::kNone},
    {{u"tts", u"tooltipshow"}, COLUMN_PUT { p.TrueFalse(&c.tooltipshow); },
     COLUMN_GET { return TrueFalseWord(r.c.tooltipshow != 0); }, PropRefresh::kNone},

    // Header check boxes, drag and drop, check-box colours, lines.
    {{u"headcheck"}, COLUMN_PUT { c.headcheck = p.TrueOrOne() ? 1 : 0; },
     COLUMN_GET { return TrueFalseWord(r.c.headcheck != 0); }, PropRefresh::kHeader},
    {{u"headcheckshow"}, COLUMN_PUT { c.headcheckshow = p.TrueOrOne() ? 1 : 0; },
     COLUMN_GET { return TrueFalseWord(r.c.headcheckshow != 0); }, PropRefresh::kHeader},
    {{u"headcheckenable"}, COLUMN_PUT { c.headcheckenable = p.TrueOrOne() ? 1 : 0; },
     COLUMN_GET { return TrueFalseWord(r.c.headcheckenable != 0); }, PropRefresh::kHeader},
    {{u"dragmode"}, COLUMN_PUT { c.dragmode = p.TrueOrOne() ? 1 : 0; },
     COLUMN_GET { return Word(r.c.dragmode == 1 ? u"TRUE" : r.c.dragmode == 0 ? u"FALSE" : u"DEFAULT"); },
     PropRefresh::kHeader},
    {{u"dropmode"}, COLUMN_PUT { c.dropmode = p.TrueOrOne() ? 1 : 0; },
     COLUMN_GET { return Word(r.c.dropmode == 1 ? u"TRUE" : r.c.dropmode == 0 ? u"FALSE" : u"DEFAULT"); },
     PropRefresh::kHeader},
    {{u"headcheckcolor"}, COLUMN_PUT { PutStrictColor(p, &c.headcheckcolor); },
     COLUMN_GET { return Number(static_cast<LONG>(r.c.headcheckcolor)); }, PropRefresh::kHeader},
    {{u"checkboxcolor"},
     COLUMN_PUT {
       if (p.Expression()) {
         c.checkboxcolorkind = 6;
         c.checkboxcolor = p.ExpressionIndex();
       } else if (StartsWith(p.Text(), u'@')) {
         c.checkboxcolorkind = 5;
         c.checkboxcolor = p.model.colorKeys.FindOrAdd(std::u16string(p.Text().substr(1)).c_str());
       } else {
         c.checkboxcolorkind = 1;
         c.checkboxcolor = static_cast<int>(p.StrictColor());
       }
     },
     COLUMN_GET {
       if (r.c.checkboxcolorkind == 6) return ExpressionText(r.model, r.c.checkboxcolor);
       if (r.c.checkboxcolorkind == 5) return Key(r.model, u'@', r.c.checkboxcolor);
       if (r.c.checkboxcolorkind == 1) return Number(r.c.checkboxcolor);
       return std::nullopt;
     },
     PropRefresh::kRows},
    {{u"changedisabledcheckcolor"},
     COLUMN_PUT {
       if (!p.Absent()) c.changedisabledcheckcolor = Is(p.Text(), u"false") ? 0 : 1;
     },
     COLUMN_GET { return Number(r.c.changedisabledcheckcolor); }, PropRefresh::kRows},
    {{u"rightline"},
     COLUMN_PUT {
       if (!p.Absent()) p.TrueFalse(&c.rightline);
     },
     COLUMN_GET { return Number(r.c.rightline); }, PropRefresh::kRows},
    {{u"leftlinecolor"}, COLUMN_PUT { PutStrictColor(p, &c.leftlinecolor); },
     COLUMN_GET { return Number(static_cast<LONG>(r.c.leftlinecolor)); }, PropRefresh::kRows},
    {{u"leftlinewidth"}, COLUMN_PUT { PutLineWidth(p, &c.leftlinewidth); },
     COLUMN_GET { return Number(r.c.leftlinewidth); }, PropRefresh::kRows},
    {{u"rightlinecolor"}, COLUMN_PUT { PutStrictColor(p, &c.rightlinecolor); },
     COLUMN_GET { return Number(static_cast<LONG>(r.c.rightlinecolor)); }, PropRefresh::kRows},
    {{u"rightlinewidth"}, COLUMN_PUT { PutLineWidth(p, &c.rightlinewidth); },
     COLUMN_GET { return Number(r.c.rightlinewidth); }, PropRefresh::kRows},
    {{u"sumleftlinecolor"}, COLUMN_PUT { PutStrictColor(p, &c.sumleftlinecolor); },
     COLUMN_GET { return Number(static_cast<LONG>(r.c.sumleftlinecolor)); }, PropRefresh::kRows},
    {{u"sumleftlinewidth"}, COLUMN_PUT { PutLineWidth(p, &c.sumleftlinewidth); },
     COLUMN_GET { return Number(r.c.sumleftlinewidth); }, PropRefresh::kRows},
    {{u"sumrightlinecolor"}, COLUMN_PUT { PutStrictColor(p, &c.sumrightlinecolor); },
     COLUMN_GET { return Number(static_cast<LONG>(r.c.sumrightlinecolor)); }, PropRefresh::kRows},
    {{u"sumrightlinewidth"}, COLUMN_PUT { PutLineWidth(p, &c.sumrightlinewidth); },
     COLUMN_GET { return Number(r.c.sumrightlinewidth); }, PropRefresh::kRows},
};

#undef COLUMN_PUT
#undef COLUMN_GET

template <class Row, size_t N>
const Row* Find(const Row (&rows)[N], std::u16string_view keyword) {
  if (keyword.empty()) return nullptr;
  for (const Row& row : rows)
    for (const char16_t* name : row.names)
      if (name && Is(keyword, name)) return &row;
  return nullptr;
}

// ---- Header groups ------------------------------------------------------------

struct GroupRead {
  const CGridModel& model;
  const CGridHeaderGroup& g;
  const CGridHeaderGroup* parent;
};

struct GroupKeyword {
  std::array<const char16_t*, 7> names;
  void (*put)(const Put&, CGridHeaderGroup&);
  Result (*get)(const GroupRead&);
  PropRefresh refresh;
};

#define GROUP_PUT [](const Put& p, CGridHeaderGroup& g)
#define GROUP_GET [](const GroupRead& r) -> Result

const GroupKeyword kGroupKeywords[] = {
    {{u"id", u"col", u"column"}, GROUP_PUT { g.id = p.Text(); }, GROUP_GET { return Text(r.g.id); },
     PropRefresh::kNone},
    {{u"name", u"title"},
     GROUP_PUT {
       g.titlekind = StartsWith(p.Text(), u'$') ? 2 : 1;
       g.title = g.titlekind == 2 ? p.Text().substr(1) : p.Text();
     },
     GROUP_GET { return Text(r.g.title); }, PropRefresh::kHeader},
    {{u"show"}, GROUP_PUT { g.show = p.FalseOrZero() ? 0 : 1; },
     GROUP_GET { return TrueFalseWord(r.g.show != 0 && (!r.parent || r.parent->show != 0)); }, PropRefresh::kLayout},
    {{u"titlealign", u"headalign", u"align"}, GROUP_PUT { p.Align(&g.titlealign); },
     GROUP_GET { return Word(r.g.titlealign == 1 ? u"LEFT" : r.g.titlealign == 3 ? u"RIGHT" : u"CENTER"); },
     PropRefresh::kHeader},
    {{u"titlevalign", u"headvalign", u"valign"}, GROUP_PUT { p.VAlign(&g.titlevalign, false); },
     GROUP_GET { return Word(r.g.titlevalign == 1 ? u"TOP" : r.g.titlevalign == 3 ? u"BOTTOM" : u"CENTER"); },
     PropRefresh::kHeader},
    {{u"headbgcolor", u"headbkcolor", u"headbackcolor", u"hdbgcolor", u"backcolor", u"bkcolor", u"bgcolor"},
     GROUP_PUT { g.headbgcolor = p.Color(); }, GROUP_GET { return Number(static_cast<LONG>(r.g.headbgcolor)); },
     PropRefresh::kHeader},
    {{u"headcolor", u"hdcolor", u"hdtextcolor", u"headtextcolor", u"color", u"textcolor"},
     GROUP_PUT { g.headcolor = p.Color(); }, GROUP_GET { return Number(static_cast<LONG>(r.g.headcolor)); },
     PropRefresh::kHeader},
    {{u"namemask", u"mask", u"dispmask", u"editmask"}, GROUP_PUT { g.mask = p.Text(); },
     GROUP_GET { return Text(r.g.mask); }, PropRefresh::kHeader},
    {{u"ttt", u"tooltiptext"}, GROUP_PUT { g.tooltiptext = p.Text(); }, GROUP_GET { return Text(r.g.tooltiptext); },
     PropRefresh::kNone},
    {{u"headfontstyle"},
     GROUP_PUT {
       DeleteFont(g.headfont);
       if (!p.Absent()) p.FontStyle(&g.headfontstyle);
     },
     GROUP_GET { return FontStyleWord(r.g.headfontstyle); }, PropRefresh::kHeader},
    {{u"topid"}, nullptr, GROUP_GET { return Text(r.g.topid); }, PropRefresh::kNone},
};

#undef GROUP_PUT
#undef GROUP_GET

}  // namespace

std::optional<core::Variant> GetColumnProp(const CGridModel& model, const CGridColumn& column,
                                           std::u16string_view keyword, bool visible) {
  const ColumnKeyword* row = Find(kColumnKeywords, keyword);
  if (!row || !row->get) return std::nullopt;
  return row->get(ColumnRead{model, column, visible});
}

PropWrite PutColumnProp(CGridModel& model, CGridColumn& column, std::u16string_view keyword,
                        const std::optional<std::u16string>& value, UINT codePage) {
  PropWrite out;
  const ColumnKeyword* row = Find(kColumnKeywords, keyword);
  if (!row || !row->put) return out;
  out.done = true;
  out.refresh = row->refresh;
  row->put(Put{model, value, codePage, out}, column);
  return out;
}

std::optional<core::Variant> GetGroupProp(const CGridModel& model, const CGridHeaderGroup& group,
                                          const CGridHeaderGroup* parent, std::u16string_view keyword) {
  const GroupKeyword* row = Find(kGroupKeywords, keyword);
  if (!row || !row->get) return std::nullopt;
  return row->get(GroupRead{model, group, parent});
}

PropWrite PutGroupProp(CGridModel& model, CGridHeaderGroup& group, std::u16string_view keyword,
                       const std::optional<std::u16string>& value) {
  PropWrite out;
  const GroupKeyword* row = Find(kGroupKeywords, keyword);
  if (!row || !row->put) return out;
  out.done = true;
  out.refresh = row->refresh;
  row->put(Put{model, value, 0, out}, group);
  return out;
}

}  // namespace folio::grid
