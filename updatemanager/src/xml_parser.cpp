// The update manager's reading of the install information and its decision
// whether the installer must run. The document's format, its envelope and
// the comparisons of versions and times are the installer's: the manager
// uses the installer's own routines, so the two decide alike.
#include "updatemanager/xml_parser.h"

#include <cstdio>
#include <fstream>

#include "com/activation.h"
#include "core/ascii_text.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/wtext.h"
#include "installer/deploy_utils.h"
#include "installer/install_info.h"
#include "installer/installed_module.h"
#include "installer/known_components.h"
#include "installer/registration.h"
#include "installer/security.h"
#include "shell/files.h"
#include "shell/folders.h"
#include "shell/process.h"
#include "win/msgbox.h"
#include "win/input.h"

namespace folio::updatemanager {

namespace {

// The manager's own class as the document names it (no braces): the
// manager that reads the document is already there.
constexpr char kManagerClassId[] = "7A868592-7D06-44CF-ADF1-EF7517BD8F3A";

std::string Narrow(std::u16string_view text) { return core::ToNarrow(text, CP_THREAD_ACP); }
std::u16string Wide(std::string_view text) { return core::ToWide(text, CP_THREAD_ACP); }

bool YesText(const std::string& text) {
  const std::string upper = core::ToUpperAscii(text);
  return upper == "YES" || upper == "TRUE" || upper == "1";
}

std::string AttributeText(IXMLDOMNode* node, const char16_t* name) {
  return Narrow(installer::Attribute(node, {name}).value_or(u""));
}

std::string TempFolder() {
  char buffer[1024];
  const DWORD n = GetTempPathA(sizeof buffer, buffer);
  return std::string(buffer, n < sizeof buffer ? n : 0);
}

bool IsNt6OrLater() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion > 5;
}

bool ClassIdAccepted(const std::string& clsid) {
  const std::u16string text = Wide(clsid);
  CLSID parsed{};
  return SUCCEEDED(CLSIDFromString(text.c_str(), &parsed)) || SUCCEEDED(CLSIDFromProgID(text.c_str(), &parsed));
}

}  // namespace

int CXMLParser::Load(std::u16string_view source, bool keep, IOleClientSite* site) {
  CLSID clsid{};
  com::ComPtr<IXMLDOMDocument> document;
  if (FAILED(CLSIDFromProgID(u"Msxml2.DOMDocument", &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IXMLDOMDocument::iid,
                              reinterpret_cast<void**>(document.put())))) {
    errorCode = kErrorNoDocument;
    errorText = u"Msxml2.DOMDocument";
    return -1;
  }
  document->put_preserveWhiteSpace(VARIANT_TRUE);
  document->put_async(VARIANT_FALSE);

  // Only a document of the page's own host is read: a page of one site
  // cannot have the installer run on another site's word.
  const std::string sourceHost = installer::GetUrlDomain(source);
  const std::string pageHost = installer::GetContainerDomain(site);
  if (sourceHost.empty() || pageHost.empty() || sourceHost != pageHost) {
    errorCode = kErrorOtherHost;
    errorText.clear();
    return -1;
  }

  installer::CSecurity security;
  std::string received;
  const std::u16string text = security.LoadInstallInfo(site, source, pageHost, keep ? &received : nullptr);
  if (text.empty()) {
    errorCode = kErrorNoDocument;
    errorText = security.ErrorText();
    return -1;
  }

  core::Bstr xml(text);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->loadXML(xml, &loaded);
  com::ComPtr<IXMLDOMParseError> parseError;
  LONG code = 0;
  if (SUCCEEDED(document->get_parseError(parseError.put())) && parseError) parseError->get_errorCode(&code);
  if (code != 0) {
    errorCode = kErrorNotXml;
    errorText = Wide(installer::FormatParseError(parseError.get()));
    return -1;
  }

  ReadOptions(document.get());
  const int rc = CheckUpdates(document.get());
  if (rc >= 0 && keep) {
    std::string path = TempFolder();
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    path += kSavedDocumentName;
    DeleteFileA(path.c_str());
    savedPath = path;
    std::ofstream out(shell::FileSystemPathA(path), std::ios::binary | std::ios::trunc);
    out.write(received.data(), static_cast<std::streamsize>(received.size()));
  }
  return rc;
}

