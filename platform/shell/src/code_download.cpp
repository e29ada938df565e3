#include "shell/code_download.h"

#include "com/activation.h"
#include "com/message_queue.h"
#include "com/object.h"
#include "com/registry.h"
#include "core/ascii_text.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "net/bind_callback.h"
#include "net/signature.h"
#include "net/transfer.h"
#include "registry_image.h"
#include "shell/cabinet.h"
#include "shell/folders.h"
#include "shell/profile.h"
#include "shell/script_files.h"
#include "shell/version.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace folio::shell {

namespace {

constexpr char16_t kClassesKey[] = u"SOFTWARE\\Classes";
constexpr char16_t kDistributionUnits[] = u"SOFTWARE\\Microsoft\\Code Store Database\\Distribution Units\\";
constexpr char16_t kSharedDlls[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr char16_t kModuleUsage[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ModuleUsage\\";
constexpr size_t kMaxDownload = 256u << 20;

const HRESULT kBadCabinet = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
const HRESULT kBadName = HRESULT_FROM_WIN32(ERROR_INVALID_NAME);

struct Failure {
  HRESULT result = S_OK;
  std::string reason;
};

// The installed file of a class and its version, when registered.
bool InstalledVersion(REFCLSID clsid, DWORD& ms, DWORD& ls) {
  std::u16string path;
  if (com::RegGetString(HKEY_CLASSES_ROOT, u"CLSID\\" + core::GuidToWString(clsid) + u"\\InprocServer32", u"",
                        &path) != ERROR_SUCCESS ||
      path.empty())
    return false;
  DWORD handle = 0;
  std::u16string file = core::Utf8ToUtf16(LocalPath(path));
  DWORD size = GetFileVersionInfoSizeW(file.c_str(), &handle);
  if (!size) return false;
  std::string block(size, '\0');
  if (!GetFileVersionInfoW(file.c_str(), handle, size, block.data())) return false;
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), u"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return false;
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  ms = info->dwFileVersionMS;
  ls = info->dwFileVersionLS;
  return true;
}

bool AtLeast(DWORD ms, DWORD ls, DWORD wantMs, DWORD wantLs) { return ms > wantMs || (ms == wantMs && ls >= wantLs); }

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) return false;
  ::chmod(path.c_str(), 0755);
  return true;
}

bool EndsWithInf(const std::string& name) { return name.size() > 4 && core::ToLowerAscii(name.substr(name.size() - 4)) == ".inf"; }

// One file of the cabinet on its way into place.
struct Placement {
  std::string name;
  const std::string* bytes = nullptr;
  std::string folder;
  bool registerServer = false;
  std::string target, staged, backup;
  bool moved = false, replaced = false, registered = false;
};

// What the INF asks to place, checked before anything is written.
bool Plan(const std::vector<CabinetMember>& members, std::vector<Placement>& plan, const CabinetMember*& inf,
          IniFile& parsed, Failure& failure) {
  inf = nullptr;
  for (const auto& m : members)
    if (EndsWithInf(m.name)) {
      inf = &m;
      break;
    }
  if (!inf) {
    failure = {kBadCabinet, "the cabinet holds no INF file"};
    return false;
  }
  // The INF is text of the system's code page, as the cabinet's names are
  // (UTF-8 after its mark); read so, its names meet the members'.
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  const std::string_view infBytes = inf->bytes;
  const std::optional<std::u16string> infText =
      infBytes.starts_with(kUtf8Mark) ? core::ToWideExact(infBytes.substr(kUtf8Mark.size()), CP_UTF8)
                                      : core::ToWideExact(infBytes, CP_ACP);
  if (!infText) {
    failure = {kBadCabinet, "the INF file is not text of the system's code page"};
    return false;
  }
  parsed = IniFile::Parse(core::Utf16ToUtf8(*infText));
  const IniFile::Section* addCode = parsed.Find("Add.Code");
  if (!addCode) {
    failure = {kBadCabinet, "the INF file has no [Add.Code] section"};
    return false;
  }
  const std::string dpf = DownloadedProgramFilesFolder();
  std::unordered_map<std::string, const CabinetMember*> byName;  // ASCII case ignored
  byName.reserve(members.size());
  for (const auto& m : members) byName.emplace(core::ToLowerAscii(m.name), &m);
  for (const auto& line : addCode->lines) {
    if (!line.hasValue) continue;
    const std::string& name = line.value;
    if (!IsPlainFileName(name)) {
      failure = {kBadName, "the INF names a file that is not a plain file name: " + name};
      return false;
    }
    if (core::StrIEqualAscii(name, inf->name)) continue;
    const auto found = byName.find(core::ToLowerAscii(name));
    const CabinetMember* member = found == byName.end() ? nullptr : found->second;
    if (!member) {
      failure = {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "the cabinet does not hold " + name};
      return false;
    }
    Placement p;
    p.name = member->name;
    p.bytes = &member->bytes;
    auto destDir = parsed.Value(name, "DestDir");
    p.folder = destDir && std::atoi(destDir->c_str()) == 11 ? FolderPath(Folder::System) : dpf;
    auto reg = parsed.Value(name, "RegisterServer");
    p.registerServer = reg && core::StrIEqualAscii(*reg, "yes");
    p.target = p.folder + "/" + p.name;
    p.staged = p.folder + "/." + p.name + ".folio-new";
    p.backup = p.folder + "/." + p.name + ".folio-old";
    plan.push_back(std::move(p));
  }
  if (plan.empty()) {
    failure = {kBadCabinet, "the INF file names no file to install"};
    return false;
  }
  return true;
}

