/*
 * Manages address space in two stages on top of mmap: reserving takes a range with no access,
 * committing opens pages for use, decommitting drops them again and releasing unmaps the range.
 * Commit and decommit widen their range to whole pages, while reserve and release pass theirs on
 * as given. A failing system call is reported as a fatal error with its errno.
 */
#include "Core/Platform/Common/OsMem.h"

#include "Core/Platform/Common/Error.h"

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The whole pages that hold any byte of the range.
void PageRange(void* address, uint32_t bytes, void** start, size_t* length) {
    const unsigned_ptr page = static_cast<unsigned_ptr>(sysconf(_SC_PAGESIZE));
    const unsigned_ptr begin = reinterpret_cast<unsigned_ptr>(address) & ~(page - 1);
    // With 4096-byte pages, offset 100 and 5000 bytes begin at 0 and end at 8192, since 5100 is
    // rounded up. The masks rely on the page size being a power of two.
    const unsigned_ptr end = (reinterpret_cast<unsigned_ptr>(address) + bytes + page - 1) & ~(page - 1);
    *start = reinterpret_cast<void*>(begin);
    *length = static_cast<size_t>(end - begin);
}

}  // namespace

void* OsReserve(uint32_t bytes) {
    void* address = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // mmap signals failure with MAP_FAILED, which is not null. A size of 0 also ends up here.
    if (address == MAP_FAILED) {
        ErrorFatalf(__FILE__, __LINE__, "Failed to reserve memory from the OS (code %u)",
                    static_cast<unsigned>(errno));
        return nullptr;
    }
    return address;
}

void OsCommit(void* address, uint32_t bytes) {
    void* start;
    size_t length;
    PageRange(address, bytes, &start, &length);
    if (mprotect(start, length, PROT_READ | PROT_WRITE) != 0)
        ErrorFatalf(__FILE__, __LINE__, "Failed to commit memory from the OS (code %u)", static_cast<unsigned>(errno));
}

void OsDecommit(void* address, uint32_t bytes) {
    // Without this, zero bytes at an address inside a page would still round out to that whole
    // page and discard it.
    if (!bytes)
        return;
    void* start;
    size_t length;
    PageRange(address, bytes, &start, &length);
    // MADV_DONTNEED discards the contents, so private anonymous pages read as zero when next
    // committed; PROT_NONE then makes any access fault until that happens. Other data on the first
    // and last page is lost too.
    if (madvise(start, length, MADV_DONTNEED) != 0 || mprotect(start, length, PROT_NONE) != 0)
        ErrorFatalf(__FILE__, __LINE__, "Failed to decommit memory to the OS (code %u)", static_cast<unsigned>(errno));
}

void OsRelease(void* address, uint32_t bytes) {
    if (munmap(address, bytes) != 0)
        ErrorFatalf(__FILE__, __LINE__, "Failed to release memory to the OS (code %u)", static_cast<unsigned>(errno));
}
