// The grid's client of Viroza and HCell against the programs the platform
// provides: which program each product starts, the running program found
// by its marker, sheets, ranges and saving.
#include <gtest/gtest.h>

#include <filesystem>

#include "net/running_objects.h"
#include "office/book_reader.h"
#include "export_files.h"
#include "paxel_excel.h"
#include "paxel_viroza.h"
#include "spreadsheet_export_fixture.h"

namespace folio::grid::testing {
namespace {

TEST(TxtContainsATest, AnyPlaceCaseCounted) {
  struct Case {
    const char* needle;
    const char* haystack;
    int found;
  } cases[] = {{"bc", "abcd", 1}, {"abc", "ab", 0}, {"AB", "abcd", 0}, {"", "", 1}, {"cd", "abcd", 1},
               {"!HVirozaObject.", "!HVirozaObject.3", 1}};
  for (const Case& c : cases) EXPECT_EQ(TxtContainsA(c.needle, c.haystack), c.found) << c.needle << " in " << c.haystack;
}

class VirozaWrapperTest : public SpreadsheetExportTest {
 protected:
  void TearDown() override {
    for (const CLSID& clsid : {office::CLSID_VirozaApplication, office::CLSID_HCellApplication}) {
      for (IUnknown* running = nullptr; SUCCEEDED(GetActiveObject(clsid, nullptr, &running)) && running;
           running = nullptr) {
        ComPtr<IDispatch> application;
        running->QueryInterface(IDispatch::iid, application.put_void());
        running->Release();
        com::DispArgs none;
        Variant result;
        if (!application || FAILED(com::InvokeByName(application.get(), u"Quit", DISPATCH_METHOD, none, &result)))
          break;
      }
    }
    SpreadsheetExportTest::TearDown();
  }
  static bool Runs(const CLSID& clsid) {
    IUnknown* running = nullptr;
    if (FAILED(GetActiveObject(clsid, nullptr, &running)) || !running) return false;
    running->Release();
    return true;
  }
  static Variant Get(IDispatch* object, const char16_t* member, std::vector<Variant> args = {}) {
    com::DispArgs arguments(std::move(args));
    Variant out;
    EXPECT_EQ(S_OK, com::InvokeByName(object, member, DISPATCH_PROPERTYGET, arguments, &out)) << U8(member);
    return out;
  }
};

TEST_F(VirozaWrapperTest, TheProductChoosesTheProgram) {
  for (int product : {0, 1, 2}) {
    SCOPED_TRACE(product);
    CPaxelVirozaEx viroza;
    ASSERT_EQ(S_OK, viroza.Open(0, 0, product));
    ASSERT_TRUE(viroza.Application());
    ASSERT_TRUE(viroza.Sheet());
    EXPECT_EQ(Runs(office::CLSID_HCellApplication), product == 2);
    EXPECT_EQ(Runs(office::CLSID_VirozaApplication), product != 2);
    EXPECT_EQ(S_OK, viroza.Quit());
    EXPECT_FALSE(Runs(office::CLSID_HCellApplication) || Runs(office::CLSID_VirozaApplication));
  }
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  // Without the program: its box, and the failure.
  com::RegSetDword(HKEY_LOCAL_MACHINE, office::kVirozaSettingsKey, u"Installed", 0);
  office::RegisterAutomationClasses();
  CPaxelVirozaEx missing;
  EXPECT_TRUE(FAILED(missing.Open(0, 0, 1)));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Viroza Error: Viroza not Installed."});
  com::RegSetDword(HKEY_LOCAL_MACHINE, office::kVirozaSettingsKey, u"Installed", 1);
  office::RegisterAutomationClasses();
}

TEST_F(VirozaWrapperTest, RangesMergeAndTakeValuesAndLooks) {
  CPaxelVirozaEx viroza;
  ASSERT_EQ(S_OK, viroza.Open(0, 0, 1));
  ASSERT_EQ(S_OK, viroza.SelectRange(0, 0, 0, 27, 1));
  ASSERT_EQ(S_OK, viroza.Select());
  ASSERT_EQ(S_OK, viroza.SetValue(u"Title"));
  ASSERT_EQ(S_OK, viroza.SetFont(u"Arial", 12, 1, 0, 0));
  ASSERT_EQ(S_OK, viroza.SelectColumn(701));
  ASSERT_EQ(S_OK, viroza.SetValue(u"zz"));
  // A1:AB1 is one merged cell; column 701 is ZZ, and 702 AAA.
  Variant merged = Get(Get(viroza.Sheet(), u"Range", {Variant(u"AB1")}).pdispVal, u"MergeCells");
  EXPECT_EQ(merged.vt, VT_BOOL);
  EXPECT_EQ(merged.boolVal, VARIANT_TRUE);
  EXPECT_EQ(core::VariantToText(Get(Get(viroza.Sheet(), u"Range", {Variant(u"ZZ1")}).pdispVal, u"Value")), u"zz");
  EXPECT_EQ(U8(ExportCellAddress(0, 702)), "AAA1");
  // Underline 0 leaves the font as it was.
  Variant font = Get(Get(viroza.Sheet(), u"Range", {Variant(u"A1")}).pdispVal, u"Font");
  EXPECT_NE(core::VariantToText(Get(font.pdispVal, u"Bold")), u"0");
  EXPECT_NE(core::VariantToText(Get(font.pdispVal, u"Underline")), u"2");
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
}

// Mode 2: a file another program holds is found through the running
// program's marker, and the new sheet joins that program's book; without a
// running program, attaching holds nothing.
TEST_F(VirozaWrapperTest, ModeTwoJoinsTheProgramHoldingTheFile) {
  {
    CPaxelVirozaEx none;
    EXPECT_EQ(1, none.AttachRunningApplication());
    EXPECT_FALSE(none.Application());
  }
  const std::string path = Path("joined.nxl");
  CPaxelVirozaEx first;
  ASSERT_EQ(S_OK, first.Open(0, 0, 1));
  ASSERT_EQ(S_OK, first.SetSheetName(u"One"));
  ASSERT_EQ(S_OK, first.SaveAs(core::Utf8ToUtf16(path).c_str()));
  ASSERT_TRUE(ExportFileHeld(core::Utf8ToUtf16(path)));

  CPaxelVirozaEx second;
  second.SetFileName(core::Utf8ToUtf16(path).c_str());
  ASSERT_EQ(S_OK, second.Open(2, 0, 1));
  ASSERT_EQ(S_OK, second.SetSheetName(u"Two"));
  ASSERT_EQ(S_OK, second.Save(core::Utf8ToUtf16(path).c_str()));
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  ASSERT_EQ(S_OK, first.Quit());
  // The saved book: an .xls book under ".nxl", with both sheets (an added
  // sheet goes before the active one, as the programs add them).
  std::string error;
  auto book = office::ReadBook(path, &error);
  ASSERT_TRUE(book) << error;
  EXPECT_EQ(book->Format(), office::BookFormat::kXls);
  ASSERT_EQ(book->SheetCount(), 2);
  EXPECT_EQ(U8(book->SheetAt(0)->Name()), "Two");
  EXPECT_EQ(U8(book->SheetAt(1)->Name()), "One");
}

}  // namespace
}  // namespace folio::grid::testing
