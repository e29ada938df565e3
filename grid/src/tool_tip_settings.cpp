// The tool tip's key text.
#include "grid/tool_tip_settings.h"

#include <algorithm>
#include <vector>

#include "common/colors.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "grid/text_split.h"

namespace folio::grid {

namespace {

// The text cut at "=" and ";" (commas read as ";"), with `escape` dropped
// outside quotes: a blank drops every blank, a backslash keeps them.
std::vector<std::u16string> Pieces(std::u16string text, WCHAR escape) {
  std::replace(text.begin(), text.end(), u',', u';');
  return SplitText(text, u"=;", escape, false, false, true);
}

bool Key(std::u16string_view piece, const char16_t* key) { return core::WcsIEqualAscii(piece, key); }

void Switch(std::u16string_view value, bool* flag) {
  if (Key(value, u"true")) *flag = true;
  if (Key(value, u"false")) *flag = false;
}

void Margin(std::u16string_view value, int* margin) {
  int v = core::WToI(std::u16string(value).c_str());
  if (v >= 0 && v <= kToolTipMaxMargin) *margin = v;
}

std::string Narrow(std::u16string_view text, UINT codePage, size_t maxBytes) {
  std::string narrow = core::ToNarrow(text, codePage);
  narrow.resize(core::CutToBytes(narrow, maxBytes, core::ResolveCodePage(codePage)));
  return narrow;
}

}  // namespace

void ParseToolTipText(std::u16string_view text, UINT codePage, ToolTipSettings& s, bool& use, std::string* tip,
                      size_t tipBytes) {
  const std::vector<std::u16string> pieces = Pieces(std::u16string(text), u' ');
  std::vector<std::u16string> spaced;  // made once "ttt" is met
  for (size_t i = 0; i + 1 < pieces.size();) {
    const std::u16string& key = pieces[i];
    const std::u16string& value = pieces[i + 1];
    const int number = core::WToI(value.c_str());
    if (Key(key, u"use")) {
      Switch(value, &use);
    } else if (Key(key, u"header")) {
      Switch(value, &s.header);
    } else if (Key(key, u"alt")) {
      Switch(value, &s.cellTextMode);
    } else if (Key(key, u"createtime")) {
      s.showDelay = number;
    } else if (Key(key, u"destroytime")) {
      s.showTime = number;
    } else if (Key(key, u"fontname")) {
      s.fontName = Narrow(value, codePage, 31);
    } else if (Key(key, u"fontsize")) {
      s.fontSize = number;
    } else if (Key(key, u"width")) {
      s.width = number;
    } else if (Key(key, u"color")) {
      s.textColor = common::ParseColor(value.c_str(), 1);
    } else if (Key(key, u"backcolor")) {
      s.backColor = common::ParseColor(value.c_str(), 1);
    } else if (Key(key, u"edgecolor")) {
      s.edgeColor = common::ParseColor(value.c_str(), 1);
    } else if (Key(key, u"topmargin")) {
      Margin(value, &s.topMargin);
    } else if (Key(key, u"bottommargin")) {
      Margin(value, &s.bottomMargin);
    } else if (Key(key, u"leftmargin")) {
      Margin(value, &s.leftMargin);
    } else if (Key(key, u"rightmargin")) {
      Margin(value, &s.rightMargin);
    } else if (Key(key, u"ttt") || Key(key, u"tooltiptext")) {
      if (tip && tipBytes > 0) {
        // Cut the same way with the blanks kept: the pieces stand at the
        // same places.
        if (spaced.empty()) spaced = Pieces(std::u16string(text), u'\\');
        if (i + 1 < spaced.size()) *tip = Narrow(spaced[i + 1], codePage, tipBytes - 1);
      }
    } else {
      ++i;  // not a key: the next piece may be one
      continue;
    }
    i += 2;
  }
}

}  // namespace folio::grid
