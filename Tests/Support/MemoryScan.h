#pragma once
// Counts the places of some bytes in this process's writable memory (heap,
// stacks, the data of the program and its libraries, freed blocks
// included), as someone who reads the process's memory would find them.
// The memory is read through /proc/self/mem, so sanitizers do not stand in
// the way and unmapped holes give errors, not faults. Writable mappings
// larger than 1 GiB (sanitizer shadows) are left out. The needle should lie
// in read-only memory (a literal), so that it is not counted itself.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace TestSupport {

inline size_t CountInWritableMemory(const void* needle, size_t bytes) {
    constexpr size_t CHUNK = size_t{1} << 20;
    constexpr uint64_t LARGEST = uint64_t{1} << 30;
    if (!bytes)
        return 0;
    struct Range {
        uint64_t first, last;
    };
    std::vector<Range> ranges;
    if (FILE* maps = fopen("/proc/self/maps", "r")) {
        unsigned long long first = 0, last = 0;
        char perms[8] = {};
        char line[4096];
        while (fgets(line, sizeof(line), maps)) {
            if (sscanf(line, "%llx-%llx %7s", &first, &last, perms) == 3 && perms[0] == 'r' && perms[1] == 'w' &&
                last - first <= LARGEST)
                ranges.push_back({first, last});
        }
        fclose(maps);
    }
    // The reading buffer is a mapping of its own, left out of the count.
    const size_t window = CHUNK + bytes - 1;
    void* mapped = mmap(nullptr, window, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return 0;
    auto* buffer = static_cast<uint8_t*>(mapped);
    const auto own = reinterpret_cast<uintptr_t>(buffer);
    const int mem = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    size_t count = 0;
    for (const Range& range : ranges) {
        if (mem < 0 || (own >= range.first && own < range.last))
            continue;
        for (uint64_t at = range.first; at < range.last; at += CHUNK) {
            const uint64_t left = range.last - at;
            const ssize_t got = pread(mem, buffer, left < window ? left : window, static_cast<off_t>(at));
            if (got < static_cast<ssize_t>(bytes))
                break;
            // Places that start in this chunk; the window's tail belongs to the next.
            const size_t starts = static_cast<size_t>(got) - bytes + 1 < CHUNK ? static_cast<size_t>(got) - bytes + 1
                                                                                 : CHUNK;
            const uint8_t* end = buffer + starts;
            for (const uint8_t* p = buffer;
                 p < end && (p = static_cast<const uint8_t*>(memchr(p, *static_cast<const uint8_t*>(needle),
                                                                    static_cast<size_t>(end - p))));
                 ++p) {
                if (!memcmp(p, needle, bytes))
                    ++count;
            }
        }
    }
    if (mem >= 0)
        close(mem);
    memset(buffer, 0, window);
    munmap(mapped, window);
    return count;
}

}  // namespace TestSupport
