// The combo box in place on a page: its windows, the items from CBData or a
// bound data set in the main list, the selection with its events, the
// data set's row following the chosen item and back, the bound value, the
// item methods, and the save.
#include "combo/combo_messages.h"
#include "combo_fixture.h"
#include "test_site.h"
#include "win/responder.h"

namespace folio::combo::testing {
namespace {

constexpr const char16_t* kFruit = u"01^Apple,02^Pear,03^Fig";

Variant Float(float value) {
  Variant v;
  v.vt = VT_R4;
  v.fltVal = value;
  return v;
}

// ---- Windows -----------------------------------------------------------------------

TEST_F(ComboTest, TheBoxHoldsItsEditAndTheListsBelongToTheDesktop) {
  struct Case {
    LONG style;
    bool editable;
  };
  for (const Case c : {Case{2, true}, Case{3, false}, Case{4, true}, Case{5, false}}) {
    SCOPED_TRACE(c.style);
    auto combo = Shown({{u"ComboStyle", Long(c.style)}});
    HWND box = combo->ChildCombo();
    EXPECT_EQ(GetDlgCtrlID(box), kChildComboId);
    EXPECT_EQ((GetWindowLongW(box, GWL_STYLE) & 3) == CBS_DROPDOWN, c.editable);
    EXPECT_EQ(combo->EditWindow() != nullptr, c.editable);
    if (c.editable) EXPECT_EQ(GetDlgCtrlID(combo->EditWindow()), kEditId);
    EXPECT_EQ(combo->SearchList() != nullptr, c.editable);
    for (HWND list : {combo->MainList(), combo->SearchList(), combo->HeaderList()}) {
      if (!list) continue;
      EXPECT_EQ(GetAncestor(list, GA_PARENT), GetDesktopWindow());
      EXPECT_TRUE(GetWindowLongW(list, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
      EXPECT_FALSE(IsWindowVisible(list));
    }
    // Owner-drawn, with strings and notifications; the scroll bar comes and
    // goes with the entries.
    for (HWND list : {combo->MainList(), combo->HeaderList()})
      EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE)) & ~static_cast<DWORD>(WS_VSCROLL), 0x44800051u);
  }
}

// A MaxLength given before the window limits the edit field once it is made.
TEST_F(ComboTest, APendingMaxLengthLimitsTheEditField) {
  auto combo = Shown({{u"ComboStyle", Long(2)}, {u"MaxLength", Long(3)}});
  SetWindowTextW(combo->EditWindow(), u"abcdef");
  SendMessageW(combo->EditWindow(), WM_CHAR, u'x', 0);
  char16_t text[16] = {};
  GetWindowTextW(combo->EditWindow(), text, 16);
  EXPECT_LE(std::u16string(text).size(), 6u);
  EXPECT_EQ(SendMessageW(combo->EditWindow(), EM_GETLIMITTEXT, 0, 0), 3);
}

// ---- Items and selection -------------------------------------------------------------

TEST_F(ComboTest, ChoosingByIndexFiresTheEventsAndShowsTheEditText) {
  auto combo = Shown({{u"CBData", Str(kFruit)},
                      {u"CBDataColumns", Str(u"CODE,NAME")},
                      {u"ListExprFormat", Str(u"CODE^0^60,NAME^0^100")},
                      {u"EditExprFormat", Str(u"%-%;CODE;NAME")}});
  ComboEvents events(combo.get(), &log);
  EXPECT_EQ(ListEntries(combo.get()), "01-Apple|02-Pear|03-Fig");
  EXPECT_EQ(combo->ListWidth(), 160);
  ASSERT_EQ(Put(combo.get(), u"Index", Long(1)), S_OK);
  EXPECT_EQ(log, (EventLog{"combo.OnSelChange()", "combo.OnSelChange2()"}));
  EXPECT_EQ(Text(combo.get(), u"Text"), "02-Pear");
  EXPECT_EQ(Text(combo.get(), u"Index"), "1");
  // The same position again changes nothing.
  log.clear();
  ASSERT_EQ(Put(combo.get(), u"Index", Long(1)), S_OK);
  EXPECT_TRUE(log.empty());
  // Outside the list: nothing chosen.
  ASSERT_EQ(Put(combo.get(), u"Index", Long(7)), S_OK);
  EXPECT_EQ(Text(combo.get(), u"Index"), "-1");
  EXPECT_EQ(Text(combo.get(), u"Text"), "");
}

TEST_F(ComboTest, AnIndexGivenBeforeTheWindowIsChosenWhenTheItemsCome) {
  auto combo = Shown({{u"Index", Long(2)},
                      {u"CBData", Str(kFruit)},
                      {u"CBDataColumns", Str(u"CODE,NAME")},
                      {u"ListExprFormat", Str(u"NAME")},
                      {u"Sort", Bool(true)}});
  // Sorted by NAME: Apple, Fig, Pear; position 2 is Pear.
  EXPECT_EQ(Text(combo.get(), u"Text"), "Pear");
  Bstr code;
  ASSERT_EQ(combo->get_ValueOfIndex(Bstr(u"code").get(), 2, &code), S_OK);
  EXPECT_EQ(U8(code.view()), "02");
  ASSERT_EQ(combo->get_ValueOfIndex(Bstr(u"CODE").get(), 3, &code), S_OK);
  EXPECT_EQ(U8(code.view()), "");
  LONG at = 0;
  ASSERT_EQ(combo->get_IndexOfColumn(Bstr(u"CODE").get(), Bstr(u"03").get(), &at), S_OK);
  EXPECT_EQ(at, 1);
}

// Text selects the first entry that begins with it; in the editable styles
// the edit part shows the text even when nothing matched.
TEST_F(ComboTest, TextChoosesByTheStartOfAnEntry) {
  for (LONG style : {3L, 2L}) {
    SCOPED_TRACE(style);
    auto combo = Shown({{u"ComboStyle", Long(style)},
                        {u"CBData", Str(kFruit)},
                        {u"CBDataColumns", Str(u"CODE,NAME")},
                        {u"ListExprFormat", Str(u"NAME")},
                        {u"SearchColumn", Str(u"NAME")}});
    ASSERT_EQ(Put(combo.get(), u"Text", Str(u"pe")), S_OK);
    EXPECT_EQ(SendMessageW(combo->MainList(), LB_GETCURSEL, 0, 0), 1);
    ASSERT_EQ(Put(combo.get(), u"Text", Str(u"Kiwi")), S_OK);
    EXPECT_EQ(Text(combo.get(), u"Index"), "-1");
    EXPECT_EQ(Text(combo.get(), u"Text"), style == 2 ? "Kiwi" : "");
  }
}

TEST_F(ComboTest, DefaultStringStandsForNoChoice) {
  auto combo = Shown({{u"CBData", Str(kFruit)},
                      {u"CBDataColumns", Str(u"CODE,NAME")},
                      {u"ListExprFormat", Str(u"NAME")},
                      {u"DefaultString", Str(u"(none)")}});
  char16_t text[32] = {};
  GetWindowTextW(combo->ChildCombo(), text, 32);
  EXPECT_EQ(U8(text), "(none)");
}

TEST_F(ComboTest, ItemMethodsKeepTheMainListInStep) {
  auto combo = Shown({{u"CBData", Str(kFruit)},
                      {u"CBDataColumns", Str(u"CODE,NAME")},
                      {u"ListExprFormat", Str(u"NAME")},
                      {u"SearchColumn", Str(u"NAME")},
                      {u"Sort", Bool(true)}});
  EXPECT_EQ(ListEntries(combo.get()), "Apple|Fig|Pear");
  EXPECT_EQ(combo->AddData(Bstr(u"04^Banana").get()), S_OK);
  EXPECT_EQ(ListEntries(combo.get()), "Apple|Banana|Fig|Pear");
  EXPECT_EQ(combo->AddData(Bstr(u"05").get()), E_FAIL);
  EXPECT_EQ(combo->InsertData(0, Bstr(u"06^Quince").get()), S_OK);
  EXPECT_EQ(combo->InsertData(9, Bstr(u"07^Lime").get()), E_INVALIDARG);
  EXPECT_EQ(ListEntries(combo.get()), "Quince|Apple|Banana|Fig|Pear");
  EXPECT_EQ(combo->DeleteData(2), S_OK);
  EXPECT_EQ(combo->DeleteData(-1), S_OK);
  EXPECT_EQ(ListEntries(combo.get()), "Quince|Apple|Fig|Pear");
  LONG count = 0;
  ASSERT_EQ(combo->GetItemCount(1, &count), S_OK);
  EXPECT_EQ(count, 4);
  ASSERT_EQ(combo->GetItemCount(2, &count), S_OK);  // the search list is not shown
  EXPECT_EQ(count, 4);
  ASSERT_EQ(combo->GetItemCount(3, &count), S_OK);
  EXPECT_EQ(count, 0);
  Bstr name;
  ASSERT_EQ(combo->get_ValueByColumn(Bstr(u"CODE").get(), Bstr(u"06").get(), Bstr(u"NAME").get(), &name), S_OK);
  EXPECT_EQ(U8(name.view()), "Quince");
  EXPECT_EQ(combo->ClearData(), S_OK);
  EXPECT_EQ(ListEntries(combo.get()), "");
  EXPECT_EQ(Text(combo.get(), u"Index"), "-1");
}

// ---- A bound data set ----------------------------------------------------------------

class BoundComboTest : public ComboTest {
 protected:
  // Rows not in name order: Pear, Apple, Fig.
  ComPtr<IDataSet> Fruit() {
    return PageDataSet(u"ds", u"CODE:str(5),NAME:str(20),NOTE:str(20)",
                       u"\"02\",\"Pear\",\"green\"\r\n\"01\",\"Apple\",\"red\"\r\n\"03\",\"Fig\",\"purple\"\r\n");
  }
  ComPtr<CDravoWCombo> BoundCombo(std::initializer_list<std::pair<const char16_t*, Variant>> more = {}) {
    auto combo = Place({{u"ComboStyle", Long(3)},
                        {u"ListExprFormat", Str(u"CODE^0^40,NAME^0^80")},
                        {u"SearchColumn", Str(u"NAME")},
                        {u"Sort", Bool(true)},
                        {u"ComboDataID", Str(u"ds")}});
    for (auto& [name, value] : more) EXPECT_EQ(Put(combo.get(), name, value), S_OK) << U8(name);
    Show(combo.get());
    return combo;
  }
  static LONG Row(IDataSet* ds) {
    LONG row = 0;
    ds->get_RowPosition(&row);
    return row;
  }
};

TEST_F(BoundComboTest, TheChosenItemMovesTheRowToItsOwnRowAndTheRowChoosesItsItem) {
  auto ds = Fruit();
  ASSERT_EQ(ds->put_RowPosition(0), S_OK);
  auto combo = BoundCombo();
  ComboEvents events(combo.get(), &log);
  ASSERT_EQ(combo->DataSet(), ds.get());
  EXPECT_EQ(ListEntries(combo.get()), "Apple|Fig|Pear");
  // The data set has completed no load since the binding: no events yet, and
  // the row stays.
  ASSERT_EQ(Put(combo.get(), u"Index", Long(0)), S_OK);
  EXPECT_TRUE(log.empty());
  ASSERT_EQ(combo->OnLoadCompleted(1, 3), S_OK);
  ASSERT_EQ(Put(combo.get(), u"Index", Long(0)), S_OK);
  EXPECT_EQ(Row(ds.get()), 2);  // Apple is row 2
  EXPECT_EQ(log, (EventLog{"combo.OnSelChange()", "combo.OnSelChange2()"}));
  Bstr note;
  ASSERT_EQ(combo->get_ValueOfIndex(Bstr(u"NOTE").get(), 0, &note), S_OK);
  EXPECT_EQ(U8(note.view()), "red");
  // The rowset notice that may follow the control's own move is passed over
  // once: the choice stays.
  ASSERT_EQ(combo->OnRowsetChanged(1), S_OK);
  EXPECT_EQ(Text(combo.get(), u"Index"), "0");
  ASSERT_EQ(combo->OnRowsetChanged(1), S_OK);
  EXPECT_EQ(Text(combo.get(), u"Index"), "-1");
  // The row chooses its item, wherever Sort put it.
  log.clear();
  ASSERT_EQ(ds->put_RowPosition(1), S_OK);
  EXPECT_EQ(Text(combo.get(), u"Index"), "2");
  EXPECT_EQ(Text(combo.get(), u"Text"), "Pear");
  EXPECT_EQ(log, (EventLog{"combo.OnSelChange()", "combo.OnSelChange2()"}));
}

TEST_F(BoundComboTest, TheWindowStartsOnTheCurrentRowsItem) {
  auto ds = Fruit();
  ASSERT_EQ(ds->put_RowPosition(3), S_OK);
  auto combo = BoundCombo();
  EXPECT_EQ(Text(combo.get(), u"Index"), "1");  // Fig
  EXPECT_EQ(Text(combo.get(), u"Text"), "Fig");
}

TEST_F(BoundComboTest, BindColValChoosesByTheBindColumnAndReadsIt) {
  auto ds = Fruit();
  ASSERT_EQ(ds->put_RowPosition(0), S_OK);
  auto combo = BoundCombo({{u"BindColumn", Str(u"CODE")}, {u"BindColVal", Str(u"03")}});
  EXPECT_EQ(Text(combo.get(), u"Text"), "Fig");
  ASSERT_EQ(Put(combo.get(), u"BindColVal", Str(u"02")), S_OK);
  EXPECT_EQ(Text(combo.get(), u"Index"), "2");
  EXPECT_EQ(Text(combo.get(), u"BindColVal"), "02");
  ASSERT_EQ(Put(combo.get(), u"BindColVal", Str(u"99")), S_OK);
  EXPECT_EQ(Text(combo.get(), u"Index"), "-1");
  EXPECT_EQ(Text(combo.get(), u"BindColVal"), "");
  // A column of the data set that is no list column is read from the rows.
  ASSERT_EQ(Put(combo.get(), u"BindColumn", Str(u"NOTE")), S_OK);
  ASSERT_EQ(Put(combo.get(), u"BindColVal", Str(u"purple")), S_OK);
  EXPECT_EQ(Text(combo.get(), u"Text"), "Fig");
  Bstr value;
  ASSERT_EQ(combo->get_ValueByColumn(Bstr(u"NOTE").get(), Bstr(u"green").get(), Bstr(u"NAME").get(), &value), S_OK);
  EXPECT_EQ(U8(value.view()), "Pear");
}

TEST_F(BoundComboTest, NoticesReloadAndKeepOrClearTheChoice) {
  auto ds = Fruit();
  ASSERT_EQ(ds->put_RowPosition(0), S_OK);
  auto combo = BoundCombo({{u"SyncComboData", Bool(false)}});
  ASSERT_EQ(Put(combo.get(), u"Index", Long(1)), S_OK);
  ASSERT_EQ(ds->put_ColumnString(3, 2, Bstr(u"Date").get()), S_OK);
  EXPECT_EQ(ListEntries(combo.get()), "Apple|Date|Pear");
  EXPECT_EQ(Text(combo.get(), u"Index"), "1");
  ASSERT_EQ(ds->InsertRow(1), S_OK);
  EXPECT_EQ(Text(combo.get(), u"Index"), "-1");
  EXPECT_EQ(SendMessageW(combo->MainList(), LB_GETCOUNT, 0, 0), 4);
}

TEST_F(BoundComboTest, ADataSetThatIsNotOnThePageIsReported) {
  auto combo = Shown({{u"CBData", Str(kFruit)}, {u"CBDataColumns", Str(u"CODE,NAME")}, {u"ListExprFormat", Str(u"NAME")}});
  ComboEvents events(combo.get(), &log);
  ASSERT_EQ(Put(combo.get(), u"ComboDataID", Str(u"nope")), S_OK);
  EXPECT_EQ(log, EventLog{"combo.OnError()"});
  EXPECT_EQ(ErrorOf(combo.get()), kErrComboDataID);
  EXPECT_EQ(ErrorText(combo.get()),
            "[COMB-50008] The corresponding property value is invalid. (Property name: ComboDataID )\t\n"
            "ComboDataID=nope");
  EXPECT_EQ(Text(combo.get(), u"ComboDataID"), "nope");
  EXPECT_EQ(ListEntries(combo.get()), "Apple|Pear|Fig");
}

// ---- Properties and saving -----------------------------------------------------------

TEST_F(ComboTest, EnableTwoTakesOverFromEnable) {
  auto combo = Shown({});
  ASSERT_EQ(Put(combo.get(), u"Enable", Bool(false)), S_OK);
  EXPECT_FALSE(IsWindowEnabled(combo->Window()));
  EXPECT_FALSE(IsWindowEnabled(combo->ChildCombo()));
  ASSERT_EQ(Put(combo.get(), u"Enable2", Bool(false)), S_OK);
  EXPECT_TRUE(IsWindowEnabled(combo->Window()));
  EXPECT_FALSE(IsWindowEnabled(combo->ChildCombo()));
  ASSERT_EQ(Put(combo.get(), u"Enable", Bool(true)), S_OK);
  EXPECT_EQ(Text(combo.get(), u"Enable"), "0");
  EXPECT_FALSE(IsWindowEnabled(combo->ChildCombo()));
}

TEST_F(ComboTest, SaveWritesOnlyWhatWasSetInItsOrder) {
  auto bag = com::Make<com::testing::RecordingBag>();
  ASSERT_EQ(Place()->Save(bag.get(), TRUE, TRUE), S_OK);
  EXPECT_TRUE(bag->written.empty());

  auto combo = Place({{u"Edit", Str(u"NUMERIC")},
                      {u"HasHeaderHLine", Bool(false)},
                      {u"ShowHeader", Bool(true)},
                      {u"MaxLength", Long(-5)},
                      {u"HeaderFontName", Variant()},
                      {u"WantSelChgEvent", Bool(true)},
                      {u"HeaderAlign", Long(2)},
                      {u"FontSize", Float(11.0f)}});
  EXPECT_EQ(Text(combo.get(), u"MaxLength"), "0");
  EXPECT_EQ(Text(combo.get(), u"FontName"), "arial");
  EXPECT_EQ(Text(combo.get(), u"HeaderFontName"), "");
  ASSERT_EQ(combo->Save(bag.get(), TRUE, FALSE), S_OK);
  std::vector<std::string> written;
  for (const auto& [name, value] : bag->written)
    written.push_back(U8(name) + "=" + std::to_string(value.vt) + ":" + U8(core::VariantToText(value)));
  EXPECT_EQ(written, (std::vector<std::string>{"FontSize=4:11", "ShowHeader=11:-1", "HeaderAlign=2:2",
                                               "HeaderFontName=8:", "HasHeaderHLine=11:0", "Edit=8:numeric"}));

  auto loaded = Place();
  bag->given = bag->written;
  ASSERT_EQ(loaded->Load(bag.get(), nullptr), S_OK);
  EXPECT_EQ(Text(loaded.get(), u"ShowHeader"), "-1");
  EXPECT_EQ(Text(loaded.get(), u"HasHeaderHLine"), "0");
  EXPECT_EQ(Text(loaded.get(), u"Edit"), "numeric");
}

// Each stored property is marked for saving when a script sets it, whichever
// way its put is written; the save order then says which are written.
TEST_F(ComboTest, EveryStoredPropertyIsMarkedWhenPut) {
  struct Case {
    const char16_t* name;
    DISPID id;
    Variant value;
    const char* reads;
  };
  const Case cases[] = {
      {u"SyncComboData", dispid::kSyncComboData, Bool(false), "0"},
      {u"WantSelChgEvent", dispid::kWantSelChgEvent, Bool(true), "-1"},
      {u"Sort", dispid::kSort, Bool(true), "-1"},
      {u"ComboStyle", dispid::kComboStyle, Long(2), "2"},
      {u"UpperCase", dispid::kUpperCase, Str(u"1"), "1"},
      {u"CBDataColumns", dispid::kCBDataColumns, Str(u"CODE,NAME"), "CODE,NAME"},
      {u"ListCount", dispid::kListCount, Long(5), "5"},
      {u"HasListGridVertLine", dispid::kHasListGridVertLine, Bool(false), "0"},
      {u"ShowHeader", dispid::kShowHeader, Bool(true), "-1"},
      {u"HeaderAlign", dispid::kHeaderAlign, Long(2), "2"},
      {u"HeaderFontSize", dispid::kHeaderFontSize, Float(12.5f), "12.5"},
      {u"HeaderColumnName", dispid::kHeaderColumnName, Str(u"Code,Name"), "Code,Name"},
      {u"SelectAllOnClick", dispid::kSelectAllOnClick, Bool(true), "-1"},
  };
  auto combo = Place();
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.name));
    EXPECT_FALSE(combo->IsMarkedForSave(c.id));
    ASSERT_EQ(Put(combo.get(), c.name, c.value), S_OK);
    EXPECT_TRUE(combo->IsMarkedForSave(c.id));
    EXPECT_EQ(Text(combo.get(), c.name), c.reads);
  }
}

