/*
 * Collects entries in a linked list while static constructors run, then sorts the list and calls
 * each initialiser once. Exit functions returned on the way are pushed on a stack, which Exit
 * pops, so teardown mirrors the build order. The table's state only moves forward: Add needs a new
 * table, Run acts on a new one and Exit on one that has run.
 */
#include "Core/Common/Startup.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>

namespace {

constinit CStartupTable s_startupTable;

// Names are unique in a table, so this order has no ties and the result does not depend on which
// file registered first.
bool StartupBefore(const CStartupEntry* a, const CStartupEntry* b) {
    if (a->Order() != b->Order())
        return a->Order() < b->Order();
    return std::strcmp(a->Name(), b->Name()) < 0;
}

}  // namespace

CStartupEntry::CStartupEntry(uint32_t order, const char* name, StartupInitFn init)
    : CStartupEntry(&s_startupTable, order, name, init) {}

CStartupEntry::CStartupEntry(CStartupTable* table, uint32_t order, const char* name, StartupInitFn init)
    : m_order(order), m_name(name), m_init(init) {
    ASSERT(table);
    table->Add(this);
}

void CStartupTable::Add(CStartupEntry* entry) {
    ASSERT(entry && entry->m_name && entry->m_init);
    ASSERT(entry->Group() < STARTUP_GROUPS);
    ASSERTMSG(m_state == STATE_NEW, "Start-up initialiser registered after start-up");
    for (const CStartupEntry* other = m_head; other; other = other->m_next)
        ASSERTMSG(std::strcmp(other->m_name, entry->m_name) != 0, "Start-up initialiser registered twice");
    entry->m_next = m_head;
    m_head = entry;
    ++m_count;
}

void CStartupTable::Sort() {
    // Insertion into a sorted list: a few hundred entries, once.
    CStartupEntry* sorted = nullptr;
    for (CStartupEntry* entry = m_head; entry;) {
        CStartupEntry* next = entry->m_next;
        CStartupEntry** at = &sorted;
        // Stops at the first entry that must run later: 2003 passes 1000 and 2001 and is linked in
        // before 3000.
        while (*at && !StartupBefore(entry, *at))
            at = &(*at)->m_next;
        entry->m_next = *at;
        *at = entry;
        entry = next;
    }
    m_head = sorted;
}

void CStartupTable::Run() {
    if (m_state != STATE_NEW)
        return;
    // Set before the first call, so an initialiser that calls Run again returns at once, and one
    // that registers an entry asserts.
    m_state = STATE_RUNNING;
    Sort();
    for (CStartupEntry* entry = m_head; entry; entry = entry->m_next) {
        entry->m_exit = entry->m_init();
        entry->m_ran = true;
        if (entry->m_exit) {
            entry->m_exitNext = m_exitTop;
            m_exitTop = entry;
            ++m_exitCount;
        }
    }
    m_state = STATE_RUN;
}

void CStartupTable::Exit() {
    if (m_state != STATE_RUN)
        return;
    m_state = STATE_EXITED;
    while (CStartupEntry* entry = m_exitTop) {
        // The entry is unlinked before its function runs, so the stack is already consistent
        // during the call.
        m_exitTop = entry->m_exitNext;
        entry->m_exitNext = nullptr;
        const StartupExitFn exit = entry->m_exit;
        entry->m_exit = nullptr;
        exit();
    }
}

const CStartupEntry* CStartupTable::Find(const char* name) const {
    for (const CStartupEntry* entry = m_head; entry; entry = entry->m_next) {
        if (std::strcmp(entry->m_name, name) == 0)
            return entry;
    }
    return nullptr;
}

CStartupTable* StartupTable() {
    return &s_startupTable;
}

void StartupRun() {
    s_startupTable.Run();
}

void StartupExit() {
    // Without a completed start-up, or on a second call, the platform's final step is skipped as
    // well.
    if (!s_startupTable.HasRun() || s_startupTable.HasExited())
        return;
    s_startupTable.Exit();
    // The platform's final step, after the last exit function.
    ErrorRestoreExceptionFilter();
    MemShutdown();
}
