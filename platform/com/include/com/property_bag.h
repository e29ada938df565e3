// A property bag: named values in the order they were written, names
// compared without regard to ASCII case (as PARAM names are). The page host
// fills one from an OBJECT's PARAM tags.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "com/object.h"
#include "com/persist.h"
#include "core/variant.h"

namespace folio::com {

class PropertyBag final : public Object<IPropertyBag> {
 public:
  // Read converts to the type asked; a value that does not convert is
  // reported to the error log (when given) and answered with the conversion
  // error.
  HRESULT Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) override;
  HRESULT Write(LPCOLESTR pszPropName, VARIANT* pVar) override;

  void Set(std::u16string_view name, const VARIANT& value);
  const VARIANT* Get(std::u16string_view name) const;
  const std::vector<std::pair<std::u16string, core::Variant>>& Entries() const { return m_entries; }

 private:
  std::vector<std::pair<std::u16string, core::Variant>> m_entries;
  // Each entry's index by its name in ASCII lower case: an OBJECT may carry
  // any number of PARAMs.
  std::unordered_map<std::u16string, size_t> m_index;
};

}  // namespace folio::com
