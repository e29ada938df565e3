// The binder's class: its dispatch table, the empty event interface, the
// PARAMs it reads and saves, and its registration.
#include "com/misc_status.h"
#include "common/control_frame.h"
#include "wbind.h"

namespace folio::binder {

const com::DispatchTable& BinderTable() {
  using namespace com;
  using I = IBinder;
  static const DispatchTable table(
      I::iid, u"IBinder",
      {
          FieldProp<I>(u"ActiveBind", DISPID_BINDER_ACTIVEBIND, FieldOf<&CPaxelWBind::m_activeBind>, &I::put_ActiveBind)
              .Type(VT_BOOL)
              .Saved(CLSID_QvBinderProp),
          Prop(u"DataID", DISPID_BINDER_DATAID, &I::get_DataID, &I::put_DataID).Saved(CLSID_QvBinderProp),
          Prop(u"BindInfo", DISPID_BINDER_BINDINFO, &I::get_BindInfo, &I::put_BindInfo).Saved(CLSID_QvBinderProp),
          FieldProp<I>(u"ViewNumFormat", DISPID_BINDER_VIEWNUMFORMAT, FieldOf<&CPaxelWBind::m_viewNumFormat>,
                       &I::put_ViewNumFormat)
              .Type(VT_BOOL)
              .Saved(),
          PropGet(u"Version", DISPID_BINDER_VERSION, &I::get_Version),
      });
  return table;
}

namespace {

const com::DispatchTable& BinderEventsTable() {
  static const com::DispatchTable table(DIID__IBinderEvents, u"_IBinderEvents", {},
                                        com::DispatchTable::Kind::Dispinterface);
  return table;
}

}  // namespace

const com::ControlClass& BinderClass() {
  static const com::ControlClass cls{
      .coclass = {CLSID_QvBinder,
                  u"QvBinder",
                  {{&BinderTable, IMPLTYPEFLAG_FDEFAULT},
                   {&BinderEventsTable, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}},
                  true},
      // DataID before BindInfo: the data set is known when the elements
      // are bound. ViewNumFormat is read but never saved (it is never
      // marked).
      .properties = com::SavedProperties(BinderTable(), com::ExtentEntries()),
      .miscStatus = com::kMiscStatusControl,
      .defaultExtent = {28, 28},
  };
  return cls;
}

com::ClassRegistration BinderRegistration() {
  return common::FrameControlRegistration({.clsid = CLSID_QvBinder,
                                           .coclass = u"QvBinder",
                                           .progId = u"Binder.QvBinder.1",
                                           .libid = LIBID_QVBINDERLib,
                                           .miscStatus = com::kMiscStatusControl});
}

}  // namespace folio::binder
