// The install information's download and envelope. CSecurity fetches the
// install-information file, checks the detached signature beside it (its
// address plus ".p7s") before anything else is done with it, recognises the
// envelope ("vorl.secJS01" or "vorl.secTL01", possibly behind a ten-character
// length prefix), deciphers its body with SEED in ECB mode and hands out the
// plain text by its byte-order mark. A signed document without an envelope
// is read as it is. The update manager carries the same class.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "com/ole.h"
#include "com/ptr.h"
#include "common/seed.h"
#include "installer/bind_callback.h"

namespace folio::installer {

// The most an install-information file may be.
inline constexpr unsigned long long kInstallInfoMaxSize = 64ull << 20;

// The most a small download (a signature) may be.
inline constexpr size_t kSmallFileMaxSize = 1u << 20;
// Downloads a small file whole (at most kSmallFileMaxSize bytes), running
// the thread's messages while it comes; the binding's failure, or
// E_OUTOFMEMORY for a larger file.
HRESULT DownloadSmallFile(std::u16string_view url, std::string& bytes);

enum class TextEncoding { Other, Utf8, Utf16, NoMark };
TextEncoding DetectTextEncoding(const BYTE* text, size_t length);

// The domain of an address (CoInternetParseUrl, PARSE_DOMAIN); empty when it
// has none.
std::string GetUrlDomain(std::u16string_view url);
// The domain of the page that holds a client site; empty on any failure.
std::string GetContainerDomain(IOleClientSite* site);

// The SEED key of an envelope under a pass string (the fixed block is the
// InstallInfoKeyBlock setting).
common::SeedKey DeriveEnvelopeKey(std::string_view passString);
// False for a length of 0 or not a multiple of 16; else deciphers in place.
bool DecipherEnvelopeBody(std::string_view passString, BYTE* data, size_t length);

// Writes an envelope of a plain text, for servers, tools and tests: the
// magic "vorl.secTL01" (the stored pass string) or "vorl.secJS01" (the pass
// string given), and with `prefixed` the ten-character length prefix.
std::string WriteEnvelope(std::string_view plain, bool storedPass, std::string_view passString, bool prefixed);

class CSecurity {
 public:
  CSecurity() = default;
  ~CSecurity();
  CSecurity(const CSecurity&) = delete;
  CSecurity& operator=(const CSecurity&) = delete;

  // The plain text, empty on any failure (ErrorText tells why); with
  // `received`, also the signed bytes exactly as they came (still
  // enciphered when they were).
  std::u16string LoadInstallInfo(IOleClientSite* site, std::u16string_view url, std::string_view passString,
                                 std::string* received = nullptr);
  // DownloadAndWait then Decipher: the plain text in the buffer, or null.
  const BYTE* DownloadAndDecipher(IOleClientSite* site, std::u16string_view url, std::string_view passString,
                                  std::string* received = nullptr);
  // 1 when the download ended (successfully or not), 0 when a WM_QUIT ended
  // the wait (the quit stays in the queue).
  int DownloadAndWait(IOleClientSite* site, std::u16string_view url, bool noWait = false);
  int Decipher(IOleClientSite* site, std::u16string_view url, std::string_view passString);
  unsigned long long GetPlainLength() const;
  const BYTE* GetPlainText() const;

  // Owner operations for the download callback.
  void OnBindProgress(ULONG progress, ULONG maximum, ULONG status, LPCWSTR text);
  void OnBindData(DWORD flags, ULONGLONG total, FORMATETC*, STGMEDIUM*, const BYTE* chunk, size_t length);
  void OnBindStop(HRESULT result, std::u16string errorText);
  void OnBindObjectAvailable(REFIID, IUnknown*) {}

  int State() const { return m_state; }
  const std::u16string& ErrorText() const { return m_error; }
  unsigned long long AnnouncedSize() const { return m_announced; }
  size_t EnvelopeOffset() const { return m_offset; }

 private:
  void Fail(std::u16string text);
  bool VerifySignature(std::u16string_view url);

  com::ComPtr<CInstallBindStatusCallback<CSecurity>> m_callback;
  unsigned long long m_announced = 0;
  unsigned long long m_received = 0;
  std::vector<BYTE> m_buffer;
  int m_state = 0;  // 0 idle, 1 receiving, 2 finished, -1 failed
  std::u16string m_error;
  size_t m_offset = 0;
  bool m_plain = false;  // a signed document without an envelope
};

}  // namespace folio::installer
