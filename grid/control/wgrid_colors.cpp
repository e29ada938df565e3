// Line and area colours, the selection colours of the ten cell states, the
// default cell colours and the outline. A colour property keeps the text
// the script gave and the colour read from it: strictly (a text that is no
// colour gives -1, unset) or leniently (0x1000000, no colour given).
#include "common/colors.h"
#include "common/tag_parse.h"
#include "wgrid.h"
#include "wgrid_util.h"
#include "win/metrics.h"

namespace folio::grid {

namespace {

COLORREF StrictColor(std::u16string_view text) { return common::ParseColor(std::u16string(text).c_str(), 1); }
COLORREF LenientColor(std::u16string_view text) { return common::ParseColor(std::u16string(text).c_str(), 0); }
core::Bstr ColorText(COLORREF color) { return core::Bstr::Attach(common::ColorToHexText(color)); }

// A colour property whose text is compared (ASCII case ignored) before it
// is stored and read strictly: false when nothing changed.
bool PutStrict(ColorSetting& setting, BSTR text) {
  if (SameNoCase(text, setting.text)) return false;
  setting.text = TextOf(text);
  setting.color = StrictColor(setting.text.view());
  return true;
}

// A colour property that keeps its colour when the text is no colour.
void PutKeeping(ColorSetting& setting, BSTR text) {
  setting.text = TextOf(text);
  if (COLORREF c = LenientColor(View(text)); c != common::kNoColor) setting.color = c;
}

// The outline colours by option: left 0, right 1, top 2, bottom 3.
int OutlineIndex(BSTR option) {
  static constexpr const char16_t* kSides[] = {u"left", u"right", u"top", u"bottom"};
  for (int i = 0; i < 4; ++i)
    if (core::WcsIEqualAscii(View(option), kSides[i])) return i;
  return -1;
}

}  // namespace

HRESULT CPaxelWGrid::get_HeadLineColor(BSTR* pVal) { return Out(pVal, m_headLineColor.text); }
HRESULT CPaxelWGrid::put_HeadLineColor(BSTR newVal) {
  if (PutStrict(m_headLineColor, newVal)) Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_LineColor(BSTR* pVal) { return Out(pVal, m_lineColor.text); }
HRESULT CPaxelWGrid::put_LineColor(BSTR newVal) {
  if (PutStrict(m_lineColor, newVal)) Repaint(false, true);
  return S_OK;
}

// "none" (also for a null text) draws no edge line: colour 0.
HRESULT CPaxelWGrid::get_EdgeLLineColor(BSTR* pVal) { return Out(pVal, m_edgeLLineColor.text); }
HRESULT CPaxelWGrid::put_EdgeLLineColor(BSTR newVal) {
  const std::u16string_view text = newVal ? View(newVal) : u"none";
  if (core::WcsIEqualAscii(text, m_edgeLLineColor.text.view())) return S_OK;
  m_edgeLLineColor.text = core::Bstr(text);
  m_edgeLLineColor.color = core::WcsIEqualAscii(text, u"none") ? 0 : StrictColor(text);
  Repaint(false, true);
  return S_OK;
}

// The indicator and empty-area colours keep their colour when the text is
// no colour, and show a change only on a running page.
void CPaxelWGrid::RepaintInRunMode() {
  if (m_redraw && HasWindow() && InRunMode()) Repaint(true, true);
}
HRESULT CPaxelWGrid::get_IndicatorBkColor(BSTR* pVal) { return Out(pVal, m_indicatorBkColor.text); }
HRESULT CPaxelWGrid::put_IndicatorBkColor(BSTR newVal) {
  PutKeeping(m_indicatorBkColor, newVal);
  RepaintInRunMode();
  return S_OK;
}

HRESULT CPaxelWGrid::get_IndicatorColBkColor(BSTR* pVal) { return Out(pVal, m_indicatorColBkColor.text); }
HRESULT CPaxelWGrid::put_IndicatorColBkColor(BSTR newVal) {
  PutKeeping(m_indicatorColBkColor, newVal);
  RepaintInRunMode();
  return S_OK;
}

HRESULT CPaxelWGrid::get_EmptyAreaColor(BSTR* pVal) { return Out(pVal, m_emptyAreaColor.text); }
HRESULT CPaxelWGrid::put_EmptyAreaColor(BSTR newVal) {
  PutKeeping(m_emptyAreaColor, newVal);
  RepaintInRunMode();
  return S_OK;
}

HRESULT CPaxelWGrid::get_FixedHeadBgColor(BSTR* pVal) { return Out(pVal, m_fixedHeadBgColor.text); }
HRESULT CPaxelWGrid::put_FixedHeadBgColor(BSTR newVal) {
  if (!PutStrict(m_fixedHeadBgColor, newVal) || !m_redraw || !HasWindow()) return S_OK;
  // Only the header and the summary rows show it.
  RedrawHold hold(*this);
  RepaintRows(true, 0, 0);
  return S_OK;
}

HRESULT CPaxelWGrid::get_FixLineColor(BSTR* pVal) { return Out(pVal, m_fixLineColor.text); }
HRESULT CPaxelWGrid::put_FixLineColor(BSTR newVal) {
  if (PutStrict(m_fixLineColor, newVal)) Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_MoveFixLineColor(BSTR* pVal) { return Out(pVal, m_moveFixLineColor.text); }
HRESULT CPaxelWGrid::put_MoveFixLineColor(BSTR newVal) {
  if (PutStrict(m_moveFixLineColor, newVal)) Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_FixLineMode(LONG* pVal) { return Out(pVal, m_fixLineMode); }
HRESULT CPaxelWGrid::put_FixLineMode(LONG newVal) {
  m_fixLineMode = newVal >= 1 && newVal <= 3 ? newVal : 0;
  Repaint(true, true);
  return S_OK;
}

// ---- Selection colours -------------------------------------------------------------

HRESULT CPaxelWGrid::get_SelectionColor(BSTR* pVal) { return Out(pVal, m_selectionColor); }
HRESULT CPaxelWGrid::put_SelectionColor(BSTR newVal) {
  m_selectionColor = TextOf(newVal);
  // A design environment only keeps the text.
  if (!InRunMode()) return S_OK;
  ReadSelectionColor();
  Repaint(true, true);
  return S_OK;
}

// <S Type=CurRow BgColor=#ffff00 TextColor=blue></S> ...: a tag ends the
// state its attributes were for.
void CPaxelWGrid::ReadSelectionColor() {
  m_selectionColors.fill(common::kNoColor);
  if (m_selectionColor.empty()) return;
  common::CPaxelParse parse(m_selectionColor.get());
  int slot = -1;
  for (int i = 0; i < parse.GetCount(); ++i) {
    const common::PARSE_ELEMENT* e = parse.GetAt(i);
    if (e->kind == common::PARSE_ELEMENT::kTag || e->kind == common::PARSE_ELEMENT::kClosingTag) {
      slot = -1;
    } else if (e->kind == common::PARSE_ELEMENT::kAttribute) {
      const std::u16string_view name = View(e->name), value = View(e->value);
      if (core::WcsIEqualAscii(name, u"Type")) {
        slot = LookupHighlightSlot(value);
      } else if (core::WcsIEqualAscii(name, u"BgColor") && !value.empty() && slot >= 0) {
        m_selectionColors[slot] = m_lastSelectionBgColor = LenientColor(value);
      } else if (core::WcsIEqualAscii(name, u"TextColor") && !value.empty() && slot >= 0) {
        m_selectionColors[slot + 1] = m_lastSelectionTextColor = LenientColor(value);
      }
    }
  }
}

HRESULT CPaxelWGrid::get_SingleSelectionColor(BSTR useType, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const int slot = useType ? LookupHighlightSlot(View(useType)) : -1;
  if (slot < 0) return S_OK;
  auto text = [](COLORREF c) { return c == common::kNoColor ? std::u16string() : std::u16string(ColorText(c).view()); };
  return OutText(pVal, u"BgColor='" + text(m_selectionColors[slot]) + u"', TextColor='" +
                           text(m_selectionColors[slot + 1]) + u"'");
}

// The pair is emptied first, so an attribute left out stays unset.
HRESULT CPaxelWGrid::put_SingleSelectionColor(BSTR useType, BSTR newVal) {
  const int slot = useType ? LookupHighlightSlot(View(useType)) : -1;
  if (slot < 0) return S_OK;
  m_selectionColors[slot] = m_selectionColors[slot + 1] = common::kNoColor;
  if (newVal) {
    const std::u16string text = u"<SC>" + std::u16string(View(newVal)) + u"</SC>";
    common::CPaxelParse parse(text.c_str());
    for (int i = 0; i < parse.GetCount(); ++i) {
      const common::PARSE_ELEMENT* e = parse.GetAt(i);
      if (e->kind != common::PARSE_ELEMENT::kAttribute || View(e->value).empty()) continue;
      if (core::WcsIEqualAscii(View(e->name), u"BgColor")) m_selectionColors[slot] = LenientColor(View(e->value));
      if (core::WcsIEqualAscii(View(e->name), u"TextColor"))
        m_selectionColors[slot + 1] = LenientColor(View(e->value));
    }
  }
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_SelectionColorProp(BSTR useType, BSTR property, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const int slot = useType ? LookupHighlightSlot(View(useType)) : -1;
  if (slot < 0 || !property) return S_OK;
  COLORREF color = common::kNoColor;
  if (core::WcsIEqualAscii(View(property), u"BgColor")) color = m_selectionColors[slot];
  if (core::WcsIEqualAscii(View(property), u"TextColor")) color = m_selectionColors[slot + 1];
  return color == common::kNoColor ? OutText(pVal, u"") : Out(pVal, ColorText(color));
}

HRESULT CPaxelWGrid::put_SelectionColorProp(BSTR useType, BSTR property, BSTR newVal) {
  const int slot = useType ? LookupHighlightSlot(View(useType)) : -1;
  if (slot < 0 || !property) return S_OK;
  if (core::WcsIEqualAscii(View(property), u"BgColor")) m_selectionColors[slot] = LenientColor(View(newVal));
  if (core::WcsIEqualAscii(View(property), u"TextColor")) m_selectionColors[slot + 1] = LenientColor(View(newVal));
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_IgnoreSelectionColor(VARIANT_BOOL* pVal) { return Out(pVal, m_ignoreSelectionColor); }
HRESULT CPaxelWGrid::put_IgnoreSelectionColor(VARIANT_BOOL newVal) {
  m_ignoreSelectionColor = Normalised(newVal);
  // Marked rows look different only while several rows can be marked.
  if (!m_multiRowSelect) Repaint(true, false);
  return S_OK;
}

HRESULT CPaxelWGrid::get_FocusRect(VARIANT_BOOL* pVal) { return Out(pVal, m_focusRect); }
HRESULT CPaxelWGrid::put_FocusRect(VARIANT_BOOL newVal) {
  if (newVal == m_focusRect) return S_OK;
  m_focusRect = newVal ? VARIANT_TRUE : VARIANT_FALSE;
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_HeadLeftTopLine(VARIANT_BOOL* pVal) { return Out(pVal, m_headLeftTopLine); }
HRESULT CPaxelWGrid::put_HeadLeftTopLine(VARIANT_BOOL newVal) {
  if (newVal == m_headLeftTopLine) return S_OK;
  m_headLeftTopLine = newVal;
  Repaint(true, true);
  return S_OK;
}

// ---- Default cell colours and the outline -------------------------------------------

HRESULT CPaxelWGrid::get_DefaultColor(BSTR property, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!property) return S_OK;
  if (core::WcsIEqualAscii(View(property), u"BgColor"))
    return Out(pVal, ColorText(m_defaultBgColor == common::kNoColor ? GetSysColor(COLOR_WINDOW) : m_defaultBgColor));
  if (core::WcsIEqualAscii(View(property), u"TextColor"))
    return Out(pVal,
               ColorText(m_defaultTextColor == common::kNoColor ? GetSysColor(COLOR_WINDOWTEXT) : m_defaultTextColor));
  return OutText(pVal, u"");
}

HRESULT CPaxelWGrid::put_DefaultColor(BSTR property, BSTR newVal) {
  if (!property) return S_OK;
  if (core::WcsIEqualAscii(View(property), u"BgColor")) m_defaultBgColor = LenientColor(View(newVal));
  if (core::WcsIEqualAscii(View(property), u"TextColor")) m_defaultTextColor = LenientColor(View(newVal));
  Repaint(true, true);
  return S_OK;
}

HRESULT CPaxelWGrid::get_OutLineColor(BSTR option, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  const int side = OutlineIndex(option);
  return side < 0 ? S_OK : Out(pVal, ColorText(m_outlineColors[side]));
}

HRESULT CPaxelWGrid::put_OutLineColor(BSTR option, BSTR newVal) {
  const COLORREF color = StrictColor(View(newVal));
  if (core::WcsIEqualAscii(View(option), u"all")) {
    m_outlineColors.fill(color);
  } else if (const int side = OutlineIndex(option); side >= 0) {
    m_outlineColors[side] = color;
  }
  Repaint(false, false);
  return S_OK;
}

}  // namespace folio::grid
