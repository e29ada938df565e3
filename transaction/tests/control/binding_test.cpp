// The binding as the control parses it (its errors reported with OnFail,
// the request's framing set), and the error rows the server names moving a
// data set of the page to the row it complained about.
#include "tr_fixture.h"

namespace folio::transaction::testing {
namespace {

using Lines = std::vector<std::string>;

// A data set whose ErrorRow fails as the test says.
class FailingDataSet final : public com::Object<InvokeOnly> {
 public:
  explicit FailingDataSet(HRESULT failure) : m_failure(failure) {}
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    if (std::u16string_view(names[0]) != u"ErrorRow") return DISP_E_UNKNOWNNAME;
    ids[0] = 101;
    return S_OK;
  }
  HRESULT Invoke(DISPID, REFIID, LCID lcid, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    locale = lcid;
    return m_failure;
  }
  LCID locale = 0;

 private:
  HRESULT m_failure;
};

TEST_F(TransactionTest, AMalformedBindingIsReportedWithItsUsage) {
  auto tr = Place(u"tr", CodePage(1252));
  tr->put_KeyValue(Bstr(u"Svc(X:a=b)").get());
  EXPECT_FALSE(tr->ParseKeyValue());
  EXPECT_EQ(ErrorCode(tr.get()), 50042);
  EXPECT_EQ(ErrorMsg(tr.get()),
            u"[TRNS-50042] An error has occurred in the key value property format.\t\n"
            u"Usage)\n ServiceName(I:ServiceDataSetID=ClientDataSetID[,{I|O}:ServiceDataSetID=ClientDataSetID])\n"
            u"KeyValue=Svc(X:a=b)");
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));

  // The framing follows the syntax.
  tr->put_KeyValue(Bstr(u"Svc=ds1").get());
  EXPECT_TRUE(tr->ParseKeyValue());
  EXPECT_EQ(tr->Request().Mode(), 0);
  tr->put_KeyName(Bstr(u"Paxel_DataID4").get());
  EXPECT_TRUE(tr->ParseKeyValue());
  EXPECT_EQ(tr->Request().Mode(), 1);
  EXPECT_EQ(tr->Binding().workingText, u"Svc(I:input1=ds1)");
}

class ErrorRowTest : public PageTest {};

TEST_F(ErrorRowTest, TheRowTheServerNamesBecomesTheCurrentRow) {
  auto ds1 = DataSetWithRows({{1, u"one"}, {2, u"two"}, {3, u"three"}});
  auto ds2 = DataSetWithRows({{1, u"one"}, {2, u"two"}});
  // A DIV with the id of the second data set stands before it.
  auto tr = Build({{u"div", u"DS2", nullptr}, {u"object", u"DS1", ds1.get()}, {u"object", u"ds2", ds2.get()}});
  LONG position = 0;
  ds1->get_RowPosition(&position);
  EXPECT_EQ(position, 3);

  // The older syntax: by the service's name, then the data set's id.
  tr->put_KeyValue(Bstr(u"Orders=ds1").get());
  ASSERT_TRUE(tr->ParseKeyValue());
  EXPECT_EQ(tr->MarkErrorRowByService("ORDERS", 2), 1);
  ds1->get_RowPosition(&position);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(tr->MarkErrorRowByService("Order", 1), 0);
  EXPECT_EQ(tr->MarkErrorRowByService("", 1), 0);

  // The data set's id directly; a DIV of an id is no data set.
  EXPECT_EQ(tr->MarkErrorRowByDataSet("ds1", 1), 1);
  ds1->get_RowPosition(&position);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(tr->MarkErrorRowByDataSet("ds2", 1), 0);
  ds2->get_RowPosition(&position);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(tr->MarkErrorRowByDataSet(std::nullopt, 1), 0);
  // A row that is not there leaves the current row.
  EXPECT_EQ(tr->MarkErrorRowByDataSet("ds1", 0), 1);
  ds1->get_RowPosition(&position);
  EXPECT_EQ(position, 1);

  // The newer syntax has no services to search.
  tr->put_KeyValue(Bstr(u"Orders(I:a=ds1)").get());
  ASSERT_TRUE(tr->ParseKeyValue());
  EXPECT_EQ(tr->MarkErrorRowByService("Orders", 3), 0);
  EXPECT_EQ(ErrorCode(tr.get()), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(TransactionTest, AFailingLateBoundCallIsReported) {
  auto tr = Place(u"tr", CodePage(1252));
  auto failing = com::Make<FailingDataSet>(DISP_E_TYPEMISMATCH);
  EXPECT_EQ(tr->MarkErrorRow(failing.get(), 2), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(failing->locale, 1024u);
  EXPECT_EQ(ErrorCode(tr.get()), 50044);
  EXPECT_EQ(ErrorMsg(tr.get()),
            u"[TRNS-50044] System error in IDispatch calls.\t\nOne or more of the arguments could not be coerced. The "
            u"index within rgvarg of the first parameter with the incorrect type is returned in the puArgErr "
            u"parameter.");
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));
  // An object without the member: its failure comes back unreported.
  auto plain = com::Make<ScriptSink>("other", &log);
  log.clear();
  tr->BeginResults();
  EXPECT_TRUE(FAILED(tr->MarkErrorRow(plain.get(), 2)));
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace folio::transaction::testing
