#include "dochost/maptable/process_stores.h"

namespace folio::dochost {

CProcessStores::Shared& CProcessStores::Stores() {
  static Shared* stores = new Shared;  // lives as long as the library
  return *stores;
}

MappingTableRef CProcessStores::Table() {
  std::lock_guard lock(Stores().lock);
  return Stores().table;
}

CPTree* CProcessStores::PageTree() {
  std::lock_guard lock(Stores().lock);
  return Stores().pageTree.get();
}

std::recursive_mutex& CProcessStores::PageTreeLock() { return Stores().lock; }

int CProcessStores::LiveManagers() {
  std::lock_guard lock(Stores().lock);
  return Stores().live;
}

}  // namespace folio::dochost