// Puts the files back as they were before the move.
void RestoreFiles(std::vector<Placement>& plan) {
  for (auto it = plan.rbegin(); it != plan.rend(); ++it) {
    ::unlink(it->staged.c_str());
    if (it->moved) ::unlink(it->target.c_str());
    if (it->replaced) ::rename(it->backup.c_str(), it->target.c_str());
    it->moved = it->replaced = false;
  }
}

void AddRecords(REFCLSID clsid, const std::u16string& url, const std::string& infPath, const std::string& version,
                const std::vector<Placement>& plan) {
  com::RegistryTransaction batch;
  const std::u16string unit = kDistributionUnits + core::GuidToWString(clsid);
  com::RegSetString(HKEY_LOCAL_MACHINE, unit + u"\\DownloadInformation", u"CODEBASE", url);
  com::RegSetString(HKEY_LOCAL_MACHINE, unit + u"\\DownloadInformation", u"INF", core::Utf8ToUtf16(infPath));
  com::RegSetString(HKEY_LOCAL_MACHINE, unit + u"\\InstalledVersion", u"", core::Utf8ToUtf16(version));
  for (const auto& p : plan) {
    const std::u16string path = core::Utf8ToUtf16(p.target);
    com::RegSetString(HKEY_LOCAL_MACHINE, unit + u"\\Contains\\Files", path, u"");
    DWORD count = 0;
    com::RegGetDword(HKEY_LOCAL_MACHINE, kSharedDlls, path, &count);
    com::RegSetDword(HKEY_LOCAL_MACHINE, kSharedDlls, path, count + 1);
    // ModuleUsage names a file by its path with "/" between names, as one key.
    std::u16string usage = path;
    for (auto& c : usage)
      if (c == u'\\') c = u'/';
    com::RegSetString(HKEY_LOCAL_MACHINE, kModuleUsage + usage, u".Owner", core::GuidToWString(clsid));
    com::RegSetString(HKEY_LOCAL_MACHINE, kModuleUsage + usage, core::GuidToWString(clsid), u"");
  }
  batch.Commit();
}

