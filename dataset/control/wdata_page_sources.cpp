// The page's own data sources: a local-database element ("localdb://") and
// an XML adapter element ("XMLAdapter://"), found by element id in the
// page's `all` collection; each answers a whole packet stream at once.
#include "common/page_elements.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "dataset/request_url.h"
#include "wdata.h"

namespace folio::dataset {

namespace {

std::u16string_view WithoutTrailingBlanks(std::u16string_view text) {
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

// Narrow texts of the adapter, in the system ANSI code page.
std::string Ansi(std::u16string_view text) { return core::ToNarrow(text, CP_ACP); }

}  // namespace

HRESULT CPaxelWData::FindPageElement(std::u16string_view id, REFIID first, REFIID second, void** out) {
  return common::FindPageElement(ClientSite(), id, first, second, out);
}

void CPaxelWData::ReadWholeAnswer(LPSTR bytes, LONG size) {
  std::string answer;
  if (bytes && size > 0) answer.assign(bytes, static_cast<size_t>(size));
  CoTaskMemFree(bytes);
  ToAnswerLoader();
  LoadStep step = m_answer.ReadWholeAnswer(answer.data(), answer.size());
  FromAnswerLoader();
  RunLoadStep(step);
}

HRESULT CPaxelWData::LocalDbRoute() {
  const PageSourceUrl source = SplitPageSourceUrl(WithoutTrailingBlanks(m_dataId.view()));
  com::ComPtr<ILocalDBDataBuf> buffer;
  if (FAILED(FindPageElement(source.elementId, ILocalDB::iid, ILocalDBDataBuf::iid, buffer.put_void()))) {
    FailStart(kErrorDownload);
    return S_OK;
  }
  m_localDb = buffer;
  LPSTR bytes = nullptr;
  LONG size = 0;
  core::Bstr query(source.query);
  // The answer's bytes tell how it went, whatever the call answers.
  buffer->GetData(&bytes, &size, query.get());
  m_timer.Stop();
  ReadWholeAnswer(bytes, size);
  return S_OK;
}

HRESULT CPaxelWData::XmlAdapterRoute() {
  const PageSourceUrl source = SplitPageSourceUrl(WithoutTrailingBlanks(m_dataId.view()));
  const XmlAdapterItems items = ParseXmlAdapterQuery(source.query);
  if (!m_adapterId.empty() && !m_adapterTable.empty() &&
      (m_adapterId != source.elementId || m_adapterTable != items.tableName)) {
    com::ComPtr<IXMLAdapterData> earlier;
    if (SUCCEEDED(FindPageElement(m_adapterId, IXMLAdapter::iid, IXMLAdapterData::iid, earlier.put_void())))
      earlier->ReleaseTable(Ansi(m_adapterTable).c_str());
  }
  m_adapterId = source.elementId;
  m_adapterTable = items.tableName;
  m_adapterRowPath = items.rowPath;
  com::ComPtr<IXMLAdapterData> adapter;
  if (FAILED(FindPageElement(source.elementId, IXMLAdapter::iid, IXMLAdapterData::iid, adapter.put_void()))) {
    FailStart(kErrorDownload);
    return S_OK;
  }
  AttachXmlAdapter(adapter.get(), m_adapterRowPath);
  const std::string table = Ansi(m_adapterTable);
  LONG opened = 0;
  adapter->OpenTable(table.c_str(), Ansi(m_ext.xmlHeaderInfo).c_str(), Ansi(m_adapterRowPath).c_str(), &opened);
  LPSTR bytes = nullptr;
  LONG size = 0;
  adapter->TableData(table.c_str(), &bytes, &size);
  m_timer.Stop();
  ReadWholeAnswer(bytes, size);
  return S_OK;
}

}  // namespace folio::dataset
