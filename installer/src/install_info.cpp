#include "installer/install_info.h"

#include "com/activation.h"
#include "core/bstr.h"
#include "core/codepage.h"
#include "core/guid.h"
#include "core/variant.h"
#include "core/wtext.h"
#include "installer/deploy_utils.h"
#include "installer/installed_module.h"
#include "installer/registration.h"
#include "installer/security.h"
#include "net/internet_url.h"
#include "shell/code_download.h"
#include "shell/folders.h"
#include "shell/process.h"
#include "text_util.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace folio::installer {

namespace {

// The update manager's own class, as the document may name it (no braces).
constexpr char16_t kManagerClassId[] = u"7A868592-7D06-44CF-ADF1-EF7517BD8F3A";

std::string Format(const char* format, const std::string& a, const std::string& b = "", const std::string& c = "",
                   const std::string& d = "", const std::string& e = "") {
  std::vector<char> text(64 + a.size() + b.size() + c.size() + d.size() + e.size() + std::string(format).size());
  std::snprintf(text.data(), text.size(), format, a.c_str(), b.c_str(), c.c_str(), d.c_str(), e.c_str());
  return text.data();
}

std::string Text(core::Bstr& b) { return Narrow(b.view()); }

bool BooleanOn(const std::string& text) { return !(text == "No" || text == "NO" || text == "FALSE" || text == "0"); }

// Splits an address at its last backslash, else its last slash.
void SplitAddress(const std::u16string& address, core::Bstr& folder, core::Bstr& file) {
  size_t at = address.find_last_of(u'\\');
  if (at == std::u16string::npos) at = address.find_last_of(u'/');
  folder = core::Bstr(at == std::u16string::npos ? std::u16string() : address.substr(0, at + 1));
  file = core::Bstr(at == std::u16string::npos ? address : address.substr(at + 1));
}

bool KnownClassId(const std::u16string& text) {
  if (text.size() == 38 && text.front() == u'{' && core::ParseGuid(text)) return true;
  CLSID clsid;
  return SUCCEEDED(CLSIDFromProgID(text.c_str(), &clsid));
}

std::string WindowsFolder() {
  char buffer[1024];
  UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
  return std::string(buffer, n < sizeof buffer ? n : 0);
}

}  // namespace

// The value of the first attribute of the names given that the element has.
std::optional<std::u16string> Attribute(IXMLDOMNode* node, std::initializer_list<const char16_t*> names) {
  com::ComPtr<IXMLDOMElement> element;
  if (!node || FAILED(node->QueryInterface(IXMLDOMElement::iid, reinterpret_cast<void**>(element.put()))))
    return std::nullopt;
  for (const char16_t* name : names) {
    core::Bstr n(name);
    VARIANT value;
    VariantInit(&value);
    if (SUCCEEDED(element->getAttribute(n, &value)) && value.vt == VT_BSTR) {
      std::u16string text(core::BstrView(value.bstrVal));
      VariantClear(&value);
      return text;
    }
    VariantClear(&value);
  }
  return std::nullopt;
}

// The text of the first node the path selects below a node, if any.
std::optional<std::u16string> Selected(IXMLDOMNode* node, const char16_t* path) {
  com::ComPtr<IXMLDOMNodeList> list;
  core::Bstr query(path);
  if (FAILED(node->selectNodes(query, list.put())) || !list) return std::nullopt;
  LONG length = 0;
  list->get_length(&length);
  if (length <= 0) return std::nullopt;
  com::ComPtr<IXMLDOMNode> first;
  if (FAILED(list->get_item(0, first.put())) || !first) return std::nullopt;
  core::Bstr text;
  first->get_text(&text);
  return std::u16string(text.view());
}

std::string FormatParseError(IXMLDOMParseError* error) {
  LONG code = 0, line = 0, column = 0, position = 0;
  core::Bstr url, reason, source;
  if (error) {
    error->get_errorCode(&code);
    error->get_url(&url);
    error->get_line(&line);
    error->get_linepos(&column);
    error->get_filepos(&position);
    error->get_reason(&reason);
    error->get_srcText(&source);
  }
  const std::string u = Text(url), r = Text(reason), s = Text(source);
  std::vector<char> text(256 + u.size() + r.size() + s.size());
  std::snprintf(text.data(), text.size(),
                "XML Error Code : 0x%08lX \nURL : %s \nLine : %d \nLinePosition : %d \nFilePosition : %d\nReason : %s "
                "\nSrcText:%s",
                static_cast<unsigned long>(static_cast<ULONG>(code)), u.c_str(), static_cast<int>(line),
                static_cast<int>(column), static_cast<int>(position), r.c_str(), s.c_str());
  return text.data();
}

