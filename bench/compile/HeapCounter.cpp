#include "HeapCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <malloc.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<int64_t> g_inUse { 0 };
std::atomic<int64_t> g_peak { 0 };

void* Counted(void* block)
{
    if (block) {
        const int64_t now = g_inUse.fetch_add(static_cast<int64_t>(malloc_usable_size(block)))
            + static_cast<int64_t>(malloc_usable_size(block));
        int64_t peak = g_peak.load();
        while (now > peak && !g_peak.compare_exchange_weak(peak, now)) { }
    }
    return block;
}

void Uncount(void* block)
{
    if (block) {
        g_inUse.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)));
    }
}

} // namespace

namespace heap {

int64_t InUse()
{
    return g_inUse.load();
}

int64_t Peak()
{
    return g_peak.load();
}

void ResetPeak()
{
    g_peak.store(g_inUse.load());
}

} // namespace heap

extern "C" {

void* malloc(size_t size)
{
    return Counted(__libc_malloc(size));
}

void* calloc(size_t count, size_t size)
{
    return Counted(__libc_calloc(count, size));
}

void* realloc(void* block, size_t size)
{
    const int64_t old = block ? static_cast<int64_t>(malloc_usable_size(block)) : 0;
    void* moved = __libc_realloc(block, size);
    if (moved || size == 0) {
        g_inUse.fetch_sub(old);
    }
    return Counted(moved);
}

void* memalign(size_t alignment, size_t size)
{
    return Counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size)
{
    return Counted(__libc_memalign(alignment, size));
}

int posix_memalign(void** block, size_t alignment, size_t size)
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* p = Counted(__libc_memalign(alignment, size));
    if (!p && size != 0) {
        return ENOMEM;
    }
    *block = p;
    return 0;
}

void free(void* block)
{
    Uncount(block);
    __libc_free(block);
}

} // extern "C"
