// The property frame over a control of the test server with two pages: the
// pages it lists, Apply enabled by a dirty page, OK and Cancel, a page that
// refuses, a page told of a change, the initial property, and the control
// opening the frame itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "com/activation.h"
#include "com/control.h"
#include "com/dispatch.h"
#include "com/server.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "page_server.h"
#include "test_support.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/metrics.h"
#include "win/msgbox.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/property_frame.h"
#include "win/responder.h"
#include "win/send.h"
#include "win/window.h"

namespace {

using folio::com::ComPtr;
using folio::core::Variant;
using folio::win::kActedOnDialog;
using folio::win::Question;
using folio::win::QuestionKind;
using folio::win::ScriptedResponder;
using namespace page_server;

std::u16string TextOf(HWND hwnd) {
  WCHAR text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  return text;
}

// Types into an edit of the frame's chosen page, as a person does.
void Type(HWND frame, int id, std::u16string_view text) {
  HWND edit = GetDlgItem(folio::win::PropertyFramePageWindow(frame), id);
  ASSERT_NE(edit, nullptr);
  std::u16string value(text);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(value.c_str()));
}

bool ApplyEnabled(HWND frame) { return IsWindowEnabled(GetDlgItem(frame, folio::win::kPropertyFrameApply)); }

class PropertyFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(folio::com::RegisterServerLibrary(FOLIO_PAGE_TEST_SERVER), S_OK);
    ASSERT_EQ(CoCreateInstance(kControl, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, m_control.put_void()), S_OK);
    m_disp = m_control.As<IDispatch>();
    m_responder = std::make_shared<ScriptedResponder>([](const std::string&) {});
    folio::win::SetResponder(m_responder);
  }
  void TearDown() override { folio::win::SetResponder(nullptr); }

  HRESULT Open(DISPID initial = DISPID_UNKNOWN) {
    CLSID pages[] = {kNamePage, kCountPage, kMissingPage};
    IUnknown* objects[] = {m_control.get()};
    OCPFIPARAMS params{sizeof(OCPFIPARAMS), nullptr, 0, 0, u"Test", 1, objects, 3, pages, 0, initial};
    return OleCreatePropertyFrameIndirect(&params);
  }
  std::u16string Get(DISPID id) {
    Variant v;
    EXPECT_EQ(folio::com::GetProperty(m_disp.get(), id, &v), S_OK);
    EXPECT_EQ(v.ChangeType(VT_BSTR), S_OK);
    return std::u16string(folio::core::BstrView(v.bstrVal));
  }
  void Put(DISPID id, Variant value) { EXPECT_EQ(folio::com::PutProperty(m_disp.get(), id, value), S_OK); }

  folio::com::testing::TempHome m_home;
  folio::com::testing::StaThread m_sta;
  ComPtr<IUnknown> m_control;
  ComPtr<IDispatch> m_disp;
  std::shared_ptr<ScriptedResponder> m_responder;
};

TEST_F(PropertyFrameTest, TheControlListsEachPageOnceInMapOrder) {
  auto specify = m_control.As<ISpecifyPropertyPages>();
  ASSERT_TRUE(specify);
  CAUUID pages{};
  ASSERT_EQ(specify->GetPages(&pages), S_OK);
  std::vector<CLSID> got(pages.pElems, pages.pElems + pages.cElems);
  CoTaskMemFree(pages.pElems);
  EXPECT_EQ(got, (std::vector<CLSID>{kNamePage, kCountPage, kMissingPage}));
}

