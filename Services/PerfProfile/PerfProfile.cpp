/*
 * Records profiling events with their call stacks in a ring and writes them to a file made of
 * tagged sections. PerfStart sizes the record arrays and enables recording, PerfEvent captures a
 * stack and stores a record, and PerfStop disables recording and trims unused slots. A frame end
 * whose duration falls between the hitch limits writes a dump at once and clears the records.
 * PerfDumpWrite builds the whole file in memory, optionally with the memory map and live
 * allocations, before writing it. Two locks guard the shared state; where both are held, the stack
 * lock is taken first.
 */
#include "Services/PerfProfile/PerfProfile.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/MemDump.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"
#include "Services/File3/File.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>
#include <unwind.h>

// The writer's U32 emits little-endian bytes explicitly, so raw records and single fields agree in
// byte order just on such a machine.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "records are copied into the file as they lie in memory");

namespace {

// Records carry just the type number, and the file lists these names in array order, so an entry
// has to stand at the index of its type.
const char* const PERF_EVENT_NAMES[PERF_EVENT_TYPES] = {
    "DX_BUFFER_ALLOC", "DX_BUFFER_FREE", "DX_TEXTURE_ALLOC", "DX_TEXTURE_FREE", "FRAME_BEGIN",
    "FRAME_END",       "MEMORY_ALLOC",   "MEMORY_FREE",      "MEMORY_RESIZE",
};

// Room the file buffer starts with beyond the two record arrays.
constexpr uint32_t PERF_DUMP_EXTRA_ROOM = 0x4000;
// An allocation record of MDMP: file name, line, size, address.
constexpr uint32_t PERF_ALLOC_RECORD_BYTES = PERF_MODULE_NAME_BYTES + 12;

// Region states and protections as the analysis tools read them.
constexpr uint32_t PERF_MEM_COMMIT = 0x1000;
constexpr uint32_t PERF_MEM_RESERVE = 0x2000;
constexpr uint32_t PERF_PAGE_NOACCESS = 0x01;
constexpr uint32_t PERF_PAGE_READONLY = 0x02;
constexpr uint32_t PERF_PAGE_READWRITE = 0x04;
constexpr uint32_t PERF_PAGE_EXECUTE = 0x10;
constexpr uint32_t PERF_PAGE_EXECUTE_READ = 0x20;
constexpr uint32_t PERF_PAGE_EXECUTE_READWRITE = 0x40;

// The file keeps 32-bit addresses; on 64-bit the high half is dropped.
inline uint32_t PerfLow32(uintptr_t value) {
    // For example, 0x7F0012345678 is kept as 0x12345678.
    return static_cast<uint32_t>(value);
}
inline uint32_t PerfLow32(const void* address) {
    return PerfLow32(reinterpret_cast<uintptr_t>(address));
}
// Sizes do not wrap: a region of 4 GB or more is written as 0xFFFFFFFF.
inline uint32_t PerfSize32(uint64_t size) {
    // A plain cast would turn exactly 4 GB into 0.
    return size > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
}

// State of the one profiler instance: settings, record arrays and the locks over them.
class CPerfProfile {
public:
    CPerfProfile() = default;
    ~CPerfProfile();
    CPerfProfile(const CPerfProfile&) = delete;
    CPerfProfile& operator=(const CPerfProfile&) = delete;

    // Tested without a lock at the start of PerfEvent. It is set last in PerfStart and cleared
    // first in PerfStop.
    volatile uint32_t m_enabled = 0;
    // Stack walks, samples and dump writing.
    CCritSect m_stackLock;
    // Guards the ring, its index and its wrapped flag. Code holding it must not go on to take the
    // stack lock, because the hitch path nests them the other way round.
    CCritSect m_ringLock;

    TFArray<PerfEventRecord> m_ring;
    // Slot the next event goes into.
    uint32_t m_ringIndex = 0;
    // Set once the last slot has been filled. From then on the index no longer tells how many
    // slots hold records.
    uint32_t m_ringWrapped = 0;

    uint32_t m_frameStart = 0;
    // Both limits are exclusive: with 50 and 1000, a frame of 51 to 999 ms writes a dump, while 50
    // and 1000 do not.
    uint32_t m_hitchMinMs = 0;
    uint32_t m_hitchMaxMs = 0;
    wchar m_filePrefix[PATH_MAX_CHARS] = {};

