#include "win/control_paint.h"

#include <mutex>

namespace folio::win {

namespace {

std::mutex& PainterLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<ControlPainter>& Painter() {
  static std::shared_ptr<ControlPainter> painter;
  return painter;
}

}  // namespace

void SetControlPainter(std::shared_ptr<ControlPainter> painter) {
  std::lock_guard guard(PainterLock());
  Painter() = std::move(painter);
}

std::shared_ptr<ControlPainter> GetControlPainter() {
  std::lock_guard guard(PainterLock());
  return Painter();
}

}  // namespace folio::win