void CXMLParser::ReadOptions(IXMLDOMDocument* document) {
  com::ComPtr<IXMLDOMNode> options;
  core::Bstr path(u"DeltaLoad/Options");
  if (!document || FAILED(document->selectSingleNode(path, options.put())) || !options) return;
  // Every path the document's options may hold, in the installer's order;
  // the manager acts on some of them.
  static const char16_t* const kPaths[] = {
      u"UpdateConfirm",       u"FinishTimeout",        u"KillIEConfirm",
      u"Registration",        u"UpdateMode",           u"OpenPage/@Mode",
      u"OpenPage/OnCompleted", u"OpenPage/OnError",    u"CompletedMessage",
      u"DisplayMoreInfo/@ShowMore", u"DisplayMoreInfo", u"AutoStart",
      u"TrustZone",           u"Remove",               u"Title",
      u"Image/@src",          u"RemoveReport",         u"FileFolder",
      u"Elevation/@Mode",     u"Elevation/ElevationMessage", u"Elevation/ElevationURL",
      u"Elevation/TitleMessage", u"Elevation/BodyMessage", u"Elevation/ActivityURL",
      u"DeleteMode",
  };
  for (size_t i = 0; i < std::size(kPaths); ++i) {
    com::ComPtr<IXMLDOMNodeList> list;
    core::Bstr query(kPaths[i]);
    if (FAILED(options->selectNodes(query, list.put())) || !list) return;
    LONG length = 0;
    list->get_length(&length);
    if (length <= 0) continue;
    com::ComPtr<IXMLDOMNode> first;
    if (FAILED(list->get_item(0, first.put())) || !first) continue;
    core::Bstr value;
    first->get_text(&value);
    const std::u16string wide(value.view());
    const std::string text = Narrow(wide);
    switch (i) {
      case 4: {
        const std::string mode = core::ToUpperAscii(text);
        updateMode = mode == "ALWAYS" ? 1 : mode == "NOTEXIST" ? 3 : mode == "NOTSAME" ? 4 : 2;
        break;
      }
      case 13: cleanup = true; break;
      case 14: title = text; break;
      case 15: imageAddress = text; break;
      case 16: removeReport = true; break;
      case 17: fileFolder = text; break;
      case 18: elevation = YesText(text); break;
      case 19: elevationQuestion = YesText(text); break;
      case 20: elevationAddress = text; break;
      case 21: elevationTitle = wide; break;
      case 22: elevationText = wide; break;
      case 23: elevationUsesPage = YesText(text); break;
      case 24: {
        const std::string mode = core::ToUpperAscii(text);
        deleteMode = mode == "ALL" ? 1 : mode == "CAB" ? 2 : mode == "DLL" ? 3 : 0;
        break;
      }
      default: break;
    }
  }
}

std::string CXMLParser::LocalFilePath(const std::string& name) const {
  const size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return name;
  const std::string file = name.substr(slash + 1);
  std::string folder = installer::ResolveInstallFolder(fileFolder, false, installer::IsMessageResourceFile(file));
  for (char& c : folder)
    if (c == '\\') c = '/';
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + "/" + file;
}