// Verifies, unpacks, places, registers and records a cabinet.
Failure Install(REFCLSID clsid, const std::u16string& url, const std::string& cabinet, const std::string& signature,
                DWORD versionMs, DWORD versionLs) {
  net::SignatureCheck trust = net::VerifyDetachedSignature(cabinet, signature);
  if (!trust) return {trust.result, "the cabinet is not signed by a trusted publisher: " + trust.reason};
  std::string reason;
  auto members = ReadCabinet(cabinet, &reason);
  if (!members) return {reason.find("name") != std::string::npos ? kBadName : kBadCabinet, reason};
  std::vector<Placement> plan;
  const CabinetMember* inf = nullptr;
  IniFile parsed;
  Failure failure;
  if (!Plan(*members, plan, inf, parsed, failure)) return failure;

  // Staged beside their places, then moved in together.
  for (auto& p : plan)
    if (!WriteWhole(p.staged, *p.bytes)) {
      RestoreFiles(plan);
      return {HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), "cannot write " + p.staged};
    }
  RegistryImage classes;
  bool captured = CaptureKey(HKEY_LOCAL_MACHINE, kClassesKey, classes);
  for (auto& p : plan) {
    struct stat st {};
    if (::lstat(p.target.c_str(), &st) == 0) {
      if (::rename(p.target.c_str(), p.backup.c_str()) != 0) {
        RestoreFiles(plan);
        return {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), "cannot replace " + p.target};
      }
      p.replaced = true;
    }
    if (::rename(p.staged.c_str(), p.target.c_str()) != 0) {
      RestoreFiles(plan);
      return {HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), "cannot place " + p.target};
    }
    p.moved = true;
  }
  for (auto& p : plan) {
    if (!p.registerServer) continue;
    HRESULT hr = com::RegisterServerLibrary(p.target);
    if (FAILED(hr)) {
      for (auto& done : plan)
        if (done.registered) com::UnregisterServerLibrary(done.target);
      if (captured) RestoreKey(HKEY_LOCAL_MACHINE, kClassesKey, classes);
      RestoreFiles(plan);
      return {hr, "the registration of " + p.name + " failed"};
    }
    p.registered = true;
  }
  for (auto& p : plan)
    if (p.replaced) ::unlink(p.backup.c_str());

  // The INF stays for the removal of the component.
  const std::string infPath = DownloadedProgramFilesFolder() + "/" + inf->name;
  WriteWhole(infPath, inf->bytes);
  std::string version;
  for (const auto& p : plan)
    if (auto classId = parsed.Value(p.name, "clsid"); classId && core::ParseGuid(core::Utf8ToUtf16(*classId)) == clsid)
      version = parsed.Value(p.name, "FileVersion").value_or("");
  if (version.empty()) {
    char text[64];
    std::snprintf(text, sizeof text, "%u,%u,%u,%u", versionMs >> 16, versionMs & 0xFFFF, versionLs >> 16,
                  versionLs & 0xFFFF);
    version = text;
  }
  AddRecords(clsid, url, infPath, version, plan);
  return {};
}

// The binding the caller's callback holds while the download runs.
class CodeBinding final : public com::Object<IBinding> {
 public:
  explicit CodeBinding(std::function<void()> abort) : m_abort(std::move(abort)) {}
  HRESULT Abort() override {
    if (m_aborted) return E_FAIL;
    m_aborted = true;
    if (m_abort) m_abort();
    return S_OK;
  }
  HRESULT Suspend() override { return E_NOTIMPL; }
  HRESULT Resume() override { return E_NOTIMPL; }
  HRESULT SetPriority(LONG) override { return S_OK; }
  HRESULT GetPriority(LONG* p) override {
    if (!p) return E_POINTER;
    *p = 0;
    return S_OK;
  }
  HRESULT GetBindResult(CLSID*, DWORD*, LPOLESTR*, DWORD*) override { return E_UNEXPECTED; }
  bool aborted() const { return m_aborted; }

 private:
  std::function<void()> m_abort;
  bool m_aborted = false;
};

// One download, from the request to OnStopBinding, on the caller's thread.
class Job : public std::enable_shared_from_this<Job> {
 public:
  Job(const CLSID& clsid, std::u16string url, DWORD ms, DWORD ls, com::ComPtr<IBindStatusCallback> callback,
      const IID& riid)
      : m_clsid(clsid), m_url(std::move(url)), m_ms(ms), m_ls(ls), m_callback(std::move(callback)), m_riid(riid) {}

  void Start() {
    m_queue = com::MessageQueue::Current();
    m_pending = m_queue->BeginOperation("code download of " + core::Utf16ToUtf8(m_url));
    std::weak_ptr<Job> weak = weak_from_this();
    m_binding = com::Make<CodeBinding>([weak] {
      if (auto job = weak.lock()) job->Cancel();
    });
    m_self = shared_from_this();
    m_callback->OnStartBinding(0, m_binding.get());
    Progress(BINDSTATUS_BEGINDOWNLOADCOMPONENTS);
    Fetch(m_url, [](Job& job, HRESULT hr, std::string bytes, std::u16string text) {
      if (FAILED(hr)) return job.Stop(hr, text);
      job.m_cabinet = std::move(bytes);
      job.Fetch(net::SignatureAddress(job.m_url), [](Job& job, HRESULT hr, std::string bytes, std::u16string) {
        if (FAILED(hr)) return job.Stop(TRUST_E_NOSIGNATURE, u"the cabinet has no signature");
        job.Finish(std::move(bytes));
      });
    });
  }

 private:
  using Next = void (*)(Job&, HRESULT, std::string, std::u16string);

