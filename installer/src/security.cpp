#include "installer/security.h"

#include "com/message_queue.h"
#include "common/bind_status_callback.h"
#include "common/crypto_settings.h"
#include "common/seed_ecb.h"
#include "core/codepage.h"
#include "core/taskmem.h"
#include "core/wtext.h"
#include "net/internet_url.h"
#include "net/signature.h"
#include "text_util.h"
#include "win/input.h"
#include "win/send.h"

#include <cstdio>
#include <cstring>

namespace folio::installer {

namespace {

constexpr char16_t kInvalidData[] = u"올바르지 않은 DATA 입니다.";
constexpr char16_t kCannotDecipher[] =
    u"설치 정보 파일을 복화화 하는 중 오류가 발생 했습니다.\n정상적으로 암호화 되었는지 확인하시기 바랍니다.";
constexpr size_t kPrefixLength = 10;

// Takes and dispatches the thread's messages until `done`; 0 when a WM_QUIT
// came (it is put back for the thread's own loop).
template <typename Done>
int Pump(Done done) {
  MSG msg;
  while (!done()) {
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return 0;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    } else {
      WaitMessage();
    }
  }
  return 1;
}

// Collects the bytes of a small download (a signature).
class Collector {
 public:
  void OnBindProgress(ULONG, ULONG, ULONG, LPCWSTR) {}
  void OnBindData(DWORD, ULONGLONG, FORMATETC*, STGMEDIUM*, const BYTE* chunk, size_t length) {
    if (!chunk) return;
    if (bytes.size() + length > kSmallFileMaxSize) {
      tooLarge = true;
      return;
    }
    bytes.append(reinterpret_cast<const char*>(chunk), length);
  }
  void OnBindStop(HRESULT r, std::u16string) {
    result = r;
    done = true;
  }
  void OnBindObjectAvailable(REFIID, IUnknown*) {}
  std::string bytes;
  HRESULT result = E_PENDING;
  bool done = false;
  bool tooLarge = false;
};

std::u16string Wide16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

TextEncoding DetectTextEncoding(const BYTE* text, size_t length) {
  if (length < 3) return TextEncoding::Other;
  if (text[0] == 0xEF && text[1] == 0xBB) return text[2] == 0xBF ? TextEncoding::Utf8 : TextEncoding::Other;
  if ((text[0] == 0xFE && text[1] == 0xFF) || (text[0] == 0xFF && text[1] == 0xFE)) return TextEncoding::Utf16;
  return TextEncoding::NoMark;
}

std::string GetUrlDomain(std::u16string_view url) {
  std::u16string text(url);
  WCHAR domain[256] = {};
  DWORD length = 0;
  if (CoInternetParseUrl(text.c_str(), PARSE_DOMAIN, 9, domain, 256, &length, 0) != S_OK) return {};
  return Narrow(std::u16string_view(domain, length));
}

std::string GetContainerDomain(IOleClientSite* site) {
  const std::u16string url = common::ContainerUrl(site);
  return url.empty() ? std::string() : GetUrlDomain(url);
}

common::SeedKey DeriveEnvelopeKey(std::string_view passString) { return common::InstallInfoEnvelopeKey(passString); }

bool DecipherEnvelopeBody(std::string_view passString, BYTE* data, size_t length) {
  if (length == 0 || length % 16 != 0) return false;
  return common::SeedDecryptEcb(DeriveEnvelopeKey(passString), std::span<BYTE>(data, length));
}

std::string WriteEnvelope(std::string_view plain, bool storedPass, std::string_view passString, bool prefixed) {
  std::string envelope = storedPass ? kEnvelopeMagicTl01 : kEnvelopeMagicJs01;
  const auto length = static_cast<std::uint32_t>(plain.size());
  for (int shift = 24; shift >= 0; shift -= 8) envelope += static_cast<char>((length >> shift) & 0xFF);
  std::string body(plain);
  body.resize((body.size() + 15) / 16 * 16, '\0');
  const std::string pass = storedPass ? common::InstallInfoPassString() : std::string(passString);
  common::SeedEncryptEcb(DeriveEnvelopeKey(pass),
                         std::span<BYTE>(reinterpret_cast<BYTE*>(body.data()), body.size()));
  envelope += body;
  if (prefixed && !storedPass) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%010zu", envelope.size());
    envelope = std::string(prefix, kPrefixLength) + envelope;
  }
  return envelope;
}

