/*
 * Gathers facts about the machine and packs them into the fixed-size record. SystemInfoMeasure
 * collects the facts from cpuid, system calls, sysfs and the graphics layer, and SystemInfoFill
 * turns them into fields without probing anything itself, except that it calls the clock function
 * the facts carry. Tests can therefore pass made-up facts to SystemInfoFill, or point the optical
 * and adapter probes at other folders. A probe that fails leaves zeros or an "unavailable" code
 * and does not stop the rest.
 */
#include "Engine/SystemInfo/SystemInfo.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/Gr.h"

#include <cpuid.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <x86intrin.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Shared by the probes without a lock, so change them only while no measurement runs.
std::string s_sysRoot = "/sys";
std::string s_devRoot = "/dev";

// Saturates: 64 GB and more do not fit the field and give its largest value.
uint16_t RoundToMb(uint64_t bytes) {
    // Adding half a megabyte rounds to the nearest: 1.5 MB gives 2, and one byte less gives 1.
    const uint64_t mb = (bytes + 0x80000) >> 20;
    return static_cast<uint16_t>(mb < 0xFFFF ? mb : 0xFFFF);
}

uint16_t Features(const SystemInfoFacts& facts) {
    const uint32_t edx = facts.leaf1.edx;
    const uint32_t ecx = facts.leaf1.ecx;
    uint16_t features = 0;
    // The vendor text lies in EBX, EDX, ECX, in that order. The 3DNow bit is believed only for
    // this vendor, and only when the processor reports the extended leaf that holds it.
    const bool amd = memcmp(&facts.leaf0.ebx, "Auth", 4) == 0 && memcmp(&facts.leaf0.edx, "enti", 4) == 0 &&
                     memcmp(&facts.leaf0.ecx, "cAMD", 4) == 0;
    if (amd && facts.extendedMax.eax >= 0x80000001u && (facts.extended1.edx & (1u << 31)))
        features |= SYSTEM_INFO_CPU_3DNOW;
    // Each row pairs a register and a bit number with the record's own flag, whose position
    // differs from the processor's.
    const struct {
        uint32_t reg;
        uint32_t bit;
        uint16_t feature;
    } bits[] = {
        {edx, 15, SYSTEM_INFO_CPU_CMOV}, {ecx, 7, SYSTEM_INFO_CPU_EIST}, {edx, 28, SYSTEM_INFO_CPU_HTT},
        {edx, 23, SYSTEM_INFO_CPU_MMX},  {edx, 18, SYSTEM_INFO_CPU_PSN}, {edx, 25, SYSTEM_INFO_CPU_SSE},
        {edx, 26, SYSTEM_INFO_CPU_SSE2}, {ecx, 0, SYSTEM_INFO_CPU_SSE3}, {edx, 4, SYSTEM_INFO_CPU_TSC},
    };
    for (const auto& b : bits)
        if (b.reg & (1u << b.bit))
            features |= b.feature;
    return features;
}

// The clock of the time-stamp counter over at least 100 ms of the
// millisecond timer. The thread keeps its priority: raising it needs
// privileges the client does not have.
uint32_t MeasureClockMhz() {
    const uint32_t start = TimeGetMs();
    uint32_t begin;
    // Waits for the timer to tick, so the measurement starts at the edge of a millisecond and not
    // somewhere inside one.
    while ((begin = TimeGetMs()) == start) {
    }
    const uint64_t counter0 = __rdtsc();
    uint32_t now;
    // The unsigned difference stays right if the timer wraps. The sleep may overrun, so the time
    // that really passed is used below, not 100.
    while ((now = TimeGetMs()) - begin < 100)
        usleep(1000);
    const uint64_t counter1 = __rdtsc();
    const uint64_t elapsed = now - begin;
    // Ticks per millisecond divided by 1000 are MHz. The added term is a tenth of a MHz, which
    // lifts a clock just short of a whole number: 299,990,000 ticks in 100 ms give 3000, not 2999.
    return static_cast<uint32_t>((counter1 - counter0 + 100 * elapsed) / (1000 * elapsed));
}

