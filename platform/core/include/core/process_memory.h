// How a program of pages keeps the memory it frees. A page's work makes
// and drops buffers of a few megabytes again and again (a post's body, an
// answer, a table's records), and the allocator would hand each back to
// the system and take it again at the next use: on a virtual machine,
// whose host takes back memory its guest gave up, a first touch of such
// memory costs more than the work done in it. The page host (and a program
// that stands in for it) keeps them for reuse.
#pragma once

namespace folio::core {

// Buffers below 16 MiB come from the process's heap rather than from pages
// of their own, and up to 64 MiB freed at the heap's end stays there.
void KeepFreedMemoryForReuse();

}  // namespace folio::core
