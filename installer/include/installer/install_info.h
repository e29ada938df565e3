// The install-information document: its options and its items, read from
// the XML text (root DeltaLoad, sections Options and Update) into the
// settings record and the item records; then every item evaluated against
// what is installed.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "com/ptr.h"
#include "installer/update_info.h"
#include "installer/user_settings.h"
#include "xml/msxml.h"

namespace folio::installer {

// The options of the document, with their defaults.
struct CInstallOptions {
  bool UpdateConfirm = true;
  int FinishTimeout = 0;
  bool KillIEConfirm = true;
  bool RegisterAfterEachDownload = false;  // Registration "AFTERONEDOWNLOAD"
  int UpdateMode = 2;                      // 1 ALWAYS, 2 older, 3 NOTEXIST, 4 NOTSAME
  bool OpenPageAlways = false;             // OpenPage/@Mode "ALWAYS"
  std::string OpenPageOnCompleted;
  std::string CompletedMessage;
  std::string CompletedMessageTitle = "Update Completed !";
  bool ShowMore = true;      // DisplayMoreInfo/@ShowMore
  bool ShowAllItems = false;  // DisplayMoreInfo "ALL"
  bool AutoStart = true;
  bool Remove = false;
  bool Korean = false;  // Display/@Lang "KOR"
  std::string UpdateConfirmMessage, UpdateConfirmMessageTitle;
  std::string CloseBrowserMessage, CloseBrowserMessageTitle;
  std::string ConfirmCancelMessage, ConfirmCancelMessageTitle;
  bool RemoveReport = false;
  std::string FileFolder;
  int InstallMode = 0;  // 1 DLL, 2 AFTERCAB, 3 AFTERDLL, 4 ALL
  int DeleteMode = 0;   // 1 ALL, 2 CAB, 3 DLL
};

// Result codes the reader and the evaluation report.
inline constexpr int kErrorParserNotCreated = 2004;
inline constexpr int kErrorParse = 2005;
inline constexpr int kErrorClassId = 2008;
inline constexpr int kErrorVersion = 2009;
inline constexpr int kErrorDuplicateClassId = 2016;

// What the reader and the evaluation need of the program that runs them.
class IInstallInfoHost {
 public:
  virtual ~IInstallInfoHost() = default;
  virtual void ReportError(int code, const std::string& detail) = 0;
  virtual void CloseInstaller(int exitCode) = 0;
  virtual void SetStepText(const std::string& text) = 0;
  // WM_INSTALLER_BEGIN to the dialog.
  virtual void PostBegin() = 0;
  // The removal of the known older components (the Remove option).
  virtual void RemoveKnownComponents() = 0;
};

// The two words of the command line: where the document is said to be, and
// where to read it.
struct DocumentPlace {
  std::u16string address;
  std::u16string source;
};

class CInstallInfoReader {
 public:
  CInstallInfoReader(IInstallInfoHost& host, CInstallOptions& options, CInfoPtrArray<CUpdateInfo>& items,
                     CUserSettings& userSettings)
      : m_host(host), m_options(options), m_items(items), m_userSettings(userSettings) {}

  DocumentPlace place;
  int StepCount = 0;
  bool InstallNeeded = false;
  bool InstallAfterRemoval = false;  // the install phase that follows a removal

  // Fetches, reads and evaluates the document; 0 when WM_INSTALLER_BEGIN has
  // been posted, non-zero when the program is to end with -1.
  HRESULT LoadInstallInformation();
  // Reads a parsed document: options, known-component removal, items,
  // evaluation.
  void ProcessInstallInfo(IXMLDOMDocument* document);
  HRESULT ReadOptions(IXMLDOMDocument* document);
  HRESULT ReadUpdateItems(IXMLDOMDocument* document);
  HRESULT ReadComponentItem(IXMLDOMNode* element, CUpdateInfo& item);
  HRESULT ReadFileItem(IXMLDOMNode* element, CUpdateInfo& item);

  // Evaluation of the items (the step count and what to install or remove).
  int EvaluateItems();
  int EvaluateItem(CUpdateInfo& item);

  // The base address of relative item addresses.
  std::u16string BaseAddress() const;

 private:
  IInstallInfoHost& m_host;
  CInstallOptions& m_options;
  CInfoPtrArray<CUpdateInfo>& m_items;
  CUserSettings& m_userSettings;
};

// The value of the first attribute of the names given that the element has.
std::optional<std::u16string> Attribute(IXMLDOMNode* node, std::initializer_list<const char16_t*> names);
// The text of the first node the path selects below a node, if any.
std::optional<std::u16string> Selected(IXMLDOMNode* node, const char16_t* path);

// The detail of a parse error: code, address, line, column, file position,
// reason and source text.
std::string FormatParseError(IXMLDOMParseError* error);
// The base and relative addresses combined (empty on failure).
std::u16string CombineUrl(std::u16string_view base, std::u16string_view relative);
// The four numbers of a version text ("1,2,3,4"), each read as by atoi; the
// fourth is the rest of the text.
void ParseVersionText(const std::string& text, int numbers[4]);
// The message-resource files that go to the system folder.
bool IsMessageResourceFile(const std::string& name);

}  // namespace folio::installer