  class Sink final : public net::TransferSink {
   public:
    Sink(std::weak_ptr<Job> job, std::shared_ptr<com::MessageQueue> queue, Next next)
        : m_job(std::move(job)), m_queue(std::move(queue)), m_next(next) {}
    void OnData(std::string_view bytes) override {
      if (m_bytes.size() + bytes.size() > kMaxDownload) m_tooBig = true;
      else m_bytes.append(bytes);
    }
    void OnComplete(HRESULT result, const std::u16string& text) override {
      if (SUCCEEDED(result) && m_tooBig) result = INET_E_DOWNLOAD_FAILURE;
      auto job = m_job;
      Next next = m_next;
      std::string bytes = std::move(m_bytes);
      m_queue->PostWork([job, next, result, text, bytes = std::move(bytes)]() mutable {
        if (auto j = job.lock()) {
          if (j->m_binding->aborted()) return j->Stop(E_ABORT, u"");
          next(*j, result, std::move(bytes), text);
        }
      });
    }

   private:
    std::weak_ptr<Job> m_job;
    std::shared_ptr<com::MessageQueue> m_queue;
    Next m_next;
    std::string m_bytes;
    bool m_tooBig = false;
  };

  void Fetch(const std::u16string& url, Next next) {
    net::Request request;
    request.url = url;
    request.flags = net::kRequestNoCache;
    m_transfer = net::StartTransfer(request, std::make_shared<Sink>(weak_from_this(), m_queue, next));
  }

  void Cancel() {
    if (m_transfer) m_transfer->Abort();
  }

  void Progress(ULONG status) { m_callback->OnProgress(0, 0, status, m_url.c_str()); }

  void Finish(std::string signature) {
    Progress(BINDSTATUS_INSTALLINGCOMPONENTS);
    Failure failure = Install(m_clsid, m_url, m_cabinet, signature, m_ms, m_ls);
    m_cabinet.clear();
    if (FAILED(failure.result)) return Stop(failure.result, core::Utf8ToUtf16(failure.reason));
    Progress(BINDSTATUS_ENDDOWNLOADCOMPONENTS);
    com::ComPtr<IUnknown> object;
    HRESULT hr = CoGetClassObject(m_clsid, CLSCTX_INPROC_SERVER, nullptr, m_riid, reinterpret_cast<void**>(object.put()));
    if (FAILED(hr)) return Stop(hr, u"the downloaded component does not provide the class");
    m_callback->OnObjectAvailable(m_riid, object.get());
    Stop(S_OK, u"");
  }

  void Stop(HRESULT result, const std::u16string& text) {
    auto keep = shared_from_this();
    m_transfer.reset();
    auto callback = std::move(m_callback);
    if (callback) callback->OnStopBinding(result, FAILED(result) && !text.empty() ? text.c_str() : nullptr);
    m_binding.Reset();
    m_pending.End();
    m_self.reset();
  }

  CLSID m_clsid;
  std::u16string m_url;
  DWORD m_ms, m_ls;
  com::ComPtr<IBindStatusCallback> m_callback;
  IID m_riid;
  std::shared_ptr<com::MessageQueue> m_queue;
  com::PendingOperation m_pending;
  com::ComPtr<CodeBinding> m_binding;
  std::shared_ptr<net::Transfer> m_transfer;
  std::shared_ptr<Job> m_self;  // alive until the stop
  std::string m_cabinet;
};

}  // namespace

std::string DownloadedProgramFilesFolder() {
  std::string folder = FolderPath(Folder::Windows) + "/Downloaded Program Files";
  ::mkdir(folder.c_str(), 0755);
  return folder;
}

}  // namespace folio::shell

HRESULT CoGetClassObjectFromURL(REFCLSID rclsid, LPCWSTR szCodeURL, DWORD dwFileVersionMS, DWORD dwFileVersionLS,
                                LPCWSTR, IBindCtx* pBindCtx, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  DWORD ms = 0, ls = 0;
  const bool newest = dwFileVersionMS == 0xFFFFFFFF && dwFileVersionLS == 0xFFFFFFFF;
  if (!newest && folio::shell::InstalledVersion(rclsid, ms, ls) &&
      folio::shell::AtLeast(ms, ls, dwFileVersionMS, dwFileVersionLS))
    return CoGetClassObject(rclsid, dwClsContext ? dwClsContext : CLSCTX_INPROC_SERVER, nullptr, riid, ppv);
  if (!szCodeURL || !*szCodeURL) return REGDB_E_CLASSNOTREG;
  folio::com::ComPtr<IBindStatusCallback> callback = folio::net::RegisteredCallback(pBindCtx);
  if (!callback) return E_INVALIDARG;
  auto job = std::make_shared<folio::shell::Job>(rclsid, szCodeURL, dwFileVersionMS, dwFileVersionLS, callback, riid);
  job->Start();
  return MK_S_ASYNCHRONOUS;
}
