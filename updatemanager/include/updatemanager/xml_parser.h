// The update manager's reader of the install information: it fetches the
// document from the page's own host (checked against the signature beside
// it, deciphered when it comes in its envelope), reads the options the
// manager needs and decides whether anything listed must be installed, so
// that the installer is started only when it has work to do.
//
// Texts are narrow, in the thread's ANSI code page, as the installer's
// routines keep them; paths use "/" between names.
#pragma once

#include <string>
#include <string_view>

#include "com/ole.h"
#include "com/ptr.h"
#include "xml/msxml.h"

namespace folio::updatemanager {

// Why a reading failed (the control's string table has a text for each).
inline constexpr int kErrorOtherHost = 1010;   // the document is not on the page's host
inline constexpr int kErrorNotXml = 1011;      // the text is not well-formed
inline constexpr int kErrorNoDocument = 1012;  // nothing could be fetched or deciphered

// The name the fetched document is kept under in the temporary folder.
inline constexpr char kSavedDocumentName[] = "DL3TempInstaller.enc";

class CXMLParser {
 public:
  CXMLParser() = default;
  CXMLParser(const CXMLParser&) = delete;
  CXMLParser& operator=(const CXMLParser&) = delete;

  // Reads the document at `source` (an address on the page's host): 0 when
  // at least one item needs the installer, -2 when none does, -1 on failure
  // (errorCode and errorText tell why). With `keep`, the bytes as fetched
  // are written to the temporary folder (savedPath).
  int Load(std::u16string_view source, bool keep, IOleClientSite* site);
  // The options of a parsed document (Load reads them).
  void ReadOptions(IXMLDOMDocument* document);
  // 0 when an item of the parsed document needs the installer, else -2.
  int CheckUpdates(IXMLDOMDocument* document);
  // 1 when the component must be installed or updated, else 0.
  int ComponentNeedsUpdate(const std::string& clsid, const std::string& version) const;
  // 1 when the file must be installed or updated, else 0.
  int FileNeedsUpdate(const std::string& path, const std::string& clsid, const std::string& version,
                      const std::string& modifyDate) const;
  // The module registered for the class: its folder, file name and version.
  bool GetInstalledComponent(const std::string& clsid, std::string& folder, std::string& file,
                             std::string& version) const;
  // Where a file item named by an address is looked for: the system folder
  // for the message-resource libraries, the document's file folder for the
  // rest (the installer's folder macros resolved as the installer does).
  std::string LocalFilePath(const std::string& name) const;

  // What the reading found.
  int errorCode = 0;
  std::u16string errorText;
  std::string title;
  std::string imageAddress;
  // 1 when this reading switched the all-site mode on. The manager never
  // switches it (that is the installer's and the user's), so it stays -1.
  int allSiteNote = -1;
  bool removeReport = false;
  bool elevation = false;
  bool elevationQuestion = false;
  std::string elevationAddress;
  std::u16string elevationTitle = u"웹 페이지의 메시지";
  std::u16string elevationText =
      u"권한이 제한된 사용자의 경우 컴포넌트 모듈이 설치(또는 업데이트)되지 않을 수 있습니다.\n"
      u"관리자 권한으로 실행하시겠습니까?";
  bool elevationUsesPage = false;
  int updateMode = 2;  // 1 ALWAYS, 2 older, 3 NOTEXIST, 4 NOTSAME
  std::string savedPath;
  bool cleanup = false;
  std::string fileFolder;
  int deleteMode = 0;  // 1 ALL, 2 CAB, 3 DLL

 private:
  int Decide(int comparison) const;
};

}  // namespace folio::updatemanager
