// SrvErrCode, SrvErrMsg and SrvErrCount over the error records of the last
// answer: types matched exactly, codes that are numbers answered as numbers,
// texts in the page's code page, and an over-long type refused with the
// size-over box.
#include <memory>

#include "common/packet_format.h"
#include "common/packet_writer.h"
#include "control_fixture.h"
#include "core/codepage.h"
#include "win/msgbox.h"
#include "win/responder.h"

namespace folio::dataset::testing {
namespace {

class ServerErrorsTest : public DataSetTest {
 protected:
  // A data set of this library on the page (the records are read into it
  // directly), with the answer's error lines.
  ComPtr<CPaxelWData> PlaceWithErrors(Variant codePage, const std::string& errorLines) {
    auto ds = com::Make<CPaxelWData>();
    auto site = com::Make<Site>(m_page.get(), u"ds", std::move(codePage), true);
    QACONTAINER container{};
    container.cbSize = sizeof container;
    container.pClientSite = site.get();
    QACONTROL control{};
    control.cbSize = sizeof control;
    EXPECT_EQ(ds->QuickActivate(&container, &control), S_OK);
    m_sites.push_back(site);
    m_placed.push_back(ComPtr<IDataSet>(static_cast<IDataSet*>(ds.get())));
    const std::string answer = common::WritePacket(
        99, std::string(common::packet::kResultHeader) + "\r\nResult,\"0\",SUCC\r\n" + errorLines);
    ds->Loader().BeginLoad(false, false);
    ds->Loader().ReadWholeAnswer(answer.data(), answer.size());
    return ds;
  }

  static LONG Count(IDataSet* ds, std::u16string_view type) {
    LONG count = -1;
    EXPECT_EQ(ds->get_SrvErrCount(Bstr(type).get(), &count), S_OK);
    return count;
  }
};

TEST_F(ServerErrorsTest, RecordsAnswerByTypeAndIndex) {
  auto ds = PlaceWithErrors(CodePage(949), "\"E\",\"12\",\"" + core::ToNarrow(u"첫째", 949) +
                                               "\"\r\n\"W\",\"x1\",\"second\"\r\n\"E\",\" -7\",\"third\"\r\n");
  EXPECT_EQ(Count(ds.get(), u"E"), 2);
  EXPECT_EQ(Count(ds.get(), u"W"), 1);
  EXPECT_EQ(Count(ds.get(), u"e"), 0);  // case counts
  EXPECT_EQ(Count(ds.get(), u"none"), 0);

  // Through the member table, as a script asks.
  com::DispArgs args{Variant(u"E"), Variant(1)};
  Variant code;
  ASSERT_EQ(com::GetProperty(ds.get(), Id(ds.get(), u"SrvErrCode"), &code, &args), S_OK);
  EXPECT_EQ(code.vt, VT_I4);
  EXPECT_EQ(code.lVal, -7);
  com::DispArgs first{Variant(u"E"), Variant(0)};
  Variant message;
  ASSERT_EQ(com::GetProperty(ds.get(), Id(ds.get(), u"SrvErrMsg"), &message, &first), S_OK);
  EXPECT_EQ(core::VariantToText(message), u"첫째");  // from the page's code page

  Variant text;
  ASSERT_EQ(ds->get_SrvErrCode(Bstr(u"W").get(), 0, &text), S_OK);
  ASSERT_EQ(text.vt, VT_BSTR);
  EXPECT_EQ(core::BstrView(text.bstrVal), u"x1");
  // An index past the records, or a type without records, leaves the out
  // values as they were.
  ASSERT_EQ(ds->get_SrvErrCode(Bstr(u"E").get(), 2, &text), S_OK);
  EXPECT_EQ(core::BstrView(text.bstrVal), u"x1");
  BSTR kept = SysAllocString(u"kept");
  EXPECT_EQ(ds->get_SrvErrMsg(Bstr(u"none").get(), 0, &kept), S_OK);
  EXPECT_EQ(core::BstrView(kept), u"kept");
  SysFreeString(kept);
  EXPECT_EQ(ds->get_SrvErrCode(Bstr(u"E").get(), 0, nullptr), E_POINTER);
  EXPECT_EQ(ds->get_SrvErrMsg(Bstr(u"E").get(), 0, nullptr), E_POINTER);
  EXPECT_EQ(ds->get_SrvErrCount(Bstr(u"E").get(), nullptr), E_POINTER);

  // The next load starts without the records of the last one.
  ds->Loader().BeginLoad(false, false);
  EXPECT_EQ(Count(ds.get(), u"E"), 0);
}

TEST_F(ServerErrorsTest, CountMatchesInThePagesCodePageTheOthersInTheSystems) {
  // A Western page on a Korean system, whose code page has no "É".
  const UINT system = GetACP();
  core::SetSystemAnsiCodePage(949);
  struct Restore {
    UINT codePage;
    ~Restore() { core::SetSystemAnsiCodePage(codePage); }
  } restore{system};
  auto ds = PlaceWithErrors(CodePage(1252), "\"\xC9x\",\"1\",\"cafe\"\r\n");
  EXPECT_EQ(Count(ds.get(), u"\u00C9x"), 1);
  Variant code;
  ASSERT_EQ(ds->get_SrvErrCode(Bstr(u"\u00C9x").get(), 0, &code), S_OK);
  EXPECT_EQ(code.vt, VT_EMPTY);
  Bstr message;
  ASSERT_EQ(ds->get_SrvErrMsg(Bstr(u"\u00C9x").get(), 0, &message), S_OK);
  EXPECT_TRUE(message.empty());
}

TEST_F(ServerErrorsTest, AnOverLongTypeIsRefusedWithTheSizeOverBox) {
  auto responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
  win::SetResponder(responder);
  auto ds = PlaceWithErrors(CodePage(949), "\"" + std::string(255, 'T') + "\",\"1\",\"long\"\r\n");
  EXPECT_EQ(Count(ds.get(), std::u16string(255, u'T')), 1);
  // Types are matched on their first 255 bytes; 256 characters pass the check.
  EXPECT_EQ(Count(ds.get(), std::u16string(256, u'T')), 1);
  EXPECT_TRUE(responder->Asked().empty());

  LONG count = 42;
  EXPECT_EQ(ds->get_SrvErrCount(Bstr(std::u16string(257, u'T')).get(), &count), S_OK);
  EXPECT_EQ(count, 42);
  win::SetResponder(nullptr);
  const std::vector<win::Question> asked = responder->Asked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].owner, nullptr);
  EXPECT_EQ(asked[0].style, MB_OK);
  EXPECT_EQ(asked[0].caption, u"SrvErrCount SizeOver");
  EXPECT_EQ(asked[0].text, u"SrvErrCount 길이가 256 이상이 될 수 없습니다.");
}

}  // namespace
}  // namespace folio::dataset::testing
