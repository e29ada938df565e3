// The session window with a recording browser registered as the system's
// WebBrowser: the address it is sent to (combined, never redirected), the
// frame provider as its page's window.external, and the calls into the
// session page read from their texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/activation.h"
#include "com/class_factory.h"
#include "com/object.h"
#include "core/bstr.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "dochost/frames/session_provider.h"
#include "html/axhost.h"
#include "html/mshtml.h"
#include "recording_browser.h"
#include "test_support.h"
#include "win/position.h"
#include "win/window.h"

using namespace folio::dochost;
using folio::com::ComPtr;
using namespace folio::dochost::testing;

namespace {

// Stands for the frame provider that the session page reaches as external.
class ExternalObject final : public Dispatching<IDispatch> {};

struct SessionProviderTest : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    folio::dochost::testing::RegisterRecordingBrowser();
  }
  void TearDown() override { CoUninitialize(); }
  folio::com::testing::TempHome home;
  ComPtr<ExternalObject> external = folio::com::Make<ExternalObject>();
};

TEST_F(SessionProviderTest, TheSessionPageIsNeverRedirectedAndSeesTheProviderAsExternal) {
  const struct {
    const char16_t* base;
    const char16_t* url;
    const char16_t* navigated;
  } cases[] = {
      {u"http://srv/app/main.html", u"page.fol?a=1", u"http://srv/app/page.fol?a=1&_REDIRECT=FALSE"},
      {u"http://srv/app/main.html", u"page.fol", u"http://srv/app/page.fol?_REDIRECT=FALSE"},
      {u"http://srv/app/main.html", u"/s/page.fol#end", u"http://srv/s/page.fol?_REDIRECT=FALSE#end"},
      {u"", u"http://other/page.fol?x", u"http://other/page.fol?x&_REDIRECT=FALSE"},
  };
  for (const auto& c : cases) {
    CSessionProvider session;
    ASSERT_EQ(session.Create(nullptr, external.get(), c.base, c.url, false), S_OK);
    ASSERT_NE(LastRecordingBrowser(), nullptr);
    EXPECT_EQ(LastRecordingBrowser()->navigated, std::vector<std::u16string>{c.navigated});
    EXPECT_EQ(LastRecordingBrowser()->visible, VARIANT_TRUE);
    // Hidden unless asked; a second creation is refused.
    EXPECT_FALSE(IsWindowVisible(session.Window()));
    EXPECT_EQ(session.Create(nullptr, external.get(), c.base, c.url, false), S_FALSE);
    EXPECT_EQ(LastRecordingBrowser()->navigated.size(), 1u);
  }

  CSessionProvider shown;
  ASSERT_EQ(shown.Create(nullptr, external.get(), u"", u"http://h/s.fol", true), S_OK);
  EXPECT_TRUE(IsWindowVisible(shown.Window()));
  const LONG_PTR style = GetWindowLongPtrW(shown.Window(), GWL_STYLE);
  EXPECT_EQ(style & (WS_POPUP | WS_CAPTION), WS_POPUP | WS_CAPTION);
  EXPECT_TRUE(GetWindowLongPtrW(shown.Window(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  ComPtr<IUnknown> host;
  ASSERT_EQ(AtlAxGetHost(shown.Window(), host.put()), S_OK);
  ComPtr<IDocHostUIHandler> handler = host.As<IDocHostUIHandler>();
  ASSERT_TRUE(handler);
  ComPtr<IDispatch> seen;
  ASSERT_EQ(handler->GetExternal(seen.put()), S_OK);
  EXPECT_EQ(seen.get(), static_cast<IDispatch*>(external.get()));

  HWND window = shown.Window();
  shown.Close();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(shown.CallScript(u"Save(1)", nullptr), E_FAIL);
}

TEST_F(SessionProviderTest, CallsAreReadFromTheirText) {
  CSessionProvider session;
  ASSERT_EQ(session.Create(nullptr, external.get(), u"", u"http://h/s.fol", false), S_OK);
  RecordingScript* script = LastRecordingBrowser()->document->script.get();

  std::u16string many = u"Save(";
  std::vector<std::u16string> twenty;
  for (int i = 1; i <= 21; ++i) {
    many += (i > 1 ? u"," : u"") + folio::core::FormatInt(i);
    if (i <= 20) twenty.push_back(folio::core::FormatInt(i));
  }
  many += u")";
  const std::u16string long600(600, u'x');
  using Args = std::vector<std::u16string>;
  const struct {
    std::u16string text;
    HRESULT result;
    bool called;
    Args args;
  } cases[] = {
      {u"Save( 'a, b' , 2 )", S_OK, true, {u"'a, b'", u"2"}},
      {u"Save('say \"hi\", he said', x)", S_OK, true, {u"'say \"hi\", he said'", u"x"}},
      {u"Save(\"it's\")", S_OK, true, {u"\"it's\""}},
      {u"Save('a\\'b', 1)", S_OK, true, {u"'a\\'b'", u"1"}},
      {u"Save(1, 2", S_OK, true, {u"1"}},
      {u"Save(,, 3,)", S_OK, true, {u"3"}},
      {u"Save()", S_OK, true, {}},
      {many, S_OK, true, twenty},
      {u"Save(" + long600 + u")", S_OK, true, {long600}},
      {u"(x)", S_OK, false, {}},
      {u"Save", DISP_E_UNKNOWNNAME, false, {}},
      {u"Nothing(1)", DISP_E_UNKNOWNNAME, false, {}},
      {u"Zero(1)", DISP_E_MEMBERNOTFOUND, false, {}},
  };
  for (const auto& c : cases) {
    const std::string label = folio::core::Utf16ToUtf8(c.text.substr(0, 40));
    script->calls.clear();
    folio::core::Variant result;
    EXPECT_EQ(session.CallScript(c.text, &result), c.result) << label;
    if (!c.called) {
      EXPECT_TRUE(script->calls.empty()) << label;
      continue;
    }
    ASSERT_EQ(script->calls.size(), 1u) << label;
    EXPECT_EQ(script->calls[0], c.args) << label;
    EXPECT_EQ(result.vt, VT_I4) << label;
  }
}

}  // namespace
