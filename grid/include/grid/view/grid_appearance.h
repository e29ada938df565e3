// The grid's look as its colour and font properties set it: the lines and
// areas, the selection colours of the ten cell states, the default cell
// colours, the window's outline, the switches of the focus rectangle and
// the header's top-left line, and the font's face and size; the rules that
// read the properties' texts into colours and make the grid font, and the
// part of the painters' look they give. The control keeps one and its
// property get/put read and write it.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/bstr.h"
#include "core/windef.h"
#include "gdi/gdi_types.h"
#include "grid/grid_keywords.h"
#include "grid/view/paint_host.h"

namespace folio::grid {

// A colour property: the text as the script gave it and the colour read
// from it.
struct ColorSetting {
  core::Bstr text{u""};
  COLORREF color = 0;
};

class GridAppearance {
 public:
  // The indicator's, the fixed titles' and the empty area's colours start
  // as the system's; every selection colour unset.
  GridAppearance();

  // A colour property read strictly (a text that is no colour gives -1,
  // unset) after its text is compared, ASCII case ignored: false when
  // nothing changed.
  static bool PutStrict(ColorSetting& setting, std::u16string_view text);
  // A colour property that keeps its colour when the text is no colour.
  static void PutKeeping(ColorSetting& setting, std::u16string_view text);
  // EdgeLLineColor: "none" draws no edge line (colour 0); false when the
  // text did not change.
  bool PutEdgeLine(std::u16string_view text);

  // SelectionColor's text read into the slots: <S> Type=CurRow,
  // BgColor=#ffff00, TextColor=blue </S> ...; a tag ends the state its
  // attributes were for. Every slot is unset first.
  void ReadSelectionColor();
  // A state's pair as "BgColor='...', TextColor='...'" (unset: empty).
  std::u16string SingleSelectionText(int slot) const;
  // A state's pair from "BgColor=..., TextColor=..."; it is emptied first,
  // so an attribute left out stays unset.
  void PutSingleSelection(int slot, std::u16string_view text);
  // One colour of a state's pair by its name (BgColor, TextColor); unset,
  // or not a name, gives kNoColor.
  COLORREF SelectionProp(int slot, std::u16string_view property) const;
  void PutSelectionProp(int slot, std::u16string_view property, std::u16string_view text);

  // A default cell colour by its name; none for another name. Unset, the
  // window's colours.
  std::optional<COLORREF> DefaultColor(std::u16string_view property) const;
  void PutDefaultColor(std::u16string_view property, std::u16string_view text);

  // The outline's sides by option (left, right, top, bottom: 0 to 3; -1
  // none), and a colour for one side or "all".
  static int OutlineSide(std::u16string_view option);
  void PutOutline(std::u16string_view option, std::u16string_view text);

  // The colours and switches of the painters' look.
  void ApplyTo(GridLook& look) const;

  // The grid font: the named face at the size in points (in the page's
  // character set when the face has it), else the page's ambient font
  // (asked for only then; none when the page has none), else the default
  // face of the page's language. The caller deletes it.
  HFONT MakeFont(UINT codePage, const std::function<std::optional<LOGFONTW>()>& ambientFont) const;

  ColorSetting headLine{core::Bstr(u""), static_cast<COLORREF>(-1)};
  ColorSetting line{core::Bstr(u""), static_cast<COLORREF>(-1)};
  ColorSetting edgeLLine{core::Bstr(u"none"), static_cast<COLORREF>(-1)};
  ColorSetting indicatorBk;
  ColorSetting indicatorColBk;
  ColorSetting emptyArea;
  ColorSetting fixedHeadBg;
  ColorSetting fixLine;
  ColorSetting moveFixLine;
  LONG fixLineMode = 1;
  core::Bstr selectionText{u""};
  // Ten (background, text) pairs by LookupHighlightSlot, then the last
  // background and text colours SelectionColor gave.
  std::array<COLORREF, kHighlightColorCount> selection;
  COLORREF lastSelectionBg = 0x1000000;
  COLORREF lastSelectionText = 0x1000000;
  COLORREF defaultBg = 0x1000000;
  COLORREF defaultText = 0x1000000;
  // left, right, top, bottom
  std::array<COLORREF, 4> outline{0, 0, 0, 0};
  VARIANT_BOOL ignoreSelection = VARIANT_FALSE;
  VARIANT_BOOL focusRect = VARIANT_TRUE;
  VARIANT_BOOL headLeftTopLine = VARIANT_TRUE;
  core::Bstr fontName{u""};
  float fontSize = 0.0f;
};

}  // namespace folio::grid
