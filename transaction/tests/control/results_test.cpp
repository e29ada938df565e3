// Errors and results in the page's language, the once-per-post OnFail, the
// late-bound call failures, and the two event channels: the page's script
// first, then every object registered with AddNotifySink, once each.
#include "tr_fixture.h"

namespace folio::transaction::testing {
namespace {

using Lines = std::vector<std::string>;

TEST_F(TransactionTest, ErrorAndResultTextsFollowThePagesLanguage) {
  struct Case {
    ULONG codePage;
    const char16_t* timedOut;     // SetError(50073)
    const char16_t* succeeded;    // SetResult(0)
    const char16_t* noChange;     // SetResult(50052)
  } cases[] = {
      {1252, u"[TRNS-50073] Connection has timed out.\t", u"[TRAN-0] Succeeded.", u"[TRAN-50052] No changed data.\t"},
      // 50949 counts as 949; the Korean table has its own words.
      {50949, nullptr, nullptr, nullptr},
      // The Japanese table has no text for 50073: its prefix alone.
      {932, u"[TRNS-50073] ", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    auto tr = Place(u"tr", CodePage(c.codePage));
    EXPECT_EQ(tr->PageCodePage(), c.codePage == 50949 ? 949u : c.codePage);
    tr->SetError(50073);
    if (c.timedOut) EXPECT_EQ(ErrorMsg(tr.get()), c.timedOut);
    else EXPECT_TRUE(ErrorMsg(tr.get()).starts_with(u"[TRNS-50073] ") && ErrorMsg(tr.get()).size() > 13);
    EXPECT_EQ(ErrorCode(tr.get()), 50073);
    EXPECT_EQ(Status(tr.get()), 2);
    tr->SetResult(0);
    if (c.succeeded) EXPECT_EQ(ErrorMsg(tr.get()), c.succeeded);
    EXPECT_EQ(ErrorCode(tr.get()), 0);
    tr->SetResult(50052);
    if (c.noChange) EXPECT_EQ(ErrorMsg(tr.get()), c.noChange);
    EXPECT_EQ(ErrorCode(tr.get()), 50052);
    EXPECT_EQ(Status(tr.get()), 2);  // results leave Status alone
  }
}

TEST_F(TransactionTest, ResultTextsOfEachKind) {
  auto tr = Place(u"tr", CodePage(1252));
  struct Case {
    int code;
    std::optional<std::u16string> text;
    bool server;
    LONG errorCode;
    std::u16string message;
  } cases[] = {
      {0, std::nullopt, false, 0, u"[TRAN-0] Succeeded."},
      {0, u"saved 3 rows", false, 0, u"saved 3 rows"},
      {7, std::nullopt, true, 7, u"[TRAN-7] Succeeded."},
      {7, u"from the server", true, 7, u"from the server"},
      {50052, u"detail", false, 50052, u"[TRAN-50052] No changed data.\t\ndetail"},
      // Texts are cut at 2047 characters.
      {0, std::u16string(3000, u'x'), false, 0, std::u16string(2047, u'x')},
  };
  for (const Case& c : cases) {
    tr->SetResult(c.code, c.text ? std::optional<std::u16string_view>(*c.text) : std::nullopt, c.server);
    EXPECT_EQ(ErrorCode(tr.get()), c.errorCode);
    EXPECT_EQ(ErrorMsg(tr.get()), c.message);
  }
  EXPECT_TRUE(log.empty());  // results fire nothing
}

TEST_F(TransactionTest, TwoErrorsOfAPostFireOnFailOnceAndKeepTheSecondText) {
  auto tr = Place(u"tr", CodePage(1252));
  auto sink = com::Make<NotifySink>("sink", &log);
  ASSERT_EQ(tr->AddNotifySink(static_cast<ILogicalTrNotify*>(sink.get())), S_OK);
  tr->SetError(50038);
  tr->SetError(50076, u"connection refused");
  EXPECT_EQ(log, (Lines{"script.OnFail()", "sink.OnFail()"}));
  EXPECT_EQ(ErrorCode(tr.get()), 50076);
  EXPECT_EQ(ErrorMsg(tr.get()), u"[TRNS-50076] Cannot Find Web Server.\nconnection refused");
  // A new post may fail again.
  tr->BeginResults();
  tr->SetError(50039);
  EXPECT_EQ(log.size(), 4u);
  tr->FireSuccess();
  EXPECT_EQ(log, (Lines{"script.OnFail()", "sink.OnFail()", "script.OnFail()", "sink.OnFail()",
                        "script.OnSuccess()", "sink.OnSuccess()"}));
  tr->RemoveNotifySink(static_cast<ILogicalTrNotify*>(sink.get()));
}

// Errors while SendDataHeader is on stop the rest of the post's answer.
TEST_F(TransactionTest, AnErrorWithSendDataHeaderStopsTheAnswer) {
  auto tr = Place(u"tr", CodePage(1252));
  tr->SetError(50014);
  EXPECT_FALSE(tr->StopOnError());
  tr->put_SendDataHeader(VARIANT_TRUE);
  tr->SetError(50014);
  EXPECT_TRUE(tr->StopOnError());
  tr->BeginResults();
  EXPECT_FALSE(tr->StopOnError());
}

TEST_F(TransactionTest, LateBoundFailuresAreReportedInTheirOwnWords) {
  auto tr = Place(u"tr", CodePage(1252));
  struct Case {
    HRESULT hr;
    const char16_t* detail;
  } cases[] = {
      {DISP_E_UNKNOWNINTERFACE, u"The interface identifier passed in riid is not IID_NULL."},
      {DISP_E_MEMBERNOTFOUND,
       u"The requested member does not exist, or the call to Invoke tried to set the value of a read-only "
       u"property."},
      {DISP_E_PARAMNOTFOUND,
       u"One of the parameter DISPIDs does not correspond to a parameter on the method. In this case, puArgErr "
       u"should be set to the first argument that contains the error."},
      {DISP_E_TYPEMISMATCH,
       u"One or more of the arguments could not be coerced. The index within rgvarg of the first parameter with "
       u"the incorrect type is returned in the puArgErr parameter."},
      {DISP_E_NONAMEDARGS, u"This implementation of IDispatch does not support named arguments."},
      {DISP_E_BADVARTYPE, u"One of the arguments in rgvarg is not a valid variant type."},
      {DISP_E_EXCEPTION,
       u"The application needs to raise an exception. In this case, the structure passed in pExcepInfo should "
       u"be filled in."},
      {DISP_E_OVERFLOW, u"One of the arguments in rgvarg could not be coerced to the specified type."},
      {DISP_E_UNKNOWNLCID,
       u"The member being invoked interprets string arguments according to the LCID, and the LCID is not "
       u"recognized. If the LCID is not needed to interpret arguments, this error should not be returned."},
      {DISP_E_BADPARAMCOUNT,
       u"The number of elements provided to DISPPARAMS is different from the number of arguments accepted by "
       u"the method or property.\n"},
      {DISP_E_PARAMNOTOPTIONAL, u"A required parameter was omitted."},
      {E_FAIL, u"Unknown Error!"},
      {DISP_E_UNKNOWNNAME, u"Unknown Error!"},
  };
  for (const Case& c : cases) {
    tr->ReportDispatchError(c.hr);
    EXPECT_EQ(ErrorCode(tr.get()), 50044);
    EXPECT_EQ(ErrorMsg(tr.get()), std::u16string(u"[TRNS-50044] System error in IDispatch calls.\t\n") + c.detail)
        << std::hex << c.hr;
  }
}

TEST_F(TransactionTest, ASinkAddedTwiceHearsEachEventOnceAndIsHeldOnce) {
  auto tr = Place(u"tr", CodePage(1252));
  auto sink = com::Make<NotifySink>("sink", &log);
  auto other = com::Make<NotifySink>("other", &log);
  const ULONG alone = sink->References();
  IUnknown* asUnknown = static_cast<ILogicalTrNotify*>(sink.get());
  EXPECT_EQ(tr->AddNotifySink(asUnknown), S_OK);
  EXPECT_EQ(tr->AddNotifySink(static_cast<ILogicalTrNotify*>(other.get())), S_OK);
  EXPECT_EQ(tr->AddNotifySink(asUnknown), S_OK);
  EXPECT_EQ(sink->References(), alone + 1);
  tr->FireSuccess();
  EXPECT_EQ(log, (Lines{"script.OnSuccess()", "sink.OnSuccess()", "other.OnSuccess()"}));

  // An object without the interface is refused.
  EXPECT_EQ(tr->AddNotifySink(static_cast<IDispatch*>(script.get())), E_FAIL);
  EXPECT_EQ(tr->RemoveNotifySink(static_cast<IDispatch*>(script.get())), E_FAIL);
  EXPECT_EQ(tr->AddNotifySink(nullptr), E_FAIL);

  EXPECT_EQ(tr->RemoveNotifySink(asUnknown), S_OK);
  EXPECT_EQ(tr->RemoveNotifySink(static_cast<ILogicalTrNotify*>(other.get())), S_OK);
  EXPECT_EQ(sink->References(), alone);
  log.clear();
  tr->FireSuccess();
  EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));
}

// Code page 50001 is refused at quick activation: 50080 with OnFail, and
// English texts.
TEST_F(TransactionTest, TheRefusedCodePageIsReportedAtActivation) {
  auto tr = Place(u"tr", CodePage(50001));
  EXPECT_EQ(tr->PageCodePage(), 0u);
  EXPECT_EQ(ErrorCode(tr.get()), 50080);
  EXPECT_EQ(ErrorMsg(tr.get()), u"[TRNS-50080] Wrong CodePage.");
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));
  // A site without a code page: 0.
  EXPECT_EQ(Place(u"other", Variant())->PageCodePage(), 0u);
}

}  // namespace
}  // namespace folio::transaction::testing
