// The test page element as an in-process server.
#include "test_elements.h"

#include <string>
#include <vector>

#include "common/dataset_interfaces.h"
#include "common/dataset_sink.h"
#include "answer_fixtures.h"
#include "common/packet_writer.h"
#include "common/xml_adapter.h"
#include "core/taskmem.h"
#include "core/wtext.h"

namespace {

using folio::com::ComPtr;
using folio::core::Bstr;

enum : DISPID { kArgument = 1, kWatch, kHeard, kRequest };

const folio::com::DispatchTable& ElementTable() {
  using namespace folio::com;
  using C = ITestLocalDB;
  static const DispatchTable table(ITestLocalDB::iid, u"ITestLocalDB",
                                   {
                                       PropGet(u"Argument", kArgument, &C::get_Argument),
                                       Method(u"Watch", kWatch, &C::Watch, {u"dataSet"}),
                                       PropGet(u"Heard", kHeard, &C::get_Heard),
                                       PropGet(u"Request", kRequest, &C::get_Request),
                                   });
  return table;
}

const folio::com::ControlClass& ElementClass() {
  using namespace folio::com;
  static const ControlClass cls{
      .coclass = {test_elements::kClsid, u"TestLocalDB", {{&ElementTable, IMPLTYPEFLAG_FDEFAULT}}, true},
      .properties = {},
      .miscStatus = OLEMISC_SETCLIENTSITEFIRST,
      .defaultExtent = {10, 10},
  };
  return cls;
}

// What a bound control hears, as one line.
class Watcher final
    : public folio::com::Object<folio::com::DispatchImpl<IDataSetNotify, folio::common::DataSetNotifyTable>> {
 public:
  HRESULT OnLoadStarted() override { return Add(u"OnLoadStarted"); }
  HRESULT OnLayoutChanged(LONG n) override { return Add(u"OnLayoutChanged", n); }
  HRESULT OnLoadProcess(LONG n) override { return Add(u"OnLoadProcess", n); }
  HRESULT OnLoadCompleted(LONG n) override { return Add(u"OnLoadCompleted", n); }
  HRESULT CanRowPosChange(LONG, VARIANT_BOOL* change) override {
    *change = VARIANT_TRUE;
    return S_OK;
  }
  HRESULT OnRowPosChanged(LONG n) override { return Add(u"OnRowPosChanged", n); }
  HRESULT OnRowsetChanged() override { return Add(u"OnRowsetChanged"); }
  HRESULT OnRowStatChanged(LONG) override { return S_OK; }
  HRESULT OnRowInserted(LONG) override { return S_OK; }
  HRESULT OnRowDeleted(LONG) override { return S_OK; }
  HRESULT OnColumnChanged(LONG, LONG) override { return S_OK; }
  std::u16string heard;

 private:
  HRESULT Add(std::u16string_view what, std::optional<LONG> n = std::nullopt) {
    if (!heard.empty()) heard += u",";
    heard += what;
    if (n) heard += u"(" + folio::core::FormatInt(*n) + u")";
    return S_OK;
  }
};

std::string Answer(const std::vector<std::u16string>& rows) {
  folio::common::PacketOptions named;
  named.name = "RQ_DATA";
  return folio::common::WritePacket(1, folio::dataset::fixtures::IdTableBody(rows)) +
         folio::common::WritePacket(99, folio::common::ResultLines(true, "INFO", "0", "ok"), named);
}

HRESULT HandOut(const std::string& answer, LPSTR* bytes, LONG* size) {
  *bytes = static_cast<LPSTR>(CoTaskMemAlloc(answer.size()));
  if (!*bytes) return E_OUTOFMEMORY;
  std::copy(answer.begin(), answer.end(), *bytes);
  *size = static_cast<LONG>(answer.size());
  return S_OK;
}

// Also an XML adapter: its tables are three rows whatever they are called.
class TestLocalDB final
    : public folio::com::Object<folio::com::DispatchImpl<ITestLocalDB, ElementTable>, ILocalDBDataBuf, IXMLAdapter,
                                IXMLAdapterData, folio::com::Control<ElementClass>> {
 public:
  HRESULT get_Argument(BSTR* value) override {
    *value = m_argument.Copy();
    return S_OK;
  }
  HRESULT Watch(IDispatch* dataSet) override {
    ComPtr<IDataSet> ds;
    if (!dataSet || FAILED(dataSet->QueryInterface(IDataSet::iid, ds.put_void()))) return E_INVALIDARG;
    if (!m_watcher) m_watcher = folio::com::Make<Watcher>();
    return ds->AddDataSink(static_cast<IDataSetNotify*>(m_watcher.get()), 1);
  }
  HRESULT get_Heard(BSTR* value) override {
    *value = Bstr(m_watcher ? m_watcher->heard : std::u16string()).Detach();
    return S_OK;
  }

  // Rows "dept<n>" for each item of the argument, as a packet stream.
  HRESULT GetData(LPSTR* pValue, LONG* pSize, BSTR bstrArgument) override {
    m_argument = Bstr(folio::core::BstrView(bstrArgument));
    std::vector<std::u16string> rows;
    for (char16_t c : m_argument.view())
      if (c == u'=') rows.push_back(u"row" + folio::core::FormatInt(rows.size() + 1) + u"," + folio::core::FormatInt(rows.size() + 1));
    return HandOut(Answer(rows), pValue, pSize);
  }
  // A transaction's request: kept as it came; answered with the table
  // "dsOut" of three rows in one packet marked final twice, as the local
  // database writes its tables, and a successful result.
  HRESULT TRData(LPSTR pInValue, LONG pInSize, LPSTR* pOutValue, LONG* pOutSize) override {
    m_request.assign(pInValue && pInSize > 0 ? pInValue : "", pInValue && pInSize > 0 ? pInSize : 0);
    folio::common::PacketOptions table, result;
    table.name = "dsOut";
    table.kind = 'F';
    result.name = "RQ_DATA";
    return HandOut(folio::common::WritePacket(1, folio::dataset::fixtures::IdTableBody({u"a,1", u"b,2", u"c,3"}), table) +
                       folio::common::WritePacket(99, folio::common::ResultLines(true, "UserMsg", "0", "Success"), result),
                   pOutValue, pOutSize);
  }
  HRESULT get_Request(BSTR* value) override {
    // One character a byte, so that every byte shows.
    std::u16string wide(m_request.begin(), m_request.end());
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<unsigned char>(m_request[i]);
    *value = Bstr(wide).Detach();
    return S_OK;
  }

  // The element is a local database by its interfaces; the data set only
  // asks whether it is one and calls its buffer interface, so the script
  // members are not served here.
  HRESULT get_DSN(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_DSN(BSTR) override { return E_NOTIMPL; }
  HRESULT get_Type(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_Type(BSTR) override { return E_NOTIMPL; }
  HRESULT get_UserID(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_UserID(BSTR) override { return E_NOTIMPL; }
  HRESULT get_Password(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_Password(BSTR) override { return E_NOTIMPL; }
  HRESULT get_SelectSQL(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_SelectSQL(BSTR) override { return E_NOTIMPL; }
  HRESULT get_InsertSQL(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_InsertSQL(BSTR) override { return E_NOTIMPL; }
  HRESULT get_UpdateSQL(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_UpdateSQL(BSTR) override { return E_NOTIMPL; }
  HRESULT get_DeleteSQL(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_DeleteSQL(BSTR) override { return E_NOTIMPL; }
  HRESULT get_ErrorCode(LONG*) override { return E_NOTIMPL; }
  HRESULT put_ErrorCode(LONG) override { return E_NOTIMPL; }
  HRESULT get_ErrorMsg(BSTR*) override { return E_NOTIMPL; }
  HRESULT put_ErrorMsg(BSTR) override { return E_NOTIMPL; }
  HRESULT Connect() override { return E_NOTIMPL; }
  HRESULT DisConnect() override { return E_NOTIMPL; }
  HRESULT BeginTransaction() override { return E_NOTIMPL; }
  HRESULT Commit() override { return E_NOTIMPL; }
  HRESULT Rollback() override { return E_NOTIMPL; }
  HRESULT SQLRun(BSTR) override { return E_NOTIMPL; }
  HRESULT SQLClose(BSTR) override { return E_NOTIMPL; }
  HRESULT ExecSQL(BSTR) override { return E_NOTIMPL; }
  HRESULT MoveFirst(BSTR) override { return E_NOTIMPL; }
  HRESULT MoveLast(BSTR) override { return E_NOTIMPL; }
  HRESULT MoveNext(BSTR) override { return E_NOTIMPL; }
  HRESULT MovePre(BSTR) override { return E_NOTIMPL; }
  HRESULT AddSQL(BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT GetDBColumnName(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetDBColumnType(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetDBColumnValue(BSTR, BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT GetDBColumnCount(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetDBRowCount(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT GetColumnName(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT GetColumnType(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  HRESULT UserDB(BSTR) override { return E_NOTIMPL; }
  HRESULT GetRowStatus(BSTR, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT AddColumn(BSTR, BSTR, BSTR, int, int) override { return E_NOTIMPL; }
  HRESULT GetColumnValue(BSTR, BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT SetColumnValue(BSTR, BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT DelColumn(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT ColumnCount(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT RowCount(BSTR, LONG*) override { return E_NOTIMPL; }
  HRESULT LoadRow(BSTR, LONG) override { return E_NOTIMPL; }
  HRESULT SaveRow(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT AddVar(BSTR, BSTR, int) override { return E_NOTIMPL; }
  HRESULT GetVar(BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT SetVar(BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT DelVar(BSTR) override { return E_NOTIMPL; }

  HRESULT OpenTable(LPCSTR table, LPCSTR, LPCSTR rowPath, LONG* result) override {
    m_argument = Bstr(u"open " + folio::core::Utf8ToUtf16(table) + u" " + folio::core::Utf8ToUtf16(rowPath));
    if (result) *result = 1;
    return S_OK;
  }
  HRESULT ReleaseTable(LPCSTR) override { return S_OK; }
  HRESULT UpdateValue(LONG, BSTR, BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT DeleteNode(LONG, BSTR) override { return E_NOTIMPL; }
  HRESULT UpdateComplete(LONG, BSTR) override { return E_NOTIMPL; }
  HRESULT CreateNode(BSTR, LONG, LONG, LONG*) override { return E_NOTIMPL; }
  HRESULT SetNewNodeValue(LONG, BSTR, BSTR, VARIANT) override { return E_NOTIMPL; }
  HRESULT TableData(LPCSTR, LPSTR* bytes, LONG* size) override { return HandOut(Answer({u"x,1", u"y,2", u"z,3"}), bytes, size); }

 private:
  Bstr m_argument;
  std::string m_request;
  ComPtr<Watcher> m_watcher;
};

// The refusing data set: the outer object of an aggregated QvDataSet. It
// answers IDispatch itself and hands every other interface to the data set.
class RefusingDataSet final : public folio::com::Object<IDispatch> {
 public:
  HRESULT FinalConstruct() override {
    return CoCreateInstance(CLSID_QvDataSet, GetUnknown(), CLSCTX_INPROC_SERVER, IID_IUnknown, m_inner.put_void());
  }

  HRESULT GetTypeInfoCount(UINT* count) override { return Inner()->GetTypeInfoCount(count); }
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override { return Inner()->GetTypeInfo(index, lcid, info); }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    if (count == 1 && names && names[0] && folio::core::WcsIEqualAscii(names[0], u"RefuseWrite")) {
      ids[0] = test_elements::kRefuseWrite;
      return S_OK;
    }
    return Inner()->GetIDsOfNames(riid, names, count, lcid, ids);
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override {
    if (id == test_elements::kRefuseWrite) {
      if ((flags & DISPATCH_PROPERTYPUT) && params && params->cArgs == 1) {
        folio::core::Variant value(params->rgvarg[0]);
        if (FAILED(value.ChangeType(VT_I4))) return DISP_E_TYPEMISMATCH;
        m_refused = value.lVal;
        return S_OK;
      }
      if (!result) return E_POINTER;
      result->vt = VT_I4;
      result->lVal = m_refused;
      return S_OK;
    }
    if ((flags & DISPATCH_PROPERTYPUT) && m_refused && id == m_refused)
      return folio::com::ReportError(test_elements::kRefusingClsid, IID_IDispatch, test_elements::kRefusal, E_FAIL);
    return Inner()->Invoke(id, riid, lcid, flags, params, result, excep, argErr);
  }

 protected:
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    return m_inner ? m_inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
  }

 private:
  // The data set's own dispatch interface, asked for at each call: an
  // interface of the aggregated object holds the outer one.
  ComPtr<IDispatch> Inner() {
    ComPtr<IDispatch> dispatch;
    m_inner->QueryInterface(IID_IDispatch, dispatch.put_void());
    return dispatch;
  }

  ComPtr<IUnknown> m_inner;
  DISPID m_refused = 0;
};

folio::com::ClassRegistration RefusingRegistration() {
  folio::com::ClassRegistration r;
  r.clsid = test_elements::kRefusingClsid;
  r.description = u"RefusingDataSet Class";
  r.progId = u"Folio.RefusingDataSet.1";
  r.control = true;
  r.miscStatus = OLEMISC_SETCLIENTSITEFIRST;
  return r;
}

folio::com::ClassRegistration Registration() {
  folio::com::ClassRegistration r;
  r.clsid = test_elements::kClsid;
  r.description = u"TestLocalDB Class";
  r.progId = u"Folio.TestLocalDB.1";
  r.versionIndependentProgId = u"Folio.TestLocalDB";
  r.control = true;
  r.programmable = true;
  r.miscStatus = OLEMISC_SETCLIENTSITEFIRST;
  return r;
}

const folio::com::ServerModule& Module() {
  static const folio::com::ServerModule module({folio::com::ServerClassOf<TestLocalDB>(Registration()),
                                                folio::com::ServerClassOf<RefusingDataSet>(RefusingRegistration())});
  return module;
}

}  // namespace

FOLIO_SERVER_EXPORTS(Module())
