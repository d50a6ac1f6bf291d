/*
 * Replaces the global operator new and delete so that their blocks pass through Allocate and
 * Release, which share a live total and its peak.
 */
#include "AllocationCounter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

namespace
{

std::size_t liveBytes = 0;
std::size_t peakBytes = 0;

void* Allocate(std::size_t size)
{
    // operator new must give a non-null pointer even for zero bytes, which malloc(0) does not
    // promise.
    void* block = std::malloc(size ? size : 1);
    if (block) {
        // The block's size is read with _msize here and again in Release, so both sides count the
        // same number, even when delete is not told a size.
        liveBytes += _msize(block);
        if (liveBytes > peakBytes)
            peakBytes = liveBytes;
    }
    return block;
}

void Release(void* block) noexcept
{
    if (!block)
        return;
    liveBytes -= _msize(block);
    std::free(block);
}

} // namespace

namespace allocation_counter
{

std::size_t LiveBytes()
{
    return liveBytes;
}

std::size_t PeakBytes()
{
    return peakBytes;
}

void ResetPeak()
{
    // The peak restarts at the live total, not at zero, because blocks still held count towards
    // the next peak.
    peakBytes = liveBytes;
}

} // namespace allocation_counter

void* operator new(std::size_t size)
{
    if (void* block = Allocate(size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete(void* block) noexcept
{
    Release(block);
}

void operator delete[](void* block) noexcept
{
    Release(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}
