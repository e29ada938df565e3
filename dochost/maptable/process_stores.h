// CProcessStores: the page tree and the mapping table that every
// document-host control of a process shares. The table is loaded once per
// process and handed out as an immutable snapshot that each translation
// holds for its document, so a table released with the last control is
// never freed under a translation still running (the broker's threads read
// it too). The filter and the broker read the stores here; the frames'
// environment manager (frames/env_manager.h), one per control, makes them,
// loads the table and lets them go with the last control.
//
//   MappingTableRef table = CProcessStores::Table();   // for one document
#pragma once

#include <memory>
#include <mutex>

#include "dochost/store/page_tree.h"

namespace folio::dochost {

// A parsed mapping table; nothing changes it after its parse.
struct MappingTable {
  PageTreeHolder holder;
  const CPTree* tree() const { return holder.tree; }
};
using MappingTableRef = std::shared_ptr<const MappingTable>;

class CProcessStores {
 public:
  // The process's table (null when none is loaded) and page tree.
  static MappingTableRef Table();
  static CPTree* PageTree();
  // Changes to the process page tree are made under this lock.
  static std::recursive_mutex& PageTreeLock();
  // The environment managers that hold a share of the stores.
  static int LiveManagers();

 protected:
  // The stores, changed under `lock` (by browser threads only).
  struct Shared {
    std::recursive_mutex lock;
    std::unique_ptr<CPTree> pageTree;
    MappingTableRef table;
    int live = 0;
  };
  // They live as long as the library.
  static Shared& Stores();
};

}  // namespace folio::dochost
