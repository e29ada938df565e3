// SecurityID: the data set binds the tests' security plug-in (a server
// registered beside the data set's) found on its page, encodes the
// EncodeColumns columns of its buffers through it while it is ready, and
// says so in a message box when it is not.
#include <memory>

#include "buffer_fixtures.h"
#include "control_fixture.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "plugin_page.h"
#include "security_plugin.h"
#include "win/responder.h"

namespace folio::dataset::testing {
namespace {

// "caption: text" of every message box shown.
class MessageBoxes final : public win::Responder {
 public:
  int Answer(const win::Question& q) override {
    shown.push_back(U8(q.caption) + ": " + U8(q.text));
    return q.defaultAnswer;
  }
  void Notify(const win::Notice&) override {}
  std::vector<std::string> shown;
};

// The first row's name, and the part of it that shows in a send text.
const std::u16string kName1 = u"이름 1, \"q\"";
const std::u16string kName1Shown = u"이름 1";

class SecurityTest : public DataSetTest {
 protected:
  void SetUp() override {
    DataSetTest::SetUp();
    ASSERT_EQ(com::RegisterServerLibrary(security_plugin::LibraryPath()), S_OK);
    win::SetResponder(m_boxes);
    ASSERT_EQ(com::CreateInstance(security_plugin::kClsid, &m_plugin), S_OK);
    m_plugin->put_Name(Bstr(u"guard").get());
  }
  void TearDown() override {
    win::SetResponder(nullptr);
    for (auto& site : m_sites) site->Leave();
    m_htmlPage.reset();
    m_plugin = nullptr;
    DataSetTest::TearDown();
    EXPECT_EQ(com::UnregisterServerLibrary(security_plugin::LibraryPath()), S_OK);
  }

  // A page document holding the plug-in as the OBJECT "Guard".
  IOleContainer* HtmlPage() {
    if (!m_htmlPage)
      m_htmlPage = std::make_unique<security_plugin::PluginPage>(
          std::vector<security_plugin::PluginPage::Placed>{{u"object", u"Guard", m_plugin.get()}});
    return m_htmlPage->Container();
  }

  // A data set on the page document.
  ComPtr<IDataSet> PlaceOnHtmlPage(std::u16string id) {
    auto ds = Create();
    auto site = com::Make<Site>(HtmlPage(), id, CodePage(949), true);
    EXPECT_EQ(com::testing::QuickActivateOn(ds.get(), site.get()), S_OK);
    m_sites.push_back(site);
    m_placed.push_back(ds);
    return ds;
  }

  LONG Sinks() {
    LONG n = -1;
    m_plugin->get_Sinks(&n);
    return n;
  }
  std::string Calls() {
    Bstr calls;
    m_plugin->get_Calls(&calls);
    return U8(calls.view());
  }

  static HRESULT LoadImage(IDataSet* ds, std::string image) {
    return ComPtr<IDataSet>(ds).As<IDataSetBuf>()->SetBuffer2(static_cast<LONG>(image.size()), image.data());
  }
  static std::string Image(IDataSet* ds) {
    LONG size = 0, rows = 0;
    LPSTR data = nullptr;
    EXPECT_EQ(ComPtr<IDataSet>(ds).As<IDataSetBuf>()->GetBuffer2(&size, &data, &rows), S_OK);
    std::string image = data ? std::string(data, static_cast<size_t>(size)) : std::string();
    CoTaskMemFree(data);
    return image;
  }
  static std::string MixedImage() {
    CPaxelRecord store;
    fixtures::AddMixedColumns(store);
    fixtures::AddMixedRows(store, 1, 2);
    BufferContext context;
    context.useChangeInfo = false;
    return fixtures::ImageOf(store, context);
  }
  static std::u16string SendText(IDataSet* ds) {
    Bstr text;
    EXPECT_EQ(ds->get_Text(&text), S_OK);
    return std::u16string(text.view());
  }

