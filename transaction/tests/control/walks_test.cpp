// The walks of a post over its page and the answer that ends it: inputs
// gathered (once per data set, inputs before output layouts), outputs handed
// their tables, inputs reset as StatusResetType says, and exactly one outcome
// per post; with recording data sets, and with real ones where what they
// load counts.
#include "common/packet_writer.h"
#include "recording_dataset.h"
#include "tr_fixture.h"

namespace folio::transaction::testing {
namespace {

using Lines = std::vector<std::string>;

std::string Packet(int type, std::string_view body, std::string_view name = "", char part = 'F', char kind = 'F') {
  common::PacketOptions options;
  options.name = name;
  options.part = part;
  options.kind = kind;
  return common::WritePacket(type, body, options);
}
const std::string kControl = Packet(0, "<Root><DataList>out</DataList></Root>");
// A successful result without a message line.
const std::string kSucceeded = Packet(99, "Type,Code,Msg\nResult,\"0\",SUCC\n", "RESULT");

class WalksTest : public PageTest {
 protected:
  ComPtr<RecordingDataSet> Recording(std::string name, std::string buffer, LONG rows) {
    auto ds = com::Make<RecordingDataSet>(std::move(name));
    ds->buffer = std::move(buffer);
    ds->rows = rows;
    return ds;
  }
  void Bind(const char16_t* keyValue, bool async = true) {
    tr->put_KeyName(Bstr(u"keys").get());
    tr->put_KeyValue(Bstr(keyValue).get());
    tr->put_SyncLoad(async ? VARIANT_FALSE : VARIANT_TRUE);
    ASSERT_TRUE(tr->ParseKeyValue());
  }
  // The answer as the current post's callback hands it over, then its end.
  void Answer(const std::vector<std::string>& chunks) {
    tr->BeginPost();
    ASSERT_TRUE(tr->NewCallback());
    auto* callback = tr->CurrentCallback();
    for (const std::string& chunk : chunks) tr->OnResponseData(callback, chunk.data(), static_cast<DWORD>(chunk.size()));
    tr->OnResponseData(callback, nullptr, 0);
  }

  ComPtr<CPaxelWTR> tr;
};

TEST_F(WalksTest, ADataSetBoundTwiceIsGatheredOnceAndResetOnce) {
  auto ds1 = Recording("ds1", "ONE", 2);
  auto out = Recording("out", "", 0);
  tr = Build({{u"object", u"ds1", ds1->GetUnknown()}, {u"object", u"out", out->GetUnknown()}});
  Bind(u"Svc(I:a=ds1,I:b=DS1,O:r=out)");
  ASSERT_EQ(tr->VisitDataSets(1, false), S_OK);
  EXPECT_EQ(ds1->calls, (Lines{"SyncData", "GetBuffer2"}));
  const auto& entries = tr->Binding().entries;
  EXPECT_EQ(std::string(entries[0].GetData(), entries[0].GetSize()), "ONErr");
  EXPECT_EQ(entries[1].state, kStored);
  EXPECT_EQ(entries[1].GetSize(), 0);
  EXPECT_TRUE(tr->HasChanges());
  EXPECT_TRUE(out->calls.empty());  // an output sends nothing without SendDataHeader

  Answer({kControl + Packet(1, "OUT", "out") + kSucceeded});
  EXPECT_EQ(ds1->calls, (Lines{"SyncData", "GetBuffer2", "ResetStatus"}));
  EXPECT_EQ(out->calls, (Lines{"SetBufferMP 0,1 OUT", "SetBufferMP 2,1 "}));
  EXPECT_EQ(Status(tr.get()), 4);
  EXPECT_EQ(ErrorCode(tr.get()), 50000);
  EXPECT_EQ(ErrorMsg(tr.get()), u"[TRAN-50000] 성공했습니다.");
  EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));
}