TEST_F(PropertyFrameTest, ADirtyPageEnablesApplyAndOkAppliesOnlyDirtyPages) {
  Put(kName, Variant(std::u16string_view(u"old")));
  std::vector<std::string> seen;
  m_responder->Push([&](const Question& q) {
    // The frame shows the pages that could be made, the first one chosen,
    // loaded from the control and clean; a missing page is left out.
    EXPECT_TRUE(folio::win::IsPropertyFrame(q.dialog));
    EXPECT_EQ(TextOf(q.dialog), u"Test Properties");
    EXPECT_EQ(folio::win::PropertyFramePageCount(q.dialog), 2);
    EXPECT_EQ(folio::win::PropertyFrameCurrentPage(q.dialog), 0);
    HWND page = folio::win::PropertyFramePageWindow(q.dialog);
    EXPECT_EQ(TextOf(GetDlgItem(page, kNameEdit)), u"old");
    EXPECT_FALSE(ApplyEnabled(q.dialog));
    Type(q.dialog, kNameEdit, u"new");
    return kActedOnDialog;
  });
  m_responder->Push([&](const Question& q) {
    EXPECT_TRUE(ApplyEnabled(q.dialog));
    return IDOK;
  });
  EXPECT_EQ(Open(), S_OK);
  EXPECT_EQ(Get(kName), u"new");
  // The count page was never made dirty: it wrote nothing.
  EXPECT_EQ(Get(kPutLog), u"Name,Name");
}

TEST_F(PropertyFrameTest, CancelAppliesNothingAndApplyKeepsTheFrameOpen) {
  m_responder->Push([&](const Question& q) {
    Type(q.dialog, kNameEdit, u"typed");
    return kActedOnDialog;
  });
  m_responder->Push([&](const Question& q) {
    SendMessageW(GetDlgItem(q.dialog, folio::win::kPropertyFrameApply), BM_CLICK, 0, 0);
    EXPECT_FALSE(ApplyEnabled(q.dialog));  // the page is clean again
    return kActedOnDialog;
  });
  m_responder->Push([&](const Question& q) {
    EXPECT_TRUE(folio::win::IsPropertyFrame(q.dialog));
    Type(q.dialog, kNameEdit, u"cancelled");
    return IDCANCEL;
  });
  EXPECT_EQ(Open(), S_OK);
  EXPECT_EQ(Get(kName), u"typed");
  EXPECT_EQ(m_responder->Remaining(), 0u);
}

TEST_F(PropertyFrameTest, ARefusingPageKeepsTheFrameOpenWithItsBox) {
  Put(kRefuse, Variant(true));
  m_responder->Push([&](const Question& q) {
    Type(q.dialog, kNameEdit, u"refused");
    return IDOK;
  });
  m_responder->Push(u"OK");  // the page's box
  m_responder->Push([&](const Question& q) {
    // Still open, still dirty.
    EXPECT_TRUE(folio::win::IsPropertyFrame(q.dialog));
    EXPECT_TRUE(ApplyEnabled(q.dialog));
    return IDCANCEL;
  });
  EXPECT_EQ(Open(), S_OK);
  std::vector<Question> asked = m_responder->Asked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].kind, QuestionKind::MessageBox);
  EXPECT_EQ(asked[1].caption, u"Refused");
  EXPECT_EQ(asked[1].text, kRefusal);
  EXPECT_EQ(asked[2].kind, QuestionKind::Dialog);
  EXPECT_EQ(Get(kName), u"");
}

TEST_F(PropertyFrameTest, APageToldOfAChangeReloadsItsField) {
  m_responder->Push([&](const Question& q) {
    Type(q.dialog, kNameEdit, u"typed");
    EXPECT_TRUE(ApplyEnabled(q.dialog));
    // Someone else sets the property: the page shows it and is clean.
    Put(kName, Variant(std::u16string_view(u"elsewhere")));
    EXPECT_EQ(TextOf(GetDlgItem(folio::win::PropertyFramePageWindow(q.dialog), kNameEdit)), u"elsewhere");
    EXPECT_FALSE(ApplyEnabled(q.dialog));
    return IDCANCEL;
  });
  EXPECT_EQ(Open(), S_OK);
  // The page let go of the control when the frame closed: it hears no more.
  Put(kName, Variant(std::u16string_view(u"later")));
  EXPECT_EQ(Get(kName), u"later");
}

