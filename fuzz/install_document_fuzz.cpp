// The install-information document: any XML text that parses is read for
// its options and items without a fault; refused items are reported.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/bstr.h"
#include "installer/install_info.h"
#include "xml/xml.h"

using namespace folio::installer;

namespace {
class Host final : public IInstallInfoHost {
 public:
  void ReportError(int, const std::string&) override {}
  void CloseInstaller(int) override {}
  void SetStepText(const std::string&) override {}
  void PostBegin() override {}
  void RemoveKnownComponents() override {}
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | data[i + 1] << 8);
  folio::com::ComPtr<IXMLDOMDocument2> document;
  if (FAILED(folio::xml::CreateDocument(std::addressof(document)))) return 0;
  folio::core::Bstr xml(text);
  VARIANT_BOOL ok = VARIANT_FALSE;
  document->loadXML(xml, &ok);
  if (ok != VARIANT_TRUE) return 0;
  Host host;
  CInstallOptions options;
  CInfoPtrArray<CUpdateInfo> items;
  CUserSettings user;
  CInstallInfoReader reader(host, options, items, user);
  reader.place.address = u"http://example.test/app/info.xml";
  reader.ReadOptions(document.get());
  reader.ReadUpdateItems(document.get());
  return 0;
}
