#include "report/image_download.h"

#include "core/wtext.h"
#include "report/report_messages.h"
#include "report/report_sink.h"

namespace folio::report {

namespace {

bool StartsWithAscii(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && core::StrIEqualAscii(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool IsDownloadedSource(std::string_view url) { return !url.empty() && url[0] != '@'; }

bool AllInternetSources(const std::vector<std::string_view>& urls) {
  for (std::string_view url : urls)
    if (!StartsWithAscii(url, "http") && !StartsWithAscii(url, "ftp")) return false;
  return true;
}

CFileDown::~CFileDown() { Clear(); }

CFileDown& CFileDown::operator=(const CFileDown& other) {
  if (this == &other) return *this;
  Clear();
  m_url = other.m_url;
  m_callback = other.m_callback;
  m_data = other.m_data;
  m_control = other.m_control;
  return *this;
}

void CFileDown::Clear() {
  m_url.clear();
  m_data.clear();
  m_data.shrink_to_fit();
  m_callback = nullptr;
  m_state = kNothing;
}

void CFileDown::Abort() {
  com::ComPtr<CImageCallback> callback = std::move(m_callback);
  if (!callback) return;
  // Detached first: the stop that the abort brings reaches nobody.
  callback->Detach();
  callback->Abort(false);
}

int CFileDown::AppendData(const char* data, DWORD length) {
  if (m_data.empty()) m_state = kReceiving;
  if (!data && length == 0) {
    m_state = kComplete;
    m_callback = nullptr;
    if (m_data.empty() && m_control) m_control->ReportError(kErrImageUrl, u"REPORT::FILEDOWN");
    return 1;
  }
  if (!data) return 1;
  try {
    m_data.append(data, length);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

CFileImgDownMng::~CFileImgDownMng() { Clear(); }

void CFileImgDownMng::Clear() {
  for (auto& entry : m_entries) entry->Abort();
  m_entries.clear();
  m_remaining = 0;
}

int CFileImgDownMng::Add(const CFileDown& entry) {
  if (entry.Url().empty()) return -1;
  const int existing = Find(entry.Url());
  if (existing >= 0) return existing;
  m_entries.push_back(std::make_unique<CFileDown>(entry));
  if (IsDownloadedSource(entry.Url())) ++m_remaining;
  return Count() - 1;
}

int CFileImgDownMng::Find(std::string_view url) const {
  for (int i = 0; i < Count(); ++i)
    if (m_entries[i]->Url() == url) return i;
  return -1;
}

const std::string* CFileImgDownMng::Bytes(std::string_view url) const {
  const CFileDown* entry = Entry(Find(url));
  return entry && !entry->Data().empty() ? &entry->Data() : nullptr;
}

void CFileImgDownMng::OnData(CImageCallback* callback, const char* data, DWORD length) {
  // A request that is over (finished or cancelled) takes nothing more.
  if (m_remaining < 0 || !callback) return;
  for (auto& entry : m_entries) {
    if (entry->Callback() != callback) continue;
    entry->AppendData(data, length);
    if (entry->State() == CFileDown::kComplete) {
      --m_remaining;
      if (m_owner) m_owner->SetDownloadCount(m_remaining);
    }
  }
  if (m_remaining == 0) {
    m_remaining = -1;
    if (m_owner) m_owner->FinishAction();
  }
}

void CFileImgDownMng::Cancel() {
  m_remaining = -1;
  for (auto& entry : m_entries) entry->Abort();
}

}  // namespace folio::report