std::u16string CombineUrl(std::u16string_view base, std::u16string_view relative) {
  std::u16string b(base), r(relative);
  std::vector<WCHAR> result(2084);
  DWORD length = 0;
  if (CoInternetCombineUrl(b.c_str(), r.c_str(), 0, result.data(), static_cast<DWORD>(result.size()), &length, 0) !=
      S_OK)
    return {};
  return std::u16string(result.data(), length);
}

void ParseVersionText(const std::string& text, int numbers[4]) {
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    size_t comma = i < 3 ? text.find(',', start) : std::string::npos;
    std::string field = start <= text.size() ? text.substr(start, comma == std::string::npos ? std::string::npos
                                                                                               : comma - start)
                                             : std::string();
    numbers[i] = std::atoi(field.c_str());
    start = comma == std::string::npos ? text.size() + 1 : comma + 1;
  }
}

bool IsMessageResourceFile(const std::string& name) {
  for (const char* known : {"ResChinaMsgU.dll", "ResDefaultMsgU.dll", "ResJapanMsgU.dll", "ResKoreaMsgU.dll"})
    if (name == known) return true;
  return false;
}

std::u16string CInstallInfoReader::BaseAddress() const {
  const std::u16string& address = place.address;
  size_t at = address.find_last_of(u'\\');
  if (at == std::u16string::npos) at = address.find_last_of(u'/');
  if (at != std::u16string::npos) return address.substr(0, at + 1);
  std::string program = shell::ProgramPath();
  return core::Utf8ToUtf16(program.substr(0, program.find_last_of('/') + 1));
}

HRESULT CInstallInfoReader::LoadInstallInformation() {
  CLSID clsid{};
  com::ComPtr<IXMLDOMDocument> document;
  if (FAILED(CLSIDFromProgID(u"Msxml2.DOMDocument", &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IXMLDOMDocument::iid,
                              reinterpret_cast<void**>(document.put())))) {
    m_host.ReportError(kErrorParserNotCreated, "");
    return E_FAIL;
  }
  document->put_preserveWhiteSpace(VARIANT_TRUE);
  document->put_async(VARIANT_FALSE);
  m_host.SetStepText(m_options.Korean ? "XML을 읽는 중 " : "Loading XML ");
  const std::string domain = GetUrlDomain(place.address);
  if (domain.empty()) return -1;
  CSecurity security;
  std::u16string text = security.LoadInstallInfo(nullptr, place.source, domain);
  if (text.empty()) {
    if (!security.ErrorText().empty())
      std::fprintf(stderr, "DL4: the install information is refused: %s\n",
                   core::Utf16ToUtf8(security.ErrorText()).c_str());
    return -1;
  }
  core::Bstr xml(text);
  VARIANT_BOOL loaded = VARIANT_FALSE;
  document->loadXML(xml, &loaded);
  com::ComPtr<IXMLDOMParseError> error;
  LONG code = 0;
  if (SUCCEEDED(document->get_parseError(error.put())) && error) error->get_errorCode(&code);
  if (code != 0) {
    m_host.ReportError(kErrorParse, FormatParseError(error.get()));
    return E_FAIL;
  }
  ProcessInstallInfo(document.get());
  m_host.PostBegin();
  return 0;
}

void CInstallInfoReader::ProcessInstallInfo(IXMLDOMDocument* document) {
  ReadOptions(document);
  if (InstallAfterRemoval) m_options.DeleteMode = 0;
  if (m_options.Remove) m_host.RemoveKnownComponents();
  if (ReadUpdateItems(document) == 0) EvaluateItems();
}

