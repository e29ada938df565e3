// The control base as a container drives it, on a control made in the test.
#include <gtest/gtest.h>

#include <vector>

#include "com/com.h"
#include "test_support.h"

struct IGauge : IDispatch {
  FOLIO_IID("2E5B7A10-4C3D-4F21-8A9B-0C1D2E3F4A50");
  virtual HRESULT get_Level(LONG* value) = 0;
  virtual HRESULT put_Level(LONG value) = 0;
};

namespace {

using folio::com::ComPtr;
using folio::core::Variant;

constexpr DISPID kLevel = 1;
const CLSID kGaugeClass = folio::core::MakeGuid("2E5B7A10-4C3D-4F21-8A9B-0C1D2E3F4A51");

const folio::com::DispatchTable& GaugeTable() {
  using namespace folio::com;
  static const DispatchTable table(IGauge::iid, u"IGauge",
                                   {Prop(u"Level", kLevel, &IGauge::get_Level, &IGauge::put_Level)});
  return table;
}

const folio::com::ControlClass& GaugeClass() {
  using namespace folio::com;
  static const ControlClass cls{
      .coclass = {kGaugeClass, u"Gauge", {{&GaugeTable, IMPLTYPEFLAG_FDEFAULT}}, true},
      .properties = {{Persisted(u"Level", kLevel)}, {}},
      .miscStatus = OLEMISC_ACTIVATEWHENVISIBLE,
      .defaultExtent = {96, 48},
  };
  return cls;
}

class Gauge final : public folio::com::Object<folio::com::DispatchImpl<IGauge, GaugeTable>,
                                              folio::com::Control<GaugeClass>> {
 public:
  HRESULT get_Level(LONG* value) override {
    *value = m_level;
    return S_OK;
  }
  // The documented pattern of a bound property: ask, change, tell.
  HRESULT put_Level(LONG value) override {
    if (value == m_level) return S_OK;
    if (FireOnRequestEdit(kLevel) == S_FALSE) return S_FALSE;
    m_level = value;
    Saved().Mark(kLevel);
    FireOnChanged(kLevel);
    return S_OK;
  }
  using ControlCore::InPlaceActive;
  using ControlCore::PlaceRect;
  using ControlCore::EnableSafetyOptions;
  std::vector<DISPID> m_ambientChanges;

 protected:
  void OnAmbientChanged(DISPID id) override { m_ambientChanges.push_back(id); }

 private:
  LONG m_level = 0;
};

class Watcher final : public folio::com::Object<IPropertyNotifySink> {
 public:
  HRESULT OnChanged(DISPID id) override {
    changed.push_back(id);
    return S_OK;
  }
  HRESULT OnRequestEdit(DISPID id) override {
    asked.push_back(id);
    return allow ? S_OK : S_FALSE;
  }
  bool allow = true;
  std::vector<DISPID> asked, changed;
};

class ControlTest : public ::testing::Test {
 protected:
  ControlTest() : gauge(folio::com::Make<Gauge>()), watcher(folio::com::Make<Watcher>()) {
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(gauge.As<IConnectionPointContainer>()->FindConnectionPoint(IID_IPropertyNotifySink, point.put()), S_OK);
    EXPECT_EQ(point->Advise(static_cast<IPropertyNotifySink*>(watcher.get()), &cookie), S_OK);
    m_point = point;
  }
  ~ControlTest() override { m_point->Unadvise(cookie); }

