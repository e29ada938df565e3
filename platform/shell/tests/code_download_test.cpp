// The code download: signed cabinets unpacked, placed, registered and
// recorded; anything unsigned, altered, untrusted, unreadable or naming a
// path outside its folder leaves everything as it was; a failed
// registration restores the earlier version.
#include "shell/code_download.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cabinet_tools.h"
#include "com/activation.h"
#include "com/object.h"
#include "com/registry.h"
#include "core/wtext.h"
#include "download/download_probe.h"
#include "net/bind_callback.h"
#include "net/urlmon.h"
#include "shell/folders.h"
#include "test_signer.h"
#include "test_support.h"

namespace folio::shell {
namespace {

using com::testing::StaThread;
using com::testing::TempHome;
using net::testing::TestSigner;
using testing::MakeCabinet;
using testing::ReadWhole;

// Records what the code download tells its caller.
class Recorder final : public com::Object<IBindStatusCallback> {
 public:
  std::vector<ULONG> statuses;
  com::ComPtr<IUnknown> object;
  IID objectIid{};
  int stops = 0;
  HRESULT stopResult = E_PENDING;
  std::u16string stopText;

  HRESULT OnStartBinding(DWORD, IBinding* binding) override {
    started = binding != nullptr;
    return S_OK;
  }
  HRESULT GetPriority(LONG*) override { return S_OK; }
  HRESULT OnLowResource(DWORD) override { return S_OK; }
  HRESULT OnProgress(ULONG, ULONG, ULONG status, LPCWSTR) override {
    statuses.push_back(status);
    return S_OK;
  }
  HRESULT OnStopBinding(HRESULT result, LPCWSTR text) override {
    ++stops;
    stopResult = result;
    stopText = text ? text : u"";
    return S_OK;
  }
  HRESULT GetBindInfo(DWORD*, BINDINFO*) override { return S_OK; }
  HRESULT OnDataAvailable(DWORD, DWORD, FORMATETC*, STGMEDIUM*) override { return S_OK; }
  HRESULT OnObjectAvailable(REFIID riid, IUnknown* punk) override {
    objectIid = riid;
    object = com::ComPtr<IUnknown>(punk);
    return S_OK;
  }
  bool started = false;
};

// Every file under a folder, with its bytes.
std::map<std::string, std::string> Files(const std::string& root) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::exists(root)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files[entry.path().string()] = ReadWhole(entry.path().string());
  return files;
}

class CodeDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    m_signer.Trust(m_home.dir() + "/trusted.pem");
    m_src = m_home.dir() + "/src";
    std::filesystem::create_directories(m_src);
    std::filesystem::copy_file(FOLIO_DOWNLOAD_PROBE, m_src + "/libDownloadProbe.so");
    std::filesystem::copy_file(FOLIO_DOWNLOAD_PROBE_FAILING, m_src + "/libDownloadFail.so");
    std::filesystem::copy_file(FOLIO_DOWNLOAD_PROBE, m_src + "/libDownloadHelper.so");
    m_windows = FolderPath(Folder::Windows);
    m_dpf = DownloadedProgramFilesFolder();
    m_system = FolderPath(Folder::System);
  }

  std::string Inf(const std::string& body) {
    return "[version]\r\nsignature=\"$CHICAGO$\"\r\nAdvancedINF=2.0\r\n" + body;
  }
  std::string Cabinet(const std::string& name, const std::string& inf, const std::vector<std::string>& files,
                      bool compress = true) {
    std::ofstream(m_src + "/probe.inf", std::ios::binary) << inf;
    std::vector<std::string> all = files;
    all.push_back("probe.inf");
    std::string cab = MakeCabinet(m_src, name, all, compress);
    m_signer.SignFile(cab);
    return cab;
  }
  std::string TwoFiles() {
    return Inf(
        "[Add.Code]\r\nlibDownloadProbe.so=libDownloadProbe.so\r\nlibDownloadHelper.so=libDownloadHelper.so\r\n"
        "probe.inf=probe.inf\r\n"
        "[libDownloadProbe.so]\r\nfile-win32-x86=thiscab\r\nclsid={5E0A6C21-7B41-4C8E-9D3A-2B6F1E0C7A10}\r\n"
        "FileVersion=1,2,3,4\r\nRegisterServer=yes\r\n"
        "[libDownloadHelper.so]\r\nfile-win32-x86=thiscab\r\nDestDir=11\r\n");
  }

  struct Outcome {
    HRESULT immediate = E_PENDING;
    com::ComPtr<Recorder> recorder;
    com::ComPtr<IUnknown> object;  // an immediate answer's
  };
  Outcome Download(const std::string& cab, DWORD ms = 0x00010002, DWORD ls = 0x00030004) {
    Outcome outcome;
    outcome.recorder = com::Make<Recorder>();
    com::ComPtr<IBindCtx> context;
    EXPECT_EQ(CreateBindCtx(0, context.put()), S_OK);
    RegisterBindStatusCallback(context.get(), outcome.recorder.get(), nullptr, 0);
    const std::u16string url = core::Utf8ToUtf16(cab);
    outcome.immediate = CoGetClassObjectFromURL(download_probe::kClsid, url.c_str(), ms, ls, nullptr, context.get(),
                                                CLSCTX_INPROC_SERVER, nullptr, IClassFactory::iid,
                                                reinterpret_cast<void**>(outcome.object.put()));
    com::RunMessageLoop(core::CurrentClock().Now() + std::chrono::seconds(120));
    return outcome;
  }
  // The Windows folders and the registry, to compare before and after.
  std::pair<std::map<std::string, std::string>, std::string> State() {
    return {Files(m_windows), ReadWhole(com::RegistryFile())};
  }

  TempHome m_home;
  StaThread m_sta;
  TestSigner m_signer;
  std::string m_src, m_windows, m_dpf, m_system;
};

