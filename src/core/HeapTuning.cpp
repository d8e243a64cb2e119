#include "core/HeapTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepFreedHeapForReuse()
{
#if defined(__GLIBC__)
    // Trim only beyond 64 MB of free memory at the top, and grow by 16 MB
    // at a time: a desktop program keeps that much without harm.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
#endif
}
