// The binder object in-process: what it saves with the page, and its
// property page's handling of a design tool's record (WM_COMMAND 1024).
#include <gtest/gtest.h>

#include "bind_prop.h"
#include "binder_resource.h"
#include "com/com.h"
#include "com/property_bag.h"
#include "common/designer_selection.h"
#include "test_site.h"
#include "test_support.h"
#include "wbind.h"
#include "win/commctrl.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/list_view_rows.h"
#include "win/send.h"
#include "win/window.h"

namespace folio::binder {
namespace {

using com::ComPtr;
using core::Bstr;

// An element of a container that is no page document: a Text property
// and a property notification point whose sinks it counts.
struct IFakeField : IDispatch {
  FOLIO_IID("7D5A2C10-3B4E-4F61-8A92-0C1D2E3F4A51");
  virtual HRESULT get_Text(BSTR* v) = 0;
  virtual HRESULT put_Text(BSTR v) = 0;

 protected:
  ~IFakeField() = default;
};

const com::DispatchTable& FakeFieldTable() {
  static const com::DispatchTable table(IFakeField::iid, u"IFakeField",
                                        {com::Prop(u"Text", 1, &IFakeField::get_Text, &IFakeField::put_Text)});
  return table;
}

class FakeField final
    : public com::Object<com::DispatchImpl<IFakeField, FakeFieldTable>, com::ConnectionPointContainerImpl> {
 public:
  HRESULT get_Text(BSTR* v) override {
    *v = m_text.Copy();
    return S_OK;
  }
  HRESULT put_Text(BSTR v) override {
    m_text = Bstr(core::BstrView(v));
    ++puts;
    return S_OK;
  }
  size_t Sinks() const { return m_notify.Count(); }
  int puts = 0;

 private:
  Bstr m_text{u"typed"};
  com::ConnectionPoint m_notify{this, IID_IPropertyNotifySink};
};

// The container answers every name with the one field.
class FakeContainer final : public com::Object<IOleItemContainer> {
 public:
  explicit FakeContainer(IDispatch* field) : m_field(field) {}
  HRESULT ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**) override { return E_NOTIMPL; }
  HRESULT EnumObjects(DWORD, IEnumUnknown**) override { return E_NOTIMPL; }
  HRESULT LockContainer(BOOL) override { return S_OK; }
  HRESULT GetObject(LPOLESTR, DWORD, IBindCtx*, REFIID riid, void** out) override {
    return m_field->QueryInterface(riid, out);
  }
  HRESULT GetObjectStorage(LPOLESTR, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
  HRESULT IsRunning(LPOLESTR) override { return S_OK; }

 private:
  ComPtr<IDispatch> m_field;
};

class BinderControlTest : public ::testing::Test {
 protected:
  com::testing::StaThread m_sta;
};

std::vector<std::u16string> SavedNames(IBinder* binder) {
  auto bag = com::Make<com::PropertyBag>();
  ComPtr<IPersistPropertyBag> persist;
  EXPECT_EQ(S_OK, binder->QueryInterface(IPersistPropertyBag::iid, persist.put_void()));
  EXPECT_EQ(S_OK, persist->Save(bag.get(), TRUE, TRUE));
  std::vector<std::u16string> names;
  for (const auto& [name, value] : bag->Entries())
    if (name != u"_cx" && name != u"_cy") names.push_back(name);
  return names;
}

TEST_F(BinderControlTest, OnlyWhatWasSetIsSavedAndNeverTheNumberFormat) {
  ComPtr<CPaxelWBind> binder = com::Make<CPaxelWBind>();
  EXPECT_TRUE(SavedNames(binder.get()).empty());
  // Empty texts and TRUE are the defaults: nothing to save.
  EXPECT_EQ(S_OK, binder->put_DataID(nullptr));
  EXPECT_EQ(S_OK, binder->put_ActiveBind(VARIANT_TRUE));
  EXPECT_EQ(S_OK, binder->put_ViewNumFormat(VARIANT_TRUE));
  EXPECT_TRUE(SavedNames(binder.get()).empty());
  Bstr info(u"<C>Col=a Ctrl=b Param=value</C>");
  EXPECT_EQ(S_OK, binder->put_BindInfo(info.get()));
  EXPECT_EQ(std::vector<std::u16string>{u"BindInfo"}, SavedNames(binder.get()));
  Bstr id(u"ds");
  EXPECT_EQ(S_OK, binder->put_DataID(id.get()));
  EXPECT_EQ(S_OK, binder->put_ActiveBind(VARIANT_FALSE));
  // The flags never go back, even when the values do.
  EXPECT_EQ(S_OK, binder->put_ActiveBind(VARIANT_TRUE));
  EXPECT_EQ((std::vector<std::u16string>{u"ActiveBind", u"DataID", u"BindInfo"}), SavedNames(binder.get()));

  Bstr version;
  EXPECT_EQ(S_OK, binder->get_Version(&version));
  EXPECT_EQ(u"1,0,0,1", version.view());
  EXPECT_EQ(E_POINTER, binder->get_DataID(nullptr));
}

// The elements hold only a small sink, never the binder: a binder released
// without being closed still goes and lets go of them; closing lets go at
// once.
TEST_F(BinderControlTest, ClosedOrReleasedTheBinderLetsGoOfItsElements) {
  ComPtr<FakeField> field = com::Make<FakeField>();
  auto container = com::Make<FakeContainer>(static_cast<IFakeField*>(field.get()));
  auto site = com::Make<com::testing::Site>(container.get(), u"binder", core::Variant(), true);
  Bstr info(u"<C>Col=a Ctrl=fld Param=Text</C>");
  for (bool close : {false, true}) {
    SCOPED_TRACE(close ? "closed" : "released");
    ComPtr<CPaxelWBind> binder = com::Make<CPaxelWBind>();
    ASSERT_EQ(S_OK, binder->SetClientSite(site.get()));
    field->puts = 0;
    ASSERT_EQ(S_OK, binder->put_BindInfo(info.get()));
    // Bound, and shown empty (no data set).
    EXPECT_EQ(1u, field->Sinks());
    EXPECT_EQ(1, field->puts);
    if (close) {
      EXPECT_EQ(S_OK, binder->Close(OLECLOSE_NOSAVE));
      EXPECT_EQ(0u, field->Sinks());
    }
    binder->SetClientSite(nullptr);
    binder = nullptr;
    EXPECT_EQ(0u, field->Sinks());
  }
}

TEST_F(BinderControlTest, TheDesignToolsRecordIsCheckedByItsSize) {
  ComPtr<CPaxelWBind> binder = com::Make<CPaxelWBind>();
  ComPtr<CBindProp> page = com::Make<CBindProp>();
  HWND parent = CreateWindowExW(0, u"Static", u"frame", WS_POPUP, 0, 0, 600, 600, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(parent, nullptr);
  IUnknown* objects[] = {static_cast<IBinder*>(binder.get())};
  ASSERT_EQ(S_OK, page->SetObjects(1, objects));
  RECT rc{0, 0, 560, 560};
  ASSERT_EQ(S_OK, page->Activate(parent, &rc, TRUE));
  HWND dialog = GetWindow(parent, GW_CHILD);
  ASSERT_NE(dialog, nullptr);
  HWND column = GetDlgItem(dialog, IDC_COLUMN);

  std::vector<LPCWSTR> names{u"NAME0", u"NAME1"};
  common::DesignerSelectionRecord record{sizeof(common::DesignerSelectionRecord),
                                         u"svc", u"srv", 0, u"", u"", -1, 2, names.data(), 0, nullptr, 1};
  SendMessageW(dialog, WM_COMMAND, common::kDesignerSelectionCommand, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(u"NAME1", win::WholeWindowText(column));
  EXPECT_EQ(1, SendMessageW(column, CB_GETCOUNT, 0, 0));

  // A record of another size is no record of this page: nothing is read.
  record.cbSize = sizeof(common::DesignerSelectionRecord) + 8;
  record.selectedIndex = 0;
  SendMessageW(dialog, WM_COMMAND, common::kDesignerSelectionCommand, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(u"NAME1", win::WholeWindowText(column));
  SendMessageW(dialog, WM_COMMAND, common::kDesignerSelectionCommand, 0);
  EXPECT_EQ(u"NAME1", win::WholeWindowText(column));

  page->Deactivate();
  page->SetObjects(0, nullptr);
  DestroyWindow(parent);
}

}  // namespace
}  // namespace folio::binder
