// LayoutInfo: one attribute of the grid's layout read or changed by a page
// script at run time (the background, the indicator, a column, its cells,
// merge list, editor and the row tree). A change takes effect on the
// records at once, is written into the stored column layout so that the
// next rebuild keeps it, and repaints. Also the Enable put.
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "common/colors.h"
#include "common/text_array.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "mgrid.h"
#include "mgrid/layout/layout_rewrite.h"
#include "mgrid/layout/layout_words.h"
#include "win/window.h"

namespace folio::mgrid {

using core::BstrView;

namespace {

std::u16string_view Text(const common::CWideString& text) { return text.view(); }
bool Is(std::u16string_view a, std::u16string_view b) { return a == b; }
std::u16string_view Part(const common::CTextArray& parts, int index) {
  const char16_t* text = parts.GetAt(index);
  return text ? std::u16string_view(text) : std::u16string_view();
}

std::optional<std::u16string> TextValue(const VARIANT& value) {
  if (value.vt != VT_BSTR) return std::nullopt;
  return std::u16string(BstrView(value.bstrVal));
}

std::optional<int> IntegerValue(const VARIANT& value) {
  if (value.vt == VT_I4) return static_cast<int>(value.lVal);
  if (value.vt == VT_BSTR) return core::WToI(std::u16string(BstrView(value.bstrVal)).c_str());
  return std::nullopt;
}

std::optional<int> BooleanValue(const VARIANT& value) {
  if (value.vt == VT_BOOL) return value.boolVal != 0 ? 1 : 0;
  int flag = 0;
  if (value.vt == VT_BSTR && BooleanWord(BstrView(value.bstrVal), &flag)) return flag;
  return std::nullopt;
}

bool IsExpression(const VARIANT& value) {
  return value.vt == VT_BSTR && SysStringLen(value.bstrVal) > 0 && value.bstrVal[0] == u'@';
}

core::Variant Number(long value) { return core::Variant(static_cast<int>(value)); }
core::Variant Word(std::u16string_view word) { return core::Variant(word); }

// The effective text of a cell as a text.
template <class Cell>
core::Variant EffectiveTextOf(const Cell& cell) {
  core::Variant value;
  cell.GetEffectiveText(&value);
  core::Variant text;
  if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)) || text.vt != VT_BSTR) return core::Variant(u"");
  return text;
}

}  // namespace

// ---- Style attributes every cell has -----------------------------------------------------------

// Binds an expression slot of the style; a text that does not compile
// leaves the slot as it was.
void CMGrid::BindLayoutExpression(CCellStyle& style, int slot, const VARIANT& value) {
  const std::u16string source(BstrView(value.bstrVal).substr(1));
  if (XExprModule* expression = CompileExpression(source.c_str())) style.SetExpression(slot, expression);
}

int CMGrid::PutStyleAttribute(CCellStyle& style, std::u16string_view name, const VARIANT& value, bool alignIgnored) {
  const auto colour = [&](COLORREF& field, int slot) {
    if (IsExpression(value)) {
      BindLayoutExpression(style, slot, value);
      return 1;
    }
    if (value.vt == VT_I4) {
      field = static_cast<COLORREF>(value.lVal);
      return 1;
    }
    if (value.vt != VT_BSTR) return 0;
    field = common::ParseColor(std::u16string(BstrView(value.bstrVal)).c_str(), 1);
    return 1;
  };
  if (Is(name, u"color")) return colour(style.color, kSlotColor);
  if (Is(name, u"bgcolor")) return colour(style.bgcolor, kSlotBgColor);
  if (Is(name, u"bordercolor")) return colour(style.bordercolor, kSlotBorderColor);
  if (Is(name, u"align")) {
    const auto word = TextValue(value);
    int align = 0;
    if (word && AlignWordToValue(*word, &align)) {
      style.align = align;
      return 1;
    }
    return alignIgnored ? 1 : 0;
  }
  if (Is(name, u"leftmargin") || Is(name, u"rightmargin") || Is(name, u"topmargin") || Is(name, u"bottommargin")) {
    const auto number = IntegerValue(value);
    if (!number || *number < 0) return 0;
    int& field = Is(name, u"leftmargin")    ? style.leftmargin
                 : Is(name, u"rightmargin") ? style.rightmargin
                 : Is(name, u"topmargin")   ? style.topmargin
                                            : style.bottommargin;
    field = *number;
    return 1;
  }
  if (Is(name, u"borderstyle")) {
    const auto word = TextValue(value);
    int border = 0;
    if (!word || !BorderWordToValue(*word, &border)) return 0;
    style.borderstyle = border;
    return 1;
  }
  if (Is(name, u"fontstyle")) {
    if (IsExpression(value)) {
      BindLayoutExpression(style, kSlotFontStyle, value);
      return 1;
    }
    const auto word = TextValue(value);
    const int fontStyle = word ? FontStyleWordToValue(*word) : -1;
    if (fontStyle < 0) return 0;
    style.SetFontStyle(fontStyle);
    return 1;
  }
  if (Is(name, u"fontsize")) {
    if (IsExpression(value)) {
      BindLayoutExpression(style, kSlotFontSize, value);
      return 1;
    }
    // Other kinds of value are ignored.
    if (const auto number = IntegerValue(value)) style.SetFontSize(*number);
    return 1;
  }
  if (Is(name, u"fontname")) {
    if (IsExpression(value)) {
      BindLayoutExpression(style, kSlotFontName, value);
      return 1;
    }
    const auto text = TextValue(value);
    if (!text) return 0;
    style.SetFontName(core::ToNarrow(*text, PageCodePage()).c_str(), PageCodePage());
    return 1;
  }
  if (Is(name, u"displayformat")) {
    if (IsExpression(value)) {
      BindLayoutExpression(style, kSlotDisplayFormat, value);
      return 1;
    }
    const auto text = TextValue(value);
    if (!text) return 0;
    style.displayformat = common::CWideString(std::u16string_view(*text));
    return 1;
  }
  return -1;
}