int CXMLParser::CheckUpdates(IXMLDOMDocument* document) {
  const int browser = installer::GetBrowserVersion();
  const bool nt6 = IsNt6OrLater();
  const long long allSite = browser >= 8 ? installer::GetInstallerOption("ApplyAllSite") : -1;

  if (cleanup && installer::CKnownComponents().IsAnyPresent()) return 0;

  com::ComPtr<IXMLDOMNodeList> items;
  core::Bstr path(u"DeltaLoad/Update/*");
  if (!document || FAILED(document->selectNodes(path, items.put())) || !items) return -2;
  LONG count = 0;
  items->get_length(&count);
  bool needed = false;
  for (LONG i = 0; i < count; ++i) {
    com::ComPtr<IXMLDOMNode> item;
    if (FAILED(items->get_item(i, item.put())) || !item) continue;
    core::Bstr baseName;
    item->get_baseName(&baseName);
    const std::string kind = core::ToUpperAscii(Narrow(baseName.view()));
    if (kind == "COMPONENT") {
      const std::string clsid = AttributeText(item.get(), u"CLSID");
      const std::string version = AttributeText(item.get(), u"Version");
      const int needs = ComponentNeedsUpdate(clsid, version);
      // The all-site permission of a control: the manager only reads the
      // user's all-site setting; it sets the permission (on systems that
      // have no per-site prompt) only for a component installed here and
      // only when the user's setting already says so.
      // Nothing is asked about a class unless the permission could be given
      // here at all.
      if (!nt6 && browser >= 8 && needs == 0 && allSite == 1 && !installer::IsControlAllowedOnAllSites(clsid))
        installer::AllowControlOnAllSites(clsid);
      if (needs == 1 || AttributeText(item.get(), u"Remove") == "true") needed = true;
    } else if (kind == "FILE") {
      const std::string modifyDate = AttributeText(item.get(), u"modifydate");
      const std::string name = AttributeText(item.get(), u"Name");
      const std::string clsid = AttributeText(item.get(), u"CLSID");
      const std::string version = AttributeText(item.get(), u"Version");
      const std::string local = clsid.empty() && name.find('/') != std::string::npos ? LocalFilePath(name) : name;
      if (FileNeedsUpdate(local, clsid, version, modifyDate) == 1) needed = true;
    }
  }
  return needed ? 0 : -2;
}

int CXMLParser::Decide(int comparison) const {
  if (comparison == -2) return 1;
  if (updateMode == 4 && comparison != 0) return 1;
  return comparison == -1 ? 1 : 0;
}

int CXMLParser::ComponentNeedsUpdate(const std::string& clsid, const std::string& version) const {
  if (clsid.empty()) return 1;
  if (core::ToUpperAscii(clsid) == kManagerClassId) return 0;
  if (!ClassIdAccepted(clsid)) return 1;
  std::string folder, file, installed;
  if (!GetInstalledComponent(clsid, folder, file, installed)) return 1;
  if (deleteMode != 0) return 1;
  if (updateMode == 1) return 1;
  if (updateMode == 3) return 0;
  return Decide(installer::CompareVersionText(installed, version));
}

int CXMLParser::FileNeedsUpdate(const std::string& path, const std::string& clsid, const std::string& version,
                                const std::string& modifyDate) const {
  enum class Test { ByClass, ByVersion, ByDate } test;
  if (!clsid.empty()) {
    test = Test::ByClass;
  } else if (!version.empty()) {
    test = Test::ByVersion;
  } else if (!modifyDate.empty()) {
    test = Test::ByDate;
  } else {
    const std::u16string text = u"config.xml의 다음 항목을 확인 하십시오.\nFile : " + Wide(path) + u"\nCLSID : " +
                                Wide(clsid) + u"\nVersion :" + Wide(version) + u"\nmodifydate : " + Wide(modifyDate);
    MessageBoxW(GetActiveWindow(), text.c_str(), u"업데이트 항목을 확인할수 없습니다.", MB_OK);
    return 0;
  }
  if (updateMode == 1) return 1;
  switch (test) {
    case Test::ByClass: return ComponentNeedsUpdate(clsid, version);
    case Test::ByVersion: {
      std::string installed;
      if (!installer::GetFileVersionText(path, installed)) return 1;
      if (deleteMode != 0) return 1;
      if (updateMode == 3) return 0;
      return Decide(installer::CompareVersionText(installed, version));
    }
    case Test::ByDate: {
      std::string installed;
      if (!installer::GetFileTimeText(path, installed)) return 1;
      if (updateMode == 3) return 0;
      // The listed time as the file's own volume keeps times, against the
      // file's time: -1 when the file is older than the listed time.
      const size_t slash = path.find_last_of('/');
      const int listed =
          installer::CompareFileTimeText(modifyDate, installed, slash == std::string::npos ? "." : path.substr(0, slash));
      return Decide(listed == -2 ? -2 : -listed);
    }
  }
  return 0;
}

bool CXMLParser::GetInstalledComponent(const std::string& clsid, std::string& folder, std::string& file,
                                       std::string& version) const {
  installer::InstalledModule module;
  if (!installer::GetInstalledModule(clsid, module)) return false;
  folder = module.folder;
  file = module.fileName;
  version = module.version;
  return true;
}

}  // namespace folio::updatemanager