    // Nothing in this program samples stacks: the slots stay zero.
    TFArray<PerfSampleRecord> m_samples;
    uint32_t m_sampleCount = 0;
    uint32_t m_samplesFull = 0;

    // Starting again or clearing the records does not reset this, so event numbers go on across
    // sessions and dumps.
    volatile uint32_t m_eventCounter = 0;
};

CPerfProfile s_perf;

CPerfProfile::~CPerfProfile() {
    // The locks and arrays are destroyed after this body has run, so PerfStop can still use them.
    if (m_enabled)
        PerfStop();
}

//============================================================================
// The file buffer
//============================================================================

class CPerfWriter {
public:
    // Reserves room and starts empty. Sections are appended in file order.
    explicit CPerfWriter(uint32_t room) { m_bytes.SetCapacity(room, 0); }

    uint32_t Offset() const { return m_bytes.Count(); }
    const uint8_t* Ptr() const { return m_bytes.Ptr(); }
    // The pointer holds until the buffer next grows, which is why positions are kept as offsets
    // and turned into pointers at the moment of use.
    uint8_t* At(uint32_t offset) { return m_bytes.Ptr() + offset; }

    void Bytes(const void* data, uint32_t bytes) {
        if (bytes)
            m_bytes.AddArray(static_cast<const uint8_t*>(data), bytes);
    }
    void U32(uint32_t value) {
        const uint8_t le[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                               static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        Bytes(le, 4);
    }
    // Adds zero bytes; returns the offset of the first.
    uint32_t Zeros(uint32_t bytes) {
        const uint32_t offset = Offset();
        // Subtracting from the limit avoids the 32-bit wrap that offset + bytes could have.
        ASSERTMSG(bytes <= MAX_ALLOC - offset, "bytes <= MAX_ALLOC - offset");
        m_bytes.SetCount(offset + bytes);
        if (bytes)
            MemZero(At(offset), bytes);
        return offset;
    }
    // At most width - 1 characters, zero-padded to width bytes.
    void Text(const char* text, uint32_t width) {
        const uint32_t offset = Zeros(width);
        StrCopy(reinterpret_cast<char*>(At(offset)), text, width);
    }
    void Truncate(uint32_t bytes) { m_bytes.Truncate(bytes); }
    void Patch(uint32_t offset, uint32_t value) {
        uint8_t* at = At(offset);
        at[0] = static_cast<uint8_t>(value);
        at[1] = static_cast<uint8_t>(value >> 8);
        at[2] = static_cast<uint8_t>(value >> 16);
        at[3] = static_cast<uint8_t>(value >> 24);
    }

    // A section: its tag and a size slot, patched by End to count the whole
    // section from its tag.
    uint32_t Begin(const char (&tag)[5]) {
        // The array type takes four-letter literals; their terminator is not written. The size
        // slot lies 4 bytes after the returned offset, where End expects it.
        const uint32_t start = Offset();
        Bytes(tag, 4);
        U32(0);
        return start;
    }
    void End(uint32_t start) { Patch(start + 4, Offset() - start); }

private:
    TFArray<uint8_t> m_bytes;
};

//============================================================================
// Modules and memory regions
//============================================================================

struct PerfModule {
    char name[PERF_MODULE_NAME_BYTES];
    uintptr_t low;   // the lowest mapped address: the module's handle
    uintptr_t high;  // the end of its highest segment
    uint64_t total;  // bytes of the regions that belong to it
};

struct PerfRegion {
    // Index into the module list, or the module count when no module holds the region.
    uint32_t module;
    uintptr_t base;
    uint64_t size;
    uint32_t state;
    uint32_t protect;
};

// Carries the arguments and results of a loader walk through its single callback pointer. The
// callback either collects modules or finds the program's base.
struct ModuleWalk {
    TFArray<PerfModule>* modules;  // null: stop at the program's own module
    uintptr_t selfBase;
};

void ModuleSetName(PerfModule* module, const char* path) {
    char self[PATH_MAX_CHARS * 3];
    if (!path || !*path) {
        // The program itself.
        const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
        // readlink does not terminate its result, and the call left one byte free for this. On
        // failure the name becomes empty.
        self[length > 0 ? length : 0] = 0;
        path = self;
    }
    const char* name = path;
    // The slot includes the terminator, so a path of exactly the slot's size is already too long.
    // A name that still does not fit is cut by the copy below.
    if (StrLen(path) >= PERF_MODULE_NAME_BYTES) {
        // Too long for the slot: the file name alone.
        if (const char* slash = StrChrR(path, '/'))
            name = slash + 1;
    }
    StrCopy(module->name, name, PERF_MODULE_NAME_BYTES);
}

// Visits one loaded object. Returning 0 goes on to the next one and any other value ends the walk.
// The object's range runs from its lowest to its highest loadable segment, including gaps between
// them.
int ModuleWalkCallback(dl_phdr_info* info, size_t, void* param) {
    ModuleWalk* walk = static_cast<ModuleWalk*>(param);
    uintptr_t low = UINTPTR_MAX;
    uintptr_t high = 0;
    for (uint32_t i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        const uintptr_t start = info->dlpi_addr + header.p_vaddr;
        const uintptr_t end = start + header.p_memsz;
        if (start < low)
            low = start;
        if (end > high)
            high = end;
    }
    // An object without loadable segments has no range to report and is passed over.
    if (!high)
        return 0;
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // Widened to whole pages to match the ranges in the maps file. With 4096-byte pages, a range
    // 0x1234 to 0x5001 becomes 0x1000 to 0x6000. Without this, a first region starting at 0x1000
    // would fall outside its module.
    low &= ~(page - 1);
    high = (high + page - 1) & ~(page - 1);
    // The loader reports the main program first, so the first object to get here is the one
    // wanted.
    if (!walk->modules) {
        walk->selfBase = low;
        return 1;
    }
    // The limit equals the reserved capacity, so the Add below cannot force the array to grow
    // during the walk.
    if (walk->modules->Count() >= PERF_MAX_MODULES)
        return 1;
    // The array's room was taken before the walk, so no block is allocated here.
    PerfModule module = {};
    ModuleSetName(&module, info->dlpi_name);
    module.low = low;
    module.high = high;
    walk->modules->Add(module);
    return 0;
}

// The load address of the program's own module.
uintptr_t ModuleSelfBase() {
    ModuleWalk walk = {nullptr, 0};
    dl_iterate_phdr(ModuleWalkCallback, &walk);
    return walk.selfBase;
}

void ModuleList(TFArray<PerfModule>* modules) {
    // Must come before the walk, since the callback relies on this room.
    modules->SetCapacity(PERF_MAX_MODULES, 0);
    ModuleWalk walk = {modules, 0};
    dl_iterate_phdr(ModuleWalkCallback, &walk);
    const uint32_t result = modules->Count();
    ASSERTMSG(result, "result");
}

// Maps a permission field such as "r-xp" to one protection value. That example gives 0x20, "rw-p"
// gives 0x04 and "---p" gives 0x01. Writable without readable has no value of its own and counts
// as read-write. The fourth letter, private or shared, is ignored.
uint32_t RegionProtect(const char* perms) {
    const bool read = perms[0] == 'r';
    const bool write = perms[1] == 'w';
    const bool exec = perms[2] == 'x';
    if (exec)
        return write ? PERF_PAGE_EXECUTE_READWRITE : read ? PERF_PAGE_EXECUTE_READ : PERF_PAGE_EXECUTE;
    if (write)
        return PERF_PAGE_READWRITE;
    return read ? PERF_PAGE_READONLY : PERF_PAGE_NOACCESS;
}

// The mapped regions of the address space from /proc/self/maps; the free
// gaps between them are left out.
void RegionList(TFArray<PerfRegion>* regions, const TFArray<PerfModule>& modules) {
    TFArray<char> text;
    const int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    // The list stays empty in this case, and the map section is written with zero regions.
    if (fd < 0) {
        LogPrintf(LOG_ERROR, "PerfDumpWrite: cannot read /proc/self/maps (%d)", errno);
        return;
    }
    for (;;) {
        const uint32_t at = text.Count();
        // The size of a /proc file is not known beforehand, so the text grows by 4096 bytes per
        // read and is then cut back to what arrived. A failed read ends the loop like the end of
        // the file and keeps the text so far.
        text.SetCount(at + 4096);
        const ssize_t got = read(fd, text.Ptr() + at, 4096);
        text.SetCount(at + (got > 0 ? static_cast<uint32_t>(got) : 0));
        if (got <= 0)
            break;
    }
    close(fd);
    // Terminates the text for the string parsing below, which stops at this zero.
    text.Add(0);

    const uint32_t moduleCount = modules.Count();
    char* line = text.Ptr();
    while (*line) {
        char* next = line;
        while (*next && *next != '\n')
            ++next;
        // Lines are split in place. The last one may lack a newline, and then next stays on the
        // terminator and ends the loop.
        if (*next)
            *next++ = 0;
        // "start-end perms offset dev inode path"
        char* cursor = line;
        // Parses hexadecimal and leaves the cursor on the dash. "7f00a000-7f00c000 r-xp" yields
        // size 0x2000, with the cursor on the permissions after the spaces.
        const uintptr_t start = static_cast<uintptr_t>(strtoull(cursor, &cursor, 16));
        if (*cursor == '-') {
            const uintptr_t end = static_cast<uintptr_t>(strtoull(cursor + 1, &cursor, 16));
            while (*cursor == ' ')
                ++cursor;
            // RegionProtect reads letters by position, so a line too short to hold the four of
            // them is dropped.
            if (end > start && StrLen(cursor) >= 4) {
                PerfRegion region = {};
                region.module = moduleCount;
                for (uint32_t i = 0; i < moduleCount; ++i) {
                    // The region's start alone decides its owner, and a module's end address is
                    // already outside it.
                    if (start >= modules[i].low && start < modules[i].high) {
                        region.module = i;
                        break;
                    }
                }
                region.base = start;
                region.size = end - start;
                const uint32_t protect = RegionProtect(cursor);
                // An inaccessible mapping holds address space only.
                region.state = protect == PERF_PAGE_NOACCESS ? PERF_MEM_RESERVE : PERF_MEM_COMMIT;
                // A reserved region gets protection 0, so the no-access value does not reach the
                // file.
                region.protect = protect == PERF_PAGE_NOACCESS ? 0 : protect;
                regions->Add(region);
            }
        }
        line = next;
    }
}

// Writes the module table, then the region table. Regions name their module by index into the
// first table, and the totals must be summed before any module is written.
void WriteMemoryMap(CPerfWriter* out) {
    TFArray<PerfModule> modules;
    ModuleList(&modules);
    TFArray<PerfRegion> regions;
    RegionList(&regions, modules);
    for (const PerfRegion& region : regions) {
        // An index equal to the count marks a region without a module, such as a heap or a stack.
        if (region.module < modules.Count())
            modules[region.module].total += region.size;
    }

    out->U32(modules.Count());
    for (const PerfModule& module : modules) {
        out->Text(module.name, PERF_MODULE_NAME_BYTES);
        out->U32(PerfSize32(module.total));
    }
    out->U32(regions.Count());
    for (const PerfRegion& region : regions) {
        out->U32(region.module);
        out->U32(PerfLow32(region.base));
        out->U32(PerfSize32(region.size));
        out->U32(region.state);
        out->U32(region.protect);
    }
}

//============================================================================
// Live allocations
//============================================================================

// The allocators report their blocks under the memory lock, where no block
// may be allocated: the records are counted first, and then written into
// room taken beforehand.
class CMemCount : public Platform::IMemDumpNotify {
public:
    void OnEntry(unsigned, const char*, uint32_t, const void*) override { ++m_count; }
    uint32_t m_count = 0;
};

class CMemDump : public Platform::IMemDumpNotify {
public:
    CMemDump(uint8_t* room, uint32_t capacity) : m_room(room), m_capacity(capacity) {}