bool CMGrid::GetStyleAttribute(const CCellStyle& style, std::u16string_view name, VARIANT* out) const {
  core::Variant value;
  if (Is(name, u"color"))
    value = Number(static_cast<long>(style.GetEffectiveColor()));
  else if (Is(name, u"bgcolor"))
    value = Number(static_cast<long>(style.GetEffectiveBgColor()));
  else if (Is(name, u"bordercolor"))
    value = Number(static_cast<long>(style.GetEffectiveBorderColor()));
  else if (Is(name, u"align"))
    value = Word(AlignValueToWord(style.align));
  else if (Is(name, u"leftmargin"))
    value = Number(style.leftmargin);
  else if (Is(name, u"rightmargin"))
    value = Number(style.rightmargin);
  else if (Is(name, u"topmargin"))
    value = Number(style.topmargin);
  else if (Is(name, u"bottommargin"))
    value = Number(style.bottommargin);
  else if (Is(name, u"borderstyle"))
    value = Word(BorderValueToWord(style.borderstyle));
  else if (Is(name, u"fontstyle"))
    value = Word(FontStyleValueToWord(style.GetEffectiveFontStyle()));
  else if (Is(name, u"fontsize"))
    value = Number(style.GetEffectiveFontSize());
  else if (Is(name, u"fontname")) {
    char face[LF_FACESIZE] = {};
    style.GetEffectiveFontName(face, PageCodePage());
    value = Word(core::ToWide(face, PageCodePage()));
  } else if (Is(name, u"displayformat"))
    value = Word(Text(style.GetEffectiveDisplayFormat()));
  else
    return false;
  value.Detach(out);
  return true;
}

// ---- Put ------------------------------------------------------------------------------------------

HRESULT CMGrid::put_LayoutInfo(BSTR InfoType, BSTR Item, VARIANT newVal) {
  common::CTextArray parts;
  const std::u16string item(BstrView(Item));
  SplitText(parts, item.c_str(), u"::", u"", 0);
  if (item.empty() || parts.GetCount() == 0) return S_OK;
  const std::u16string_view kind = BstrView(InfoType);
  int groupLevel = 0;
  LayoutPut done = LayoutPut::kDone;
  if (core::WcsIEqualAscii(kind, u"backgroundinfo")) {
    done = PutBackgroundInfo(Part(parts, 0), newVal);
  } else if (core::WcsIEqualAscii(kind, u"indicatorinfo")) {
    done = PutIndicatorInfo(Part(parts, 0), newVal);
  } else if (core::WcsIEqualAscii(kind, u"columninfo")) {
    if (parts.GetCount() < 2) return S_OK;
    CMColumn* column = nullptr;
    for (CMColumn& candidate : m_columns)
      if (Text(candidate.id) == Part(parts, 0)) {
        column = &candidate;
        break;
      }
    if (!column) return S_OK;
    const std::u16string_view key = Part(parts, 1);
    const bool group = Is(key, u"<GROUP>");
    const bool section = group || Is(key, u"<HEADER>") || Is(key, u"<VIEW>") || Is(key, u"<VIEWSUMMARY>") ||
                         Is(key, u"<CHILD>") || Is(key, u"<TREE>");
    if (section && parts.GetCount() < (group ? 4 : 3)) return S_OK;
    if (group) {
      groupLevel = core::WToI(std::u16string(Part(parts, 2)).c_str());
      CGroupCell* cell = nullptr;
      for (CGroupCell& candidate : column->groups)
        if (candidate.level == groupLevel) {
          cell = &candidate;
          break;
        }
      if (!cell) return S_OK;
      done = PutCellAttribute(*column, *cell, 4, Part(parts, 3), newVal);
    } else {
      done = PutColumnInfo(*column, key, parts.GetCount() > 2 ? Part(parts, 2) : std::u16string_view(), newVal);
    }
  }
  if (done == LayoutPut::kRefused) return S_OK;
  if (core::WcsIEqualAscii(kind, u"backgroundinfo")) ApplyBackgroundImage();
  // The stored layout keeps the change for the next rebuild.
  const std::u16string id(Part(parts, 0));
  const std::u16string key(parts.GetCount() > 1 ? Part(parts, 1) : std::u16string_view());
  const bool group = key == u"<GROUP>";
  const std::u16string attribute(parts.GetCount() > (group ? 3 : 2) ? Part(parts, group ? 3 : 2)
                                                                    : std::u16string_view());
  std::u16string stored(BstrView(m_columnInfo.get()));
  if (SetColumnLayoutAttribute(&stored, LayoutAddress{id.c_str(), key.c_str(), attribute.c_str(), groupLevel},
                               StoredLayoutValue(InfoType, Item, key, attribute, newVal)))
    m_columnInfo = core::Bstr(stored);
  Redraw();
  return S_OK;
}