TEST_F(PropertyFrameTest, TheTabsChooseThePageAndTheInitialPropertyChoosesItFirst) {
  m_responder->Push([&](const Question& q) {
    EXPECT_EQ(folio::win::PropertyFrameCurrentPage(q.dialog), 1);
    HWND page = folio::win::PropertyFramePageWindow(q.dialog);
    EXPECT_NE(GetDlgItem(page, kCountEdit), nullptr);
    // A click on the first tab shows the name page.
    HWND tabs = GetDlgItem(q.dialog, folio::win::kPropertyFrameTabs);
    RECT rc{};
    EXPECT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rc)));
    SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 2, rc.top + 2));
    EXPECT_EQ(folio::win::PropertyFrameCurrentPage(q.dialog), 0);
    EXPECT_NE(GetDlgItem(folio::win::PropertyFramePageWindow(q.dialog), kNameEdit), nullptr);
    EXPECT_FALSE(IsWindowVisible(page));
    return IDCANCEL;
  });
  EXPECT_EQ(Open(kCount), S_OK);
}

// What the frame and a control of its page paint, in order.
std::vector<std::string>* g_painted = nullptr;
WNDPROC g_frameProc = nullptr;
WNDPROC g_editProc = nullptr;

LRESULT CALLBACK FramePainting(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) g_painted->push_back("frame background");
  return CallWindowProcW(g_frameProc, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK EditPainting(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCPAINT) g_painted->push_back("edit edge");
  return CallWindowProcW(g_editProc, hwnd, message, wParam, lParam);
}

// A page chosen by its tab shows whole: the frame's background goes under
// it first, and the edges of its controls (outside their client areas) are
// drawn after that, not wiped out by it.
TEST_F(PropertyFrameTest, APageChosenByItsTabIsDrawnOverTheFramesBackground) {
  m_responder->Push([&](const Question& q) {
    UpdateWindow(q.dialog);
    HWND tabs = GetDlgItem(q.dialog, folio::win::kPropertyFrameTabs);
    RECT rc{};
    EXPECT_TRUE(SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rc)));
    SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 2, rc.top + 2));
    HWND edit = GetDlgItem(folio::win::PropertyFramePageWindow(q.dialog), kCountEdit);
    EXPECT_NE(edit, nullptr);
    std::vector<std::string> painted;
    g_painted = &painted;
    g_frameProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(q.dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FramePainting)));
    g_editProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditPainting)));
    UpdateWindow(q.dialog);
    SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_editProc));
    SetWindowLongPtrW(q.dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
    g_painted = nullptr;
    std::string order;
    for (const std::string& step : painted) order += step + "; ";
    const auto background = std::find(painted.rbegin(), painted.rend(), "frame background");
    const auto edge = std::find(painted.rbegin(), painted.rend(), "edit edge");
    EXPECT_NE(background, painted.rend()) << order;
    EXPECT_TRUE(edge != painted.rend() && edge < background) << order;  // nearer the end: later
    return IDCANCEL;
  });
  EXPECT_EQ(Open(), S_OK);
}

TEST_F(PropertyFrameTest, AControlWithoutASiteOpensTheFrameItself) {
  m_responder->Push([&](const Question& q) {
    EXPECT_TRUE(folio::win::IsPropertyFrame(q.dialog));
    EXPECT_EQ(TextOf(q.dialog), u"PageTestControl Properties");
    return IDCANCEL;
  });
  auto ole = m_control.As<IOleObject>();
  ASSERT_TRUE(ole);
  EXPECT_EQ(ole->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, nullptr, nullptr), S_OK);
  EXPECT_EQ(m_responder->Asked().size(), 1u);
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The frame stays on the work area: asked for outside it, it is moved onto
// it; taller than it, its page area is cut and OK, Cancel and Apply stay
// inside the frame, in sight.
TEST_F(PropertyFrameTest, TheFrameAndItsButtonsStayOnTheWorkArea) {
  RECT saved{};
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &saved, 0));
  SIZE full{};
  m_responder->Push([&](const Question& q) {
    RECT rc{};
    GetWindowRect(q.dialog, &rc);
    full = {rc.right - rc.left, rc.bottom - rc.top};
    return IDCANCEL;
  });
  ASSERT_EQ(Open(), S_OK);
  ASSERT_GT(full.cy, 100);
  struct Case {
    const char* name;
    RECT work;
    bool cut;
  } cases[] = {
      {"roomy", {100, 50, 100 + full.cx + 40, 50 + full.cy + 40}, false},
      {"too low", {100, 50, 100 + full.cx + 40, 50 + full.cy - 60}, true},
      {"at the work area's foot", {100, 50, 100 + full.cx + 40, 50 + full.cy}, false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETWORKAREA, 0, const_cast<RECT*>(&c.work), 0)) << c.name;
    m_responder->Push([&](const Question& q) {
      RECT frame{};
      GetWindowRect(q.dialog, &frame);
      EXPECT_TRUE(Inside(frame, c.work)) << c.name;
      EXPECT_EQ(frame.right - frame.left, full.cx) << c.name;
      EXPECT_EQ(frame.bottom - frame.top < full.cy, c.cut) << c.name;
      for (int id : {IDOK, IDCANCEL, folio::win::kPropertyFrameApply}) {
        RECT button{};
        GetWindowRect(GetDlgItem(q.dialog, id), &button);
        EXPECT_TRUE(Inside(button, frame)) << c.name << " button " << id;
        RECT page{};
        GetWindowRect(folio::win::PropertyFramePageWindow(q.dialog), &page);
        EXPECT_LT(page.bottom, button.top) << c.name << " button " << id;
      }
      return IDCANCEL;
    });
    EXPECT_EQ(Open(), S_OK) << c.name;
  }
  SystemParametersInfoW(SPI_SETWORKAREA, 0, &saved, 0);
}