TEST_F(WalksTest, StatusResetTypeChoosesTheReset) {
  auto ds0 = Recording("ds0", "A", 1);
  auto ds1 = Recording("ds1", "B", 1);
  auto ds2 = Recording("ds2", "C", 1);
  tr = Build({{u"object", u"ds0", ds0->GetUnknown()}, {u"object", u"ds1", ds1->GetUnknown()}, {u"object", u"ds2", ds2->GetUnknown()}});
  const char16_t* bindings[] = {u"Svc(I:a=ds0)", u"Svc(I:a=ds1)", u"Svc(I:a=ds2)"};
  for (short type : {0, 1, 2}) {
    SCOPED_TRACE(type);
    log.clear();
    tr->put_StatusResetType(type);
    Bind(bindings[type]);
    ASSERT_EQ(tr->VisitDataSets(1, false), S_OK);
    Answer({kControl + kSucceeded});
    // Not reset, yet delivered: no data set is missing.
    EXPECT_EQ(tr->Binding().entries[0].state, kDelivered);
    EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));
  }
  EXPECT_EQ(ds0->calls, (Lines{"SyncData", "GetBuffer2", "ResetStatus"}));
  EXPECT_EQ(ds1->calls, (Lines{"SyncData", "GetBuffer2", "Reset"}));
  EXPECT_EQ(ds2->calls, (Lines{"SyncData", "GetBuffer2"}));
}

TEST_F(WalksTest, ResultLinesMarkTheOutputsDeliveredWithoutData) {
  auto out = Recording("out", "", 0);
  tr = Build({{u"object", u"out", out->GetUnknown()}});
  Bind(u"Svc(O:r=out)");
  Answer({"Orders:0:saved"});
  EXPECT_EQ(tr->Reader().Form(), kFormLines);
  EXPECT_TRUE(out->calls.empty());
  EXPECT_EQ(tr->Binding().entries[0].state, kDelivered);
  EXPECT_EQ(ErrorMsg(tr.get()), u"saved");
  EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));
}

// The hand-over gives every output not yet delivered its part, an empty
// first part where nothing came yet; the second output then gets its own.
TEST_F(WalksTest, TwoOutputsInPacketsEachGetTheirParts) {
  auto out1 = Recording("out1", "", 0);
  auto out2 = Recording("out2", "", 0);
  tr = Build({{u"object", u"out1", out1->GetUnknown()}, {u"object", u"out2", out2->GetUnknown()}});
  Bind(u"Svc(O:a=out1,O:b=out2)");
  Answer({kControl + Packet(1, "A1", "out1", 'S') + Packet(1, "A2", "out1", 'F') + Packet(1, "B1", "out2", 'S') +
          Packet(1, "B2", "out2", 'C') + Packet(1, "", "out2", 'F') + kSucceeded});
  EXPECT_EQ(out1->calls, (Lines{"SetBufferMP 0,1 A1", "SetBufferMP 2,1 A2"}));
  EXPECT_EQ(out2->calls,
            (Lines{"SetBufferMP 0,1 ", "SetBufferMP 0,1 B1", "SetBufferMP 1,1 B2", "SetBufferMP 2,1 "}));
  EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));
}

// A table in one packet marked final: its rows as a first part, then the end.
TEST_F(WalksTest, AOnePacketFinalTableGoesAsAFirstPartThenTheEnd) {
  auto out = Recording("out", "", 0);
  tr = Build({{u"object", u"out", out->GetUnknown()}});
  Bind(u"Svc(O:r=out)");
  Answer({kControl + Packet(1, "ROWS", "out", 'F', 'F') + kSucceeded});
  EXPECT_EQ(out->calls, (Lines{"SetBufferMP 0,1 ROWS", "SetBufferMP 2,1 "}));
  out->calls.clear();
  Bind(u"Svc(O:r=out)");
  Answer({kControl + Packet(1, "ROWS", "out", 'F', 'A') + kSucceeded});
  EXPECT_EQ(out->calls, (Lines{"SetBufferMP 0,0 ROWS", "SetBufferMP 2,0 "}));
}