TEST_F(CodeDownload, ASignedCabinetIsPlacedRegisteredAndRecorded) {
  const std::string cab = Cabinet("probe.cab", TwoFiles(), {"libDownloadProbe.so", "libDownloadHelper.so"});
  Outcome first = Download(cab);
  EXPECT_EQ(first.immediate, MK_S_ASYNCHRONOUS);
  Recorder& r = *first.recorder;
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.statuses, (std::vector<ULONG>{BINDSTATUS_BEGINDOWNLOADCOMPONENTS, BINDSTATUS_INSTALLINGCOMPONENTS,
                                            BINDSTATUS_ENDDOWNLOADCOMPONENTS}));
  ASSERT_EQ(r.stops, 1);
  ASSERT_EQ(r.stopResult, S_OK) << core::Utf16ToUtf8(r.stopText);
  ASSERT_TRUE(r.object);
  EXPECT_EQ(r.objectIid, IClassFactory::iid);
  com::ComPtr<IClassFactory> factory;
  ASSERT_EQ(r.object->QueryInterface(IClassFactory::iid, reinterpret_cast<void**>(factory.put())), S_OK);
  com::ComPtr<IDownloadProbe> probe;
  ASSERT_EQ(factory->CreateInstance(nullptr, IDownloadProbe::iid, reinterpret_cast<void**>(probe.put())), S_OK);
  LONG answer = 0;
  EXPECT_EQ(probe->Answer(&answer), S_OK);
  EXPECT_EQ(answer, 42);

  // Each file in its place, the INF kept, nothing staged left behind.
  EXPECT_EQ(ReadWhole(m_dpf + "/libDownloadProbe.so"), ReadWhole(m_src + "/libDownloadProbe.so"));
  EXPECT_EQ(ReadWhole(m_system + "/libDownloadHelper.so"), ReadWhole(m_src + "/libDownloadHelper.so"));
  EXPECT_FALSE(std::filesystem::exists(m_dpf + "/libDownloadHelper.so"));
  EXPECT_EQ(ReadWhole(m_dpf + "/probe.inf"), TwoFiles());
  std::vector<std::string> names;
  for (const auto& [path, bytes] : Files(m_windows)) names.push_back(path.substr(m_windows.size()));
  EXPECT_EQ(names, (std::vector<std::string>{"/Downloaded Program Files/libDownloadProbe.so",
                                            "/Downloaded Program Files/probe.inf", "/system32/libDownloadHelper.so"}));
  // The records of the download.
  const std::u16string unit = u"SOFTWARE\\Microsoft\\Code Store Database\\Distribution Units\\" +
                              core::GuidToWString(download_probe::kClsid);
  std::u16string text;
  EXPECT_EQ(com::RegGetString(HKEY_LOCAL_MACHINE, unit + u"\\InstalledVersion", u"", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, u"1,2,3,4");
  DWORD count = 0;
  const std::u16string installed = core::Utf8ToUtf16(m_dpf + "/libDownloadProbe.so");
  EXPECT_EQ(com::RegGetDword(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                             installed, &count),
            ERROR_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(com::RegGetString(HKEY_LOCAL_MACHINE,
                              u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\ModuleUsage\\" + installed, u".Owner",
                              &text),
            ERROR_SUCCESS);
  EXPECT_EQ(text, core::GuidToWString(download_probe::kClsid));
  EXPECT_EQ(com::RegGetString(HKEY_CLASSES_ROOT,
                              u"CLSID\\" + core::GuidToWString(download_probe::kClsid) + u"\\InprocServer32", u"",
                              &text),
            ERROR_SUCCESS);
  EXPECT_EQ(core::Utf16ToUtf8(text), m_dpf + "/libDownloadProbe.so");

  // The same version again, or an older one: at once, without a download.
  for (DWORD ls : {0x00030004u, 0x00030003u}) {
    Outcome again = Download(cab, 0x00010002, ls);
    EXPECT_EQ(again.immediate, S_OK);
    EXPECT_TRUE(again.object);
    EXPECT_EQ(again.recorder->stops, 0);
    EXPECT_TRUE(again.recorder->statuses.empty());
  }
  // A newer one is fetched again.
  Outcome newer = Download(cab, 0x00010002, 0x00030005);
  EXPECT_EQ(newer.immediate, MK_S_ASYNCHRONOUS);
  EXPECT_EQ(newer.recorder->stopResult, S_OK);
}

TEST_F(CodeDownload, WhatIsNotTrustedOrNotSoundLeavesEverythingAsItWas) {
  const std::string good = Cabinet("probe.cab", TwoFiles(), {"libDownloadProbe.so", "libDownloadHelper.so"});
  const std::string bytes = ReadWhole(good), signature = ReadWhole(good + ".p7s");
  TestSigner stranger("Someone Else");
  struct Case {
    const char* what;
    std::string cabinet;
    std::string signature;  // empty: no ".p7s"
    HRESULT result;
  };
  std::string altered = bytes;
  altered[altered.size() / 2] ^= 0x20;
  std::ofstream(m_src + "/..Zx.so") << "escape";
  std::string escaping = ReadWhole(Cabinet("escape.cab", Inf("[Add.Code]\r\nx.so=x.so\r\n"), {"..Zx.so"}));
  escaping[escaping.find("..Zx.so") + 2] = '/';
  std::string badValue = ReadWhole(Cabinet(
      "value.cab", Inf("[Add.Code]\r\nlibDownloadProbe.so=../libDownloadProbe.so\r\n"), {"libDownloadProbe.so"}));
  std::string missing = ReadWhole(Cabinet(
      "missing.cab", Inf("[Add.Code]\r\nlibDownloadProbe.so=libDownloadProbe.so\r\nother.so=other.so\r\n"),
      {"libDownloadProbe.so"}));
  const std::string noise = "MSCF this is no cabinet at all";
  Case cases[] = {
      {"a changed byte", altered, signature, TRUST_E_BAD_DIGEST},
      {"no signature", bytes, "", TRUST_E_NOSIGNATURE},
      {"an untrusted signer", bytes, stranger.Sign(bytes), CERT_E_UNTRUSTEDROOT},
      {"a member ../x.so", escaping, m_signer.Sign(escaping), HRESULT_FROM_WIN32(ERROR_INVALID_NAME)},
      {"an Add.Code value ../", badValue, m_signer.Sign(badValue), HRESULT_FROM_WIN32(ERROR_INVALID_NAME)},
      {"a named file not in it", missing, m_signer.Sign(missing), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {"an unreadable cabinet", noise, m_signer.Sign(noise), HRESULT_FROM_WIN32(ERROR_INVALID_DATA)},
  };
  const auto before = State();
  for (const auto& c : cases) {
    const std::string path = m_home.dir() + "/served.cab";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.cabinet;
    std::filesystem::remove(path + ".p7s");
    if (!c.signature.empty()) std::ofstream(path + ".p7s", std::ios::binary) << c.signature;
    Outcome outcome = Download(path);
    EXPECT_EQ(outcome.immediate, MK_S_ASYNCHRONOUS) << c.what;
    EXPECT_EQ(outcome.recorder->stops, 1) << c.what;
    EXPECT_EQ(outcome.recorder->stopResult, c.result) << c.what << ": " << core::Utf16ToUtf8(outcome.recorder->stopText);
    EXPECT_FALSE(outcome.recorder->object) << c.what;
    EXPECT_TRUE(State() == before) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(m_home.dir() + "/x.so"));
}

TEST_F(CodeDownload, AFailedRegistrationRestoresTheEarlierVersion) {
  const std::string first = Cabinet("probe.cab", TwoFiles(), {"libDownloadProbe.so", "libDownloadHelper.so"});
  ASSERT_EQ(Download(first).recorder->stopResult, S_OK);
  const auto installed = State();

  // A newer cabinet: the probe changed, and a second library that cannot
  // register.
  std::ofstream(m_src + "/libDownloadProbe.so", std::ios::binary | std::ios::app) << "newer";
  const std::string second = Cabinet(
      "second.cab",
      Inf("[Add.Code]\r\nlibDownloadProbe.so=libDownloadProbe.so\r\nlibDownloadFail.so=libDownloadFail.so\r\n"
          "[libDownloadProbe.so]\r\nclsid={5E0A6C21-7B41-4C8E-9D3A-2B6F1E0C7A10}\r\nFileVersion=1,2,3,5\r\n"
          "RegisterServer=yes\r\n[libDownloadFail.so]\r\nRegisterServer=yes\r\n"),
      {"libDownloadProbe.so", "libDownloadFail.so"});
  Outcome outcome = Download(second, 0x00010002, 0x00030005);
  EXPECT_EQ(outcome.recorder->stopResult, E_FAIL);
  EXPECT_FALSE(outcome.recorder->object);
  EXPECT_TRUE(State() == installed);
  EXPECT_FALSE(std::filesystem::exists(m_dpf + "/libDownloadFail.so"));
  // The earlier version still answers.
  com::ComPtr<IDownloadProbe> probe;
  ASSERT_EQ(CoCreateInstance(download_probe::kClsid, nullptr, CLSCTX_INPROC_SERVER, IDownloadProbe::iid,
                             reinterpret_cast<void**>(probe.put())),
            S_OK);
}

}  // namespace
}  // namespace folio::shell
