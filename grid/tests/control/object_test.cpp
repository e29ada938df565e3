// The grid object: its values at creation, how its settings are kept and
// read back as scripts see them, what it saves, its font, and the small
// services its other parts share.
#include <gtest/gtest.h>

#include <string>

#include "fake_dataset.h"
#include "gdi/objects.h"
#include "grid/cell_text.h"
#include "grid_fixture.h"
#include "win/responder.h"

namespace folio::grid::testing {
namespace {

TEST_F(GridTest, ANewGridShowsItsValuesAtCreation) {
  auto grid = Place();
  struct Case {
    const char16_t* name;
    const char* value;
  } cases[] = {
      {u"RowHeight", "20"},       {u"TitleHeight", "20"},      {u"XTitleHeight", "0"},
      {u"GTitleHeight", "0"},     {u"IndWidth", "16"},         {u"SummaryHeight", "-1"},
      {u"HeaderLineSpace", "0"},  {u"BorderStyle", "2"},       {u"HeadBorder", "0"},
      {u"Language", "-1"},        {u"FixLineMode", "1"},       {u"ViewSummary", "0"},
      {u"EdgeLLineColor", "none"}, {u"HeadLineColor", ""},     {u"LineColor", ""},
      {u"ViewHeader", "-1"},      {u"ViewUnbind", "-1"},       {u"ViewCRLF", "-1"},
      {u"Redraw", "-1"},          {u"Enable", "-1"},           {u"FocusRect", "-1"},
      {u"HeadLeftTopLine", "-1"}, {u"TabToss", "-1"},          {u"OpenSaveAsDlg", "-1"},
      {u"PercentToExcel", "-1"},  {u"FillArea", "0"},          {u"Editable", "0"},
      {u"MultiSort", "0"},        {u"MouseWheelCountAtScroll", "-1"}, {u"ZedUzovaOption", "-1"},
      {u"ExcelToPrintTopMargin", "-1"}, {u"ExcelToPrintLandScape", "-1"}, {u"ErrorCode", "0"},
      {u"ErrorMsg", ""},          {u"FontName", ""},           {u"FontSize", "0"},
      {u"SortView", ""},          {u"CountColumn", "0"},       {u"SelStartRow", "1"},
      {u"SuppressOption", "0"},   {u"DataID", ""},             {u"Format", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(Get(grid.get(), c.name)), c.value) << U8(c.name);
  // The outline and default colours; the selection colours are all unset.
  EXPECT_EQ(Text(Get(grid.get(), u"OutLineColor", {Str(u"LEFT")})), "#000000");
  EXPECT_EQ(Get(grid.get(), u"OutLineColor", {Str(u"middle")}).vt, VT_BSTR);
  EXPECT_EQ(Text(Get(grid.get(), u"OutLineColor", {Str(u"middle")})), "");
  EXPECT_EQ(Text(Get(grid.get(), u"DefaultColor", {Str(u"BgColor")})), "#ffffff");
  EXPECT_EQ(Text(Get(grid.get(), u"DefaultColor", {Str(u"TextColor")})), "#000000");
  for (int i = 0; i < kHighlightColorCount; ++i) EXPECT_EQ(grid->SelectionColorAt(i), 0x1000000u);
}

// Each boolean setting as a script sees it after a put of the raw values 1
// and -1: plain settings keep what they are given, strict and normalised
// ones take only -1 for TRUE.
TEST_F(GridTest, BooleanSettingsKeepTheirValuesByTheirConvention) {
  auto grid = Place();
  struct Case {
    const char16_t* name;
    SHORT afterOne;
  } cases[] = {
      // plain
      {u"ColSizing", 1}, {u"FixSizing", 1}, {u"AllShowEdit", 1}, {u"AutoInsert", 1},
      {u"AddSelectRows", 1}, {u"BlockPasteMode", 1}, {u"InvalidateCell", 1}, {u"DecRealData", 1},
      {u"UsePartMask", 1}, {u"TabToss", 1}, {u"DragDropEnable", 1}, {u"DragMode", 1},
      {u"DropMode", 1}, {u"DropEffectMove", 1}, {u"OpenSaveAsDlg", 1},
      // strict
      {u"RejectEnterKeyOnPopupStyle", 0}, {u"AutoResizing", 0}, {u"UseOneColumnScroll", 0},
      {u"DescendSortView", 0}, {u"MultiSort", 0}, {u"SyncHiddenScroll", 0},
      {u"IndicatorBlockSelectMode", 0}, {u"PercentToExcel", 0}, {u"BlockSelectRowUnitMode", 0},
      {u"BlockInvalidateGridForEdit", 0}, {u"ColIDAdjustMode", 0}, {u"MultiRowSelectMDragMode", 0},
      // normalised
      {u"AutoResizingAllCol", 0}, {u"AutoResizingWithHeader", 0}, {u"ExcelToAutoPrint", 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Put(grid.get(), c.name, Bool(1)), S_OK) << U8(c.name);
    Variant one = Get(grid.get(), c.name);
    EXPECT_EQ(one.vt, VT_BOOL) << U8(c.name);
    EXPECT_EQ(one.boolVal, c.afterOne) << U8(c.name);
    ASSERT_EQ(Put(grid.get(), c.name, Bool(-1)), S_OK);
    EXPECT_EQ(Get(grid.get(), c.name).boolVal, VARIANT_TRUE) << U8(c.name);
    ASSERT_EQ(Put(grid.get(), c.name, Bool(0)), S_OK);
    EXPECT_EQ(Get(grid.get(), c.name).boolVal, VARIANT_FALSE) << U8(c.name);
  }
}

// The settings a put only stores: each given a value of its own, each reads
// back its own value in its automation type, whatever was put after it.
TEST_F(GridTest, EachStoredSettingKeepsItsOwnValue) {
  auto grid = Place();
  const std::vector<com::testing::StoredSetting> settings = {
      {u"AllShowEdit", Bool(1), VT_BOOL, "1"},
      {u"AutoInsert", Bool(2), VT_BOOL, "2"},
      {u"InvalidateCell", Bool(3), VT_BOOL, "3"},
      {u"ColSizing", Bool(4), VT_BOOL, "4"},
      {u"FixSizing", Bool(5), VT_BOOL, "5"},
      {u"AddSelectRows", Bool(6), VT_BOOL, "6"},
      {u"BlockPasteMode", Bool(7), VT_BOOL, "7"},
      {u"DragDropEnable", Bool(8), VT_BOOL, "8"},
      {u"DragMode", Bool(9), VT_BOOL, "9"},
      {u"DropMode", Bool(10), VT_BOOL, "10"},
      {u"DropEffectMove", Bool(11), VT_BOOL, "11"},
      {u"DecRealData", Bool(12), VT_BOOL, "12"},
      {u"FillArea", Bool(13), VT_BOOL, "13"},
      {u"Redraw", Bool(14), VT_BOOL, "14"},
      {u"ToolTipMarkShow", Bool(15), VT_BOOL, "15"},
      {u"SummaryHeight", Long(21), VT_I4, "21"},
      {u"UsingOneClick", Long(22), VT_I4, "22"},
      {u"TranslateKeyDown", Long(23), VT_I4, "23"},
      {u"MouseWheelCountAtScroll", Long(24), VT_I4, "24"},
      {u"ScrollMoveType", Long(25), VT_I2, "25"},
      {u"DragDropImg", Long(26), VT_I2, "26"},
      {u"DropCharFilter", Str(u"0x2D"), VT_BSTR, "0x2D"},
      {u"MenuData", Str(u"menu"), VT_BSTR, "menu"},
      {u"Cargo", Str(u"cargo"), VT_BSTR, "cargo"},
  };
  EXPECT_EQ(com::testing::SettingsNotKept(grid.get(), settings), std::vector<std::string>{});
}

TEST_F(GridTest, PutsNormaliseWhatScriptsGiveThem) {
  auto grid = Place();
  IGrid* g = grid.get();
  // A title height of 0 reads as the row height; -1 stays -1.
  Put(g, u"RowHeight", Long(24));
  Put(g, u"TitleHeight", Long(0));
  EXPECT_EQ(Text(Get(g, u"TitleHeight")), "24");
  Put(g, u"TitleHeight", Long(-1));
  EXPECT_EQ(Text(Get(g, u"TitleHeight")), "-1");
  // A row height of 0 is -1, and summary rows without a height follow it.
  EXPECT_EQ(Text(Get(g, u"SummaryHeight")), "24");
  Put(g, u"RowHeight", Long(0));
  EXPECT_EQ(Text(Get(g, u"RowHeight")), "-1");
  Put(g, u"SummaryHeight", Long(30));
  Put(g, u"RowHeight", Long(22));
  EXPECT_EQ(Text(Get(g, u"SummaryHeight")), "30");
  // SelStartRow: rows below 1 are ignored.
  Put(g, u"SelStartRow", Long(3));
  Put(g, u"SelStartRow", Long(0));
  EXPECT_EQ(Text(Get(g, u"SelStartRow")), "3");
  // IndWidth: negative is 0; HeaderLineSpace: negative is ignored.
  Put(g, u"IndWidth", Long(-5));
  EXPECT_EQ(Text(Get(g, u"IndWidth")), "0");
  Put(g, u"HeaderLineSpace", Long(4));
  Put(g, u"HeaderLineSpace", Long(-1));
  EXPECT_EQ(Text(Get(g, u"HeaderLineSpace")), "4");
  // FixLineMode keeps 1 to 3.
  Put(g, u"FixLineMode", Long(7));
  EXPECT_EQ(Text(Get(g, u"FixLineMode")), "0");
  Put(g, u"FixLineMode", Long(3));
  EXPECT_EQ(Text(Get(g, u"FixLineMode")), "3");
  // ViewMultiSummary is TRUE only below the rows (ViewSummary 1).
  Put(g, u"ViewSummary", Long(2));
  Put(g, u"ViewMultiSummary", Bool(-1));
  EXPECT_EQ(Get(g, u"ViewMultiSummary").boolVal, VARIANT_FALSE);
  Put(g, u"ViewSummary", Long(1));
  Put(g, u"ViewMultiSummary", Bool(-1));
  EXPECT_EQ(Get(g, u"ViewMultiSummary").boolVal, VARIANT_TRUE);
  // IgnoreSelectionColor and EnableFixedColumn take only -1 for TRUE.
  Put(g, u"IgnoreSelectionColor", Bool(1));
  EXPECT_EQ(Get(g, u"IgnoreSelectionColor").boolVal, VARIANT_FALSE);
  Put(g, u"EnableFixedColumn", Bool(-1));
  EXPECT_EQ(Get(g, u"EnableFixedColumn").boolVal, VARIANT_TRUE);
  // SuppressOption keeps two bits.
  Put(g, u"SuppressOption", Long(7));
  EXPECT_EQ(Text(Get(g, u"SuppressOption")), "3");
  Put(g, u"SuppressOption", Long(2));
  EXPECT_EQ(Text(Get(g, u"SuppressOption")), "2");
  // Short settings.
  Put(g, u"DragDropImg", Long(3));
  EXPECT_EQ(Text(Get(g, u"DragDropImg")), "3");
}

TEST_F(GridTest, SortViewWordsSetTheMarkModeAndOtherWordsAreKeptAsText) {
  auto grid = Place();
  const struct {
    const char16_t* text;
    int mode;
  } steps[] = {{u"left", 1}, {u"Right", 2}, {u"sideways", 2}, {u"HIDDEN", 3}, {u"false", 0}};
  for (const auto& s : steps) {
    Put(grid.get(), u"SortView", Str(s.text));
    EXPECT_EQ(grid->SortMarkMode(), s.mode) << U8(s.text);
    EXPECT_EQ(Text(Get(grid.get(), u"SortView")), U8(s.text));
  }
}

TEST_F(GridTest, ColourPropertiesKeepTheTextAndReadTheColour) {
  auto grid = Place();
  IGrid* g = grid.get();
  // Outline: "all" and one side, strictly (no colour: -1).
  Put(g, u"OutLineColor", {Str(u"all")}, Str(u"#102030"));
  Put(g, u"OutLineColor", {Str(u"Bottom")}, Str(u"red"));
  EXPECT_EQ(Text(Get(g, u"OutLineColor", {Str(u"top")})), "#102030");
  EXPECT_EQ(Text(Get(g, u"OutLineColor", {Str(u"bottom")})), "#ff0000");
  Put(g, u"OutLineColor", {Str(u"left")}, Str(u"nocolour"));
  EXPECT_EQ(Text(Get(g, u"OutLineColor", {Str(u"left")})), "#ffffff");
  // The indicator colour keeps its colour when the text is none.
  Put(g, u"IndicatorBkColor", Str(u"blue"));
  Put(g, u"IndicatorBkColor", Str(u"nocolour"));
  EXPECT_EQ(Text(Get(g, u"IndicatorBkColor")), "nocolour");
  // DefaultColor.
  Put(g, u"DefaultColor", {Str(u"bgcolor")}, Str(u"#00ff00"));
  EXPECT_EQ(Text(Get(g, u"DefaultColor", {Str(u"BgColor")})), "#00ff00");
  EXPECT_EQ(Text(Get(g, u"DefaultColor", {Str(u"Other")})), "");
  // SuppressLineExpr: a skipped level, a wide line, and an entry of two
  // fields that ends the list.
  Put(g, u"SuppressLineExpr", Str(u"1,2,red;0,1,blue;3,9,green"));
  ASSERT_EQ(grid->SuppressLines().size(), 2u);
  EXPECT_EQ(grid->SuppressLines()[0].level, 1);
  EXPECT_EQ(grid->SuppressLines()[0].width, 2);
  EXPECT_EQ(grid->SuppressLines()[0].color, 0x0000FFu);
  EXPECT_EQ(grid->SuppressLines()[1].level, 3);
  EXPECT_EQ(grid->SuppressLines()[1].width, 1);
  EXPECT_EQ(grid->SuppressLines()[1].color, 0x008000u);
  Put(g, u"SuppressLineExpr", Str(u"1,2,red; 5,1 ;2,1,blue"));
  EXPECT_EQ(grid->SuppressLines().size(), 1u);
}

TEST_F(GridTest, SelectionColoursByStateName) {
  auto grid = Place();
  IGrid* g = grid.get();
  Put(g, u"SelectionColor",
      Str(u"<S> Type=CurRow, BgColor=#ffff00, TextColor=blue </S><S> Type=Nonsense, BgColor=red </S>"
          u"<S> Type=SelRow TextColor=green"));
  EXPECT_EQ(grid->SelectionColorAt(14), 0x00FFFFu);
  EXPECT_EQ(grid->SelectionColorAt(15), 0xFF0000u);
  EXPECT_EQ(grid->SelectionColorAt(19), 0x008000u);
  EXPECT_EQ(grid->SelectionColorAt(18), 0x1000000u);
  // One pair: emptied first, so a pair given only a background loses its
  // text colour.
  Put(g, u"SingleSelectionColor", {Str(u"CurRow")}, Str(u"BgColor='#010203'"));
  EXPECT_EQ(Text(Get(g, u"SingleSelectionColor", {Str(u"currow")})), "BgColor='#010203', TextColor=''");
  EXPECT_EQ(Get(g, u"SingleSelectionColor", {Str(u"Nonsense")}).vt, VT_BSTR);
  EXPECT_EQ(Get(g, u"SingleSelectionColor", {Str(u"Nonsense")}).bstrVal, nullptr);
  // One colour of a pair.
  Put(g, u"SelectionColorProp", {Str(u"EditRow"), Str(u"TextColor")}, Str(u"#0a0b0c"));
  EXPECT_EQ(Text(Get(g, u"SelectionColorProp", {Str(u"EditRow"), Str(u"textcolor")})), "#0a0b0c");
  EXPECT_EQ(Text(Get(g, u"SelectionColorProp", {Str(u"EditRow"), Str(u"BgColor")})), "");
  EXPECT_EQ(Get(g, u"SelectionColorProp", {Str(u"Nonsense"), Str(u"BgColor")}).bstrVal, nullptr);
  // In a design environment the text is only kept.
  auto design = Place(949, nullptr, false);
  Put(design.get(), u"SelectionColor", Str(u"<S> Type=CurRow BgColor=red"));
  EXPECT_EQ(design->SelectionColorAt(14), 0x1000000u);
}

TEST_F(GridTest, ALongFontNameIsRefusedWithAMessageAndTheNameStays) {
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  auto grid = Place();
  Put(grid.get(), u"FontName", Str(u"Gulim"));
  const std::u16string longName(33, u'a');
  Put(grid.get(), u"FontName", Str(longName));
  EXPECT_EQ(Text(Get(grid.get(), u"FontName")), "Gulim");
  ASSERT_EQ(responder->Asked().size(), 1u);
  EXPECT_EQ(responder->Asked()[0].caption, u"FontName SizeOver");
  EXPECT_EQ(responder->Asked()[0].text, u"FontName 길이가 32 이상이 될 수 없습니다.");
  Put(grid.get(), u"FontName", Str(std::u16string(32, u'b')));
  EXPECT_EQ(responder->Asked().size(), 1u);
  win::SetResponder(nullptr);
}

TEST_F(GridTest, ToolTipKeysSetTheLookAndTheSwitch) {
  auto grid = Place(1252);
  Put(grid.get(), u"ToolTip", Str(u"use=true, color=red; fontname=Arial Black; topmargin=60; leftmargin=7"));
  EXPECT_TRUE(grid->ToolTipOn());
  EXPECT_EQ(grid->ToolTipLook().textColor, 0x0000FFu);
  EXPECT_EQ(grid->ToolTipLook().fontName, "ArialBlack");
  EXPECT_EQ(grid->ToolTipLook().topMargin, 0);  // over 50: ignored
  EXPECT_EQ(grid->ToolTipLook().leftMargin, 7);
  // Each text starts from the defaults again.
  Put(grid.get(), u"ToolTip", Str(u"width=120"));
  EXPECT_EQ(grid->ToolTipLook().textColor, 0u);
  EXPECT_EQ(grid->ToolTipLook().width, 120);
  EXPECT_TRUE(grid->ToolTipOn());
  EXPECT_EQ(Text(Get(grid.get(), u"ToolTip")), "width=120");
}

TEST(ToolTipText, TheTipTextKeepsItsBlanksAndIsCutToItsRoom) {
  ToolTipSettings look;
  bool use = false;
  std::string tip;
  ParseToolTipText(u"ttt=Hello World; backcolor = #00ff00", 1252, look, use, &tip);
  EXPECT_EQ(tip, "Hello World");
  EXPECT_EQ(look.backColor, 0x00FF00u);
  // A key without a value, a piece that is no key, the long form.
  tip.clear();
  ParseToolTipText(u"nonsense;tooltiptext=abc def;header", 1252, look, use, &tip);
  EXPECT_EQ(tip, "abc def");
  // Cut to the room, never inside a character of the page's code page.
  ParseToolTipText(u"ttt=" + std::u16string(10, u'\uAC00'), 949, look, use, &tip, 8);
  EXPECT_EQ(tip.size(), 6u);
  const std::u16string huge = u"ttt=" + std::u16string(20000, u'x');
  ParseToolTipText(huge, 1252, look, use, &tip);
  EXPECT_EQ(tip.size(), kToolTipTextBytes - 1);
}

TEST_F(GridTest, SaveWritesWhatDiffersFromANewGridInItsOwnOrder) {
  auto grid = Place();
  auto bag = com::Make<RecordingBag>();
  // DataID without a Format; 20, 16 and 2 are what a new grid has.
  Put(grid.get(), u"DataID", Str(u"ds"));
  Put(grid.get(), u"RowHeight", Long(20));
  Put(grid.get(), u"IndWidth", Long(16));
  Put(grid.get(), u"BorderStyle", Long(2));
  ASSERT_EQ(grid->Save(bag.get(), TRUE, TRUE), S_OK);
  ASSERT_EQ(bag->written.size(), 1u);
  EXPECT_EQ(bag->written[0].first, u"DataID");
  EXPECT_EQ(bag->written[0].second.vt, VT_BSTR);
  EXPECT_EQ(grid->Save(nullptr, TRUE, TRUE), E_POINTER);

  auto other = Place();
  IGrid* g = other.get();
  Put(g, u"OpenSaveAsDlg", Bool(0));
  Put(g, u"ScrollMoveType", Long(2));
  Put(g, u"SortView", Str(u"LEFT"));
  Put(g, u"Format", Str(u"<C> id=A </C>"));
  Put(g, u"LineColor", Str(u"red"));
  Put(g, u"ViewSummary", Long(1));
  Put(g, u"Language", Long(1));
  Put(g, u"Editable", Bool(-1));
  Put(g, u"Redraw", Bool(0));
  Put(g, u"RowHeight", Long(22));
  auto saved = com::Make<RecordingBag>();
  ASSERT_EQ(other->Save(saved.get(), FALSE, FALSE), S_OK);
  std::vector<std::string> names;
  for (auto& [name, value] : saved->written) names.push_back(U8(name) + ":" + std::to_string(value.vt));
  EXPECT_EQ(names, (std::vector<std::string>{"OpenSaveAsDlg:11", "Redraw:11", "ViewSummary:3", "Editable:11",
                                             "LineColor:8", "RowHeight:3", "Format:8", "Language:3",
                                             "SortView:8", "ScrollMoveType:3"}));
}

TEST_F(GridTest, ParamsLoadByPropertyName) {
  auto grid = Place();
  auto bag = com::Make<RecordingBag>();
  bag->given = {{u"rowheight", Variant(u"30")}, {u"SortView", Variant(u"Right")}, {u"Cargo", Variant(u"kept")}};
  ASSERT_EQ(grid->Load(bag.get(), nullptr), S_OK);
  EXPECT_EQ(Text(Get(grid.get(), u"RowHeight")), "30");
  EXPECT_EQ(grid->SortMarkMode(), 2);
  EXPECT_EQ(Text(Get(grid.get(), u"Cargo")), "kept");
}

LOGFONTW FontOf(CPaxelWGrid* grid) {
  LOGFONTW lf{};
  EXPECT_NE(grid->GridFont(), nullptr);
  if (grid->GridFont()) GetObjectW(grid->GridFont(), sizeof lf, &lf);
  return lf;
}

void RemakeFont(CPaxelWGrid* grid) { ASSERT_EQ(grid->OnAmbientPropertyChange(DISPID_UNKNOWN), S_OK); }

TEST_F(GridTest, TheGridFontFollowsTheNameTheSizeAndThePagesLanguage) {
  // A named face at 9 points on a 96-dpi screen; the Hangul character set
  // when the face has it, else the default one.
  auto grid = Place(949);
  Put(grid.get(), u"FontName", Str(u"Gulim"));
  Put(grid.get(), u"FontSize", Variant(9.0));
  RemakeFont(grid.get());
  LOGFONTW lf = FontOf(grid.get());
  EXPECT_EQ(lf.lfHeight, -12);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(lf.lfCharSet, 129);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Gulim");
  Put(grid.get(), u"FontName", Str(u"Liberation Serif"));
  Put(grid.get(), u"FontSize", Variant(0.0));
  RemakeFont(grid.get());
  lf = FontOf(grid.get());
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(lf.lfHeight, 0);

  // Without a name: the page's font, in the page's character set.
  auto ambient = Place(949, MakeFont(u"Gulim", 12, 0));
  RemakeFont(ambient.get());
  lf = FontOf(ambient.get());
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Gulim");
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfCharSet, 129);

  // Without a page font: the language's default face.
  for (auto [codePage, face, charset] : {std::tuple{949u, u"\uAD74\uB9BC\uCCB4", 129}, std::tuple{1252u, u"arial", 1},
                                         std::tuple{932u, u"arial", 128}}) {
    auto plain = Place(codePage);
    RemakeFont(plain.get());
    lf = FontOf(plain.get());
    EXPECT_EQ(std::u16string(lf.lfFaceName), face) << codePage;
    EXPECT_EQ(lf.lfHeight, 0);
    EXPECT_EQ(lf.lfCharSet, charset) << codePage;
  }
}

TEST_F(GridTest, CellDecimalsFromTheColumnItsDataSetColumnOrAnExpression) {
  auto grid = Place();
  auto ds = com::Make<common::testing::FakeDataSet>();
  ds->AddColumn(u"N", 2);
  ds->AppendRow({Variant(4)});
  grid->Model().SetDataSet(ds.get());
  Put(grid.get(), u"Format",
      Str(u"<C> id=A, dec={2.9} </C><C> id=B, round={2.9} </C><C> id=C, dec=$N </C><C> id=D, dec=3 </C>"
          u"<C> id=E, decao=2 </C><C> id=F </C>"));
  EXPECT_EQ(grid->GetColumnDecimals(0, 0), 2);
  EXPECT_EQ(grid->GetColumnDecimals(0, 1), 300);
  EXPECT_EQ(grid->GetColumnDecimals(0, 2), 4);
  EXPECT_EQ(grid->GetColumnDecimals(0, 3), 3);
  EXPECT_EQ(static_cast<unsigned>(grid->GetColumnDecimals(0, 4)), 0x7FFF0002u);
  EXPECT_EQ(grid->GetColumnDecimals(0, 5), -1);
  EXPECT_EQ(grid->GetColumnDecimals(0, 6), -1);
  // Expressions are found again by their text, ASCII case ignored.
  EXPECT_EQ(grid->FindOrAddExpression(u"{2.9}"), grid->FindOrAddExpression(u"{2.9}"));
  EXPECT_EQ(grid->FindOrAddExpression(u"{A+b}"), grid->FindOrAddExpression(u"{a+B}"));
  EXPECT_EQ(grid->FindOrAddExpression(u""), -1);
  grid->Model().SetDataSet(nullptr);
}

TEST(PasteText, WhatAColumnAcceptsOfAPastedText) {
  struct Case {
    const char16_t* text;
    int type, limit, decimals;
    const char16_t* result;  // null: no value
  } cases[] = {
      {u"-12345.678", 3, 5, 2, u"-123"},
      {u"123.45", 3, 5, 2, u"123.45"},
      {u"12345", 2, 3, -1, u"123"},
      {u"-12345", 2, 3, -1, u"-123"},
      {u"abcdef", 1, 4, 0, u"abcd"},
      {u"ab", 8, 4, 0, u"ab"},
      {u"abc", 5, -1, 0, u""},
      {u"1.5", 9, 5, 0, u"1.5"},
      {u"x", 6, 5, 0, nullptr},
      {u"x", 10, 5, 0, nullptr},
  };
  for (const Case& c : cases) {
    auto fitted = FitPasteText(c.text, c.type, c.limit, c.decimals);
    if (!c.result) {
      EXPECT_FALSE(fitted) << U8(c.text);
    } else {
      ASSERT_TRUE(fitted) << U8(c.text);
      EXPECT_EQ(*fitted, c.result) << U8(c.text) << " type " << c.type;
    }
  }
}

TEST_F(GridTest, KeysAndTitleListsAsRecorded) {
  auto grid = Place();
  LONG keys = -1;
  grid->RecordModifierKeys();
  EXPECT_EQ(grid->GetCtrlKeyPress(&keys), S_OK);
  EXPECT_EQ(keys, 0);
  // Titles and hidden columns of the exports.
  Put(grid.get(), u"GridToExcelExtProp", {Str(u"hidecolumn")}, Str(u"A; B ;'C D'"));
  EXPECT_EQ(Text(Get(grid.get(), u"GridToExcelExtProp", {Str(u"HideColumn")})), "A;B;C D;");
  EXPECT_EQ(Text(Get(grid.get(), u"GridToExcelExtProp", {Str(u"Other")})), "");
  Put(grid.get(), u"GridToExcelExtProp", {Str(u"Other")}, Str(u"A"));
  EXPECT_EQ(Text(Get(grid.get(), u"GridToExcelExtProp", {Str(u"HideColumn")})), "");
}

}  // namespace
}  // namespace folio::grid::testing

namespace folio::grid::testing {
namespace {

// Hidden columns, hidden groups and unbound columns.
TEST_F(GridTest, AColumnIsVisibleByItsOwnAndItsGroupsShowFlags) {
  auto grid = Place();
  Put(grid.get(), u"Format",
      Str(u"<C> id=A </C><C> id=B, show=false </C><X> name=T, show=false <C> id=C </C></X>"
          u"<G> name=U <C> id=D </C></G>"));
  ASSERT_EQ(grid->Model().columns.GetCount(), 4);
  // Without a data set no column is bound.
  EXPECT_TRUE(grid->IsColumnVisible(0, true));
  EXPECT_FALSE(grid->IsColumnVisible(1, true));
  EXPECT_TRUE(grid->IsColumnVisible(1, false));
  EXPECT_FALSE(grid->IsColumnVisible(2, true));
  EXPECT_TRUE(grid->IsColumnVisible(3, true));
  EXPECT_FALSE(grid->IsColumnVisible(4, false));
  EXPECT_FALSE(grid->IsColumnVisible(-1, false));
  Put(grid.get(), u"ViewUnbind", Bool(0));
  EXPECT_FALSE(grid->IsColumnVisible(0, false));
}

}  // namespace
}  // namespace folio::grid::testing
