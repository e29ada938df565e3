// Finding the book a running program has open for writing, by its file's
// name, among several programs and books; what the search tells when a
// running book does not answer as a program's book does.
#include <gtest/gtest.h>

#include <fstream>

#include "com/com.h"
#include "core/char_case.h"
#include "com/object.h"
#include "com/persist.h"
#include "net/running_objects.h"
#include "office/excel_automation.h"
#include "office/held_book.h"
#include "test_site.h"
#include "test_support.h"

namespace folio::office {
namespace {

using com::ComPtr;
using core::Variant;

class HeldBooks : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(S_OK, RegisterAutomationClasses()); }
  void TearDown() override {
    for (auto& program : started) Call(program.get(), u"Quit", DISPATCH_METHOD, {});
  }
  ComPtr<IDispatch> Start() {
    ComPtr<IDispatch> program;
    EXPECT_EQ(S_OK, CoCreateInstance(CLSID_ExcelApplication, nullptr, CLSCTX_LOCAL_SERVER, IDispatch::iid,
                                     reinterpret_cast<void**>(program.put())));
    started.push_back(program);
    return program;
  }
  static Variant Call(IDispatch* object, std::u16string_view name, WORD kind, std::vector<Variant> args) {
    com::DispArgs arguments(std::move(args));
    if (kind == DISPATCH_PROPERTYPUT) arguments.AsPut();
    Variant out;
    EXPECT_EQ(S_OK, com::InvokeByName(object, name, kind, arguments, &out)) << core::Utf16ToUtf8(name);
    return out;
  }
  // A new book of the program saved as `name`; the book.
  ComPtr<IDispatch> SavedBook(IDispatch* program, const std::string& name) {
    Variant books = Call(program, u"Workbooks", DISPATCH_PROPERTYGET, {});
    Variant book = Call(books.pdispVal, u"Add", DISPATCH_METHOD, {Variant(-4167)});
    Call(book.pdispVal, u"SaveAs", DISPATCH_METHOD, {Variant(Path(name))});
    return ComPtr<IDispatch>(book.pdispVal);
  }
  ComPtr<IDispatch> Opened(IDispatch* program, const std::string& name) {
    Variant books = Call(program, u"Workbooks", DISPATCH_PROPERTYGET, {});
    Variant book = Call(books.pdispVal, u"Open", DISPATCH_METHOD, {Variant(Path(name))});
    return ComPtr<IDispatch>(book.pdispVal);
  }
  std::u16string Path(const std::string& name) const { return core::Utf8ToUtf16(home.dir() + "/" + name); }

  com::testing::TempHome home;
  com::testing::StaThread sta;
  std::vector<ComPtr<IDispatch>> started;
};

