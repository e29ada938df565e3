// CFolioSync: translates a screen-document file for a tool and records, for
// every script the page gets from the document, the document's line of the
// script element and the page's line where its <script> tag begins, so that
// a script error reported against the page can be traced to the document.
//
//   sync->Reset();
//   sync->CollectionSyncData(path, &count);
//   for (i = 0; i < count; ++i) sync->GetSyncLine(i, &info);  // lines from 0
#pragma once

#include <string>
#include <vector>

#include "com/object.h"
#include "com/registration.h"
#include "core/bstr.h"
#include "dochost/translate/translate_buffer.h"

namespace folio::dochost {

inline constexpr CLSID CLSID_FolioSync = folio::core::MakeGuid("AB56DC67-FB97-4143-B165-21FB82D6488D");

struct tagFolioSyncInfo {
  ULONG ulXmlStartLine;  // the script element's line in the document, from 0
  ULONG ulTransLine;     // the page's line where its <script tag begins, from 0
};

struct IFolioSync : IUnknown {
  FOLIO_IID("0E26256D-FCDF-4411-82D5-33D4524C9BC0");
  virtual HRESULT Reset() = 0;
  // Translates the file and gives the number of scripts placed: S_OK, or
  // S_FALSE with the error text set.
  virtual HRESULT CollectionSyncData(BSTR bstrPath, LONG* count) = 0;
  // S_FALSE with both lines 0 past the last placed script.
  virtual HRESULT GetSyncLine(LONG index, tagFolioSyncInfo* info) = 0;
  virtual HRESULT GetErrorString(BSTR* text) = 0;

 protected:
  ~IFolioSync() = default;
};

// Reads translated page text piece by piece and finds the lines on which
// <script> tags begin, passing over the script that closes a lap wrapper.
class PageLineScanner {
 public:
  // `lapPrefix`/`lapSuffix`: the table's wrapper texts (may be null).
  void Start(const char16_t* lapPrefix, const char16_t* lapSuffix);
  // The page lines of the <script tags whose names end in this piece.
  std::vector<ULONG> Scan(std::u16string_view piece);
  ULONG Line() const { return m_line; }

 private:
  void EndName(bool blank, char16_t c, std::vector<ULONG>* scripts);
  void EndTag();

  ULONG m_line = 0;
  std::u16string m_prefix, m_suffix, m_wrapper;
  bool m_inTag = false, m_inName = false, m_closing = false, m_inAttributes = false;
  char16_t m_quote = 0;
  std::u16string m_name;
  bool m_inWrapper = false;
  size_t m_prefixMatched = 0;  // characters of the prefix's rest matched so far (0: not matching)
  bool m_matchingPrefix = false;
  size_t m_skip = 0;  // characters of the wrapper's suffix still to pass over
};

class CFolioSync final : public com::Object<IFolioSync>, private ITranslateHost {
 public:
  CFolioSync() = default;
  static com::ClassRegistration Registration();

  HRESULT Reset() override;
  HRESULT CollectionSyncData(BSTR bstrPath, LONG* count) override;
  HRESULT GetSyncLine(LONG index, tagFolioSyncInfo* info) override;
  HRESULT GetErrorString(BSTR* text) override;

 private:
  int Output(const char16_t* text, const int* line) override;
  int Include(const std::u16string& url, std::string& bytes) override;
  ITranslateProject* Project() override;
  CResourceChanger* ResourceChanger() override;

  std::vector<tagFolioSyncInfo> m_entries;  // started; the first m_completed have their page line
  size_t m_completed = 0;
  PageLineScanner m_scanner;
  std::u16string m_error;
  CTranslateBuffer* m_buffer = nullptr;  // while a collection runs
};

}  // namespace folio::dochost