HRESULT CInstallInfoReader::ReadOptions(IXMLDOMDocument* document) {
  com::ComPtr<IXMLDOMNode> options;
  core::Bstr path(u"DeltaLoad/Options");
  if (FAILED(document->selectSingleNode(path, options.put())) || !options) return E_FAIL;
  CInstallOptions& o = m_options;
  struct Rule {
    const char16_t* path;
    std::function<void(const std::string&)> apply;
  };
  const Rule rules[] = {
      {u"UpdateConfirm", [&](const std::string& t) { o.UpdateConfirm = BooleanOn(t); }},
      {u"FinishTimeout", [&](const std::string& t) { o.FinishTimeout = std::atoi(t.c_str()); }},
      {u"KillIEConfirm", [&](const std::string& t) { o.KillIEConfirm = BooleanOn(t); }},
      {u"Registration", [&](const std::string& t) { o.RegisterAfterEachDownload = t == "AFTERONEDOWNLOAD"; }},
      {u"UpdateMode",
       [&](const std::string& t) { o.UpdateMode = t == "ALWAYS" ? 1 : t == "NOTEXIST" ? 3 : t == "NOTSAME" ? 4 : 2; }},
      {u"OpenPage/@Mode", [&](const std::string& t) { o.OpenPageAlways = t == "ALWAYS"; }},
      {u"OpenPage/OnCompleted", [&](const std::string& t) { o.OpenPageOnCompleted = t; }},
      {u"CompletedMessage", [&](const std::string& t) { o.CompletedMessage = t; }},
      {u"CompletedMessage/@Title", [&](const std::string& t) { o.CompletedMessageTitle = t; }},
      {u"DisplayMoreInfo/@ShowMore", [&](const std::string& t) { o.ShowMore = BooleanOn(t); }},
      {u"DisplayMoreInfo", [&](const std::string& t) { o.ShowAllItems = t == "ALL"; }},
      {u"AutoStart", [&](const std::string& t) { o.AutoStart = BooleanOn(t); }},
      {u"Remove", [&](const std::string&) { o.Remove = true; }},
      {u"Display/@Lang", [&](const std::string& t) { o.Korean = t == "KOR"; }},
      {u"UpdateConfirmMessage", [&](const std::string& t) { o.UpdateConfirmMessage = t; }},
      {u"UpdateConfirmMessage/@Title", [&](const std::string& t) { o.UpdateConfirmMessageTitle = t; }},
      {u"CloseBrowserMessage", [&](const std::string& t) { o.CloseBrowserMessage = t; }},
      {u"CloseBrowserMessage/@Title", [&](const std::string& t) { o.CloseBrowserMessageTitle = t; }},
      {u"ConfirmCancelMessage", [&](const std::string& t) { o.ConfirmCancelMessage = t; }},
      {u"ConfirmCancelMessage/@Title", [&](const std::string& t) { o.ConfirmCancelMessageTitle = t; }},
      {u"RemoveReport", [&](const std::string&) { o.RemoveReport = true; }},
      {u"FileFolder", [&](const std::string& t) { o.FileFolder = t; }},
      {u"InstallMode",
       [&](const std::string& t) {
         o.InstallMode = t == "DLL" ? 1 : t == "AFTERCAB" ? 2 : t == "AFTERDLL" ? 3 : t == "ALL" ? 4 : 0;
       }},
      {u"DeleteMode",
       [&](const std::string& t) { o.DeleteMode = t == "ALL" ? 1 : t == "CAB" ? 2 : t == "DLL" ? 3 : 0; }},
  };
  for (const auto& rule : rules)
    if (auto text = Selected(options.get(), rule.path)) rule.apply(Narrow(*text));
  return 0;
}

HRESULT CInstallInfoReader::ReadUpdateItems(IXMLDOMDocument* document) {
  com::ComPtr<IXMLDOMNodeList> list;
  core::Bstr path(u"DeltaLoad/Update/*");
  if (FAILED(document->selectNodes(path, list.put())) || !list) return 0;
  LONG length = 0;
  list->get_length(&length);
  if (length <= 0) return 0;
  m_items.RemoveAll();
  const CInstallOptions& o = m_options;
  for (LONG i = 0; i < length; ++i) {
    com::ComPtr<IXMLDOMNode> node;
    if (FAILED(list->get_item(i, node.put())) || !node) continue;
    core::Bstr name;
    node->get_baseName(&name);
    const std::u16string kind = core::ToUpperAscii(name.view());
    if (kind == u"COMPONENT") {
      if (!(o.DeleteMode == 1 || o.DeleteMode == 2 || (o.DeleteMode == 0 && o.InstallMode != 1 && o.InstallMode != 3)))
        continue;
      CUpdateInfo record;
      if (ReadComponentItem(node.get(), record) != 0) return E_FAIL;
      if (record.ClassId.view() == kManagerClassId) continue;
      m_items.Add(record);
    } else if (kind == u"FILE") {
      CUpdateInfo record;
      if (ReadFileItem(node.get(), record) != 0) return E_FAIL;
      bool keep = false;
      if (o.DeleteMode == 1 || o.DeleteMode == 3) keep = true;
      else if (o.DeleteMode == 2) keep = false;
      else if (o.DeleteMode == 0)
        keep = o.InstallMode == 1 || o.InstallMode == 3 || o.InstallMode == 4 || record.ModifyDate.get() != nullptr;
      if (keep) m_items.Add(record);
    }
  }
  return 0;
}

