#include "core/tw_allocator.h"

#include <malloc.h>

namespace {

// Only blocks larger than any reply or record list of a poll are mapped on
// their own; this is the largest the allocator accepts.
constexpr int kMapThreshold = 32 << 20;
// Freed space at the top of a heap is returned beyond this.
constexpr int kTrimThreshold = 256 << 20;

}  // namespace

void TwTuneAllocator() {
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}
