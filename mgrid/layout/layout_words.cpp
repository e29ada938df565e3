#include "mgrid/layout/layout_words.h"

#include "core/wtext.h"
#include "win/cursor.h"

namespace folio::mgrid {

namespace {

struct Word {
  std::u16string_view word;
  int value;
};

template <size_t N>
bool Lookup(const Word (&table)[N], std::u16string_view word, int* value) {
  for (const Word& entry : table) {
    if (core::WcsIEqualAscii(entry.word, word)) {
      *value = entry.value;
      return true;
    }
  }
  return false;
}

template <size_t N>
std::u16string_view NameOf(const Word (&table)[N], int value) {
  for (const Word& entry : table)
    if (entry.value == value) return entry.word;
  return {};
}

constexpr Word kAlignWords[] = {
    {u"lefttop", 9},       {u"topleft", 9},        {u"leftcenter", 17},  {u"centerleft", 17},
    {u"leftbottom", 33},   {u"bottomleft", 33},    {u"centertop", 10},   {u"topcenter", 10},
    {u"centercenter", 18}, {u"centerbottom", 34},  {u"bottomcenter", 34}, {u"righttop", 12},
    {u"topright", 12},     {u"rightcenter", 20},   {u"centerright", 20}, {u"rightbottom", 36},
    {u"bottomright", 36},  {u"full", -1},
};

constexpr Word kBorderWords[] = {
    {u"line", 1}, {u"raisedinner", 2}, {u"sunkeninner", 4}, {u"raisedouter", 8}, {u"sunkenouter", 16}, {u"none", 0},
};

constexpr Word kFontStyleWords[] = {
    {u"none", 0},           {u"bold", 1},           {u"italic", 2},          {u"bolditalic", 3},
    {u"italicbold", 3},     {u"underline", 4},      {u"under", 4},           {u"underbold", 5},
    {u"boldunder", 5},      {u"underitalic", 6},    {u"italicunder", 6},     {u"underbolditalic", 7},
    {u"boldunderitalic", 7},
};

constexpr Word kFontStyleNames[] = {
    {u"bold", 1}, {u"italic", 2}, {u"bolditalic", 3}, {u"underline", 4},
    {u"underbold", 5}, {u"underitalic", 6}, {u"underbolditalic", 7},
};

constexpr Word kCursorWords[] = {
    {u"arrow", 1}, {u"beam", 2}, {u"cross", 3}, {u"no", 4}, {u"help", 5}, {u"wait", 6}, {u"starting", 7}, {u"hand", 9},
};

}  // namespace

bool AlignWordToValue(std::u16string_view word, int* value) { return Lookup(kAlignWords, word, value); }

std::u16string AlignValueToWord(int value) {
  if (value == kAlignFull) return u"full";
  std::u16string word;
  if (value & 1)
    word = u"left";
  else if (value & 2)
    word = u"center";
  else if (value & 4)
    word = u"right";
  if (value & 8)
    word += u"top";
  else if (value & 16)
    word += u"center";
  else if (value & 32)
    word += u"bottom";
  return word;
}

bool BorderWordToValue(std::u16string_view word, int* value) { return Lookup(kBorderWords, word, value); }

std::u16string_view BorderValueToWord(int value) { return value == 0 ? std::u16string_view() : NameOf(kBorderWords, value); }

int FontStyleWordToValue(std::u16string_view word) {
  int value = -1;
  Lookup(kFontStyleWords, word, &value);
  return value;
}

std::u16string_view FontStyleValueToWord(int value) { return NameOf(kFontStyleNames, value); }

int CursorWordToValue(std::u16string_view word) {
  int value = 0;
  Lookup(kCursorWords, word, &value);
  return value;
}

std::u16string_view CursorValueToWord(int value) { return NameOf(kCursorWords, value); }

LPCWSTR CursorValueToSystemId(int value) {
  switch (value) {
    case 2: return IDC_IBEAM;
    case 3: return IDC_CROSS;
    case 4: return IDC_NO;
    case 5: return IDC_HELP;
    case 6: return IDC_WAIT;
    case 7: return IDC_APPSTARTING;
    case 9: return IDC_HAND;
    default: return IDC_ARROW;
  }
}

bool BooleanWord(std::u16string_view word, int* value) {
  if (core::WcsIEqualAscii(word, u"true")) {
    *value = 1;
    return true;
  }
  if (core::WcsIEqualAscii(word, u"false")) {
    *value = 0;
    return true;
  }
  return false;
}

}  // namespace folio::mgrid