CSecurity::~CSecurity() {
  if (m_callback) {
    m_callback->DetachOwner();
    m_callback->AbortBinding();
  }
}

void CSecurity::Fail(std::u16string text) {
  if (m_state != -1 && !text.empty()) m_error = std::move(text);
  m_state = -1;
  if (m_callback && m_callback->IsActive()) m_callback->AbortBinding();
}

void CSecurity::OnBindProgress(ULONG, ULONG maximum, ULONG status, LPCWSTR) {
  if (status != BINDSTATUS_BEGINDOWNLOADDATA || m_state == -1) return;
  m_state = 1;
  m_announced = maximum;
}

void CSecurity::OnBindData(DWORD flags, ULONGLONG total, FORMATETC*, STGMEDIUM*, const BYTE* chunk, size_t length) {
  if (m_state == -1) return;
  if (!chunk) {
    // The prefixed form's early notice of its size.
    if (m_announced == 0) m_announced = total;
    return;
  }
  if ((flags & BSCF_FIRSTDATANOTIFICATION) && m_buffer.empty()) {
    if (m_announced == 0) return Fail(u"the size of the install information is not known");
    if (m_announced > kInstallInfoMaxSize) return Fail(u"the install information is too large");
    m_buffer.assign(static_cast<size_t>(m_announced) + 16, 0);
  }
  if (m_buffer.empty() || m_received + length > m_buffer.size())
    return Fail(u"the install information is larger than announced");
  std::memcpy(m_buffer.data() + m_received, chunk, length);
  m_received += length;
}

void CSecurity::OnBindStop(HRESULT result, std::u16string errorText) {
  if (SUCCEEDED(result) && m_state != -1) {
    m_state = 2;
  } else {
    if (m_state != -1) m_error = std::move(errorText);
    m_state = -1;
  }
  auto callback = std::move(m_callback);
  if (callback) callback->DetachOwner();
}

int CSecurity::DownloadAndWait(IOleClientSite* site, std::u16string_view url, bool noWait) {
  if (m_callback && m_callback->IsActive() && m_callback->HoldsBinding()) m_callback->AbortBinding();
  m_callback = com::Make<CInstallBindStatusCallback<CSecurity>>();
  HRESULT hr = m_callback->StartAsyncDownload(this, url, site, kInstallerBindFlags, false);
  if (FAILED(hr)) {
    // No notification will come: the wait ends here.
    if (m_callback) m_callback->DetachOwner();
    m_callback.Reset();
    m_error = BindStatusErrorText(hr);
    m_state = -1;
    return 1;
  }
  if (noWait) return 1;
  return Pump([this] { return m_state == 2 || m_state == -1; });
}

HRESULT DownloadSmallFile(std::u16string_view url, std::string& bytes) {
  Collector collector;
  auto callback = com::Make<CInstallBindStatusCallback<Collector>>();
  HRESULT hr = callback->StartAsyncDownload(&collector, url, nullptr, kInstallerBindFlags, false);
  if (SUCCEEDED(hr)) Pump([&] { return collector.done; });
  callback->DetachOwner();
  if (FAILED(hr)) return hr;
  if (FAILED(collector.result)) return collector.result;
  if (collector.tooLarge) return E_OUTOFMEMORY;
  bytes = std::move(collector.bytes);
  return S_OK;
}

bool CSecurity::VerifySignature(std::u16string_view url) {
  std::string signature;
  if (FAILED(DownloadSmallFile(net::SignatureAddress(url), signature))) {
    m_error = u"the install information has no signature";
    return false;
  }
  net::SignatureCheck check = net::VerifyDetachedSignature(
      std::string_view(reinterpret_cast<const char*>(m_buffer.data()), static_cast<size_t>(m_received)),
      signature);
  if (!check) {
    m_error = u"the install information is not signed by a trusted publisher: " + Wide16(check.reason);
    return false;
  }
  return true;
}