TEST_F(HeldBooks, TheProgramThatHasTheFileOpenForWritingIsFound) {
  // Second has b.xlsx, then a read-only copy of first's a.xlsx, then
  // c.xlsx; the running object table lists b before a.
  ComPtr<IDispatch> first = Start(), second = Start();
  ComPtr<IDispatch> bookB = SavedBook(second.get(), "b.xlsx");
  ComPtr<IDispatch> bookA = SavedBook(first.get(), "a.xlsx");
  ComPtr<IDispatch> copy = Opened(second.get(), "a.xlsx");
  ComPtr<IDispatch> bookC = SavedBook(second.get(), "c.xlsx");
  ASSERT_EQ(VARIANT_TRUE, Call(copy.get(), u"ReadOnly", DISPATCH_PROPERTYGET, {}).boolVal);
  // The books they have open are held against other writers.
  EXPECT_TRUE(FileHeldByWriter(Path("a.xlsx")));
  EXPECT_TRUE(FileHeldByWriter(Path("c.xlsx")));
  EXPECT_FALSE(FileHeldByWriter(Path("d.xlsx")));
  std::ofstream(core::Utf16ToUtf8(Path("free.xlsx"))) << "not held";
  EXPECT_FALSE(FileHeldByWriter(Path("free.xlsx")));

  std::u16string upper = Path("b.xlsx");
  for (char16_t& letter : upper) letter = core::ToUpperAscii(letter);
  const struct Case {
    std::u16string path;
    IDispatch* program;  // null: none has it
    IDispatch* book;
  } cases[] = {
      {Path("a.xlsx"), first.get(), bookA.get()},   // not the read-only copy
      {Path("c.xlsx"), second.get(), bookC.get()},  // the program's third book
      {upper, second.get(), bookB.get()},           // the name's case does not matter
      {Path("d.xlsx"), nullptr, nullptr},
      {u"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::Utf16ToUtf8(c.path));
    HeldBook found;
    HeldBookFailure failure;
    const HRESULT hr = FindHeldBook(c.path, &found, &failure);
    EXPECT_EQ(failure.step, HeldBookFailure::Step::kNone);
    if (!c.program) {
      EXPECT_EQ(S_FALSE, hr);
      EXPECT_FALSE(found.application || found.workbooks || found.workbook);
      continue;
    }
    ASSERT_EQ(S_OK, hr);
    // The same book (what one sets the other sees) of the same program.
    Call(c.book, u"Saved", DISPATCH_PROPERTYPUT, {Variant(false)});
    EXPECT_EQ(VARIANT_FALSE, Call(found.workbook.get(), u"Saved", DISPATCH_PROPERTYGET, {}).boolVal);
    Call(found.workbook.get(), u"Saved", DISPATCH_PROPERTYPUT, {Variant(true)});
    EXPECT_EQ(VARIANT_TRUE, Call(c.book, u"Saved", DISPATCH_PROPERTYGET, {}).boolVal);
    Variant count = Call(found.workbooks.get(), u"Count", DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(count.lVal, c.program == first.get() ? 1 : 3);
    Variant books = Call(found.application.get(), u"Workbooks", DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(count.lVal, Call(books.pdispVal, u"Count", DISPATCH_PROPERTYGET, {}).lVal);
  }
}

// Running objects of the workbook's class that are no program's books:
// one without IDispatch, one without Parent.
class BareBook : public com::Object<IPersist> {
 public:
  HRESULT GetClassID(CLSID* clsid) override { return CLSIDFromProgID(u"Excel.Sheet.8", clsid); }
};
class OrphanBook final : public com::Object<IPersist, com::testing::InvokeOnly> {
 public:
  HRESULT GetClassID(CLSID* clsid) override { return CLSIDFromProgID(u"Excel.Sheet.8", clsid); }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

TEST_F(HeldBooks, ABookThatIsNoProgramsEndsTheSearchWithItsFailure) {
  ComPtr<IRunningObjectTable> table;
  ASSERT_EQ(S_OK, GetRunningObjectTable(0, table.put()));
  ComPtr<IMoniker> name;
  ASSERT_EQ(S_OK, CreateFileMoniker(Path("stray.xlsx").c_str(), name.put()));
  const struct Case {
    ComPtr<IPersist> stray;
    HRESULT hr;
    HeldBookFailure::Step step;
  } cases[] = {
      {ComPtr<IPersist>(com::Make<BareBook>().get()), E_NOINTERFACE, HeldBookFailure::Step::kBookInterface},
      {ComPtr<IPersist>(com::Make<OrphanBook>().get()), E_NOTIMPL, HeldBookFailure::Step::kProgram},
  };
  for (const Case& c : cases) {
    DWORD cookie = 0;
    ASSERT_EQ(S_OK, table->Register(0, c.stray.get(), name.get(), &cookie));
    HeldBook found;
    HeldBookFailure failure;
    EXPECT_EQ(c.hr, FindHeldBook(Path("stray.xlsx"), &found, &failure));
    EXPECT_EQ(failure.step, c.step);
    EXPECT_FALSE(found.application);
    // Gone from the table, it is no longer in the way.
    EXPECT_EQ(S_OK, table->Revoke(cookie));
    EXPECT_EQ(S_FALSE, FindHeldBook(Path("stray.xlsx"), &found, &failure));
  }
}

}  // namespace
}  // namespace folio::office