core::Variant CMGrid::StoredLayoutValue(BSTR kind, BSTR item, std::u16string_view key, std::u16string_view name,
                                        const VARIANT& value) {
  // Flags and the input method's mode are written as the layout's readers
  // read them back: "true"/"false" and the mode's word.
  const std::u16string_view attribute = key.empty() || key.front() != u'<' ? key : name;
  static constexpr std::u16string_view kFlags[] = {u"fix", u"check", u"sort", u"select", u"hasline", u"view"};
  const bool flag = std::find(std::begin(kFlags), std::end(kFlags), attribute) != std::end(kFlags);
  const bool ime = Is(key, u"<CHILD>") && Is(name, u"ime");
  core::Variant copy;
  VariantCopy(&copy, &value);
  if ((!flag && !ime) || !core::WcsIEqualAscii(BstrView(kind), u"columninfo")) return copy;
  core::Variant now;
  get_LayoutInfo(kind, item, &now);
  if (now.vt != VT_I4) return copy;
  if (flag) return core::Variant(now.lVal != 0);
  static constexpr std::u16string_view kModes[] = {u"none", u"native", u"english"};
  return now.lVal >= 0 && now.lVal <= 2 ? Word(kModes[now.lVal]) : copy;
}

CMGrid::LayoutPut CMGrid::PutBackgroundInfo(std::u16string_view name, const VARIANT& value) {
  CBackgroundStyle& back = m_background;
  if (Is(name, u"bgcolor") || Is(name, u"bordercolor") || Is(name, u"align"))
    return PutStyleAttribute(back, name, value, true) > 0 ? LayoutPut::kDone : LayoutPut::kRefused;
  if (Is(name, u"borderstyle")) {
    const auto word = TextValue(value);
    if (!word) return LayoutPut::kRefused;
    static constexpr std::pair<std::u16string_view, int> kWords[] = {
        {u"line", 1}, {u"raised", 3}, {u"sunken", 2}, {u"frame", 4}, {u"none", 0}};
    for (const auto& [text, border] : kWords)
      if (core::WcsIEqualAscii(*word, text)) m_windowBorder = border;
    ApplyWindowBorder();
    if (HWND window = ControlWindow()) SetFocus(window);
    return LayoutPut::kDone;
  }
  if (Is(name, u"backimage") || Is(name, u"transparent") || Is(name, u"trans")) {
    const auto flag = BooleanValue(value);
    if (!flag) return LayoutPut::kRefused;
    (Is(name, u"backimage") ? back.backimage : back.transparent) = *flag;
    return LayoutPut::kDone;
  }
  if (Is(name, u"imagepath")) {
    const auto path = TextValue(value);
    if (!path) return LayoutPut::kRefused;
    const std::u16string address = core::ToWide(core::ToNarrow(*path, PageCodePage()), PageCodePage());
    back.SetImage(DownloadPicture(address.c_str()));
    back.imagepath = common::CWideString(std::u16string_view(*path));
    return LayoutPut::kDone;
  }
  if (Is(name, u"alphablendrate") || Is(name, u"alpharate")) {
    const auto number = IntegerValue(value);
    if (!number || *number < 0 || *number > 100) return LayoutPut::kRefused;
    back.alpharate = *number;
    return LayoutPut::kDone;
  }
  if (Is(name, u"transparentcolor") || Is(name, u"transcolor")) {
    if (value.vt == VT_I4)
      back.transcolor = static_cast<COLORREF>(value.lVal);
    else if (value.vt == VT_BSTR)
      back.transcolor = common::ParseColor(std::u16string(BstrView(value.bstrVal)).c_str(), 1);
    else
      return LayoutPut::kRefused;
    return LayoutPut::kDone;
  }
  return LayoutPut::kDone;
}