TEST_F(WalksTest, OutputLayoutsAfterTheInputsAndNeverOverAnInput) {
  auto in = Recording("in", "IN", 1);
  auto old = Recording("old", "OLD", 3);
  old->version = u"2,5,0,80";
  auto fresh = Recording("fresh", "NEW", 0);
  auto filled = Recording("filled", "FULL", 2);
  tr = Build({{u"object", u"filled", filled->GetUnknown()},
              {u"object", u"old", old->GetUnknown()},
              {u"object", u"fresh", fresh->GetUnknown()},
              {u"object", u"in", in->GetUnknown()}});
  tr->put_SendDataHeader(VARIANT_TRUE);
  Bind(u"Svc(O:f=filled,O:o=old,O:n=fresh,O:i=in,I:a=in)");
  ASSERT_EQ(tr->VisitDataSets(1, false), S_OK);
  // A data set before version 89 sends nothing.
  EXPECT_EQ(old->calls, (Lines{"SyncData"}));
  // A layout is cleared only when it would carry rows.
  EXPECT_EQ(fresh->calls, (Lines{"SyncData", "SetSendDataHeader(TRUE)", "GetBuffer2", "SetSendDataHeader(FALSE)"}));
  EXPECT_EQ(filled->calls, (Lines{"SyncData", "SetSendDataHeader(TRUE)", "GetBuffer2", "ClearData", "GetBuffer2",
                                  "SetSendDataHeader(FALSE)"}));
  // Bound as input and output: gathered as the input, never cleared.
  EXPECT_EQ(in->calls, (Lines{"SyncData", "GetBuffer2"}));
  const auto& e = tr->Binding().entries;
  EXPECT_EQ(std::string(e[0].GetData(), e[0].GetSize()), "FULL");
  EXPECT_EQ(e[1].GetSize(), 0);
  EXPECT_EQ(std::string(e[2].GetData(), e[2].GetSize()), "NEW");
  EXPECT_EQ(e[3].state, kStored);
  EXPECT_EQ(e[3].GetSize(), 0);
  EXPECT_EQ(std::string(e[4].GetData(), e[4].GetSize()), "INr");
}

TEST_F(WalksTest, ElementsOfAnInputsIdThatAreNoDataSetArePassedOver) {
  auto ds1 = Recording("ds1", "ONE", 1);
  auto ds2 = Recording("ds2", "TWO", 1);
  tr = Build({{u"div", u"ds1", nullptr}, {u"object", u"ds1", ds1->GetUnknown()}, {u"object", u"ds2", ds2->GetUnknown()}});
  Bind(u"Svc(I:a=ds1,I:b=ds2)");
  ASSERT_EQ(tr->VisitDataSets(1, false), S_OK);
  EXPECT_EQ(tr->Binding().entries[0].GetSize(), 4);
  EXPECT_EQ(tr->Binding().entries[1].GetSize(), 4);
}

TEST_F(WalksTest, GatheringStopsAtARefusedRowAndFindsNothingNamed) {
  auto ds1 = Recording("ds1", "ONE", 1);
  ds1->leaveRow = false;
  tr = Build({{u"object", u"ds1", ds1->GetUnknown()}});
  Bind(u"Svc(I:a=ds1)");
  EXPECT_EQ(tr->VisitDataSets(1, false), E_FAIL);
  EXPECT_EQ(ds1->calls, (Lines{"SyncData"}));
  // The data set's field told the person why; the post fails as any
  // failure does, naming the data set, and OnFail fires.
  EXPECT_EQ(ErrorCode(tr.get()), 50086);
  EXPECT_EQ(Status(tr.get()), 2);
  EXPECT_EQ(ErrorMsg(tr.get()),
            u"[TRNS-50086] 데이터셋이 현재 행을 떠나지 않았습니다: 그 행의 값이 거부되었습니다. 아무것도 "
            u"보내지 않았습니다.\nds1");
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));
  log.clear();

  Bind(u"Svc(I:a=nowhere)");
  EXPECT_EQ(tr->VisitDataSets(1, false), E_FAIL);
  EXPECT_EQ(ErrorMsg(tr.get()),
            u"[TRNS-50042] KeyValue 속성의 형식에 오류가 있습니다.\t\nNot Found DataSet!\nKeyValue=Svc(I:a=nowhere)");
}

TEST_F(WalksTest, ADataSetTheAnswerNeverReachedIsReported) {
  auto out = Recording("out", "", 0);
  tr = Build({{u"object", u"out", out->GetUnknown()}});
  Bind(u"Svc(O:r=out,O:s=gone,O:n=null)");
  Answer({kControl + Packet(1, "X", "out") + kSucceeded});
  EXPECT_EQ(ErrorCode(tr.get()), 50042);
  EXPECT_TRUE(ErrorMsg(tr.get()).ends_with(u"\nNot Found Client DataSet=[gone]")) << U8(ErrorMsg(tr.get()));
  EXPECT_EQ(log, (Lines{"script.OnFail()"}));
}

