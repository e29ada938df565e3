// XML import and export ("ImportXML" and "ExportXML" of Do).
//
// The import reads its document on a worker thread of its own, into
// structures of its own (xml_exchange.h); every change of the record store,
// every notification of a bound control and every script event happens on
// the page's thread, where the worker posts what it read. The worker holds
// no reference on the data set, only the job they share: destruction stops
// the worker and waits for it, and what it posted meanwhile finds no data
// set and is dropped.
#include <system_error>
#include <thread>

#include "com/apartment.h"
#include "com/errorinfo.h"
#include "com/message_queue.h"
#include "common/bind_status_callback.h"
#include "common/dump_file.h"
#include "net/file_url.h"
#include "net/moniker.h"
#include "net/page_reach.h"
#include "net/url.h"
#include "net/url_moniker.h"
#include "net/url_zone.h"
#include "wdata.h"
#include "wdata_xml_thread.h"
#include "win/commdlg.h"
#include "win/input.h"

namespace folio::dataset {

using namespace common::dataset_event;
using com::ComPtr;

namespace {

// Rows travel to the page's thread this many at a time, so that the page
// stays responsive and a stop takes effect soon.
constexpr size_t kRowsPerPost = 256;
constexpr LONG kMinProgressInterval = 500;

XmlImportThreadStarter& Starter() {
  static XmlImportThreadStarter starter;
  return starter;
}

bool StartThread(std::function<void()> routine, std::thread& thread) {
  if (Starter()) return Starter()(std::move(routine), thread);
  try {
    thread = std::thread(std::move(routine));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

// The Save As dialog of an export that could not be written: in the
// temporary folder, with the file-name part of the requested name.
bool AskSaveXmlFileName(std::u16string& name) {
  constexpr size_t kPathCapacity = 260;
  std::u16string proposed = common::TempFolder();
  if (size_t cut = name.find_last_of(u"/\\"); cut != std::u16string::npos && cut + 1 < name.size())
    proposed += common::SafeLeafName(std::u16string_view(name).substr(cut + 1));
  WCHAR path[kPathCapacity] = {};
  proposed.copy(path, std::min(proposed.size(), kPathCapacity - 1));
  static constexpr WCHAR kFilter[] = u"xml files(*.xml)\0*.xml\0";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = GetActiveWindow();
  dialog.lpstrFilter = kFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path;
  dialog.nMaxFile = kPathCapacity;
  dialog.Flags = OFN_OVERWRITEPROMPT;
  if (!GetSaveFileNameW(&dialog)) return false;
  name = path;
  return true;
}

}  // namespace

void SetXmlImportThreadStarter(XmlImportThreadStarter starter) { Starter() = std::move(starter); }

struct CPaxelWData::XmlImportJob {
  std::atomic<int> running{1};
  // Page thread only: the data set, null once it let the import go.
  CPaxelWData* owner = nullptr;
  com::ApartmentId page = com::kNoApartment;
  LONG interval = 0;
  LONG counted = 0;
  std::thread worker;
  // Keeps the page's loop busy until the import has ended.
  com::PendingOperation pending;
};

std::u16string CPaxelWData::ResolveAgainstPage(std::u16string_view url) {
  std::u16string text(url);
  LPWSTR resolved = nullptr;
  if (SUCCEEDED(common::ResolveUrl(ClientSite(), text.c_str(), &resolved)) && resolved) text = resolved;
  CoTaskMemFree(resolved);
  return text;
}

std::optional<std::u16string> CPaxelWData::ImportSource(std::u16string_view url) {
  // Local names (paths, drive paths, file: URLs) are taken as they are;
  // anything else is resolved against the page. What then names a file of
  // this machine, or is still relative (no page resolved it: it would be
  // read from the working folder), is a file the page names.
  std::u16string source(url);
  if (net::UrlZone(source) != URLZONE_LOCAL_MACHINE) source = ResolveAgainstPage(url);
  if (net::UrlZone(source) != URLZONE_LOCAL_MACHINE && net::UrlScheme(source)) {
    // A site the page may not reach is not read for it.
    if (ClientSite() && net::PageReachOf(common::ContainerUrl(ClientSite()), source) != net::PageReach::kAllowed)
      return std::nullopt;
    return source;
  }
  // A file of this machine is read only where the page may read it.
  static constexpr WCHAR kFilter[] = u"xml files(*.xml)\0*.xml\0xsl files(*.xsl)\0*.xsl\0";
  const std::optional<std::string> file = ScriptFile(source, shell::ScriptFileAccess::kRead, kFilter);
  if (!file) return std::nullopt;
  const std::u16string path = core::Utf8ToUtf16(*file);
  return net::PathToFileUrl(path).value_or(path);
}

HRESULT CPaxelWData::ImportXML(std::u16string_view xmlUrl, std::u16string_view xslUrl, LONG interval) {
  if (m_xmlImport) return S_OK;  // one import at a time
  const std::optional<std::u16string> xml = ImportSource(xmlUrl);
  if (!xml) return S_OK;
  std::optional<std::u16string> xsl;
  if (!xslUrl.empty() && !(xsl = ImportSource(xslUrl))) return S_OK;
  m_xmlImportUrl = *xml;
  m_xslImportUrl = xsl.value_or(std::u16string());
  m_xmlImportInterval = interval == 0 ? 0 : std::max(interval, kMinProgressInterval);

  auto job = std::make_shared<XmlImportJob>();
  job->owner = this;
  job->page = com::CurrentApartmentId();
  job->interval = m_xmlImportInterval;
  job->pending = com::MessageQueue::Current()->BeginOperation("XML import of " + core::Utf16ToUtf8(m_xmlImportUrl));
  m_xmlImport = job;
  ClearAll();
  NotifyLoadStarted();
  if (m_xmlImport != job) return S_OK;  // a script stopped it meanwhile

  // What the worker read goes to the data set on the page's thread, if it
  // is still there; it stays alive while it handles it.
  auto post = [job](std::function<void(CPaxelWData&)> step) {
    com::PostToApartment(job->page, [job, step = std::move(step)] {
      if (CPaxelWData* ds = job->owner) {
        ComPtr<IDataSet> keep(ds);
        step(*ds);
      }
    });
  };
  XmlImportOutput output;
  output.failed = [post](int error, std::u16string detail) {
    post([error, detail = std::move(detail)](CPaxelWData& ds) { ds.XmlImportFailed(error, detail); });
  };
  output.columns = [post](std::vector<XmlColumn> columns) {
    post([columns = std::move(columns)](CPaxelWData& ds) { ds.XmlImportColumns(columns); });
  };
  output.rows = [post](std::vector<XmlRow> rows) {
    post([rows = std::move(rows)](CPaxelWData& ds) { ds.XmlImportRows(rows); });
  };
  auto routine = [job, post, output = std::move(output), url = m_xmlImportUrl, xsl = m_xslImportUrl] {
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool complete = ReadXmlImport(url, xsl, job->running, kRowsPerPost, output);
    post([complete](CPaxelWData& ds) { ds.XmlImportEnded(complete); });
    if (SUCCEEDED(joined)) CoUninitialize();
  };
  if (!StartThread(std::move(routine), job->worker)) {
    StopXmlImport();
    ReportError(kErrorNoResources, u"ImportXML Error : the import thread cannot be started");
    FireScript(kOnLoadError);
  }
  return S_OK;
}

void CPaxelWData::StopXmlImport() {
  std::shared_ptr<XmlImportJob> job = std::move(m_xmlImport);
  if (!job) return;
  job->running = 0;
  job->owner = nullptr;
  if (job->worker.joinable()) job->worker.join();
  job->pending.End();
}

void CPaxelWData::FireLayoutChanged() {
  const LONG columns = Store().GetColumnCount();
  SinksLayoutChanged(columns);
  FireScript(kOnLayoutChanged, {core::Variant(columns)});
}

void CPaxelWData::FireLoadProcess() {
  const LONG rows = RowCount();
  SinksLoadProcess(rows);
  FireScript(kOnLoadProcess, {core::Variant(rows)});
}

void CPaxelWData::XmlImportColumns(const std::vector<XmlColumn>& columns) {
  for (const XmlColumn& c : columns) {
    if (c.NeedsKey()) Store().AddKey(c.id.c_str(), 1);
    Store().AddColumn(c.id.c_str(), c.type, c.property, c.size, c.decimals);
  }
  FireLayoutChanged();
}

void CPaxelWData::XmlImportRows(const std::vector<XmlRow>& rows) {
  for (const XmlRow& row : rows) {
    if (!m_xmlImport || m_xmlImport->running != 1) return;
    const std::u16string text = BuildXmlRowText(Store(), row, m_codePage);
    if (text.empty()) continue;
    Store().AppendRowTextW(text.c_str(), kRowInserted, 0);
    const LONG counted = ++m_xmlImport->counted;
    const LONG interval = m_xmlImport->interval;
    if (interval != 0 && counted >= interval && counted % interval == 0) FireLoadProcess();
  }
}

void CPaxelWData::XmlImportFailed(int error, std::u16string_view detail) {
  // The import has ended: a script that hears of it may start another.
  StopXmlImport();
  ReportError(error, detail);
  FireScript(kOnLoadError);
}

void CPaxelWData::XmlImportEnded(bool complete) {
  if (complete && m_xmlImport && m_xmlImport->running == 1) FinishXmlImport();
  StopXmlImport();
}

void CPaxelWData::FinishXmlImport() {
  if (Store().GetColumnCount() == 0) return;
  RefreshView();
  m_status = 4;
  SinksRowsetChanged();
  FireScript(kOnRowsetChanged);
  const LONG rows = RowCount();
  SinksLoadCompleted(rows);
  FireScript(kOnLoadCompleted, {core::Variant(rows)});
}

HRESULT CPaxelWData::ExportXML(std::u16string_view fileName, std::u16string_view encoding) {
  ComPtr<IXMLDOMDocument> document;
  if (FAILED(CreateXmlDocument(document.put())) || !document) {
    ReportError(kErrorXmlCreate, u"ExportXML Error : CreateInstance Fail - Msxml2.DOMDocument");
    FireScript(kOnLoadError);
    return S_OK;
  }
  // The file is written where the page may write: the path it names, or
  // the one the user chose for it; refused, nothing is written.
  static constexpr WCHAR kFilter[] = u"xml files(*.xml)\0*.xml\0";
  const std::optional<std::string> file = ScriptFile(fileName, shell::ScriptFileAccess::kWrite, kFilter);
  if (!file) return S_OK;
  BuildXmlExport(Store(), document.get(), encoding);
  // The document's save replaces a file only once it is whole; a save that
  // failed, and then the user's other choice failing or cancelled, is told
  // with the reason.
  auto save = [&](const std::u16string& path, std::u16string* why) {
    if (SUCCEEDED(document->save(core::Variant(path)))) return true;
    com::ComPtr<IErrorInfo> error;
    core::Bstr description;
    *why = path;
    if (GetErrorInfo(0, error.put()) == S_OK && error && SUCCEEDED(error->GetDescription(&description)))
      *why = std::u16string(description.view());
    return false;
  };
  std::u16string why;
  if (save(core::Utf8ToUtf16(*file), &why)) return S_OK;
  std::u16string chosen(fileName);
  if (AskSaveXmlFileName(chosen) && save(core::Utf8ToUtf16(shell::LocalPath(chosen)), &why)) return S_OK;
  ReportError(kErrorXmlWrite, why);
  FireScript(kOnLoadError);
  return S_OK;
}

}  // namespace folio::dataset