CMGrid::LayoutPut CMGrid::PutIndicatorInfo(std::u16string_view name, const VARIANT& value) {
  CIndicatorStyle& indicator = m_indicator;
  if (Is(name, u"width")) {
    const auto number = IntegerValue(value);
    if (!number || *number < 0) return LayoutPut::kRefused;
    const int delta = *number - indicator.width;
    indicator.width = *number;
    m_geometry.OffsetColumns(delta);
    UpdateScrollBars(3);
    return LayoutPut::kDone;
  }
  if (Is(name, u"indexnumber")) {
    const auto flag = BooleanValue(value);
    if (!flag) return LayoutPut::kRefused;
    indicator.indexnumber = *flag;
    return LayoutPut::kDone;
  }
  const int result = PutStyleAttribute(indicator, name, value, true);
  // The indicator has no margins, cursor or display format of its own.
  if (Is(name, u"leftmargin") || Is(name, u"rightmargin") || Is(name, u"topmargin") || Is(name, u"bottommargin") ||
      Is(name, u"displayformat"))
    return LayoutPut::kDone;
  return result == 0 ? LayoutPut::kRefused : LayoutPut::kDone;
}

CMGrid::LayoutPut CMGrid::PutColumnInfo(CMColumn& column, std::u16string_view key, std::u16string_view name,
                                        const VARIANT& value) {
  if (Is(key, u"refcolid") || Is(key, u"referencecolumnid") || Is(key, u"xl_cellformat")) {
    const auto text = TextValue(value);
    if (!text) return LayoutPut::kRefused;
    (Is(key, u"xl_cellformat") ? column.xl_cellformat : column.referencecolumnid) =
        common::CWideString(std::u16string_view(*text));
    return LayoutPut::kDone;
  }
  if (Is(key, u"view")) {
    if (value.vt != VT_I4 && value.vt != VT_BOOL) return LayoutPut::kRefused;
    const bool on = value.vt == VT_I4 ? value.lVal != 0 : value.boolVal != 0;
    column.visible = on ? 1 : 0;
    if (!on && CurrentColumn() == &column) {
      m_currentColumn = -1;
      ResetCurrent(false);
    }
    return LayoutPut::kDone;
  }
  if (Is(key, u"index")) {
    if (value.vt != VT_I4 && value.vt != VT_BSTR) return LayoutPut::kRefused;
    column.index = *IntegerValue(value);
    return LayoutPut::kDone;
  }
  if (Is(key, u"<HEADER>")) return PutCellAttribute(column, column, 1, name, value);
  if (Is(key, u"<VIEW>")) return PutCellAttribute(column, column.view, 2, name, value);
  if (Is(key, u"<VIEWSUMMARY>")) return PutCellAttribute(column, column.summary, 3, name, value);
  if (Is(key, u"<SUPPRESS>")) {
    const auto text = TextValue(value);
    if (!text) return LayoutPut::kRefused;
    common::CTextArray ids;
    SplitText(ids, text->c_str(), u",", u" \t\r\n", 0);
    column.suppress.clear();
    for (int i = 0; i < ids.GetCount(); ++i)
      if (!Part(ids, i).empty())
        column.suppress.push_back(CSuppressRef{common::CWideString(Part(ids, i)), nullptr, -1});
    ResolveSuppressRefs();
    return LayoutPut::kDone;
  }
  if (Is(key, u"<CHILD>")) return PutChildInfo(column.child, name, value);
  if (Is(key, u"<TREE>")) return PutTreeInfo(name, value);
  return LayoutPut::kDone;
}

