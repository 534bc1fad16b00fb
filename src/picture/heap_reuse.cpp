#include "picture/heap_reuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void ReuseFreedPictureMemory() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD) && defined(M_ARENA_MAX)
    // Blocks up to 32 MiB (a picture fitted to a 4K screen) come from the heap rather than from a
    // mapping of their own, which glibc would unmap on free; the threshold no longer moves
    // with what was freed last.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Up to this much free memory stays at the top of the heap: on a 4K screen a reveal's
    // fit, its stages and the next picture (28 MB each) are let go at one step, and handing
    // them back cost that step's click some 10 ms in the kernel, then the faults again.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // One heap for every thread: workers come and go, and an arena each would keep freed
    // pictures of its own.
    mallopt(M_ARENA_MAX, 1);
#endif
}