// Every asynchronous answer ends in exactly one outcome.
TEST_F(WalksTest, EachAnswerEndsInOneOutcome) {
  auto out = Recording("out", "", 0);
  tr = Build({{u"object", u"out", out->GetUnknown()}});
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    Lines events;
    LONG code;
  } cases[] = {
      {"result packet", {kControl + kSucceeded}, {"script.OnSuccess()"}, 50000},
      {"lines", {"a:1:ok"}, {"script.OnSuccess()"}, 0},
      {"too short to read", {std::string(40, '\xFF')}, {"script.OnFail()"}, 50077},
      {"bad magic after a packet", {kControl, "\xFE" "VOoRLlAPpAXxELX" + std::string(120, ' ')}, {"script.OnFail()"},
       53905},
      {"server error", {kControl + common::WriteResultPacket(false, "E", "7", "no")}, {"script.OnFail()"}, 50015},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    Bind(u"Svc(O:r=out)");
    Answer(c.chunks);
    EXPECT_EQ(log, c.events);
    EXPECT_EQ(ErrorCode(tr.get()), c.code);
  }
  // A stale callback's calls, and a second end, change nothing.
  log.clear();
  Bind(u"Svc(O:r=out)");
  tr->BeginPost();
  ASSERT_TRUE(tr->NewCallback());
  ComPtr<CPaxelWTR::PostCallback> first(tr->CurrentCallback());
  ASSERT_TRUE(tr->NewCallback());
  tr->OnResponseData(first.get(), kSucceeded.data(), static_cast<DWORD>(kSucceeded.size()));
  tr->OnResponseData(first.get(), nullptr, 0);
  EXPECT_TRUE(log.empty());
  auto* second = tr->CurrentCallback();
  const std::string answer = kControl + kSucceeded;
  tr->OnResponseData(second, answer.data(), static_cast<DWORD>(answer.size()));
  EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));  // the result packet ended the answer
  tr->OnResponseData(second, nullptr, 0);
  EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));
}

TEST_F(WalksTest, TheServersErrorLinesByType) {
  auto out = Recording("out", "", 0);
  tr = Build({{u"object", u"out", out->GetUnknown()}});
  Bind(u"Svc(O:r=out)");
  Answer({kControl + Packet(99, "header\nResult,-1,FAIL\nERROR,100,bad\nWARN,x1,odd\n")});
  EXPECT_EQ(ErrorCode(tr.get()), 50015);
  EXPECT_TRUE(ErrorMsg(tr.get()).ends_with(u"\n[ERROR-100] bad"));
  LONG count = -1;
  for (auto [type, n] : {std::pair{u"Result", 1}, {u"ERROR", 1}, {u"WARN", 1}, {u"error", 0}}) {
    EXPECT_EQ(tr->get_SrvErrCount(Bstr(type).get(), &count), S_OK);
    EXPECT_EQ(count, n) << U8(type);
  }
  Variant code;
  EXPECT_EQ(tr->get_SrvErrCode(Bstr(u"ERROR").get(), 0, &code), S_OK);
  EXPECT_EQ(code.vt, VT_I4);
  EXPECT_EQ(code.lVal, 100);
  code.Clear();
  EXPECT_EQ(tr->get_SrvErrCode(Bstr(u"WARN").get(), 0, &code), S_OK);
  EXPECT_EQ(code.vt, VT_BSTR);
  Bstr message;
  EXPECT_EQ(tr->get_SrvErrMsg(Bstr(u"ERROR").get(), 0, &message), S_OK);
  EXPECT_EQ(message.view(), u"bad");
  Bstr untouched;
  EXPECT_EQ(tr->get_SrvErrMsg(Bstr(u"ERROR").get(), 1, &untouched), S_OK);
  EXPECT_EQ(untouched.get(), nullptr);
  EXPECT_EQ(tr->get_SrvErrMsg(Bstr(u"ERROR").get(), -1, &untouched), S_OK);
  EXPECT_EQ(untouched.get(), nullptr);
  EXPECT_EQ(tr->get_SrvErrCount(Bstr(u"ERROR").get(), nullptr), E_POINTER);
}

