// CResourceHandler: the named text resources of one browser thread, kept
// HTML-escaped (they are pasted into pages by ${name}) in the folder
// "RESOURCE[%x]" of a page tree: the process page tree it is attached to, or
// a tree of its own. Resources come one by one or from resource files:
//
//   /* comments */  "key" = "value"   "other" = "a ""quoted"" word"
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "com/dispatch.h"
#include "com/errorinfo.h"
#include "com/object.h"
#include "com/registration.h"
#include "dochost/resource/resource_interfaces.h"
#include "dochost/store/page_tree.h"

namespace folio::dochost {

// The kind of a resource entry.
inline constexpr DWORD RESOURCE_VALUE = 12;

// The folder name of the calling thread's resources, "RESOURCE[%x]".
std::u16string ResourceFolderName();

// A value as it is stored: a backslash takes the next character as it is;
// otherwise " < > & become &quot; &lt; &gt; &amp;.
std::u16string EscapeResourceValue(std::u16string_view value);

// Reads a resource file: every "key" = "value" pair with a non-empty key and
// value goes to insert; reading stops, and answers false, at the first pair
// insert refuses.
bool ReadResourceFile(std::u16string_view text,
                      const std::function<bool(const std::u16string& key, const std::u16string& value)>& insert);

const com::DispatchTable& ResourceHandlerTable();

class CResourceHandler final : public com::Object<com::DispatchImpl<IResourceHandler, ResourceHandlerTable>,
                                                  com::SupportErrorInfoImpl<IResourceHandler>> {
 public:
  CResourceHandler() = default;
  ~CResourceHandler();

  static com::ClassRegistration Registration();

  HRESULT Attach(VARIANT varData) override;
  HRESULT Load(BSTR bstrURL, VARIANT_BOOL bIsOverWriteMode) override;
  HRESULT CreateResource(int nHashSize) override;
  HRESULT ReleaseResource() override;
  HRESULT Insert(BSTR bstrKey, BSTR bstrValue, VARIANT_BOOL bIsDupUpdate) override;
  HRESULT Delete(BSTR bstrKey) override;
  HRESULT CollectResource() override;
  HRESULT get_Resource(BSTR bstrKey, BSTR* pVal) override;
  HRESULT get_Count(LONG* pVal) override;
  HRESULT get_ItemName(int nIndex, BSTR* pVal) override;
  HRESULT get_ItemValue(int nIndex, BSTR* pVal) override;
  HRESULT ClearResource() override;

  // The value of a resource, or false (what ${name} asks).
  bool Lookup(std::u16string_view key, std::u16string* value);

 private:
  void SetPath();
  PageFolder* Folder() const;

  CPTree* m_tree = nullptr;
  bool m_attached = false;
  std::u16string m_path;
  int m_hashSize = 100;
  struct Item {
    LPCWSTR name;
    LPCWSTR value;
  };
  std::vector<Item> m_collected;
  bool m_hasCollected = false;
};

}  // namespace folio::dochost
