// CResourceChanger: replaces the ${name} placeholders of translated output
// with the thread's resources, piece by piece as the output is written; a
// placeholder may be split across two pieces.
#pragma once

#include <string>

#include "com/ptr.h"
#include "core/hresult.h"
#include "dochost/resource/resource_handler.h"
#include "dochost/store/grow_buffer.h"

namespace folio::dochost {

// The longest placeholder name; a longer one is written back unchanged.
inline constexpr size_t kMaxResourceName = 2048;

class CResourceChanger {
 public:
  CResourceChanger() = default;
  CResourceChanger(const CResourceChanger&) = delete;
  CResourceChanger& operator=(const CResourceChanger&) = delete;

  // Sets up the output with the growth step and attaches a resource handler
  // to the page tree. S_FALSE when set up already; E_FAIL for a growth step
  // of 0.
  HRESULT Init(size_t growth, CPTree* tree);
  bool Initialised() const { return m_handler != nullptr; }
  // The translator switches the changer on when the document uses resources.
  void Enable(bool enabled) { m_enabled = enabled; }
  bool Enabled() const { return m_enabled; }

  // The text with its placeholders replaced, valid until the next call; null
  // when it rewrites to nothing. The text itself while the changer is not set
  // up or not switched on.
  LPCWSTR Apply(LPCWSTR text);

 private:
  com::ComPtr<CResourceHandler> m_handler;
  CGrowBuffer m_output;
  bool m_inName = false;
  std::u16string m_name;
  bool m_enabled = false;
};

}  // namespace folio::dochost
