// The grid's pages driven in-process over grids of this program: a page
// opened in a window of its own over one or more grids, the controls
// typed into, clicked and chosen as a person does, and the colour chooser
// answered by a scripted responder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "com/com.h"
#include "core/wtext.h"
#include "test_support.h"
#include "wgrid.h"
#include "win/commctrl.h"
#include "win/commdlg.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/position.h"
#include "win/responder.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::grid::testing {

inline std::string U8(std::u16string_view text) { return core::Utf16ToUtf8(text); }

// Every control of a page's dialog, as "id class", sorted (labels and
// group boxes, which have no id, left out).
inline std::vector<std::string> Controls(HWND dialog) {
  std::vector<std::string> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == -1 || GetDlgCtrlID(c) == 0xFFFF) continue;
    WCHAR cls[64] = {};
    GetClassNameW(c, cls, 64);
    out.push_back(std::to_string(GetDlgCtrlID(c)) + " " + U8(cls));
  }
  std::sort(out.begin(), out.end());
  return out;
}

inline std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The page's title, help file and documentation strings.
inline std::vector<std::string> PageStrings(IPropertyPage* page) {
  PROPPAGEINFO info{};
  info.cb = sizeof info;
  if (page->GetPageInfo(&info) != S_OK) return {};
  std::vector<std::string> out{U8(info.pszTitle), U8(info.pszHelpFile), U8(info.pszDocString)};
  CoTaskMemFree(info.pszTitle);
  CoTaskMemFree(info.pszHelpFile);
  CoTaskMemFree(info.pszDocString);
  return out;
}

// A page site that counts what the page tells it.
class CountingSite final : public com::Object<IPropertyPageSite> {
 public:
  HRESULT OnStatusChange(DWORD flags) override {
    statuses.push_back(flags);
    return S_OK;
  }
  HRESULT GetLocaleID(LCID* id) override {
    if (id) *id = 0x0409;
    return S_OK;
  }
  HRESULT GetPageContainer(IUnknown** container) override {
    if (container) *container = nullptr;
    return E_NOTIMPL;
  }
  HRESULT TranslateAccelerator(MSG*) override { return S_FALSE; }
  std::vector<DWORD> statuses;
};

template <typename Page>
class PageTest : public ::testing::Test {
 public:
  void SetUp() override {
    m_responder = std::make_shared<win::ScriptedResponder>([](const std::string&) {});
    win::SetResponder(m_responder);
  }
  void TearDown() override {
    Close();
    win::SetResponder(nullptr);
  }

  com::ComPtr<CPaxelWGrid> NewGrid() {
    auto grid = com::Make<CPaxelWGrid>();
    EXPECT_TRUE(grid);
    m_grids.push_back(grid);
    return grid;
  }
  // Opens the page over the grids, shown in a window of its own.
  void Open(const std::vector<com::ComPtr<CPaxelWGrid>>& grids) {
    m_page = com::Make<Page>();
    ASSERT_TRUE(m_page);
    m_site = com::Make<CountingSite>();
    ASSERT_EQ(m_page->SetPageSite(m_site.get()), S_OK);
    m_parent = CreateWindowExW(0, u"Static", u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 900, 720, nullptr, nullptr, nullptr,
                               nullptr);
    ASSERT_NE(m_parent, nullptr);
    std::vector<IUnknown*> objects;
    for (const auto& g : grids) objects.push_back(static_cast<IOleObject*>(g.get()));
    ASSERT_EQ(m_page->SetObjects(static_cast<ULONG>(objects.size()), objects.data()), S_OK);
    RECT rc{0, 0, 880, 700};
    ASSERT_EQ(m_page->Activate(m_parent, &rc, TRUE), S_OK);
    ASSERT_EQ(m_page->Show(SW_SHOW), S_OK);
    m_dialog = GetWindow(m_parent, GW_CHILD);
    ASSERT_NE(m_dialog, nullptr);
  }
  void Close() {
    if (m_page) {
      m_page->Deactivate();
      m_page->SetObjects(0, nullptr);
      m_page->SetPageSite(nullptr);
      m_page = nullptr;
    }
    if (m_parent) DestroyWindow(m_parent);
    m_parent = nullptr;
    m_grids.clear();
    com::PumpMessages();
  }

  HWND Item(int id) { return GetDlgItem(m_dialog, id); }
  std::u16string Text(int id) {
    HWND item = Item(id);
    int n = GetWindowTextLengthW(item);
    std::u16string text(static_cast<size_t>(n) + 1, u'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), n + 1)));
    return text;
  }
  // Typing over an edit's (or a combo box's edit's) text.
  void Type(int id, std::u16string_view text) {
    HWND item = Item(id);
    HWND edit = FindWindowExW(item, nullptr, u"Edit", nullptr);
    if (!edit) edit = item;
    std::u16string value(text);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(value.c_str()));
  }
  void Click(int id) { SendMessageW(Item(id), BM_CLICK, 0, 0); }
  bool Checked(int id) { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  int Selection(int id) { return static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0)); }
  // A person's choice in a list: the item and the notification.
  void Choose(int id, int index) {
    SendMessageW(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
  }
  // A click on a colour swatch, with the chooser answered by `typed`
  // (RRGGBB) or cancelled (empty).
  void ChooseColor(int swatch, const std::u16string& typed) {
    m_responder->Push([typed](const win::Question& q) {
      if (typed.empty()) return IDCANCEL;
      SetDlgItemTextW(q.dialog, win::kChooseColorEdit, (u"#" + typed).c_str());
      return IDOK;
    });
    SendMessageW(m_dialog, WM_COMMAND, MAKEWPARAM(swatch, STN_CLICKED), reinterpret_cast<LPARAM>(Item(swatch)));
  }
  bool Dirty() { return m_page->IsPageDirty() == S_OK; }

  com::testing::StaThread m_sta;
  std::shared_ptr<win::ScriptedResponder> m_responder;
  std::vector<com::ComPtr<CPaxelWGrid>> m_grids;
  com::ComPtr<Page> m_page;
  com::ComPtr<CountingSite> m_site;
  HWND m_parent = nullptr;
  HWND m_dialog = nullptr;
};

}  // namespace folio::grid::testing
