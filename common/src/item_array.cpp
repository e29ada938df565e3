#include "common/item_array.h"

namespace folio::common {

int NextItemCapacity(int capacity) {
  if (capacity < 9) return capacity + 4;
  if (capacity <= 64) return capacity + 16;
  return capacity + capacity / 4;
}

}  // namespace folio::common