CMGrid::LayoutPut CMGrid::PutCellAttribute(CMColumn& column, CCellStyle& cell, int section, std::u16string_view name,
                                           const VARIANT& value) {
  const bool header = section == 1, view = section == 2;
  if (Is(name, u"text")) {
    const auto text = TextValue(value);
    if (!text) return LayoutPut::kRefused;
    const common::CWideString wide{std::u16string_view(*text)};
    if (IsExpression(value)) {
      BindLayoutExpression(cell, kSlotText, value);
      if (view) column.view.SetExpressionText(wide);
      if (section == 3) column.summary.SetExpressionText(wide);
    } else if (header) {
      column.SetText(wide);
    } else if (view) {
      column.view.SetText(wide);
    } else {
      static_cast<CTextCell&>(cell).SetText(wide);
    }
    return LayoutPut::kDone;
  }
  if (Is(name, u"cursor") && (header || view)) {
    int& cursor = header ? column.cursor : column.view.cursor;
    if (IsExpression(value)) {
      BindLayoutExpression(cell, kSlotCursor, value);
      return LayoutPut::kDone;
    }
    const auto word = TextValue(value);
    if (!word) return LayoutPut::kRefused;
    const int shape = CursorWordToValue(*word);
    cursor = shape ? shape : kCursorArrow;
    return LayoutPut::kDone;
  }
  if (header && Is(name, u"fix")) {
    if (value.vt != VT_I4 && value.vt != VT_BOOL) return LayoutPut::kRefused;
    while (ScrollRightStep() != 0) {
    }
    while (ScrollLeftStep() != 0) {
    }
    column.fix = (value.vt == VT_I4 ? value.lVal != 0 : value.boolVal != 0) ? 1 : 0;
    m_geometry.MarkFixedColumns();
    UpdateScrollBars(1);
    if (CellMode() && m_currentRow && CurrentColumn()) ScrollIntoView(CurrentColumn(), m_currentRow);
    return LayoutPut::kDone;
  }
  if (header && Is(name, u"imagepath")) {
    const auto path = TextValue(value);
    if (!path) return LayoutPut::kRefused;
    column.imagepath = common::CWideString(std::u16string_view(*path));
    if (!path->empty() && !core::WcsIEqualAscii(*path, u"none")) {
      const std::u16string address = core::ToWide(core::ToNarrow(*path, PageCodePage()), PageCodePage());
      column.image = DownloadPicture(address.c_str());
      if (column.image) KeepPicture(column.image);
      if (!(column.imagemode & (kImagePlaced | kImageStretched))) column.imagemode = kImagePlaced | kImageTransparent;
    } else {
      column.imagemode = 0;
    }
    return LayoutPut::kDone;
  }
  if (header && Is(name, u"imagetype")) {
    const auto type = TextValue(value);
    if (!type || column.imagepath.IsEmpty() || core::WcsIEqualAscii(Text(column.imagepath), u"none"))
      return LayoutPut::kRefused;
    column.imagemode = (*type == u"stretch" ? kImageStretched : kImagePlaced) | kImageTransparent;
    return LayoutPut::kDone;
  }
  if (header && Is(name, u"check")) {
    if (value.vt != VT_BSTR) return LayoutPut::kRefused;
    const std::u16string_view word = BstrView(value.bstrVal);
    if (core::WcsIEqualAscii(word, u"true") || word == u"1") column.check = 1;
    if (core::WcsIEqualAscii(word, u"false") || word == u"0") column.check = 0;
    return LayoutPut::kDone;
  }
  if (view && Is(name, u"sort")) {
    core::Variant number;
    const bool on = SUCCEEDED(VariantChangeType(&number, &value, 0, VT_I4)) && number.lVal != 0;
    column.view.sort = on ? 1 : 0;
    if (!on) column.sortmark = 0;
    return LayoutPut::kDone;
  }
  return PutStyleAttribute(cell, name, value, false) == 0 ? LayoutPut::kRefused : LayoutPut::kDone;
}

