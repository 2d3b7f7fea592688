// ProcessMemory: this process's memory as the system counts it (resident
// and peak resident bytes, for the benchmarks' and the debug log's figures),
// and the allocator policy that lets freed images go back to the system.
#pragma once

#include <cstddef>

namespace platform {

// Resident bytes now (VmRSS) and the peak so far (VmHWM); 0 where the
// system does not tell.
std::size_t residentBytes();
std::size_t peakResidentBytes();

// Large blocks (decoded images, a window driver's textures, sound buffers)
// get mappings of their own, so that freeing one returns its pages to the
// system at once. Left alone, glibc raises that threshold to the size of the
// largest such block freed (up to 32 MiB), after which blocks of an image's
// size come from heaps that keep their pages when freed: a window's run then
// holds the images of every scene it has left. Call it once, before the
// first images. Does nothing where the allocator is not glibc's (or under
// the sanitizers, whose allocator is their own).
void returnLargeBlocksToTheSystem();

}  // namespace platform