// The first line, at most 127 characters, without trailing spaces and newline. A file that is
// missing or empty gives an empty string.
std::string ReadLine(const std::string& path) {
    std::string text;
    if (FILE* file = fopen(path.c_str(), "r")) {
        char buffer[128];
        if (fgets(buffer, sizeof(buffer), file))
            text = buffer;
        fclose(file);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

// Optical drives are the block devices "sr*"; each one is asked for its
// capabilities.
ESystemInfoOptical ProbeOptical() {
    // No drive at all, or none that opens and answers, gives UNAVAILABLE. NONE needs at least one
    // drive that answered without DVD support.
    DIR* dir = opendir((s_sysRoot + "/block").c_str());
    if (!dir)
        return SYSTEM_INFO_OPTICAL_UNAVAILABLE;
    bool asked = false;
    bool dvd = false;
    while (dirent* entry = readdir(dir)) {
        if (strncmp(entry->d_name, "sr", 2) != 0)
            continue;
        // O_NONBLOCK lets the drive open with no disc in it.
        const int fd = open((s_devRoot + "/" + entry->d_name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        const int capability = ioctl(fd, CDROM_GET_CAPABILITY, 0);
        close(fd);
        if (capability < 0)
            continue;
        asked = true;
        if (capability & CDC_DVD) {
            dvd = true;
            // One DVD drive settles the answer; leaving the loop this way still reaches closedir.
            break;
        }
    }
    closedir(dir);
    if (dvd)
        return SYSTEM_INFO_OPTICAL_DVD;
    return asked ? SYSTEM_INFO_OPTICAL_NONE : SYSTEM_INFO_OPTICAL_UNAVAILABLE;
}

// The first display adapter's PCI ids; the driver's build is not known.
void ProbeAdapter(SystemInfoFacts* facts) {
    DIR* dir = opendir((s_sysRoot + "/class/drm").c_str());
    if (!dir)
        return;
    std::string best;
    while (dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        // Takes "card0" but skips connectors such as "card0-HDMI-A-1" and a bare "card".
        if (strncmp(name, "card", 4) != 0 || !name[4] || strchr(name, '-'))
            continue;
        // readdir promises no order, so the smallest name by strcmp is kept to give the same
        // choice on each run.
        if (best.empty() || strcmp(name, best.c_str()) < 0)
            best = name;
    }
    closedir(dir);
    if (best.empty())
        return;
    const std::string device = s_sysRoot + "/class/drm/" + best + "/device/";
    const std::string vendor = ReadLine(device + "vendor");
    const std::string id = ReadLine(device + "device");
    // Both ids or neither: a half-read pair would name no real adapter.
    if (vendor.empty() || id.empty())
        return;
    // Base 16 accepts the "0x" that sysfs writes, so "0x1234" gives 0x1234.
    facts->adapterVendor = static_cast<uint32_t>(strtoul(vendor.c_str(), nullptr, 16));
    facts->adapterDevice = static_cast<uint32_t>(strtoul(id.c_str(), nullptr, 16));
    facts->driverBuild = 0;
}

uint32_t ProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Counts the processors this process may run on, which can be fewer than the machine has. If
    // the mask cannot be read, the online count is used, and never less than 1.
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return static_cast<uint32_t>(CPU_COUNT(&set));
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<uint32_t>(online) : 1;
}

}  // namespace

bool SystemInfoVersionAtLeast(const SystemInfoVersion& version, uint16_t major, uint16_t minor, uint16_t build,
                              uint16_t revision) {
    // Another major version never passes, not even a higher one: 5.1 is not "at least" 4.8.
    if (!version.present || version.part[0] != major)
        return false;
    if (version.part[1] == minor)
        return ((uint32_t{version.part[2]} << 16) | version.part[3]) >= ((uint32_t{build} << 16) | revision);
    return version.part[1] > minor;
}

uint16_t SystemInfoGraphicsLevel(const SystemInfoVersion& level9, const SystemInfoVersion& level8,
                                 const SystemInfoVersion& draw) {
    // Checked from the highest level down, and the first match wins. Each level 8 step tests two
    // major versions, since one test covers only its own. For example, level8 5.1.2600.881 misses
    // the 902 test and gives LEVEL_8_1.
    if (level9.present)
        return SYSTEM_INFO_LEVEL_9;
    // "Above" a build: at least the next revision.
    if (SystemInfoVersionAtLeast(level8, 4, 8, 1, 902) || SystemInfoVersionAtLeast(level8, 5, 1, 2600, 902))
        return SYSTEM_INFO_LEVEL_8_1B;
    if (SystemInfoVersionAtLeast(level8, 4, 8, 1, 882) || SystemInfoVersionAtLeast(level8, 5, 1, 2600, 881))
        return SYSTEM_INFO_LEVEL_8_1;
    if (SystemInfoVersionAtLeast(draw, 4, 8, 0, 400) || SystemInfoVersionAtLeast(draw, 5, 1, 2258, 400))
        return SYSTEM_INFO_LEVEL_8;
    return 0;
}

// The leaves the record reads.
static void ReadCpuLeaves(SystemInfoFacts* facts) {
    facts->hasCpuId = true;  // every x86-64 processor has the instruction
    __cpuid(0, facts->leaf0.eax, facts->leaf0.ebx, facts->leaf0.ecx, facts->leaf0.edx);
    if (facts->leaf0.eax >= 1)
        __cpuid(1, facts->leaf1.eax, facts->leaf1.ebx, facts->leaf1.ecx, facts->leaf1.edx);
    __cpuid(0x80000000u, facts->extendedMax.eax, facts->extendedMax.ebx, facts->extendedMax.ecx,
            facts->extendedMax.edx);
    if (facts->extendedMax.eax >= 0x80000001u)
        __cpuid(0x80000001u, facts->extended1.eax, facts->extended1.ebx, facts->extended1.ecx,
                facts->extended1.edx);
}

void CpuGetSignatureFromFacts(const SystemInfoFacts& facts, char vendor[13], uint32_t* signature,
                              uint16_t* features) {
    // Thirteen zeros, of which twelve are overwritten, leave the terminator in place.
    memset(vendor, 0, 13);
    *signature = 0;
    // Returns with features untouched. As bits are only ever ORed in, the caller must set it
    // beforehand.
    if (!facts.hasCpuId)
        return;
    memcpy(vendor, &facts.leaf0.ebx, 4);
    memcpy(vendor + 4, &facts.leaf0.edx, 4);
    memcpy(vendor + 8, &facts.leaf0.ecx, 4);
    *signature = facts.leaf1.eax & 0xFFF;
    *features = static_cast<uint16_t>(*features | Features(facts));
}

void CpuGetSignature(char vendor[13], uint32_t* signature, uint16_t* features) {
    SystemInfoFacts facts{};
    ReadCpuLeaves(&facts);
    CpuGetSignatureFromFacts(facts, vendor, signature, features);
}

void FileGetVersion(const char*, uint32_t* mostSignificant, uint32_t* leastSignificant) {
    *mostSignificant = 0;
    *leastSignificant = 0;
}

void SystemInfoFill(SystemInfoRecord* record, const SystemInfoFacts& facts) {
    // Also clears the reserved fields, which are sent with the rest and are not set below.
    memset(record, 0, sizeof(*record));
    record->version = SYSTEM_INFO_VERSION;
    record->size = sizeof(SystemInfoRecord);
    record->processors = static_cast<uint8_t>(facts.processors);
    if (facts.hasCpuId) {
        char vendor[13];
        uint32_t signature = 0;
        uint16_t features = 0;
        CpuGetSignatureFromFacts(facts, vendor, &signature, &features);
        // Copies 12 characters; the record's vendor field has no terminator.
        memcpy(record->vendor, vendor, sizeof(record->vendor));
        record->signature = static_cast<uint16_t>(signature);
        record->features = features;
        // The features must be known first, because the clock is measured with the counter they
        // announce. This call is where the wait of 100 ms or more happens.
        if ((record->features & SYSTEM_INFO_CPU_TSC) && facts.measureClockMhz)
            record->clockMhz = static_cast<uint16_t>(facts.measureClockMhz());
    }
    record->osMajor = static_cast<uint8_t>(facts.osMajor);
    record->osMinor = static_cast<uint8_t>(facts.osMinor);
    record->memoryMb = RoundToMb(facts.memoryBytes);
    record->flags = SYSTEM_INFO_FLAG_MEMORY;
    if (facts.optical == SYSTEM_INFO_OPTICAL_UNAVAILABLE)
        record->flags |= SYSTEM_INFO_FLAG_NO_OPTICAL_QUERY;
    else if (facts.optical == SYSTEM_INFO_OPTICAL_DVD)
        record->flags |= SYSTEM_INFO_FLAG_DVD;
    record->adapterDevice = facts.adapterDevice;
    record->driverBuild = facts.driverBuild & 0xFFFF;
    record->adapterVendor = facts.adapterVendor;
    record->videoMemoryMb = RoundToMb(facts.videoMemoryBytes);
    record->graphicsLevel = SystemInfoGraphicsLevel(facts.level9, facts.level8, facts.draw);
}

void SystemInfoMeasure(SystemInfoFacts* facts) {
    // Whatever a probe cannot find stays 0, and the level 8 and drawing library versions stay
    // absent.
    memset(facts, 0, sizeof(*facts));
    facts->processors = ProcessorCount();
    ReadCpuLeaves(facts);
    // Only stores the function; SystemInfoFill decides whether to call it.
    facts->measureClockMhz = MeasureClockMhz;
    utsname name;
    if (uname(&name) == 0) {
        char* end = nullptr;
        // Parsing stops at the first character that is no digit: release "6.8.0-31-generic" gives
        // major 6, then minor 8 from after the dot.
        facts->osMajor = static_cast<uint32_t>(strtoul(name.release, &end, 10));
        if (end && *end == '.')
            facts->osMinor = static_cast<uint32_t>(strtoul(end + 1, nullptr, 10));
    }
    struct sysinfo memory;
    // totalram counts units of mem_unit bytes, so the product is the size in bytes.
    if (sysinfo(&memory) == 0)
        facts->memoryBytes = static_cast<uint64_t>(memory.totalram) * memory.mem_unit;
    facts->optical = ProbeOptical();
    ProbeAdapter(facts);
    facts->videoMemoryBytes = GrGetVideoMemory();
    // There are no versioned graphics libraries to read: the level is the
    // highest one when a graphics device of the shader level the client
    // needs exists, else 0.
    facts->level9.present = GrDeviceIsAvailable();
}

void SystemInfoBuild(SystemInfoRecord* record) {
    SystemInfoFacts facts;
    SystemInfoMeasure(&facts);
    SystemInfoFill(record, facts);
}

// Null puts the default root back, so a test can undo its change. The strings are copied.
void SystemInfoSetRootsForTest(const char* sysRoot, const char* devRoot) {
    s_sysRoot = sysRoot ? sysRoot : "/sys";
    s_devRoot = devRoot ? devRoot : "/dev";
}