    void OnEntry(unsigned line, const char* file, uint32_t size, const void* address) override {
        // More blocks may exist now than were counted. The surplus is dropped, because growing the
        // buffer here would allocate under the memory lock and move the room being filled.
        if (m_count == m_capacity)
            return;
        uint8_t* record = m_room + m_count * PERF_ALLOC_RECORD_BYTES;
        MemZero(record, PERF_MODULE_NAME_BYTES);
        StrCopy(reinterpret_cast<char*>(record), file ? file : "", PERF_MODULE_NAME_BYTES);
        const uint32_t words[3] = {static_cast<uint32_t>(line), size, PerfLow32(address)};
        // Copied bytewise, since a record can start at any offset in the buffer and need not be
        // aligned for 32-bit stores.
        MemCopy(record + PERF_MODULE_NAME_BYTES, words, sizeof(words));
        ++m_count;
    }
    uint32_t m_count = 0;

private:
    uint8_t* m_room;
    uint32_t m_capacity;
};

// The arenas this program creates.
constexpr uint32_t PERF_DUMP_ARENAS[] = {MEM_ARENA_FALLBACK, MEM_ARENA_DIRECTX, MEM_ARENA_DEFAULT,
                                         MEM_ARENA_TEMP,     MEM_ARENA_TRANSIENT, MEM_ARENA_AUDIO};

// Writes the records after the count slot; returns their number.
uint32_t WriteAllocations(CPerfWriter* out) {
    CMemCount counter;
    for (uint32_t arena : PERF_DUMP_ARENAS)
        MemArenaDump(arena, &counter);
    // Blocks allocated between the two walks are left out.
    const uint32_t room = out->Zeros(counter.m_count * PERF_ALLOC_RECORD_BYTES);
    CMemDump dump(out->At(room), counter.m_count);
    for (uint32_t arena : PERF_DUMP_ARENAS)
        MemArenaDump(arena, &dump);
    // Blocks freed between the walks leave unused room at the end. If 100 were counted and 97
    // reported, the last three records are cut off.
    out->Truncate(room + dump.m_count * PERF_ALLOC_RECORD_BYTES);
    return dump.m_count;
}

//============================================================================
// Stack walks
//============================================================================

struct PerfUnwind {
    uint32_t* destination;
    uint32_t count;
    uint32_t filled;
};

// Called for one frame after another, innermost first. It ends the walk when the destination is
// full or a frame has no address.
_Unwind_Reason_Code PerfUnwindStep(_Unwind_Context* context, void* param) {
    PerfUnwind* walk = static_cast<PerfUnwind*>(param);
    if (walk->filled == walk->count)
        return _URC_END_OF_STACK;
    const uintptr_t ip = _Unwind_GetIP(context);
    if (!ip)
        return _URC_END_OF_STACK;
    walk->destination[walk->filled++] = PerfLow32(ip);
    return _URC_NO_REASON;
}

// Empties the records after a hitch dump but keeps the arrays at their size. The samples belong to
// the stack lock, which the caller must already hold; the ring lock is taken here, in the
// permitted order.
void PerfClearRecords(CPerfProfile& perf) {
    {
        CCritSectLock lock(perf.m_ringLock);
        if (perf.m_ring.Count())
            MemZero(perf.m_ring.Ptr(), perf.m_ring.Bytes());
        perf.m_ringIndex = 0;
    }
    if (perf.m_samples.Count())
        MemZero(perf.m_samples.Ptr(), perf.m_samples.Bytes());
    perf.m_sampleCount = 0;
}

}  // namespace

//============================================================================
// Interface
//============================================================================

void PerfStart(const PerfSettings& settings) {
    CPerfProfile& perf = s_perf;
    // The arrays are replaced below, so a running session has to be stopped first.
    ASSERT(!perf.m_enabled);
    ASSERT(settings.ringCapacity);
    ASSERT(settings.filePrefix);
    // Computed in 64 bits so that large capacities cannot wrap and pass. Half the allocation limit
    // leaves the rest for the other sections of a dump.
    ASSERTMSG(static_cast<uint64_t>(settings.ringCapacity) * sizeof(PerfEventRecord) +
                      static_cast<uint64_t>(settings.sampleCapacity) * sizeof(PerfSampleRecord) +
                      PERF_DUMP_EXTRA_ROOM <=
                  MAX_ALLOC / 2,
              "record arrays too large for one dump");
    // The first unwind loads the unwinder; do it here, not inside a report.
    uint32_t warm[2];
    PerfStackCapture(2, warm);

    CCritSectLock stackLock(perf.m_stackLock);
    {
        CCritSectLock ringLock(perf.m_ringLock);
        perf.m_ring.SetCapacity(0, 0);
        perf.m_ring.SetCapacity(settings.ringCapacity, settings.ringCapacity);
        // Unused slots have to be zero, because a dump taken while recording writes the whole
        // ring, filled or not.
        MemZero(perf.m_ring.Ptr(), perf.m_ring.Bytes());
        perf.m_ringIndex = 0;
        perf.m_ringWrapped = 0;
    }
    perf.m_samples.SetCapacity(0, 0);
    perf.m_samples.SetCapacity(settings.sampleCapacity, settings.sampleCapacity);
    if (perf.m_samples.Count())
        MemZero(perf.m_samples.Ptr(), perf.m_samples.Bytes());
    perf.m_sampleCount = 0;
    perf.m_samplesFull = 0;
    perf.m_hitchMinMs = settings.hitchMinMs;
    perf.m_hitchMaxMs = settings.hitchMaxMs;
    perf.m_frameStart = 0;
    StrCopy(perf.m_filePrefix, settings.filePrefix, PATH_MAX_CHARS);
    // Comes last, so an event that sees the flag set finds the ring sized and the settings in
    // place.
    AtomicExchange(&perf.m_enabled, 1u);
}

// Ends recording but keeps the records, so a dump can still be written afterwards.
void PerfStop() {
    CPerfProfile& perf = s_perf;
    AtomicExchange(&perf.m_enabled, 0u);
    {
        // The ring lock is released before the stack lock is taken. Nesting them in this order
        // could deadlock with a thread in the hitch path.
        CCritSectLock lock(perf.m_ringLock);
        // Slots from the index on are unused if the ring did not wrap. With 1000 slots and 120
        // events, the ring shrinks to 120 and a later dump lists just those.
        if (!perf.m_ringWrapped)
            perf.m_ring.SetCapacity(perf.m_ringIndex, perf.m_ringIndex);
    }
    CCritSectLock lock(perf.m_stackLock);
    if (!perf.m_samplesFull)
        perf.m_samples.SetCapacity(perf.m_sampleCount, perf.m_sampleCount);
}

int PerfIsEnabled() {
    return s_perf.m_enabled ? 1 : 0;
}

// Stores one event with the caller's stack, and on a frame end decides whether the frame was a
// hitch. Does nothing while recording is off.
void PerfEvent(uint32_t type, uintptr_t value) {
    CPerfProfile& perf = s_perf;
    if (!perf.m_enabled)
        return;
    ASSERT(type < PERF_EVENT_TYPES);

    PerfEventRecord record;
    // Taken before the locks, so two threads can reach the ring in a different order from their
    // numbers.
    record.eventNumber = AtomicIncrement(&perf.m_eventCounter);
    record.type = type;
    record.value = PerfLow32(value);
    {
        CCritSectLock lock(perf.m_stackLock);
        PerfStackCapture(PERF_STACK_DEPTH, record.stack);
    }
    {
        CCritSectLock lock(perf.m_ringLock);
        // A stop may have trimmed the ring since the test above.
        if (perf.m_ringIndex < perf.m_ring.Count()) {
            perf.m_ring[perf.m_ringIndex] = record;
            // On filling the last slot the index returns to 0, and later events overwrite the
            // oldest ones.
            if (++perf.m_ringIndex == perf.m_ring.Count()) {
                perf.m_ringIndex = 0;
                perf.m_ringWrapped = 1;
            }
        }
    }

    if (type == PERF_EVENT_FRAME_BEGIN) {
        perf.m_frameStart = TimeGetMs();
    } else if (type == PERF_EVENT_FRAME_END) {
        // Unsigned subtraction survives a wrap of the millisecond clock: from 0xFFFFFFF0 to 0x10
        // is 32 ms.
        const uint32_t duration = TimeGetMs() - perf.m_frameStart;
        if (duration > perf.m_hitchMinMs && duration < perf.m_hitchMaxMs) {
            // Held over the dump and the clearing, so no other thread captures a stack meanwhile.
            // PerfDumpWrite takes this lock again on the same thread, so the lock has to allow
            // re-entry.
            CCritSectLock lock(perf.m_stackLock);
            wchar path[PATH_MAX_CHARS];
            // With prefix "run", event 7 and 120 ms, the name is run07_120ms.perf. Longer event
            // numbers are written in full.
            StrPrintf(path, PATH_MAX_CHARS, u"%s%02d_%dms.perf", perf.m_filePrefix,
                      static_cast<int>(record.eventNumber), static_cast<int>(duration));
            PerfDumpWrite(path, 0);
            PerfClearRecords(perf);
            LogPrintf(LOG_PERF, u"Hitch detected: %d ms", static_cast<int>(duration));
        }
    }
}

// Writes the current records to path, creating its directory if needed. Returns 0 just when the
// file cannot be opened. With mapAndMemory zero, the last two sections are still present but hold
// no entries.
uint32_t PerfDumpWrite(const wchar* path, uint32_t mapAndMemory) {
    ASSERT(path);
    CPerfProfile& perf = s_perf;

    wchar directory[PATH_MAX_CHARS];
    PathGetDirectory(directory, path, PATH_MAX_CHARS);
    if (directory[0])
        PathCreateDirectoryTree(directory, 0);
    File::CFileHandle* handle = FileOpen(path, FILE_OPEN_WRITE, nullptr);
    if (!handle)
        return 0;

    // The hitch path holds the stack-walk lock while it takes the ring lock,
    // so the two are never taken here in the other order.
    uint32_t room = PERF_DUMP_EXTRA_ROOM;
    {
        CCritSectLock lock(perf.m_ringLock);
        room += perf.m_ring.Bytes();
    }
    {
        CCritSectLock lock(perf.m_stackLock);
        room += perf.m_samples.Bytes();
    }
    // Sized for both record arrays plus the extra room, to spare the buffer from growing while
    // records are copied under a lock.
    CPerfWriter out(room);

    // Closed at once, so its size is 8: tag and size slot. The module base follows at offset 8,
    // outside the counted part, and EVNT begins at 12.
    out.End(out.Begin("PERF"));
    // Lets a reader turn stack addresses into offsets within the program. Both are cut to 32 bits,
    // and their difference is still right modulo 2^32.
    out.U32(PerfLow32(ModuleSelfBase()));

    uint32_t start = out.Begin("EVNT");
    out.U32(PERF_STACK_DEPTH);
    out.U32(PERF_EVENT_TYPES);
    for (const char* name : PERF_EVENT_NAMES)
        out.Text(name, PERF_TYPE_NAME_BYTES);
    {
        CCritSectLock lock(perf.m_ringLock);
        // Count and records are written under one hold of the lock, so a concurrent stop cannot
        // trim the ring between them.
        out.U32(perf.m_ring.Count());
        // Records go out in slot order, not by age. After six events in a ring of four, the slots
        // hold the fifth, sixth, third and fourth, so a reader has to sort by event number.
        out.Bytes(perf.m_ring.Ptr(), perf.m_ring.Bytes());
    }
    out.End(start);

    start = out.Begin("SAMP");
    out.U32(PERF_STACK_DEPTH);
    {
        CCritSectLock lock(perf.m_stackLock);
        out.U32(perf.m_samples.Count());
        out.Bytes(perf.m_samples.Ptr(), perf.m_samples.Bytes());
    }
    out.End(start);

    start = out.Begin("MMAP");
    if (mapAndMemory) {
        WriteMemoryMap(&out);
    } else {
        // Zero modules and zero regions, which keeps the layout the same as with a map and makes
        // the section 16 bytes long.
        out.U32(0);
        out.U32(0);
    }
    out.End(start);

    start = out.Begin("MDMP");
    const uint32_t countSlot = out.Offset();
    out.U32(0);
    if (mapAndMemory) {
        // The number is known after the second walk, hence the slot patched afterwards. Patching
        // by offset still works if the buffer moved while the records were added.
        out.Patch(countSlot, WriteAllocations(&out));
        out.End(start);
    } else {
        // The readers of map-less dumps expect the section's own offset in
        // its size slot.
        out.Patch(start + 4, start);
    }

    FileWrite(handle, out.Ptr(), out.Offset(), 0);
    handle->Release();
    return 1;
}

// Fills destination with exactly count entries, innermost frame first. It is kept out of line
// because its own frame is the first entry.
__attribute__((noinline)) void PerfStackCapture(uint32_t count, uint32_t* destination) {
    if (!count)
        return;
    ASSERT(destination);
    // The unwinder's first frame is this routine itself, at the call below:
    // the walk's fixed starting point.
    PerfUnwind walk = {destination, count, 0};
    _Unwind_Backtrace(PerfUnwindStep, &walk);
    // If the unwinder delivers nothing, this routine's address stands in, so the first entry is
    // still filled.
    if (!walk.filled)
        destination[walk.filled++] = PerfLow32(reinterpret_cast<void*>(&PerfStackCapture));
    // Callers pass uninitialised arrays, and stacks go into the file at full depth. The zeros mark
    // where a short stack ends.
    for (uint32_t i = walk.filled; i < count; ++i)
        destination[i] = 0;
}
