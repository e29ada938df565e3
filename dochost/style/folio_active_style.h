// CFolioActiveStyle: the style-sheet object (FolioActiveStyle) over a
// CVStyleNodeHandler. The translator makes one per translation; pages and
// other clients may use it too.
#pragma once

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "com/registration.h"
#include "dochost/style/style_interfaces.h"
#include "dochost/style/vstyle.h"

namespace folio::dochost {

const com::DispatchTable& FolioActiveStyleTable();

class CFolioActiveStyle final : public com::Object<com::DispatchImpl<IFolioActiveStyle, FolioActiveStyleTable>,
                                                   com::SupportErrorInfoImpl<IFolioActiveStyle>> {
 public:
  CFolioActiveStyle();
  static com::ClassRegistration Registration();

  HRESULT ImportVStyleString(BSTR bstrBaseUrl, BSTR bstrVStyleString) override;
  HRESULT ImportVStyleUrl(BSTR bstrBaseUrl, BSTR bstrVStyleUrl) override;
  HRESULT SelectVStyle(BSTR bstrElement, BSTR bstrID, BSTR bstrClass, VARIANT bstrRef) override;
  // SelectVStyle for the translator in the same library, without copying
  // the texts for a call.
  void Select(std::u16string_view element, std::u16string_view id, std::u16string_view cls,
              std::u16string_view ref) {
    m_handler.Select(element, id, cls, ref);
  }
  void SelectUtf8(std::string_view element, const std::string_view* id, const std::string_view* cls,
                  const std::string_view* ref) {
    m_handler.SelectUtf8(element, id, cls, ref);
  }
  HRESULT UnselectVStyle() override;
  void Unselect() { m_handler.Unselect(); }
  // CollectStyleData's and GetStyleRealDataCount's answers for the
  // translator, without a string copied.
  const std::vector<VStyleCollected>& Collect() { return m_handler.Collect(); }
  CVStyleNodeHandler::CollectionKey CollectedKey() const { return m_handler.CollectedKey(); }
  int RealDataCount() { return m_handler.RealDataCount(); }
  HRESULT CollectStyleData(LONG* nStyleDataCount) override;
  HRESULT GetStyleData(LONG nIndex, BSTR* pbstrName, BSTR* pbstrValue) override;
  HRESULT GetStyleDataString(BSTR bstrPair, BSTR bstrSector, BSTR* pbstrOut) override;
  HRESULT GetStyleRealDataCount(LONG* pnDataCount) override;

 private:
  CVStyleNodeHandler m_handler;
  CVStyleParser m_parser;
};

// How style sheets are fetched: refused unless a sheet at base may include
// the one at url, loaded by the data loader.
bool FetchStyleSheet(const std::u16string& base, const std::u16string& url, std::u16string* text);

}  // namespace folio::dochost