  std::shared_ptr<MessageBoxes> m_boxes = std::make_shared<MessageBoxes>();
  std::unique_ptr<security_plugin::PluginPage> m_htmlPage;
  ComPtr<IQvSecurityTestPlugin> m_plugin;
};

TEST_F(SecurityTest, APluginOnThePageEncodesTheChosenColumnsOfBuffers) {
  auto writer = PlaceOnHtmlPage(u"writer");
  auto reader = PlaceOnHtmlPage(u"reader");
  auto plain = PlaceOnHtmlPage(u"plain");
  for (auto* ds : {writer.get(), reader.get(), plain.get()}) ds->put_UseChangeInfo(VARIANT_FALSE);
  EXPECT_EQ(writer->put_SecurityID(Bstr(u"GUARD").get()), S_OK);
  EXPECT_EQ(reader->put_SecurityID(Bstr(u"guard").get()), S_OK);
  EXPECT_EQ(Text(writer.get(), u"SecurityID"), "GUARD");
  EXPECT_EQ(Sinks(), 2);
  EXPECT_TRUE(m_boxes->shown.empty());

  ASSERT_EQ(LoadImage(writer.get(), MixedImage()), S_OK);
  EXPECT_EQ(writer->put_EncodeColumns(Bstr(u"name").get()), S_OK);
  const std::string image = Image(writer.get());
  // The names travel as the plug-in's text, their code-page bytes with the
  // terminating zero given to it (mode 2).
  const std::string name1 = core::ToNarrow(kName1, 949);
  EXPECT_EQ(image.find(name1), std::string::npos);
  EXPECT_NE(image.find("HEX:"), std::string::npos);
  EXPECT_EQ(Calls(), "enc " + std::to_string(name1.size() + 1) + " 2,enc " + std::to_string(name1.size() + 1) + " 2");

  // A data set bound to the plug-in reads them back; one without it cannot.
  ASSERT_EQ(LoadImage(reader.get(), image), S_OK);
  EXPECT_NE(SendText(reader.get()).find(kName1Shown), std::u16string::npos);
  ASSERT_EQ(LoadImage(plain.get(), image), S_OK);
  EXPECT_EQ(SendText(plain.get()).find(kName1Shown), std::u16string::npos);
  EXPECT_NE(SendText(plain.get()).find(u"k1"), std::u16string::npos);

  // The plug-in's notifications are answered and change nothing.
  LONG answered = 0;
  EXPECT_EQ(m_plugin->Notify(1, &answered), S_OK);
  EXPECT_EQ(answered, 2);

  // A data set that goes leaves the plug-in.
  m_placed.erase(m_placed.begin());
  writer.As<IOleObject>()->SetClientSite(nullptr);
  writer = nullptr;
  EXPECT_EQ(Sinks(), 1);
}

TEST_F(SecurityTest, APluginThatCannotBeAskedOrAnsweredNotReadyIsNotUsed) {
  // Found through the item container: registered, but without its crypto
  // interface the data set cannot ask it and keeps it unready.
  auto itemPage = Place(u"items");
  m_page->Add(u"Guard", m_plugin.get());
  EXPECT_EQ(itemPage->put_SecurityID(Bstr(u"guard").get()), S_OK);
  EXPECT_EQ(Sinks(), 1);
  ASSERT_EQ(m_boxes->shown.size(), 1u);
  EXPECT_EQ(m_boxes->shown[0], "PaxelDataset: Failed to init PaxelSecurity !");

  // On the page document, but the plug-in says it is not ready.
  m_plugin->put_ReadyAnswer(0);
  auto htmlPage = PlaceOnHtmlPage(u"html");
  htmlPage->put_UseChangeInfo(VARIANT_FALSE);
  EXPECT_EQ(htmlPage->put_SecurityID(Bstr(u"guard").get()), S_OK);
  EXPECT_EQ(Sinks(), 2);
  EXPECT_EQ(m_boxes->shown.size(), 2u);
  ASSERT_EQ(LoadImage(htmlPage.get(), MixedImage()), S_OK);
  htmlPage->put_EncodeColumns(Bstr(u"name").get());
  const std::string image = Image(htmlPage.get());
  EXPECT_EQ(image.find("HEX:"), std::string::npos);
  EXPECT_EQ(image.find(core::ToNarrow(kName1, 949)), std::string::npos);
  EXPECT_EQ(Calls(), "");

  // Any other answer than FALSE counts as initialised (no message), though
  // only TRUE lets the plug-in encode.
  m_plugin->put_ReadyAnswer(1);
  auto other = PlaceOnHtmlPage(u"other");
  EXPECT_EQ(other->put_SecurityID(Bstr(u"Guard").get()), S_OK);
  EXPECT_EQ(m_boxes->shown.size(), 2u);
}

TEST_F(SecurityTest, TheBindingChangesOnlyWithTheName) {
  auto ds = PlaceOnHtmlPage(u"ds");
  EXPECT_EQ(ds->put_SecurityID(Bstr(u"guard").get()), S_OK);
  EXPECT_EQ(Sinks(), 1);
  // The same name in other letter case changes nothing.
  EXPECT_EQ(ds->put_SecurityID(Bstr(u"GuArD").get()), S_OK);
  EXPECT_EQ(Text(ds.get(), u"SecurityID"), "guard");
  EXPECT_EQ(Sinks(), 1);
  EXPECT_TRUE(m_boxes->shown.empty());
  // A name no element has, then none: the plug-in is left, and each says so.
  EXPECT_EQ(ds->put_SecurityID(Bstr(u"elsewhere").get()), S_OK);
  EXPECT_EQ(Sinks(), 0);
  EXPECT_EQ(ds->put_SecurityID(nullptr), S_OK);
  EXPECT_EQ(Text(ds.get(), u"SecurityID"), "");
  EXPECT_EQ(m_boxes->shown, (std::vector<std::string>{"PaxelDataset: Failed to init PaxelSecurity !",
                                                      "PaxelDataset: Failed to init PaxelSecurity !"}));
  // Found again by name.
  EXPECT_EQ(ds->put_SecurityID(Bstr(u"Guard").get()), S_OK);
  EXPECT_EQ(Sinks(), 1);
  EXPECT_EQ(m_boxes->shown.size(), 2u);
}

}  // namespace
}  // namespace folio::dataset::testing
