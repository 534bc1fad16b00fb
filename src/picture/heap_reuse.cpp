#include "heap_reuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void ReuseFreedPictureMemory() {
#if defined(M_MMAP_THRESHOLD) && defined(M_MMAP_MAX) && defined(M_TRIM_THRESHOLD) && defined(M_ARENA_MAX)
    // Every block comes from the heap rather than from a mapping of its own, which glibc
    // would unmap on free: a 24-megapixel photo's decode for a 4K screen is 37.5 MB, more
    // than the largest mapping threshold glibc accepts (32 MiB), and faulting its pages in
    // afresh at every step doubled a cold step's time there. The threshold also no longer
    // moves with what was freed last.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_MMAP_MAX, 0);
    // Up to this much free memory stays at the top of the heap.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // One heap for every thread: workers come and go, and an arena each would keep freed
    // pictures of its own.
    mallopt(M_ARENA_MAX, 1);
#endif
}