HRESULT CInstallInfoReader::ReadComponentItem(IXMLDOMNode* element, CUpdateInfo& item) {
  auto refuse = [&](int code, const std::string& detail) {
    m_host.ReportError(code, detail);
    m_host.CloseInstaller(-1);
    return E_FAIL;
  };
  item.Name = core::Bstr(Attribute(element, {u"Name", u"name"}).value_or(u""));
  item.Remove = Attribute(element, {u"Remove"}).value_or(u"") == u"true" ? 1 : 0;
  item.ClassId = core::Bstr(Attribute(element, {u"CLSID", u"clsid"}).value_or(u""));
  const std::string name = Text(item.Name);
  for (int i = 0; i < m_items.GetSize(); ++i)
    if (m_items[i]->ClassId.view() == item.ClassId.view())
      return refuse(kErrorDuplicateClassId, Format("Component : %s\nFile Name : %s\n", name, ""));
  if (item.ClassId.empty())
    return refuse(kErrorParse, Format("Component : %s\nFile Name : %s\nCSLID항목이 지정되지 않았습니다.", name, ""));
  if (auto cab = Attribute(element, {u"CabFile", u"cabfile"}))
    SplitAddress(CombineUrl(BaseAddress(), *cab), item.SourceFolder, item.FileName);
  if (item.FileName.empty()) return refuse(kErrorParse, Format("Component : %s\n설치할 파일이 지정되지 않았습니다.", name));
  if (auto version = Attribute(element, {u"Version", u"version"})) item.Version = core::Bstr(*version);
  com::ComPtr<IXMLDOMNodeList> dependencies;
  core::Bstr query(u"Dependency");
  if (SUCCEEDED(element->selectNodes(query, dependencies.put())) && dependencies) {
    LONG count = 0;
    dependencies->get_length(&count);
    for (LONG i = 0; i < count; ++i) {
      com::ComPtr<IXMLDOMNode> node;
      if (FAILED(dependencies->get_item(i, node.put())) || !node) continue;
      auto dependency = std::make_unique<CDependencyinfo>();
      dependency->Kind = 2;
      dependency->FileName = core::Bstr(Attribute(node.get(), {u"FileName", u"filename"}).value_or(u""));
      dependency->ClassId = core::Bstr(Attribute(node.get(), {u"CLSID", u"clsid"}).value_or(u""));
      if (!dependency->ClassId.empty()) dependency->Kind = 1;
      item.Dependencies.Add(std::move(dependency));
    }
  }
  item.ItemClass = 1;
  item.ItemKind = 1;
  return 0;
}

HRESULT CInstallInfoReader::ReadFileItem(IXMLDOMNode* element, CUpdateInfo& item) {
  item.Name = core::Bstr(Attribute(element, {u"Name", u"name"}).value_or(u""));
  item.ClassId = core::Bstr(Attribute(element, {u"CLSID", u"clsid"}).value_or(u""));
  if (auto version = Attribute(element, {u"Version", u"version"})) item.Version = core::Bstr(*version);
  if (auto date = Attribute(element, {u"modifydate"})) item.ModifyDate = core::Bstr(*date);
  const std::string name = Text(item.Name);
  if (!item.ClassId.empty()) {
    item.ItemClass = 1;
    item.ItemKind = 3;
    for (int i = 0; i < m_items.GetSize(); ++i)
      if (m_items[i]->ClassId.view() == item.ClassId.view() && m_items[i]->ItemKind == item.ItemKind) {
        m_host.ReportError(kErrorDuplicateClassId, Format("Component : %s\nFile Name : %s\n", name, ""));
        m_host.CloseInstaller(-1);
        return E_FAIL;
      }
  } else {
    item.ItemClass = 2;
    item.ItemKind = item.Version.empty() ? 2 : 4;
  }
  if (!item.Name.empty()) {
    SplitAddress(CombineUrl(CombineUrl(BaseAddress(), u""), item.Name.view()), item.SourceFolder, item.FileName);
    item.Name = item.FileName;
  }
  if (item.FileName.empty()) {
    m_host.ReportError(kErrorParse, Format("Component : %s\n설치할 파일이 지정되지 않았습니다.", name));
    m_host.CloseInstaller(-1);
    return E_FAIL;
  }
  return 0;
}

