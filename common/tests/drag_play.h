// Drags in tests: input played one step whenever the platform's drag loop
// waits for more, and another program's drag of a text.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/drag_objects.h"
#include "win/drag_drop.h"

namespace folio::common::testing {

class DragPlayer {
 public:
  DragPlayer() = default;
  ~DragPlayer() { win::SetModalInputSource(nullptr); }
  DragPlayer(const DragPlayer&) = delete;
  DragPlayer& operator=(const DragPlayer&) = delete;

  // The steps of the next drag loop, one each time it waits.
  void Play(std::vector<std::function<void()>> steps) {
    m_steps = std::move(steps);
    m_next = 0;
    win::SetModalInputSource([this] {
      if (m_next == m_steps.size()) return false;
      m_steps[m_next++]();
      return true;
    });
  }

 private:
  std::vector<std::function<void()>> m_steps;
  size_t m_next = 0;
};

// Another program's drag of a text, allowed to copy: how it ended.
inline HRESULT DragText(const std::string& text) {
  IDataObject* data = MakeTextDataObject(text);
  auto* source = new CDropSource;
  DWORD effect = 0;
  const HRESULT result = DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
  source->Release();
  data->Release();
  return result;
}

}  // namespace folio::common::testing
