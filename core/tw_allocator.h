// How the process's memory allocator treats the pollers' turnover.
#pragma once

// Keeps freed memory for reuse instead of handing it back to the system at
// once. Each poll of each computer allocates and frees replies and records of
// a few hundred kilobytes; with the allocator's defaults large blocks are
// mapped and unmapped every time and freed space is trimmed away, so the next
// poll faults its pages in again, and every unmap interrupts each CPU that runs
// one of the process's threads. Call once at start, before the pollers.
void TwTuneAllocator();
