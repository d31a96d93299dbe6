#pragma once
// The hardware stress check: a few milliseconds per frame of a
// deterministic integer and floating-point computation over 4 MiB of
// tables, each result compared with the results sound hardware gives. A
// mismatch means the processor or memory computed wrongly. Main thread
// only.

#include "Core/Basics/Types.h"

constexpr uint32_t STRESS_APP_NAME_CHARS = 256;
constexpr uint32_t STRESS_BLOCK_BYTES = 4198400;
constexpr uint32_t STRESS_TABLES = 8;
constexpr uint32_t STRESS_TABLE_ENTRIES = 65536;
constexpr uint32_t STRESS_PASSES = 1024;
constexpr uint32_t STRESS_ROUNDS = 1024;
// The pass value of tables not built yet.
constexpr uint32_t STRESS_PASS_NOT_BUILT = 0xFFFFFFFFu;

// Runs about budgetMs of steps (at least one). 1 while no fault has been
// seen, 0 once one has; after that every call returns 0 at once.
int StressRun(uint32_t budgetMs);
// Opens the hardware-failure support page (unless the application name is
// empty), tells the user in a message box and ends the process with exit
// code 1.
[[noreturn]] void StressFail();
// The caption of the failure box and the subject of its text (at most 255
// characters); "The application" until set.
void StressSetAppName(const char* name);

// Test seams.
struct StressTestState {
    uint32_t pass;
    uint32_t tableIndex;
    uint32_t failed;
    uint32_t totalSteps;
    uint32_t totalMs;
    uint64_t cpuNs;  // the CPU time the slices took on their thread
    const void* raw;
    const double* tables;
};
// Frees the tables and puts every value back to its state before the first
// StressRun, the application name included.
void StressResetForTest();
void StressGetStateForTest(StressTestState* state);
// Flips one bit of the seed of the table the next step works on.
void StressInjectFaultForTest();
// The seed after each of the first passes passes, computed afresh by this
// build's kernel on a table of its own; what the stored table must hold.
void StressComputeExpectedForTest(uint32_t passes, uint32_t* seeds);
// The stored table.
const uint32_t* StressGetExpectedForTest();
