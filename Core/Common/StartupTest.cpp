#include "Core/Common/Startup.h"

#include "Core/Basics/Str.h"
#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Mem.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <string>
#include <unistd.h>

namespace {

// What the entries of one test table did, in order.
std::string s_trace;

template <char C>
void TraceExit() {
    s_trace += '~';
    s_trace += C;
}

template <char C, bool WITH_EXIT>
StartupExitFn TraceInit() {
    s_trace += C;
    return WITH_EXIT ? TraceExit<C> : nullptr;
}

TEST(Startup, RunsByGroupThenRankThenNameAndExitsInReverse) {
    s_trace.clear();
    CStartupTable table;
    // Registered in an order unlike the one they must run in: the priority
    // group comes last, as its files lie in the middle of the program.
    CStartupEntry lateGame(&table, STARTUP_GAME_WEB_BROWSER, "Game.WebBrowser", TraceInit<'w', true>);
    CStartupEntry engine(&table, STARTUP_ENGINE_MODEL, "Engine.Model", TraceInit<'m', false>);
    CStartupEntry gameB(&table, STARTUP_GAME_NET, "Game.NetB", TraceInit<'b', true>);
    CStartupEntry gameA(&table, STARTUP_GAME_NET, "Game.NetA", TraceInit<'a', true>);
    CStartupEntry core(&table, STARTUP_CORE_PLATFORM, "Core.Platform", TraceInit<'c', true>);
    CStartupEntry list(&table, STARTUP_PLATFORM_SHUTDOWN_LIST, "Core.List", TraceInit<'l', true>);
    CStartupEntry early(&table, STARTUP_PLATFORM_EARLY, "Core.Early", TraceInit<'e', false>);
    EXPECT_EQ(7u, table.Count());

    table.Run();
    EXPECT_EQ("elabcmw", s_trace);
    EXPECT_TRUE(table.HasRun());
    EXPECT_EQ(5u, table.ExitCount());
    EXPECT_TRUE(early.HasRun());
    EXPECT_EQ(STARTUP_GROUP_PRIORITY, table.First()->Group());

    // A second run builds nothing twice.
    table.Run();
    EXPECT_EQ("elabcmw", s_trace);

    s_trace.clear();
    table.Exit();
    EXPECT_EQ("~w~c~b~a~l", s_trace);
    EXPECT_TRUE(table.HasExited());
    table.Exit();
    EXPECT_EQ("~w~c~b~a~l", s_trace);
}

TEST(Startup, ExitBeforeRunDoesNothing) {
    s_trace.clear();
    CStartupTable table;
    CStartupEntry entry(&table, STARTUP_CORE_LOG, "Core.Log", TraceInit<'x', true>);
    table.Exit();
    EXPECT_EQ("", s_trace);
    EXPECT_FALSE(table.HasExited());
    EXPECT_EQ(&entry, table.Find("Core.Log"));
    EXPECT_EQ(nullptr, table.Find("Core.Missing"));
}

TEST(StartupDeathTest, MisuseAsserts) {
    EXPECT_DEATH(
        {
            CStartupTable table;
            CStartupEntry first(&table, STARTUP_CORE_LOG, "Core.Log", TraceInit<'x', false>);
            CStartupEntry second(&table, STARTUP_CORE_FILE, "Core.Log", TraceInit<'y', false>);
        },
        "registered twice");
    EXPECT_DEATH(
        {
            CStartupTable table;
            table.Run();
            CStartupEntry late(&table, STARTUP_CORE_LOG, "Core.Log", TraceInit<'x', false>);
        },
        "registered after start-up");
    // Nor while it runs: an initialiser may not register another.
    EXPECT_DEATH(
        {
            CStartupTable table;
            static CStartupTable* s_running = &table;
            CStartupEntry registering(&table, STARTUP_CORE_LOG, "Core.Log", [] {
                static CStartupEntry late(s_running, STARTUP_CORE_FILE, "Core.File", TraceInit<'x', false>);
                return StartupExitFn(nullptr);
            });
            table.Run();
        },
        "registered after start-up");
    EXPECT_DEATH(
        {
            CStartupTable table;
            CStartupEntry entry(&table, STARTUP_CORE_LOG, "Core.Log", nullptr);
        },
        "entry && entry->m_name && entry->m_init");
    EXPECT_DEATH(
        {
            CStartupTable table;
            CStartupEntry entry(&table, STARTUP_CORE_LOG, nullptr, TraceInit<'x', false>);
        },
        "entry && entry->m_name && entry->m_init");
    EXPECT_DEATH(
        {
            CStartupTable table;
            CStartupEntry entry(&table, STARTUP_GROUPS * STARTUP_GROUP_SIZE, "Core.Beyond", TraceInit<'x', false>);
        },
        "entry->Group\\(\\) < STARTUP_GROUPS");
    EXPECT_DEATH(CStartupEntry(static_cast<CStartupTable*>(nullptr), STARTUP_CORE_LOG, "Core.Log", TraceInit<'x', false>),
                 "Fatal error \\(0\\): table\r");
}

// Two entries of the program's own table: one right after the priority
// group and one at the very end. Each checks that memory works when it
// builds and when it is destroyed.
bool s_memoryAtFirstInit;
bool s_memoryAtFirstExit;
bool s_lastExitRanFirst;
bool s_lastExited;
void* s_firstBlock;

bool MemoryRunning() {
    return StrCmp(MemArenaGetName(MEM_ARENA_DEFAULT), u"Default") == 0;
}

void FirstExit() {
    s_memoryAtFirstExit = MemoryRunning();
    s_lastExitRanFirst = s_lastExited;
    MemFree(s_firstBlock);
    s_firstBlock = nullptr;
}

StartupExitFn FirstInit() {
    s_memoryAtFirstInit = MemoryRunning();
    s_firstBlock = MEM_ALLOC(MEM_ARENA_DEFAULT, 64, MEM_CATEGORY_UNCATEGORIZED);
    return FirstExit;
}

void LastExit() {
    s_lastExited = true;
}

StartupExitFn LastInit() {
    return LastExit;
}

STARTUP_INIT(STARTUP_GROUP_GAME * STARTUP_GROUP_SIZE, "Test.First", FirstInit);
STARTUP_INIT(STARTUP_GROUP_ISLAND * STARTUP_GROUP_SIZE + 999, "Test.Last", LastInit);

TEST(StartupDeathTest, ProgramTableRunsPriorityGroupFirstAndShutsMemoryDownLast) {
    const CStartupTable* table = StartupTable();
    ASSERT_NE(nullptr, table->Find("Core.PlatformEarly"));
    ASSERT_NE(nullptr, table->Find("Core.ShutdownList"));
    // In a child: the whole start-up and exit of the program, ending with
    // the memory shutdown, which asserts when an arena is left or a block
    // leaked.
    EXPECT_EXIT(
        {
            StartupRun();
            const CStartupEntry* first = StartupTable()->First();
            bool ok = first && first->Group() == STARTUP_GROUP_PRIORITY && s_memoryAtFirstInit;
            uint32_t previous = 0;
            for (const CStartupEntry* e = first; e; e = CStartupTable::Next(e)) {
                ok = ok && e->HasRun() && e->Order() >= previous;
                previous = e->Order();
            }
            // The core's own globals: the default generator in slot 0.
            ok = ok && s_defaultContext.slot[PROP_SLOT_RANDOM] != nullptr;
            StartupExit();
            ok = ok && s_memoryAtFirstExit && s_lastExitRanFirst && !s_firstBlock &&
                 s_defaultContext.slot[PROP_SLOT_RANDOM] == nullptr;
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// The final step after the last exit function: the crash hooks are taken
// away and memory shuts down, once.
uintptr_t SegvHandler() {
    struct sigaction action = {};
    sigaction(SIGSEGV, nullptr, &action);
    return reinterpret_cast<uintptr_t>(action.sa_handler);
}

TEST(StartupDeathTest, ExitRestoresTheCrashHooksAndShutsMemoryDownOnce) {
    EXPECT_EXIT(
        {
            const uintptr_t before = SegvHandler();
            StartupExit();  // before the start: nothing
            StartupRun();
            bool ok = SegvHandler() != before;
            StartupExit();
            ok = ok && SegvHandler() == before;
            StartupExit();
            _exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // Its arenas are gone: asking for one ends the program.
    EXPECT_EXIT(
        {
            StartupRun();
            StartupExit();
            MemArenaGetName(MEM_ARENA_DEFAULT);
            _exit(0);
        },
        [](int status) { return !WIFEXITED(status) || WEXITSTATUS(status) != 0; }, "");
}

}  // namespace
