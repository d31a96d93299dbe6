#pragma once
// Walking an arena's live blocks, and the leak report that runs when an
// arena is destroyed: each live block becomes one line of "MemLeak.log" in
// the log folder.

#include "Core/Basics/Types.h"

namespace Platform {

// The visitor with which an allocator reports its live blocks.
class IMemDumpNotify {
public:
    virtual void OnEntry(unsigned line, const char* file, uint32_t size, const void* address) = 0;
    virtual ~IMemDumpNotify() = default;
};

// Writes each entry to "MemLeak.log", which it creates on the first entry;
// the destructor closes it. Lines are numbered over every check of the run.
class CLeakCheckNotify : public IMemDumpNotify {
public:
    CLeakCheckNotify() = default;
    ~CLeakCheckNotify() override;
    CLeakCheckNotify(const CLeakCheckNotify&) = delete;
    CLeakCheckNotify& operator=(const CLeakCheckNotify&) = delete;

    void OnEntry(unsigned line, const char* file, uint32_t size, const void* address) override;

private:
    int m_file = -1;
    bool m_tried = false;
};

}  // namespace Platform

// Reports the live blocks of an arena, unless MemSkipLeakCheck was called.
// Runs under the memory lock when an arena is destroyed.
void MemLeakCheck(uint32_t memArena);