CMGrid::LayoutPut CMGrid::PutChildInfo(CChildInfo& child, std::u16string_view name, const VARIANT& value) {
  const auto word = TextValue(value);
  const auto nonNegative = [&](int& field, int least) {
    const auto number = IntegerValue(value);
    if (!number || *number < least) return LayoutPut::kRefused;
    field = *number;
    return LayoutPut::kDone;
  };
  if (Is(name, u"type")) {
    if (!word) return LayoutPut::kRefused;
    static constexpr std::pair<std::u16string_view, int> kTypes[] = {
        {u"none", kChildNone},   {u"edit", kChildEdit},   {u"combo", kChildCombo}, {u"lookup", kChildLookup},
        {u"check", kChildCheck}, {u"image", kChildImage}, {u"radio", kChildRadio}, {u"bar", kChildBar}};
    for (const auto& [text, type] : kTypes)
      if (core::WcsIEqualAscii(*word, text)) {
        child.type = type;
        if (type == kChildCheck) {
          child.checkimages[0] = GetGridPicture(kPictureChecked);
          child.checkimages[1] = GetGridPicture(kPictureUnchecked);
        } else if (type == kChildRadio) {
          child.radioimages[0] = GetGridPicture(kPictureRadioOn);
          child.radioimages[1] = GetGridPicture(kPictureRadioOff);
        } else if (type == kChildImage) {
          LoadImageCells();
        }
      }
    return LayoutPut::kDone;
  }
  if (Is(name, u"subtype")) {
    if (!word) return LayoutPut::kRefused;
    if (core::WcsIEqualAscii(*word, u"popup")) child.subtype = kSubtypePopup;
    if (core::WcsIEqualAscii(*word, u"popupfix")) child.subtype = kSubtypePopupFix;
    if (core::WcsIEqualAscii(*word, u"none")) child.subtype = 0;
    return LayoutPut::kDone;
  }
  if (Is(name, u"limitlength")) return nonNegative(child.limitlength, 1);
  if (Is(name, u"decimal")) return nonNegative(child.decimal, 0);
  if (Is(name, u"min")) return nonNegative(child.min, 0);
  if (Is(name, u"max")) return nonNegative(child.max, 0);
  if (Is(name, u"showitemcount")) {
    const auto number = IntegerValue(value);
    if (!number) return LayoutPut::kRefused;
    child.showitemcount = *number;
    return LayoutPut::kDone;
  }
  if (Is(name, u"ime")) {
    // Any number is kept; a mode outside 0 to 2 leaves the input method
    // alone.
    if (value.vt == VT_I4)
      child.ime = static_cast<int>(value.lVal);
    else if (word && core::WcsIEqualAscii(*word, u"native"))
      child.ime = 1;
    else if (word && core::WcsIEqualAscii(*word, u"english"))
      child.ime = 2;
    else
      child.ime = 0;
    return LayoutPut::kDone;
  }
  if (Is(name, u"inputtype")) {
    if (!word) return LayoutPut::kRefused;
    child.inputtype = InputTypeOf(*word);
    return LayoutPut::kDone;
  }
  if (Is(name, u"select")) {
    const auto flag = BooleanValue(value);
    if (!flag) return LayoutPut::kRefused;
    child.select = *flag;
    return LayoutPut::kDone;
  }
  if (Is(name, u"comboitemlist")) {
    if (!word) return LayoutPut::kRefused;
    std::vector<CComboItem> items;
    if (!ReadComboItemList(word->c_str(), items)) return LayoutPut::kRefused;
    child.comboitems = std::move(items);
    child.comboitemlist = common::CWideString(std::u16string_view(*word));
    return LayoutPut::kDone;
  }
  if (Is(name, u"checktext") || Is(name, u"lookupcode") || Is(name, u"lookuptext") || Is(name, u"lookupdataid")) {
    if (!word) return LayoutPut::kRefused;
    const common::CWideString text{std::u16string_view(*word)};
    if (Is(name, u"checktext")) child.checktext = text;
    if (Is(name, u"lookupcode")) child.lookupcode = text;
    if (Is(name, u"lookuptext")) child.lookuptext = text;
    if (Is(name, u"lookupdataid")) {
      child.lookupdataid = text;
      if (com::ComPtr<IDataSet> found = FindDataSetById(text.c_str())) child.SetLookupDataSet(found.get());
    }
    return LayoutPut::kDone;
  }
  if (Is(name, u"editable")) {
    if (!word) return LayoutPut::kRefused;
    if (IsExpression(value))
      BindLayoutExpression(child, kSlotText, value);
    else
      child.SetEditable(common::CWideString(std::u16string_view(*word)));
    return LayoutPut::kDone;
  }
  if (Is(name, u"align")) {
    if (!word) return LayoutPut::kRefused;
    static constexpr std::pair<std::u16string_view, int> kAligns[] = {
        {u"none", 0}, {u"left", 1}, {u"right", 4}, {u"top", 8}, {u"bottom", 32}};
    for (const auto& [text, align] : kAligns)
      if (core::WcsIEqualAscii(*word, text)) {
        child.align = align;
        return LayoutPut::kDone;
      }
    return LayoutPut::kRefused;
  }
  if (Is(name, u"color") || Is(name, u"bgcolor")) {
    COLORREF& field = Is(name, u"color") ? child.color : child.bgcolor;
    if (value.vt == VT_I4)
      field = static_cast<COLORREF>(value.lVal);
    else if (word)
      field = common::ParseColor(word->c_str(), 1);
    else
      return LayoutPut::kRefused;
    return LayoutPut::kDone;
  }
  if (Is(name, u"text")) {
    if (!word) return LayoutPut::kRefused;
    child.text = common::CWideString(std::u16string_view(*word));
    if (IsExpression(value)) BindLayoutExpression(child, kSlotText, value);
    return LayoutPut::kDone;
  }
  return LayoutPut::kDone;
}

CMGrid::LayoutPut CMGrid::PutTreeInfo(std::u16string_view name, const VARIANT& value) {
  CTreeSettings& tree = m_rows.Tree().Settings();
  const auto size = [&](int& field) {
    const auto number = IntegerValue(value);
    if (!number || *number < 0) return LayoutPut::kRefused;
    field = *number;
    return LayoutPut::kDone;
  };
  if (Is(name, u"indentwidth")) return size(tree.indentwidth);
  if (Is(name, u"thumbsize")) return size(tree.thumbsize);
  if (Is(name, u"iconsize")) return size(tree.iconsize);
  if (Is(name, u"hasline")) {
    const auto flag = BooleanValue(value);
    if (!flag) return LayoutPut::kRefused;
    tree.hasline = *flag;
    return LayoutPut::kDone;
  }
  if (Is(name, u"levelcolumn")) {
    const auto text = TextValue(value);
    if (!text || core::WcsIEqualAscii(*text, Text(tree.levelcolumn))) return LayoutPut::kRefused;
    tree.levelcolumn = common::CWideString(std::u16string_view(*text));
    SetupRowsAndRefs();
    UpdateScrollBars(2);
    ResetCurrent(false);
    return LayoutPut::kDone;
  }
  return LayoutPut::kDone;
}

