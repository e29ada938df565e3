// A bind-status callback for tests that behaves as the components' do (it
// keeps the stream of the first data notification and reads exactly the new
// bytes of each one) and records every call made to it, with the thread
// that made it.
#pragma once

#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "com/apartment.h"
#include "com/message_queue.h"
#include "com/object.h"
#include "core/clock.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "net/urlmon.h"

namespace folio::net::testing {

class RecordingCallback final : public com::Object<IBindStatusCallback, IHttpNegotiate> {
 public:
  struct DataNote {
    DWORD flags;
    DWORD size;
    friend bool operator==(const DataNote&, const DataNote&) = default;
  };
  struct ProgressNote {
    ULONG progress;
    ULONG maximum;
    ULONG status;
    std::string text;
    friend bool operator==(const ProgressNote&, const ProgressNote&) = default;
  };

  // What the callback asks for.
  DWORD bindFlags = 0;
  DWORD verb = BINDVERB_GET;
  std::string postBody;         // handed as a global memory medium this object owns
  std::optional<DWORD> claimedBodyLength;  // the length GetBindInfo gives, when not the body's
  std::u16string extraHeaders;  // BeginningTransaction's answer
  HRESULT bindInfoResult = S_OK;
  HRESULT startResult = S_OK;
  HRESULT beginResult = S_OK;     // BeginningTransaction's answer
  HRESULT responseResult = S_OK;  // OnResponse's answer
  // Run at the end of OnStartBinding and OnDataAvailable.
  std::function<void(RecordingCallback&)> afterStart;
  std::function<void(RecordingCallback&)> afterData;

  ~RecordingCallback() override {
    if (m_body) GlobalFree(m_body);
  }

  // "Name arguments" for each call, in order.
  std::vector<std::string> Calls() const {
    std::lock_guard lock(m_lock);
    return m_calls;
  }
  // The calls whose name starts with the prefix.
  std::vector<std::string> CallsOf(std::string_view prefix) const {
    std::vector<std::string> out;
    for (auto& c : Calls())
      if (c.starts_with(prefix)) out.push_back(c);
    return out;
  }
  std::vector<DataNote> DataNotes() const {
    std::lock_guard lock(m_lock);
    return m_dataNotes;
  }
  // The progress reports with the status.
  std::vector<ProgressNote> ProgressOf(ULONG status) const {
    std::lock_guard lock(m_lock);
    std::vector<ProgressNote> out;
    for (const auto& p : m_progress)
      if (p.status == status) out.push_back(p);
    return out;
  }
  // The stream kept from the first data notification until the last.
  com::ComPtr<IStream> Stream() const { return m_stream; }
  std::string Data() const {
    std::lock_guard lock(m_lock);
    return m_data;
  }
  int Stops() const {
    std::lock_guard lock(m_lock);
    return m_stops;
  }
  HRESULT StopResult() const {
    std::lock_guard lock(m_lock);
    return m_stopResult;
  }
  std::u16string StopText() const {
    std::lock_guard lock(m_lock);
    return m_stopText;
  }
  std::set<DWORD> Threads() const {
    std::lock_guard lock(m_lock);
    return m_threads;
  }
  DWORD ResponseCode() const {
    std::lock_guard lock(m_lock);
    return m_responseCode;
  }
  std::u16string ResponseHeaders() const {
    std::lock_guard lock(m_lock);
    return m_responseHeaders;
  }
  // Whether a call came inside another one, or after OnStopBinding, or a
  // read of announced bytes came up short.
  bool BrokeTheRules() const {
    std::lock_guard lock(m_lock);
    return m_brokeRules;
  }
  com::ComPtr<IBinding> Binding() const {
    std::lock_guard lock(m_lock);
    return m_binding;
  }

