/*
 * Counts the machine's physical cores and its online logical processors. The logical count comes
 * from sysconf; the core count comes from walking the cpuN folders of sysfs and keeping the
 * distinct pairs of package and core number found there. Without a usable topology the core count
 * falls back to the logical count, so the result lies between 1 and that count.
 */
#include "Core/Platform/Common/Cpu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint32_t CPU_MAX_CORES = 4096;

// The number in a small sysfs file.
bool CpuReadNumber(const char* path, long* value) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[32];
    const ssize_t got = read(fd, text, sizeof(text) - 1);
    close(fd);
    if (got <= 0)
        return false;
    text[got] = 0;
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    // strtol leaves end at the start when it finds no digits, so a file without a number fails
    // instead of reading as 0.
    return end != text;
}

}  // namespace

uint32_t CpuCountCores(uint32_t* logical) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    const uint32_t logicalCount = online > 0 ? static_cast<uint32_t>(online) : 1;

    // Distinct (package, core) pairs of the processors that show a topology.
    struct Core {
        long package;
        long core;
    };
    static_assert(sizeof(Core) == 16);
    Core cores[CPU_MAX_CORES];
    uint32_t coreCount = 0;
    if (DIR* dir = opendir("/sys/devices/system/cpu")) {
        while (dirent* entry = readdir(dir)) {
            const char* name = entry->d_name;
            // A digit must follow, which passes cpu0 and cpu12 but skips neighbours such as
            // cpufreq and cpuidle.
            if (std::strncmp(name, "cpu", 3) != 0 || name[3] < '0' || name[3] > '9')
                continue;
            char path[320];
            std::snprintf(path, sizeof(path), "/sys/devices/system/cpu/%s/topology/physical_package_id", name);
            long package = 0;
            long core = 0;
            if (!CpuReadNumber(path, &package))
                continue;
            std::snprintf(path, sizeof(path), "/sys/devices/system/cpu/%s/topology/core_id", name);
            if (!CpuReadNumber(path, &core))
                continue;
            bool seen = false;
            // Two hardware threads of one core show the same pair: (0, 0), (0, 1), (0, 0), (0, 1)
            // count as 2 cores.
            for (uint32_t i = 0; i < coreCount && !seen; ++i)
                seen = cores[i].package == package && cores[i].core == core;
            if (!seen && coreCount < CPU_MAX_CORES)
                cores[coreCount++] = {package, core};
        }
        closedir(dir);
    }

    // Processors taken offline may still show a topology.
    if (!coreCount || coreCount > logicalCount)
        coreCount = logicalCount;
    if (logical)
        *logical = logicalCount;
    return coreCount;
}
