// The common papers by their DMPAPER_ codes: what a folder printer offers,
// and the codes the print service's papers take by their size.
#pragma once

#include <span>

#include "gdi/settings.h"

namespace folio::gdi {

// The papers, names and portrait sizes (0.1 mm), without edges.
std::span<const PrinterPaper> CommonPapers();
// The code of the common paper of that portrait size (within 0.2 mm, as a
// service rounds sizes given in points); 0 when none is.
short CommonPaperCode(int width, int height);

}  // namespace folio::gdi
