// The image set's property page: the DataID read back into its fields and
// rebuilt from them, and a design tool's picks.
#include <gtest/gtest.h>

#include "com/com.h"
#include "common/data_id_parts.h"
#include "common/designer_selection.h"
#include "core/wtext.h"
#include "img_data_prop.h"
#include "imageset/data_id.h"
#include "imageset_resource.h"
#include "test_support.h"
#include "wimgdata.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::imageset {
namespace {

using core::Bstr;

TEST(ImageDataId, TheFieldsMakeTheTextAndTheTextTheFields) {
  struct Case {
    const char* name;
    std::u16string server, agent, marker, service;
    std::vector<InputVariable> variables;
    std::optional<std::u16string> text;
  };
  const Case cases[] = {
      {"whole", u"http://host:8080", u"app/svc.jsp", u"paxel_dataid", u"SVC", {{u"a", u"1"}, {u"b", u"2"}},
       u"http://host:8080/app/svc.jsp?paxel_dataid=SVC&a=1&b=2"},
      // A row with an empty value is written as "&id=" and ends the variables.
      {"empty value", u"S", u"A", u"paxel_dataid4", u"V", {{u"a", u""}, {u"b", u"2"}}, u"S/A?paxel_dataid4=V&a="},
      {"no id", u"S", u"A", u"paxel_dataid4", u"V", {{u"", u"1"}, {u"b", u"2"}}, u"S/A?paxel_dataid4=V"},
      // Without server, agent and service the variables alone.
      {"variables only", u"", u"", u"paxel_dataid4", u"", {{u"a", u"1"}}, u"&a=1"},
      // Some but not all: the text stays as it was.
      {"no server", u"", u"A", u"paxel_dataid4", u"V", {}, std::nullopt},
      {"no marker", u"S", u"A", u"", u"V", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RebuildDataID(c.server, c.agent, c.marker, c.service, c.variables), c.text);
    if (!c.text || c.server.empty() || c.name == std::string("empty value")) continue;
    // Read back, it gives the same fields and so the same text.
    common::CDataIDParts parts;
    ASSERT_TRUE(common::ParseDataID(*c.text, parts));
    std::vector<InputVariable> variables;
    for (size_t i = 0; i < parts.ids.size(); ++i) variables.push_back({parts.ids[i], parts.values[i]});
    EXPECT_EQ(RebuildDataID(parts.server, parts.agent, parts.marker, parts.service, variables), c.text);
  }
  // A piece without "=" ends the reading: what came before it is shown.
  common::CDataIDParts parts;
  EXPECT_FALSE(common::ParseDataID(u"S/A?paxel_dataid=V&a=1&broken", parts));
  EXPECT_EQ(parts.ids, std::vector<std::u16string>{u"a"});
}

class ImgDataPropTest : public ::testing::Test {
 protected:
  void Open() {
    page = com::Make<CImgDataProp>();
    parent = CreateWindowExW(0, u"Static", u"frame", WS_POPUP, 0, 0, 700, 400, nullptr, nullptr, nullptr, nullptr);
    IUnknown* objects[] = {static_cast<IImageSet*>(imageSet.get())};
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    RECT rc{0, 0, 640, 300};
    ASSERT_EQ(page->Activate(parent, &rc, TRUE), S_OK);
    dialog = GetWindow(parent, GW_CHILD);
  }
  void TearDown() override {
    if (!page) return;
    page->Deactivate();
    page->SetObjects(0, nullptr);
    DestroyWindow(parent);
  }
  std::u16string Text(int id) { return win::WholeWindowText(GetDlgItem(dialog, id)); }