unsigned long long CSecurity::GetPlainLength() const {
  if (m_plain) return m_received;
  const unsigned long long size = std::min(m_announced, m_received);
  if (size < m_offset + 16) return 0;
  const BYTE* at = m_buffer.data() + m_offset + 12;
  const unsigned long long length = (static_cast<unsigned long long>(at[0]) << 24) | (at[1] << 16) | (at[2] << 8) | at[3];
  if (size - m_offset - 16 < length) return 0;
  return length;
}

const BYTE* CSecurity::GetPlainText() const {
  if (m_buffer.empty()) return nullptr;
  return m_plain ? m_buffer.data() : m_buffer.data() + m_offset + 16;
}

int CSecurity::Decipher(IOleClientSite* site, std::u16string_view url, std::string_view passString) {
  if (m_state != 2 || m_buffer.empty()) return 0;
  const unsigned long long size = std::min(m_announced, m_received);
  const BYTE* data = m_buffer.data();
  auto magicAt = [&](size_t at) { return size >= at + 8 && std::memcmp(data + at, "vorl.sec", 8) == 0; };
  // The prefixed form is told by the bytes themselves, not by the download
  // callback's peek alone: a download cut just before the magic hides it
  // from every peek, and the peek's flag is shared by every download.
  auto prefixedAt = [&](size_t at) { return magicAt(at) && std::memcmp(data + at + 8, "JS01", 4) == 0; };
  if (!magicAt(0) && prefixedAt(kPrefixLength)) m_offset = kPrefixLength;
  if (!magicAt(m_offset)) {
    if (!magicAt(0) && !magicAt(kPrefixLength)) {
      // A signed document without an envelope is read as it is.
      m_plain = true;
      return 1;
    }
    m_error = kInvalidData;
    return 0;
  }
  if (size < m_offset + 16) return 0;
  std::string pass;
  if (std::memcmp(data + m_offset + 8, "TL01", 4) == 0) {
    pass = common::InstallInfoPassString();
  } else {
    if (site) pass = GetContainerDomain(site);
    if (pass.empty()) pass = std::string(passString);
    if (pass.empty()) pass = GetUrlDomain(url);
  }
  if (pass.empty()) return 0;
  const unsigned long long length = GetPlainLength();
  if (length == 0) return 0;
  if (!DecipherEnvelopeBody(pass, m_buffer.data() + m_offset + 16, static_cast<size_t>((length + 15) / 16 * 16))) {
    m_error = kCannotDecipher;
    return 0;
  }
  return 1;
}

const BYTE* CSecurity::DownloadAndDecipher(IOleClientSite* site, std::u16string_view url, std::string_view passString,
                                           std::string* received) {
  DownloadAndWait(site, url, false);
  if (m_state != 2) return nullptr;
  if (!VerifySignature(url)) return nullptr;
  if (received) received->assign(reinterpret_cast<const char*>(m_buffer.data()), static_cast<size_t>(m_received));
  if (!Decipher(site, url, passString)) return nullptr;
  return GetPlainText();
}

std::u16string CSecurity::LoadInstallInfo(IOleClientSite* site, std::u16string_view url, std::string_view passString,
                                          std::string* received) {
  const BYTE* plain = DownloadAndDecipher(site, url, passString, received);
  if (!plain) return {};
  const size_t length = static_cast<size_t>(GetPlainLength());
  // A zero byte inside the text ends it.
  auto until = [](const BYTE* text, size_t n) {
    size_t end = 0;
    while (end < n && text[end]) ++end;
    return std::string_view(reinterpret_cast<const char*>(text), end);
  };
  switch (DetectTextEncoding(plain, length)) {
    case TextEncoding::Utf8: return core::Utf8ToUtf16(until(plain + 3, length - 3));
    case TextEncoding::NoMark: return core::ToWide(until(plain, length), CP_THREAD_ACP);
    default: return {};
  }
}

}  // namespace folio::installer