  HRESULT GetBindInfo(DWORD* grfBINDF, BINDINFO* info) override {
    Enter("GetBindInfo");
    if (FAILED(bindInfoResult)) return Leave(bindInfoResult);
    *grfBINDF = bindFlags;
    ULONG size = info->cbSize;
    std::memset(info, 0, size);
    info->cbSize = size;
    info->dwBindVerb = verb;
    if (verb == BINDVERB_POST && !postBody.empty()) {
      if (!m_body) {
        m_body = GlobalAlloc(GPTR, postBody.size());
        std::memcpy(m_body, postBody.data(), postBody.size());
      }
      info->stgmedData.tymed = TYMED_HGLOBAL;
      info->stgmedData.hGlobal = m_body;
      info->stgmedData.pUnkForRelease = static_cast<IBindStatusCallback*>(this);
      AddRef();
      info->cbstgmedData = claimedBodyLength.value_or(static_cast<DWORD>(postBody.size()));
    }
    return Leave(S_OK);
  }
  HRESULT OnStartBinding(DWORD, IBinding* binding) override {
    Enter("OnStartBinding");
    {
      std::lock_guard lock(m_lock);
      m_binding = binding;
    }
    if (afterStart) afterStart(*this);
    return Leave(startResult);
  }
  HRESULT GetPriority(LONG* priority) override {
    Enter("GetPriority");
    *priority = 0;
    return Leave(S_OK);
  }
  HRESULT OnLowResource(DWORD) override { return S_OK; }
  HRESULT OnProgress(ULONG progress, ULONG maximum, ULONG status, LPCWSTR text) override {
    Enter("OnProgress " + std::to_string(status) + " " + std::to_string(progress) + "/" + std::to_string(maximum) +
          (text ? " " + core::Utf16ToUtf8(text) : ""));
    {
      std::lock_guard lock(m_lock);
      m_progress.push_back({progress, maximum, status, text ? core::Utf16ToUtf8(text) : ""});
    }
    return Leave(S_OK);
  }
  HRESULT OnStopBinding(HRESULT result, LPCWSTR text) override {
    Enter("OnStopBinding " + Hex(result));
    {
      std::lock_guard lock(m_lock);
      ++m_stops;
      m_stopResult = result;
      m_stopText = text ? text : u"";
      m_stream = nullptr;
      m_binding = nullptr;
    }
    Leave(S_OK);
    std::lock_guard lock(m_lock);
    m_stopped = true;
    return S_OK;
  }
  HRESULT OnDataAvailable(DWORD flags, DWORD size, FORMATETC* format, STGMEDIUM* medium) override {
    Enter("OnDataAvailable " + std::to_string(flags) + " " + std::to_string(size));
    {
      std::lock_guard lock(m_lock);
      m_dataNotes.push_back({flags, size});
    }
    if ((flags & BSCF_FIRSTDATANOTIFICATION) && medium && medium->tymed == TYMED_ISTREAM && format &&
        format->tymed == TYMED_ISTREAM)
      m_stream = medium->pstm;
    if (m_stream && size > m_read) {
      std::string chunk(size - m_read, '\0');
      ULONG got = 0;
      HRESULT hr = m_stream->Read(chunk.data(), static_cast<ULONG>(chunk.size()), &got);
      std::lock_guard lock(m_lock);
      if (hr != S_OK || got != chunk.size()) m_brokeRules = true;
      m_data.append(chunk.data(), got);
      m_read += got;
    }
    if (flags & BSCF_LASTDATANOTIFICATION) m_stream = nullptr;
    if (afterData) afterData(*this);
    return Leave(S_OK);
  }
  HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

  HRESULT BeginningTransaction(LPCWSTR url, LPCWSTR, DWORD, LPWSTR* additional) override {
    Enter("BeginningTransaction " + core::Utf16ToUtf8(url));
    *additional = nullptr;
    if (!extraHeaders.empty()) {
      *additional = static_cast<LPWSTR>(CoTaskMemAlloc((extraHeaders.size() + 1) * sizeof(WCHAR)));
      std::memcpy(*additional, extraHeaders.c_str(), (extraHeaders.size() + 1) * sizeof(WCHAR));
    }
    return Leave(beginResult);
  }
  HRESULT OnResponse(DWORD code, LPCWSTR headers, LPCWSTR, LPWSTR* additional) override {
    Enter("OnResponse " + std::to_string(code));
    {
      std::lock_guard lock(m_lock);
      m_responseCode = code;
      m_responseHeaders = headers ? headers : u"";
    }
    *additional = nullptr;
    return Leave(responseResult);
  }

  static std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(hr));
    return text;
  }

 private:
  void Enter(std::string call) {
    std::lock_guard lock(m_lock);
    if (m_depth++ > 0 || m_stopped) m_brokeRules = true;
    m_calls.push_back(std::move(call));
    m_threads.insert(GetCurrentThreadId());
  }
  HRESULT Leave(HRESULT hr) {
    std::lock_guard lock(m_lock);
    --m_depth;
    return hr;
  }

  mutable std::mutex m_lock;
  std::vector<std::string> m_calls;
  std::vector<DataNote> m_dataNotes;
  std::vector<ProgressNote> m_progress;
  std::set<DWORD> m_threads;
  std::string m_data;
  ULONG m_read = 0;
  com::ComPtr<IStream> m_stream;
  com::ComPtr<IBinding> m_binding;
  HGLOBAL m_body = nullptr;
  int m_depth = 0;
  bool m_stopped = false;
  bool m_brokeRules = false;
  int m_stops = 0;
  HRESULT m_stopResult = S_OK;
  std::u16string m_stopText;
  DWORD m_responseCode = 0;
  std::u16string m_responseHeaders;
};

// Binds the URL with the callback registered on a new bind context;
// answers BindToStorage's result, and the stream a synchronous bind gives.
inline HRESULT BindUrl(const std::u16string& url, IBindStatusCallback* callback, IStream** stream = nullptr) {
  com::ComPtr<IMoniker> moniker;
  com::ComPtr<IBindCtx> ctx;
  HRESULT hr = CreateURLMoniker(nullptr, url.c_str(), moniker.put());
  if (SUCCEEDED(hr)) hr = CreateBindCtx(0, ctx.put());
  if (SUCCEEDED(hr) && callback) hr = RegisterBindStatusCallback(ctx.get(), callback, nullptr, 0);
  if (FAILED(hr)) return hr;
  com::ComPtr<IStream> result;
  hr = moniker->BindToStorage(ctx.get(), nullptr, IStream::iid, result.put_void());
  if (stream) *stream = result.Detach();
  return hr;
}

// Serves this thread's queue until it has nothing pending (at most ten
// seconds of real time, so that a fault fails the test rather than hangs it).
inline bool RunUntilIdle() {
  auto deadline = core::CurrentClock().Now() + std::chrono::seconds(10);
  return com::RunMessageLoop(deadline) == com::LoopEnd::Idle;
}

}  // namespace folio::net::testing