// ---- Get ------------------------------------------------------------------------------------------

HRESULT CMGrid::get_LayoutInfo(BSTR InfoType, BSTR Item, VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  common::CTextArray parts;
  const std::u16string item(BstrView(Item));
  SplitText(parts, item.c_str(), u"::", u"", 0);
  if (item.empty() || parts.GetCount() == 0) return S_OK;
  const std::u16string_view kind = BstrView(InfoType);
  const std::u16string_view name = Part(parts, 0);
  core::Variant value;
  if (core::WcsIEqualAscii(kind, u"backgroundinfo")) {
    const CBackgroundStyle& back = m_background;
    if (Is(name, u"borderstyle")) {
      static constexpr std::u16string_view kWords[] = {u"none", u"line", u"sunken", u"raised", u"frame"};
      value = Word(m_windowBorder >= 0 && m_windowBorder <= 4 ? kWords[m_windowBorder] : u"");
    } else if (Is(name, u"backimage")) {
      value = Number(back.backimage);
    } else if (Is(name, u"alphablendrate") || Is(name, u"alpharate")) {
      value = Number(back.alpharate);
    } else if (Is(name, u"transparent") || Is(name, u"trans")) {
      value = Number(back.transparent);
    } else if (Is(name, u"transparentcolor") || Is(name, u"transcolor")) {
      value = Number(static_cast<long>(back.transcolor));
    } else if (Is(name, u"imagepath")) {
      value = Word(Text(back.imagepath));
    } else if (Is(name, u"align") || Is(name, u"bgcolor") || Is(name, u"bordercolor")) {
      GetStyleAttribute(back, name, pVal);
      return S_OK;
    }
  } else if (core::WcsIEqualAscii(kind, u"indicatorinfo")) {
    if (Is(name, u"width")) {
      value = Number(m_indicator.width);
    } else if (Is(name, u"indexnumber")) {
      value = Number(m_indicator.indexnumber);
    } else if (Is(name, u"align") || Is(name, u"color") || Is(name, u"bgcolor") || Is(name, u"borderstyle") ||
               Is(name, u"bordercolor") || Is(name, u"fontstyle") || Is(name, u"fontsize") || Is(name, u"fontname")) {
      GetStyleAttribute(m_indicator, name, pVal);
      return S_OK;
    }
  } else if (core::WcsIEqualAscii(kind, u"columninfo") && parts.GetCount() >= 2) {
    const CMColumn* column = nullptr;
    for (const CMColumn& candidate : m_columns)
      if (Text(candidate.id) == name) {
        column = &candidate;
        break;
      }
    if (!column) return S_OK;
    GetColumnInfo(*column, parts, pVal);
    return S_OK;
  }
  if (value.vt != VT_EMPTY) value.Detach(pVal);
  return S_OK;
}

void CMGrid::GetColumnInfo(const CMColumn& column, const common::CTextArray& parts, VARIANT* out) const {
  const std::u16string_view key = Part(parts, 1);
  const std::u16string_view name = parts.GetCount() > 2 ? Part(parts, 2) : std::u16string_view();
  core::Variant value;
  const auto style = [&](const CCellStyle& cell, std::u16string_view attribute) {
    return GetStyleAttribute(cell, attribute, out);
  };
  if (Is(key, u"refcolid") || Is(key, u"referencecolumnid")) {
    value = Word(Text(column.referencecolumnid));
  } else if (Is(key, u"xl_cellformat")) {
    value = Word(Text(column.xl_cellformat));
  } else if (Is(key, u"view")) {
    value = Number(column.visible);
  } else if (Is(key, u"index")) {
    value = Number(column.index);
  } else if (Is(key, u"<HEADER>") && parts.GetCount() > 2) {
    if (Is(name, u"text"))
      value = EffectiveTextOf(static_cast<const CHeaderCell&>(column));
    else if (Is(name, u"fix"))
      value = Number(column.fix);
    else if (Is(name, u"cursor"))
      value = Word(CursorValueToWord(column.GetEffectiveCursor()));
    else if (Is(name, u"imagepath"))
      value = Word(Text(column.imagepath));
    else if (Is(name, u"imagetype"))
      value = Word((column.imagemode & kImageStretched) ? u"stretch" : u"blt");
    else if (Is(name, u"check"))
      value = Number(column.check);
    else if (style(column, name))
      return;
  } else if (Is(key, u"<VIEW>") && parts.GetCount() > 2) {
    if (Is(name, u"text"))
      value = EffectiveTextOf(column.view);
    else if (Is(name, u"cursor"))
      value = Word(CursorValueToWord(column.view.GetEffectiveCursor()));
    else if (style(column.view, name))
      return;
  } else if (Is(key, u"<VIEWSUMMARY>") && parts.GetCount() > 2) {
    if (Is(name, u"text"))
      value = EffectiveTextOf(column.summary);
    else if (style(column.summary, name))
      return;
  } else if (Is(key, u"<GROUP>") && parts.GetCount() > 3) {
    const int level = core::WToI(std::u16string(name).c_str());
    for (const CGroupCell& group : column.groups)
      if (group.level == level) {
        if (Is(Part(parts, 3), u"text"))
          value = EffectiveTextOf(group);
        else if (style(group, Part(parts, 3)))
          return;
        break;
      }
  } else if (Is(key, u"<SUPPRESS>")) {
    std::u16string joined;
    for (const CSuppressRef& ref : column.suppress) {
      if (!joined.empty()) joined += u',';
      joined += Text(ref.refcolid);
    }
    value = Word(joined);
  } else if (Is(key, u"<CHILD>") && parts.GetCount() > 2) {
    value = ChildInfoValue(column.child, name);
  } else if (Is(key, u"<TREE>") && parts.GetCount() > 2 && column.tree) {
    const CTreeSettings& tree = m_rows.Tree().Settings();
    if (Is(name, u"indentwidth")) value = Number(tree.indentwidth);
    if (Is(name, u"thumbsize")) value = Number(tree.thumbsize);
    if (Is(name, u"iconsize")) value = Number(tree.iconsize);
    if (Is(name, u"hasline")) value = Number(tree.hasline);
    if (Is(name, u"levelcolumn")) value = Word(Text(tree.levelcolumn));
  }
  if (value.vt != VT_EMPTY) value.Detach(out);
}