// The PARAMs the control reads from its page, in the order it reads them,
// each with the property page that edits it, and the ones it writes back,
// in the order it writes them: what pages saved before hold, which the map
// the member table makes must keep.
TEST(ComboClassTest, ReadsAndWritesTheParamsPagesHold) {
  using com::Persisted;
  using com::PropertyEntry;
  using namespace dispid;
  const CLSID& page = CLSID_QvComboPropPage;
  const std::vector<PropertyEntry> read{{u"_cx", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentX},
                                        {u"_cy", DISPID_UNKNOWN, PropertyEntry::Kind::ExtentY},
                                        Persisted(u"BindColumn", kBindColumn, page),
                                        Persisted(u"ComboDataID", kComboDataID, page),
                                        Persisted(u"ComboStyle", kComboStyle, page),
                                        Persisted(u"CBData", kCBData, page),
                                        Persisted(u"DisableBackColor", kDisableBackColor, page),
                                        Persisted(u"Enable", kEnable, page),
                                        Persisted(u"FontName", kFontName),
                                        Persisted(u"FontSize", kFontSize),
                                        Persisted(u"Index", kIndex),
                                        Persisted(u"InheritColor", kInheritColor, page),
                                        Persisted(u"SyncComboData", kSyncComboData, page),
                                        Persisted(u"SearchColumn", kSearchColumn, page),
                                        Persisted(u"SortColumn", kSortColumn, page),
                                        Persisted(u"CBDataColumns", kCBDataColumns, page),
                                        Persisted(u"Sort", kSort, page),
                                        Persisted(u"EditExprFormat", kEditExprFormat, page),
                                        Persisted(u"ListExprFormat", kListExprFormat, page),
                                        Persisted(u"UpperCase", kUpperCase, page),
                                        Persisted(u"MaxLength", kMaxLength, page),
                                        Persisted(u"WantSelChgEvent", kWantSelChgEvent, page),
                                        Persisted(u"ListCount", kListCount, page),
                                        Persisted(u"HasListGridVertLine", kHasListGridVertLine, page),
                                        Persisted(u"HasListGridHorizLine", kHasListGridHorizLine, page),
                                        Persisted(u"DefaultString", kDefaultString),
                                        Persisted(u"Cursor", kCursor),
                                        Persisted(u"Enable2", kEnable2),
                                        Persisted(u"XPStyle", kXPStyle),
                                        Persisted(u"Language", kLanguage),
                                        Persisted(u"SearchSelection", kSearchSelection),
                                        Persisted(u"ShowHeader", kShowHeader),
                                        Persisted(u"HeaderBackColor", kHeaderBackColor),
                                        Persisted(u"HeaderTextColor", kHeaderTextColor),
                                        Persisted(u"HeaderAlign", kHeaderAlign),
                                        Persisted(u"HeaderFontName", kHeaderFontName),
                                        Persisted(u"HeaderFontSize", kHeaderFontSize),
                                        Persisted(u"HeaderHeight", kHeaderHeight),
                                        Persisted(u"HasHeaderHLine", kHasHeaderHLine),
                                        Persisted(u"HeaderBorderStyle", kHeaderBorderStyle),
                                        Persisted(u"HeaderColumnName", kHeaderColumnName),
                                        Persisted(u"Edit", kEdit),
                                        Persisted(u"SelectAllOnClick", kSelectAllOnClick)};
  const std::vector<DISPID> written{kEnable,
                                    kComboStyle,
                                    kIndex,
                                    kInheritColor,
                                    kSort,
                                    kDisableBackColor,
                                    kUpperCase,
                                    kMaxLength,
                                    kEditExprFormat,
                                    kListExprFormat,
                                    kComboDataID,
                                    kSyncComboData,
                                    kCBData,
                                    kCBDataColumns,
                                    kSearchColumn,
                                    kSortColumn,
                                    kBindColumn,
                                    kFontName,
                                    kFontSize,
                                    kLanguage,
                                    kShowHeader,
                                    kHeaderBackColor,
                                    kHeaderTextColor,
                                    kHeaderAlign,
                                    kHeaderFontName,
                                    kHeaderFontSize,
                                    kHeaderHeight,
                                    kHasHeaderHLine,
                                    kHeaderBorderStyle,
                                    kHeaderColumnName,
                                    kEdit};
  EXPECT_EQ(ComboClass().properties.entries, read);
  EXPECT_EQ(ComboClass().properties.WriteOrder(), written);
}

}  // namespace
}  // namespace folio::combo::testing