TEST_F(PropertyFrameTest, AFrameWithoutAPageThatCanBeMadeFails) {
  CLSID pages[] = {kMissingPage};
  IUnknown* objects[] = {m_control.get()};
  EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"x", 1, objects, 1, pages, 0, 0, nullptr), REGDB_E_CLASSNOTREG);
  EXPECT_TRUE(m_responder->Asked().empty());
}

// What the frame asks of a page before it shows it, and the help it opens.
TEST_F(PropertyFrameTest, APageAnswersItsInfoAndOpensItsHelp) {
  ComPtr<IPropertyPage> page;
  ASSERT_EQ(CoCreateInstance(kNamePage, nullptr, CLSCTX_INPROC_SERVER, IPropertyPage::iid, page.put_void()), S_OK);
  EXPECT_EQ(page->GetPageInfo(nullptr), E_POINTER);
  PROPPAGEINFO info{};
  ASSERT_EQ(page->GetPageInfo(&info), S_OK);
  EXPECT_EQ(std::u16string(info.pszTitle), u"&Name");
  EXPECT_EQ(std::u16string(info.pszHelpFile), u"Name Help");
  EXPECT_EQ(info.pszDocString, nullptr);
  EXPECT_EQ(info.dwHelpContext, 0u);
  // 160 x 60 dialog units in the template's font: wider than high, neither
  // the units themselves.
  EXPECT_GT(info.size.cx, info.size.cy);
  EXPECT_NE(info.size.cx, 160);
  CoTaskMemFree(info.pszTitle);
  CoTaskMemFree(info.pszHelpFile);

  // The help file string after the folder the frame names, as a popup.
  EXPECT_EQ(page->Help(u"/usr/share/folio/help"), S_OK);
  EXPECT_EQ(page->Help(u"/usr/share/folio/help/"), S_OK);
  auto noticed = m_responder->Noticed();
  ASSERT_EQ(noticed.size(), 2u);
  for (const auto& n : noticed) {
    EXPECT_EQ(n.kind, folio::win::Notice::Kind::Help);
    EXPECT_EQ(n.helpFile, u"/usr/share/folio/help/Name Help");
    EXPECT_EQ(n.helpCommand, static_cast<UINT>(HELP_CONTEXTPOPUP));
    EXPECT_EQ(n.helpData, 0u);
  }
  EXPECT_EQ(folio::win::DescribeNotice(noticed[0]), "help \"/usr/share/folio/help/Name Help\" command 8 data 0");

  // A page whose library lacks its dialog has no size to tell.
  ComPtr<IPropertyPage> broken;
  ASSERT_EQ(CoCreateInstance(kNoDialogPage, nullptr, CLSCTX_INPROC_SERVER, IPropertyPage::iid, broken.put_void()),
            S_OK);
  EXPECT_EQ(broken->GetPageInfo(&info), E_UNEXPECTED);
}

}  // namespace