core::Variant CMGrid::ChildInfoValue(const CChildInfo& child, std::u16string_view name) const {
  if (Is(name, u"type")) {
    static constexpr std::u16string_view kTypes[] = {u"none",  u"edit",  u"combo", u"lookup",
                                                     u"check", u"image", u"radio", u"bar"};
    return child.type >= 0 && child.type <= kChildBar ? Word(kTypes[child.type]) : core::Variant();
  }
  if (Is(name, u"subtype")) {
    if (child.subtype == kSubtypePopup) return Word(u"popup");
    if (child.subtype == kSubtypePopupFix) return Word(u"popupfix");
    return child.subtype == 0 ? Word(u"none") : core::Variant();
  }
  if (Is(name, u"limitlength")) return Number(child.limitlength);
  if (Is(name, u"decimal")) return Number(child.decimal);
  if (Is(name, u"ime")) return Number(child.ime);
  if (Is(name, u"select")) return Number(child.select);
  if (Is(name, u"showitemcount")) return Number(child.showitemcount);
  if (Is(name, u"min")) return Number(child.min);
  if (Is(name, u"max")) return Number(child.max);
  if (Is(name, u"inputtype")) {
    std::u16string words;
    const std::pair<int, std::u16string_view> kWords[] = {
        {kInputNumeric, u"numeric"}, {kInputPassword, u"password"}, {kInputUpper, u"upper"}, {kInputLower, u"lower"}};
    for (const auto& [bit, word] : kWords)
      if (child.inputtype & bit) {
        if (!words.empty()) words += u',';
        words += word;
      }
    return Word(words);
  }
  if (Is(name, u"checktext")) return Word(Text(child.checktext));
  if (Is(name, u"radiotext")) return Word(Text(child.radiotext));
  if (Is(name, u"comboitemlist")) return Word(Text(child.comboitemlist));
  if (Is(name, u"lookupdataid")) return Word(Text(child.lookupdataid));
  if (Is(name, u"lookupcode")) return Word(Text(child.lookupcode));
  if (Is(name, u"lookuptext")) return Word(Text(child.lookuptext));
  if (Is(name, u"text")) return Word(Text(child.text));
  if (Is(name, u"editable")) return Word(Text(child.GetEditable()));
  if (Is(name, u"align")) {
    switch (child.align) {
      case 1: return Word(u"left");
      case 4: return Word(u"right");
      case 8: return Word(u"top");
      case 32: return Word(u"bottom");
      default: return core::Variant();
    }
  }
  if (Is(name, u"color")) return Number(static_cast<long>(child.color));
  if (Is(name, u"bgcolor")) return Number(static_cast<long>(child.bgcolor));
  return core::Variant();
}

// ---- Enable -----------------------------------------------------------------------------------------

HRESULT CMGrid::put_Enable(VARIANT_BOOL newVal) {
  if ((newVal != 0) == (m_enable != 0)) return S_OK;
  m_enable = newVal;
  HWND window = ControlWindow();
  if (!window) return S_OK;
  if (newVal) {
    EnableWindow(window, TRUE);
  } else {
    const CMColumn* column = CurrentColumn();
    if (CellMode() && column && column->child.type == kChildEdit && m_editor.Window() && EditorOpen()) FinishEdit(2);
    EnableWindow(window, FALSE);
  }
  Redraw();
  FireOnChanged(DISPID_ENABLED);
  return S_OK;
}

}  // namespace folio::mgrid
