// The image set's property page (CImgDataProp, "ImageData.QvImageSetProp"):
// DataID, CacheLoad and SyncLoad, with a builder that writes the DataID URL
// from a server, a web agent, a marker with the service and a list of input
// variables. A design tool may hand the page what its user picked
// (WM_COMMAND 1024, common/designer_selection.h).
#pragma once

#include <optional>

#include "com/object.h"
#include "com/registration.h"
#include "common/designer_selection.h"
#include "win/property_page.h"

namespace folio::imageset {

class CImgDataProp final : public com::Object<win::PropertyPageImpl> {
 public:
  HRESULT Apply() override;

  const std::optional<common::DesignerSelection>& LastSelection() const { return m_lastSelection; }

 protected:
  const win::PropertyPageResources& PageResources() const override;
  bool OnInitDialog() override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool OnNotify(const NMHDR& header) override;

 private:
  void OnListButton(int id);
  void OnListClick(int item);
  void OnDesignerRecord(LPARAM lParam);
  void Rebuild();

  void SetText(int id, std::u16string_view text);

  int m_selected = -1;
  HWND m_lastSender = nullptr;
  bool m_loading = false;
  int m_settingText = 0;
  std::optional<common::DesignerSelection> m_lastSelection;
};

com::ClassRegistration ImageSetPageRegistration();

}  // namespace folio::imageset
