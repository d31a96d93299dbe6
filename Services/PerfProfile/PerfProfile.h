#pragma once
// The hitch profiler: records engine events with the call stack at which
// they happened into a ring, and when a frame takes longer than a threshold
// writes everything it has to a ".perf" file for offline analysis.
//
// The profiler starts disabled and every report returns at once until
// PerfStart switches it on; nothing in the program does that by default.
//
// The file's address and size slots are 32-bit. Return addresses and module
// and region addresses are stored as their low 32 bits, so on 64-bit the
// high halves are lost; the format is kept as it is for the analysis tools.

#include "Core/Basics/Types.h"

enum EPerfEventType : uint32_t {
    PERF_EVENT_DX_BUFFER_ALLOC = 0,
    PERF_EVENT_DX_BUFFER_FREE = 1,
    PERF_EVENT_DX_TEXTURE_ALLOC = 2,
    PERF_EVENT_DX_TEXTURE_FREE = 3,
    PERF_EVENT_FRAME_BEGIN = 4,
    PERF_EVENT_FRAME_END = 5,
    PERF_EVENT_MEMORY_ALLOC = 6,
    PERF_EVENT_MEMORY_FREE = 7,
    PERF_EVENT_MEMORY_RESIZE = 8,
    PERF_EVENT_TYPES = 9,
};

constexpr uint32_t PERF_STACK_DEPTH = 64;
// Characters of an event type name in the file, the terminator included.
constexpr uint32_t PERF_TYPE_NAME_BYTES = 16;
constexpr uint32_t PERF_MODULE_NAME_BYTES = 128;
constexpr uint32_t PERF_MAX_MODULES = 512;

// One event of the ring, as the file stores it.
struct PerfEventRecord {
    uint32_t eventNumber;
    uint32_t type;
    uint32_t value;                   // the reporter's argument (low 32 bits)
    uint32_t stack[PERF_STACK_DEPTH];  // return addresses, 0 after the walk's end
};
static_assert(sizeof(PerfEventRecord) == 268, "an event record is 268 bytes");

// One stack sample slot, as the file stores it.
struct PerfSampleRecord {
    uint32_t word[2];
    uint32_t stack[PERF_STACK_DEPTH];
};
static_assert(sizeof(PerfSampleRecord) == 264, "a sample record is 264 bytes");

struct PerfSettings {
    uint32_t ringCapacity;    // event records kept, at least 1
    uint32_t sampleCapacity;  // sample slots written to each dump
    // A frame strictly longer than the minimum and strictly shorter than the
    // maximum (milliseconds) is a hitch.
    uint32_t hitchMinMs;
    uint32_t hitchMaxMs;
    // Hitch dumps go to "<prefix>NN_<ms>ms.perf".
    const wchar* filePrefix;
};

// Switches the profiler on with fresh, zeroed record arrays.
void PerfStart(const PerfSettings& settings);
// Switches it off and trims the record arrays to what was written.
void PerfStop();
int PerfIsEnabled();

// Records an event; FRAME_BEGIN and FRAME_END also time the frame and write
// a dump for a hitch.
void PerfEvent(uint32_t type, uintptr_t value);

// Writes a .perf file; with mapAndMemory also the module and memory map and
// the live allocations. 1, or 0 when the file cannot be created.
uint32_t PerfDumpWrite(const wchar* path, uint32_t mapAndMemory);

// Fills count code addresses with the calling thread's stack: entry 0 is an
// address inside this routine, entry 1 the return address into its caller,
// and entries after the walk's end are 0.
void PerfStackCapture(uint32_t count, uint32_t* destination);