int CInstallInfoReader::EvaluateItem(CUpdateInfo& item) {
  const CInstallOptions& o = m_options;
  const std::string name = Text(item.Name), file = Text(item.FileName), clsid = Text(item.ClassId),
                    version = Text(item.Version);
  auto incomparable = [&](const std::string& installed) {
    m_host.ReportError(kErrorVersion,
                       Format("Component : %s\nFile Name : %s\nCLSID : %s\nVersion : %s\nInstalled Version : %s", name,
                              file, clsid, version, installed));
    m_host.CloseInstaller(-1);
    return 0;
  };
  auto decide = [&](int comparison) { return o.UpdateMode == 4 ? comparison != 0 : comparison == -1; };
  // The folder as the file system names it: a drive path is its drive's
  // folder under the home folder, and every later step (the staging file,
  // its move into place, its removal after a failure) works on that one
  // path.
  auto localFolder = [&](bool messageResource) {
    return shell::FileSystemPathA(ResolveInstallFolder(o.FileFolder, false, messageResource));
  };

  if (item.ItemClass == 2) {
    const std::string path = localFolder(IsMessageResourceFile(file)) + "/" + file;
    item.LocalPath = core::Bstr(Wide(path));
    if (o.UpdateMode == 1) return 1;
    std::string installed;
    int comparison = 0;
    if (item.ItemKind == 4) {
      if (!GetFileVersionText(path, installed)) return 1;
      if (o.UpdateMode == 3) return 0;
      comparison = CompareVersionText(installed, version);
    } else {
      if (!GetFileTimeText(path, installed)) return 1;
      if (o.UpdateMode == 3) return 0;
      // The listed time as the target's own volume keeps times, against the
      // installed file's time.
      const int listed = CompareFileTimeText(Text(item.ModifyDate), installed, path.substr(0, path.find_last_of('/')));
      comparison = listed == -2 ? -2 : -listed;
    }
    if (comparison == -2) return incomparable(installed);
    return decide(comparison) ? 1 : 0;
  }

  if (!KnownClassId(Wide(clsid))) {
    m_host.ReportError(kErrorClassId, Format("Component : %s\nFile Name : %s\nCLSID : %s", name, file, clsid));
    m_host.CloseInstaller(-1);
    return 1;
  }
  if (item.ItemKind == 3) item.LocalPath = core::Bstr(Wide(localFolder(false) + "/" + file));
  else item.LocalPath = core::Bstr(Wide(WindowsFolder() + "/Temp/" + file));
  bool ownListed = false;
  for (int i = 0; i < item.Dependencies.GetSize(); ++i) {
    CDependencyinfo& d = *item.Dependencies[i];
    if (d.Kind == 1 && !d.ClassId.empty()) {
      InstalledModule module;
      if (GetInstalledModule(Text(d.ClassId), module) && !d.FileName.empty()) {
        d.Folder = core::Bstr(Wide(module.folder));
        if (d.ClassId.view() == item.ClassId.view()) ownListed = true;
      }
    } else if (Text(d.FileName).find(".inf") != std::string::npos) {
      d.Folder = core::Bstr(Wide(shell::DownloadedProgramFilesFolder()));
    }
  }
  InstalledModule own;
  if (!GetInstalledModule(clsid, own)) return item.Remove ? 0 : 1;
  if (!ownListed) {
    auto dependency = std::make_unique<CDependencyinfo>();
    dependency->ClassId = item.ClassId;
    dependency->FileName = core::Bstr(Wide(own.fileName));
    dependency->Folder = core::Bstr(Wide(own.folder));
    dependency->Kind = 1;
    item.Dependencies.Add(std::move(dependency));
  }
  if (item.Remove) return 0;
  if (o.UpdateMode == 1) return 1;
  if (o.UpdateMode == 3) return 0;
  const int comparison = CompareVersionText(own.version, version);
  if (comparison == -2) return incomparable(own.version);
  return decide(comparison) ? 1 : 0;
}

int CInstallInfoReader::EvaluateItems() {
  bool counted = false;  // items to remove in a removal pass
  for (int i = m_items.GetSize() - 1; i >= 0; --i) {
    CUpdateInfo& item = *m_items[i];
    const int install = EvaluateItem(item);
    if (m_options.DeleteMode == 0 || InstallNeeded) {
      if (install) {
        item.Done = 0;
        InstallNeeded = true;
        StepCount += item.ItemClass == 1 ? 2 : 1;
      } else {
        item.Done = 1;
        ApplyAllSite(m_userSettings, std::u16string(item.ClassId.view()));
      }
    } else if (install) {
      item.Done = 1;
    } else {
      item.Done = 0;
      counted = true;
    }
  }
  if (counted) {
    StepCount += 1;
    return 0;
  }
  if (!InstallNeeded && m_options.InstallMode > 1) {
    InstallNeeded = true;
    EvaluateItems();
  }
  if (m_items.GetSize() > 0) StepCount += 1;
  return 0;
}

}  // namespace folio::installer