  com::testing::StaThread sta;
  com::ComPtr<CPaxelWImgData> imageSet = com::Make<CPaxelWImgData>();
  com::ComPtr<CImgDataProp> page;
  HWND parent = nullptr;
  HWND dialog = nullptr;
};

TEST_F(ImgDataPropTest, OpeningSplitsTheDataIdAndApplyWritesTheThreeValues) {
  imageSet->put_DataID(Bstr(u"http://host:8080/app/svc.jsp?paxel_dataid=SVC&a=1&b=2").get());
  imageSet->put_SyncLoad(VARIANT_TRUE);
  Open();
  EXPECT_EQ(Text(IDC_IMG_SERVERIP), u"http://host:8080");
  EXPECT_EQ(Text(IDC_IMG_WEBAGENT), u"app/svc.jsp");
  EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_IMG_MARKER, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(IDC_IMG_SERVICEID), u"SVC");
  EXPECT_EQ(win::ListViewRows(GetDlgItem(dialog, IDC_IMG_VARLIST), 2).size(), 2u);
  EXPECT_EQ(Text(IDC_IMG_VARID), u"a");
  EXPECT_EQ(Text(IDC_IMG_DATAID), u"http://host:8080/app/svc.jsp?paxel_dataid=SVC&a=1&b=2");
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_IMG_SYNCLOAD), BST_CHECKED);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);

  // Clearing the server leaves the text as it was; a new service rebuilds it.
  SetDlgItemTextW(dialog, IDC_IMG_SERVERIP, u"");
  EXPECT_EQ(Text(IDC_IMG_DATAID), u"http://host:8080/app/svc.jsp?paxel_dataid=SVC&a=1&b=2");
  SetDlgItemTextW(dialog, IDC_IMG_SERVERIP, u"http://other");
  SetDlgItemTextW(dialog, IDC_IMG_SERVICEID, u"NEW");
  EXPECT_EQ(Text(IDC_IMG_DATAID), u"http://other/app/svc.jsp?paxel_dataid=NEW&a=1&b=2");
  EXPECT_EQ(page->IsPageDirty(), S_OK);
  SendDlgItemMessageW(dialog, IDC_IMG_CACHELOAD, BM_CLICK, 0, 0);
  EXPECT_EQ(page->Apply(), S_OK);
  Bstr dataId;
  imageSet->get_DataID(&dataId);
  EXPECT_EQ(dataId.view(), u"http://other/app/svc.jsp?paxel_dataid=NEW&a=1&b=2");
  core::Variant cacheLoad;
  ASSERT_EQ(com::GetProperty(static_cast<IImageSet*>(imageSet.get()), common::imageset_dispid::kCacheLoad, &cacheLoad),
            S_OK);
  EXPECT_EQ(cacheLoad.boolVal, VARIANT_TRUE);
  EXPECT_EQ(page->IsPageDirty(), S_FALSE);
}

TEST_F(ImgDataPropTest, ADataIdWithoutMarkerOrReadInPartKeepsItsText) {
  imageSet->put_DataID(Bstr(u"http://host/images.dat").get());
  Open();
  EXPECT_EQ(Text(IDC_IMG_DATAID), u"http://host/images.dat");
  EXPECT_EQ(Text(IDC_IMG_SERVERIP), u"");
  TearDown();
  page = nullptr;
  imageSet->put_DataID(Bstr(u"S/A?paxel_dataid=V&a=1&broken").get());
  Open();
  EXPECT_EQ(Text(IDC_IMG_SERVICEID), u"V");
  EXPECT_EQ(Text(IDC_IMG_VARID), u"a");
  EXPECT_EQ(Text(IDC_IMG_DATAID), u"S/A?paxel_dataid=V&a=1&broken");
}

TEST_F(ImgDataPropTest, ADesignToolsPickFillsTheFields) {
  Open();
  std::vector<LPCWSTR> names{u"NAME0", u"NAME1"}, ids{u"COL0", u"COL1"};
  common::DesignerSelectionRecord record{sizeof record, u"/svc.jsp/", u"/srv:8080/", 1, u"app", u"pkg", 3,
                                         2, names.data(), 2, ids.data(), 1};
  // The identifier combo was the last to tell the page of itself.
  HWND id = GetDlgItem(dialog, IDC_IMG_VARID);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_IMG_VARID, CBN_SETFOCUS), reinterpret_cast<LPARAM>(id));
  SendMessageW(dialog, WM_COMMAND, common::kDesignerSelectionCommand, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(Text(IDC_IMG_VARID), u"NAME1");
  EXPECT_EQ(Text(IDC_IMG_WEBAGENT), u"app/pkg./svc.jsp");
  EXPECT_EQ(Text(IDC_IMG_SERVERIP), u"http://srv:8080");
  EXPECT_EQ(Text(IDC_IMG_SERVICEID), u"svc.jsp");
  // Without a column position the picked column id.
  record.kind = 2;
  record.columnPosition = -1;
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_IMG_VARID, CBN_SETFOCUS), reinterpret_cast<LPARAM>(id));
  SendMessageW(dialog, WM_COMMAND, common::kDesignerSelectionCommand, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(Text(IDC_IMG_VARID), u"COL1");
  // A record that is none changes nothing.
  record.cbSize = 4;
  SetDlgItemTextW(dialog, IDC_IMG_SERVERIP, u"kept");
  SendMessageW(dialog, WM_COMMAND, common::kDesignerSelectionCommand, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(Text(IDC_IMG_SERVERIP), u"kept");
}

}  // namespace
}  // namespace folio::imageset