  ComPtr<Gauge> gauge;
  ComPtr<Watcher> watcher;
  ComPtr<IConnectionPoint> m_point;
  DWORD cookie = 0;
};

TEST_F(ControlTest, PropertyChangesAreAskedAndToldUnlessEventsAreFrozen) {
  auto control = gauge.As<IOleControl>();
  ASSERT_EQ(gauge->put_Level(3), S_OK);
  EXPECT_EQ(watcher->asked, std::vector<DISPID>{kLevel});
  EXPECT_EQ(watcher->changed, std::vector<DISPID>{kLevel});

  watcher->allow = false;
  EXPECT_EQ(gauge->put_Level(4), S_FALSE);
  LONG level = 0;
  gauge->get_Level(&level);
  EXPECT_EQ(level, 3);

  // While frozen the sinks are neither asked nor told (twice frozen, twice thawed).
  control->FreezeEvents(TRUE);
  control->FreezeEvents(TRUE);
  ASSERT_EQ(gauge->put_Level(5), S_OK);
  control->FreezeEvents(FALSE);
  ASSERT_EQ(gauge->put_Level(6), S_OK);
  control->FreezeEvents(FALSE);
  EXPECT_EQ(watcher->asked.size(), 2u);
  EXPECT_EQ(watcher->changed.size(), 1u);
  EXPECT_EQ(gauge->put_Level(7), S_FALSE);
  EXPECT_EQ(watcher->asked.size(), 3u);

  control->OnAmbientPropertyChange(DISPID_AMBIENT_BACKCOLOR);
  EXPECT_EQ(gauge->m_ambientChanges, std::vector<DISPID>{DISPID_AMBIENT_BACKCOLOR});
}

TEST_F(ControlTest, AnswersTheContainersQuestions) {
  auto ole = gauge.As<IOleObject>();
  CLSID clsid{};
  ASSERT_EQ(ole->GetUserClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, kGaugeClass);
  LPOLESTR type = nullptr;
  ASSERT_EQ(ole->GetUserType(USERCLASSTYPE_FULL, &type), S_OK);
  EXPECT_EQ(std::u16string_view(type), u"Gauge");
  CoTaskMemFree(type);
  DWORD misc = 0;
  ASSERT_EQ(ole->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
  EXPECT_EQ(misc, OLEMISC_ACTIVATEWHENVISIBLE);
  SIZEL extent{};
  ASSERT_EQ(ole->GetExtent(DVASPECT_CONTENT, &extent), S_OK);
  EXPECT_EQ(extent.cx, 2540);  // 96 pixels: one inch
  EXPECT_EQ(extent.cy, 1270);
  EXPECT_EQ(ole->GetExtent(DVASPECT_ICON, &extent), DV_E_DVASPECT);
  IMoniker* moniker = nullptr;
  EXPECT_EQ(ole->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_OBJFULL, &moniker), E_UNEXPECTED);

  RECT place{10, 20, 110, 70};
  ASSERT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, nullptr, &place), S_OK);
  EXPECT_TRUE(gauge->InPlaceActive());
  EXPECT_TRUE(EqualRect(&gauge->PlaceRect(), &place));
  EXPECT_EQ(ole->DoVerb(7, nullptr, nullptr, 0, nullptr, &place), OLEOBJ_E_INVALIDVERB);
  ASSERT_EQ(ole->Close(OLECLOSE_NOSAVE), S_OK);
  EXPECT_FALSE(gauge->InPlaceActive());

  // Without a default source there is no event interface to name.
  GUID source{};
  EXPECT_EQ(gauge.As<IProvideClassInfo2>()->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), E_FAIL);
  ComPtr<IConnectionPoint> none;
  EXPECT_EQ(gauge.As<IConnectionPointContainer>()->FindConnectionPoint(IID_IDispatch, none.put()),
            CONNECT_E_NOCONNECTION);
}

TEST_F(ControlTest, DeclaresItselfSafeForScriptingAndData) {
  auto safety = gauge.As<IObjectSafety>();
  DWORD supported = 0, enabled = 0;
  ASSERT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
  EXPECT_EQ(supported, INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA);
  EXPECT_EQ(enabled, 0u);
  ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                              INTERFACESAFE_FOR_UNTRUSTED_CALLER),
            S_OK);
  safety->GetInterfaceSafetyOptions(IPersistPropertyBag::iid, &supported, &enabled);
  EXPECT_EQ(enabled, INTERFACESAFE_FOR_UNTRUSTED_CALLER);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACE_USES_DISPEX, INTERFACE_USES_DISPEX), E_FAIL);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IStream::iid, &supported, &enabled), E_NOINTERFACE);

  // A control safe from the start answers both enabled before any container
  // asks; a container may still clear one.
  gauge->EnableSafetyOptions(INTERFACESAFE_FOR_UNTRUSTED_DATA | INTERFACE_USES_DISPEX);
  ASSERT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
  EXPECT_EQ(enabled, INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA);
  ASSERT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER, 0), S_OK);
  safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled);
  EXPECT_EQ(enabled, INTERFACESAFE_FOR_UNTRUSTED_DATA);
}

TEST_F(ControlTest, SavesOnlyWhatWasSet) {
  auto saved = folio::com::Make<folio::com::PropertyBag>();
  ASSERT_EQ(gauge.As<IPersistPropertyBag>()->Save(saved.get(), FALSE, FALSE), S_OK);
  EXPECT_TRUE(saved->Entries().empty());
  gauge->put_Level(2);
  ASSERT_EQ(gauge.As<IPersistPropertyBag>()->Save(saved.get(), FALSE, FALSE), S_OK);
  ASSERT_NE(saved->Get(u"level"), nullptr);
  EXPECT_EQ(saved->Get(u"Level")->lVal, 2);
}

TEST(PropertyBag, ConvertsOnReadAndReportsWhatDoesNot) {
  class Log final : public folio::com::Object<IErrorLog> {
   public:
    HRESULT AddError(LPCOLESTR name, EXCEPINFO* info) override {
      names.emplace_back(name);
      codes.push_back(info->scode);
      return S_OK;
    }
    std::vector<std::u16string> names;
    std::vector<SCODE> codes;
  };
  auto bag = folio::com::Make<folio::com::PropertyBag>();
  bag->Set(u"Count", Variant(u"12"));
  bag->Set(u"Word", Variant(u"twelve"));
  auto log = folio::com::Make<Log>();
  Variant v;
  v.vt = VT_I4;
  ASSERT_EQ(bag->Read(u"COUNT", &v, log.get()), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 12);
  Variant w;
  w.vt = VT_I4;
  EXPECT_EQ(bag->Read(u"Word", &w, log.get()), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(log->names, std::vector<std::u16string>{u"Word"});
  Variant missing;
  EXPECT_EQ(bag->Read(u"Nothing", &missing, nullptr), E_INVALIDARG);
  Variant asStored;
  ASSERT_EQ(bag->Read(u"Count", &asStored, nullptr), S_OK);
  EXPECT_EQ(asStored.vt, VT_BSTR);
}

}  // namespace
