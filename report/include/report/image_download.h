// The pictures a report fetches before its output: the engine registers
// each picture address it meets while it lays the pages out, the control
// downloads them all once pagination is over, and drawing finds the bytes
// by address.
//
//   CFileImgDownMng images;
//   int index = images.Add(CFileDown("http://server/logo.png", &control));
//   ... the control's download routine: images.OnData(callback, bytes, count) ...
//   const CFileDown* logo = images.Entry(images.Find("http://server/logo.png"));
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/bind_status_callback.h"
#include "core/types.h"

namespace folio::report {

class CReportSink;
// The download of one picture, through the control's routines.
using CImageCallback = common::CPaxelBindStatusCallback<CReportSink>;

// Whether a picture address is fetched (everything but "@" page objects).
bool IsDownloadedSource(std::string_view url);
// Whether every address of the list is an absolute http or ftp address
// (ASCII case ignored): those are fetched by the worker thread.
bool AllInternetSources(const std::vector<std::string_view>& urls);

class CFileDown {
 public:
  enum State { kNothing = 0, kReceiving = 1, kComplete = 2 };

  CFileDown() = default;
  // `control` hears the errors of the download.
  CFileDown(std::string url, CReportSink* control) : m_url(std::move(url)), m_control(control) {}
  virtual ~CFileDown();
  CFileDown(const CFileDown& other) { *this = other; }
  CFileDown& operator=(const CFileDown& other);

  // The download's sink: bytes to append, or (null, 0) for its end. An end
  // without any byte reports 50070 "REPORT::FILEDOWN" through the control.
  // Answers 0 when the bytes could not be kept.
  int AppendData(const char* data, DWORD length);
  void Clear();

  const std::string& Url() const { return m_url; }
  const std::string& Data() const { return m_data; }
  int State() const { return m_state; }
  CImageCallback* Callback() const { return m_callback.get(); }
  void SetCallback(com::ComPtr<CImageCallback> callback) { m_callback = std::move(callback); }
  // Stops the download: nothing it still hears reaches the control.
  void Abort();

 private:
  std::string m_url;
  CReportSink* m_control = nullptr;
  com::ComPtr<CImageCallback> m_callback;
  std::string m_data;
  int m_state = kNothing;
};

class CFileImgDownMng {
 public:
  virtual ~CFileImgDownMng();

  void Clear();
  // The index of the entry with this address (byte for byte), added when
  // new; -1 for an entry without address.
  int Add(const CFileDown& entry);
  int Find(std::string_view url) const;
  int Count() const { return static_cast<int>(m_entries.size()); }
  CFileDown* Entry(int index) { return index >= 0 && index < Count() ? m_entries[index].get() : nullptr; }
  const CFileDown* Entry(int index) const { return index >= 0 && index < Count() ? m_entries[index].get() : nullptr; }
  // The bytes of a picture that arrived, null when none did.
  const std::string* Bytes(std::string_view url) const;

  // Pictures still to come: counts down to 0, then -1 once the downloads
  // are over or cancelled.
  int Remaining() const { return m_remaining; }
  void SetOwner(CReportSink* owner) { m_owner = owner; }

  // Data of the download `callback`: the entries it serves take it; a
  // finished entry counts down (the owner's SetDownloadCount hears the new
  // count) and the last one runs the owner's FinishAction, once.
  void OnData(CImageCallback* callback, const char* data, DWORD length);
  // Every download still running stops and nothing more is counted: the
  // request goes on with the pictures that arrived.
  void Cancel();

 private:
  std::vector<std::unique_ptr<CFileDown>> m_entries;
  CReportSink* m_owner = nullptr;
  int m_remaining = 0;
};

}  // namespace folio::report
