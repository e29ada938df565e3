// How a program of pages keeps the memory it frees, and how a large buffer
// asks for huge pages. A page's work makes and drops buffers of a few
// megabytes again and again (a post's body, an answer, a table's records),
// and the allocator would hand each back to the system and take it again at
// the next use: on a virtual machine, whose host takes back memory its guest
// gave up, a first touch of such memory costs more than the work done in
// it. The page host (and a program that stands in for it) keeps them for
// reuse.
#pragma once

#include <cstddef>

namespace folio::core {

// Buffers below 16 MiB come from the process's heap rather than from pages
// of their own, and up to 64 MiB freed at the heap's end stays there.
void KeepFreedMemoryForReuse();

// Asks for huge pages over the 2 MiB pages that lie wholly within `size`
// bytes at `data`, a buffer about to be filled. Where the memory is fresh,
// filling it then costs a page fault per 2 MiB rather than one per 4 KiB;
// memory already in use stays as it is. Advice only: without huge pages
// the buffer works as well.
void AdviseHugePages(void* data, std::size_t size);

}  // namespace folio::core