TEST_F(WalksTest, TheOlderSyntaxSendsTextFormsAndResetsEachDataSetOnce) {
  auto ds1 = Recording("ds1", "", 0);
  ds1->text = "ID:INT\r\nI,1\r\n";
  auto header = Recording("header", "", 0);
  header->text = "ID:INT\r\n";
  tr = Build({{u"object", u"ds1", ds1->GetUnknown()}, {u"object", u"header", header->GetUnknown()}});
  Bind(u"S1=ds1,S2=header,S3=DS1");
  tr->Request().Reset();
  ASSERT_EQ(tr->VisitDataSets(1, false), S_OK);
  const std::string body = tr->Request().Body();
  EXPECT_NE(body.find("name=\"S1\"\r\n\r\n\xFF" "13\xFF" "ID:INT\r\nI,1\r\n"), std::string::npos);
  EXPECT_NE(body.find("name=\"S3\"\r\n\r\n\xFF" "13\xFF"), std::string::npos);
  // A header without rows: an empty part.
  EXPECT_NE(body.find("name=\"S2\"\r\n\r\n\xFF" "0\xFF\r\n"), std::string::npos);
  // After the answer each data set is reset once.
  tr->VisitDataSets(0, false);
  EXPECT_EQ(std::count(ds1->calls.begin(), ds1->calls.end(), "ResetStatus"), 1);
}

// Real data sets: a table in one final packet loads, and inputs go back to
// normal rows after a successful post.
TEST_F(WalksTest, RealDataSetsLoadTheirTablesAndAreReset) {
  auto source = DataSetWithRows({{1, u"Kim"}, {2, u"Lee"}, {3, u"Park"}});
  auto input = DataSetWithRows({{7, u"new"}});
  auto output = NewDataSet();
  tr = Build({{u"object", u"dsIn", input.get()}, {u"object", u"dsOut", output.get()}});
  LONG size = 0, rows = 0;
  LPSTR data = nullptr;
  ASSERT_EQ(source.As<IDataSetBuf>()->GetBuffer2(&size, &data, &rows), S_OK);
  const std::string body(data + 13, static_cast<size_t>(size) - 13);  // the body, without its wrapper
  CoTaskMemFree(data);
  // Names meet without regard to case: the page's, the binding's, the packet's.
  Bind(u"Svc(I:a=dsIn,O:r=DSOUT)");
  ASSERT_EQ(tr->VisitDataSets(1, false), S_OK);
  Answer({kControl + Packet(1, body, "dsOut", 'F', 'F') + kSucceeded});
  LONG count = 0;
  output->get_CountRow(&count);
  EXPECT_EQ(count, 3);
  LONG status = -1;
  input->get_RowStatus(1, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));
}

// A table whose packet comes in pieces goes to its data set as it comes
// (compressed too) and loads as a whole one does; one cut short by the
// answer's end leaves the data set as it was.
TEST_F(WalksTest, RealDataSetsLoadTablesThatComeInPieces) {
  std::vector<std::pair<LONG, std::u16string>> rows;
  for (LONG i = 1; i <= 2000; ++i) rows.emplace_back(i, u"name " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
  auto source = DataSetWithRows(rows);
  LONG size = 0, count = 0;
  LPSTR data = nullptr;
  ASSERT_EQ(source.As<IDataSetBuf>()->GetBuffer2(&size, &data, &count), S_OK);
  const std::string body(data + 13, static_cast<size_t>(size) - 13);
  CoTaskMemFree(data);
  for (const bool compress : {false, true}) {
    auto output = NewDataSet();
    tr = Build({{u"object", u"dsOut", output.get()}});
    Bind(u"Svc(O:r=dsOut)");
    common::PacketOptions options;
    options.name = "dsOut";
    options.compress = compress;
    const std::string answer = kControl + common::WritePacket(1, body, options) + kSucceeded;
    std::vector<std::string> chunks;
    for (size_t at = 0; at < answer.size(); at += 1000) chunks.push_back(answer.substr(at, 1000));
    Answer(chunks);
    output->get_CountRow(&count);
    EXPECT_EQ(count, 2000) << (compress ? "compressed" : "plain");
    Bstr text;
    output->get_ExportData(1999, 2000, VARIANT_FALSE, &text);
    EXPECT_NE(text.utf8().find("2000"), std::string::npos) << text.utf8();
    EXPECT_EQ(log, (Lines{"script.OnSuccess()"}));
    log.clear();

    // Cut short: the table already there stays, and the post fails.
    Bind(u"Svc(O:r=dsOut)");
    Answer({kControl + common::WritePacket(1, body, options).substr(0, 3000)});
    output->get_CountRow(&count);
    EXPECT_EQ(count, 2000);
    EXPECT_EQ(log, (Lines{"script.OnFail()"}));
    log.clear();
  }
}

}  // namespace
}  // namespace folio::transaction::testing
