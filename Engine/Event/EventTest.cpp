#include "Engine/Event/Event.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Event/EventQueue.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Services/TimeEvent/TimeEvent.h"

#include <gtest/gtest.h>

#include <csignal>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <atomic>
#include <string>
#include <vector>

namespace {

std::atomic<Event::CContext*> s_context;
std::atomic<int> s_done;
std::vector<std::string> s_log;
bool s_created;
bool s_hookRan;
bool s_exitRan;
int s_postAfterQuit = -1;
uint32_t s_minTick = ~0u;
uint32_t s_lastCode;

class CFakeReport final : public IErrorCustomReport {
public:
    void ErrorReportSection(const char* name) override {
        text += std::string("*--> ") + name + " <--*\r\n";
    }
    void ErrorReportPrintf(const char* format, ...) override {
        char buffer[2048];
        va_list args;
        va_start(args, format);
        vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
        text += buffer;
    }
    std::string text;
};
std::string s_report;

uint32_t Code(const void* data) {
    return static_cast<const EventMessageHead*>(data)->code;
}

void HandlerA(const EventInfo* info, const void* data) {
    s_log.push_back("A" + std::to_string(Code(data)));
    EXPECT_EQ(EVENT_INFO_FLAG_LOCAL, info->flags);
    if (Code(data) == 99) {
        EventPostQuit();
        s_postAfterQuit = EventPostToContext(EventContextGetActive(), 0, 1, 0, nullptr);
    }
}

void HandlerB(const EventInfo*, const void* data) {
    s_log.push_back("B" + std::to_string(Code(data)));
    if (Code(data) == 3)
        EventUnregister(EVENT_MESSAGE, HandlerB);
}

void HandlerC(const EventInfo* info, const void* data) {
    s_log.push_back("C" + std::to_string(Code(data)));
    s_lastCode = Code(data);
    if (Code(data) == 2)
        *info->stop = 1;
    s_done = static_cast<int>(Code(data));
}

void OnTick(const EventInfo*, const void* data) {
    uint32_t ms;
    memcpy(&ms, data, 4);
    if (ms < s_minTick)
        s_minTick = ms;
    if (s_log.empty() || s_log.back() != "tick")
        s_log.push_back("tick");
}

void OnAdvance(const EventInfo*, const void*) {
    if (s_log.back() != "adv")
        s_log.push_back("adv");
}

void OnQuit(const EventInfo*, const void*) {
    s_log.push_back("quit");
}

void OnTimer(const EventInfo* info, const void* data) {
    EXPECT_EQ(EVENT_TIMER, info->id);
    s_log.push_back("timer" + std::to_string(static_cast<const EventTimerData*>(data)->param));
}

void OnCreate(const EventInfo* info, const void* data) {
    s_created = true;
    s_log.push_back("create");
    EXPECT_EQ(16u + 3u, info->bytes);
    EXPECT_EQ(0, memcmp(static_cast<const char*>(data) + 16, "abc", 3));
    EventRegister(EVENT_MESSAGE, HandlerA, 0);
    EventRegister(EVENT_MESSAGE, HandlerB, 5);
    EventRegister(EVENT_MESSAGE, HandlerC, 5);
    EventRegister(EVENT_TICK, OnTick, 0);
    EventRegister(EVENT_ADVANCE, OnAdvance, 0);
    EventRegister(EVENT_QUIT, OnQuit, 0);
    EventTimerCreate(OnTimer, 7, 0.0f);
    EventAppendEventsString(u"Map", u"a~b");
    EventAppendEventsStringF(u"n%u", 5u);
    EXPECT_EQ(std::u16string(u"Map(a>b)~n5"), std::u16string(EventContextGetActive()->m_events.Str()));
    EventSetMapId(17);
    CFakeReport report;
    EventContextWriteReport(&report);
    s_report = report.text;
    s_context = EventContextGetActive();
}


void OnDestroy(Event::CContext*) {
    s_hookRan = true;
}

void OnExit(Event::CContext*) {
    s_exitRan = true;
}

class EventContextTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        PropSetCreateFunc(PROP_SLOT_TIME_EVENT, TimeEventContextCreate);
        PropSetDestroyFunc(PROP_SLOT_TIME_EVENT, TimeEventContextDestroy);
    }
    void SetUp() override {
        PlatformResetForTest();
        EventResetForTest();
        s_context = nullptr;
        s_done = 0;
        s_log.clear();
        s_created = s_hookRan = s_exitRan = false;
        s_postAfterQuit = -1;
        s_minTick = ~0u;
    }
    void TearDown() override {
        EventContextJoin();
        EventResetForTest();
    }
    static void PostAndWait(uint32_t code) {
        s_done = 0;
        ASSERT_EQ(1, EventPostToContext(s_context.load(), 0, code, 1, "x"));
        while (s_done != static_cast<int>(code))
            ThreadSleep(1);
    }
};

TEST_F(EventContextTest, DispatchOrderStopWordSelfUnregisterAndQuit) {
    EventSetFrameRate(30);
    EXPECT_EQ(33u, EventGetFramePeriod());
    EventSetDestroyHook(OnDestroy);
    EventContextStart(OnCreate, 3, "abc", nullptr, OnExit);
    while (!s_context)
        ThreadSleep(1);
    PostAndWait(1);
    PostAndWait(2);
    PostAndWait(3);
    PostAndWait(4);
    ASSERT_EQ(1, EventPostToContext(s_context.load(), 0, 99, 0, nullptr));
    PlatformWaitProcessEvent();
    EventContextJoin();
    EXPECT_TRUE(s_hookRan);
    EXPECT_TRUE(s_exitRan);
    EXPECT_EQ(0, s_postAfterQuit);
    std::vector<std::string> messages;
    for (const std::string& entry : s_log)
        if (entry[0] == 'A' || entry[0] == 'B' || entry[0] == 'C')
            messages.push_back(entry);
    const std::vector<std::string> expected = {"B1", "C1", "A1", "B2", "C2", "B3", "C3",
                                               "A3", "C4", "A4", "C99", "A99"};
    EXPECT_EQ(expected, messages);
    ASSERT_GE(s_log.size(), 4u);
    EXPECT_EQ("create", s_log[0]);
    EXPECT_EQ("tick", s_log[1]);
    // The 0-second timer runs in the first advance pass, just before the advance.
    auto timer = std::find(s_log.begin(), s_log.end(), "timer7");
    ASSERT_NE(s_log.end(), timer);
    EXPECT_EQ(timer, std::find(s_log.begin(), timer, "adv"));
    EXPECT_EQ("adv", *(timer + 1));
    EXPECT_EQ("quit", s_log.back());
    EXPECT_GE(s_minTick, 33u);
    EXPECT_EQ(0u, s_report.find("*--> Game Context <--*\r\nMapId: 17\r\nFlags: 0x241\r\nElapsedTime: 00:00:00\r\n"
                                "CurrentEventsString: Map(a>b)~n5\r\n\r\n*--> World State <--*\r\n"))
        << s_report;
}

TEST_F(EventContextTest, ExitRequestBeforeStartQuitsWithoutCreate) {
    EventRequestExit();
    EventSetDestroyHook(OnDestroy);
    EventContextStart(OnCreate, 3, "abc", nullptr, OnExit);
    PlatformWaitProcessEvent();
    EventContextJoin();
    EXPECT_FALSE(s_created);
    EXPECT_TRUE(s_hookRan);
    EXPECT_TRUE(s_exitRan);
}

TEST(EventContext, FrameRatePeriodAndPostToNull) {
    EventSetFrameRate(30);
    EXPECT_EQ(30u, EventGetFrameRate());
    EXPECT_EQ(33u, EventGetFramePeriod());
    EventSetFrameRate(0);
    EXPECT_EQ(0u, EventGetFramePeriod());
    EXPECT_EQ(0, EventPostToContext(nullptr, 0, 1, 0, nullptr));
}

// A context run at 20 frames a second (or as given), with its first pass made.
struct CFramedContext {
    explicit CFramedContext(uint32_t fps = 20) {
        PropSetCreateFunc(PROP_SLOT_TIME_EVENT, TimeEventContextCreate);
        PropSetDestroyFunc(PROP_SLOT_TIME_EVENT, TimeEventContextDestroy);
        EventResetForTest();
        EventSetFrameRate(fps);
        context = EventContextCreate(nullptr, 0, nullptr);
        EventContextFrame(TimeGetMs(), context);
    }
    ~CFramedContext() {
        PropContext* prop = context->m_prop;
        PropContextSet(nullptr);
        PropContextDestroy(prop);
        PropContextSet(previous);
        EventSetFrameRate(0);
        EventResetForTest();
    }
    PropContext* previous = PropContextGet();
    Event::CContext* context = nullptr;
};

// With a frame period, the time waited for it is counted once: the game
// clock keeps up with real time, not ahead of it.
TEST(EventContext, TheFramePeriodsWaitIsCountedOnce) {
    CFramedContext framed;
    Event::CContext* context = framed.context;
    const uint32_t realStart = TimeGetMs();
    const uint32_t gameStart = context->m_gameTime;
    uint32_t passes = 0;
    while (TimeGetMs() - realStart < 1000) {
        EventContextFrame(TimeGetMs(), context);
        ++passes;
    }
    const double real = TimeGetMs() - realStart;
    const double game = context->m_gameTime - gameStart;
    EXPECT_NEAR(real, game, 0.1 * real + 50) << "real " << real << " ms, game " << game << " ms";
    // At 20 frames a second a pass waits out its period.
    EXPECT_LE(passes, 25u);
}

// A pass longer than the frame period does not wait: its tick is its own
// elapsed time.
TEST(EventContext, APassLongerThanTheFramePeriodDoesNotWait) {
    CFramedContext framed;
    Event::CContext* context = framed.context;
    static uint32_t s_tick;
    s_tick = 0;
    EventRegister(EVENT_TICK, [](const EventInfo*, const void* data) { memcpy(&s_tick, data, sizeof(s_tick)); }, 0);
    const uint32_t before = TimeGetMs();
    EventContextFrame(context->m_lastPassMs + 100, context);
    EXPECT_EQ(100u, s_tick);
    EXPECT_LT(TimeGetMs() - before, 5000u);
}

// With a frame period, each pass's advance is told the time the pass took,
// its wait included, as the game clock counts it: the advances add up to
// real time, also when the passes themselves do nothing (a loading screen
// whose frames take no time).
TEST(EventContext, TheAdvancesAddUpToRealTimeUnderAFramePeriod) {
    CFramedContext framed;
    Event::CContext* context = framed.context;
    static uint64_t s_advanced;
    s_advanced = 0;
    EventRegister(EVENT_ADVANCE, [](const EventInfo*, const void* data) {
        uint32_t ms = 0;
        memcpy(&ms, data, sizeof(ms));
        s_advanced += ms;
    }, 0);
    const uint32_t realStart = TimeGetMs();
    while (TimeGetMs() - realStart < 1000)
        EventContextFrame(TimeGetMs(), context);
    const double real = TimeGetMs() - realStart;
    const double advanced = static_cast<double>(s_advanced);
    EXPECT_NEAR(real, advanced, 0.1 * real + 50) << "real " << real << " ms, advanced " << advanced << " ms";
}

// A timer made for now by a timer's handler runs in the same run, before
// the pass's advance; each timer fires once.
TEST(EventContext, ATimerMadeByATimerForNowRunsBeforeTheSameAdvance) {
    CFramedContext framed;
    Event::CContext* context = framed.context;
    static std::vector<std::string> s_runs;
    s_runs.clear();
    EventRegister(EVENT_ADVANCE, [](const EventInfo*, const void*) { s_runs.push_back("adv"); }, 0);
    EventTimerCreate([](const EventInfo*, const void*) {
        s_runs.push_back("first");
        EventTimerCreate([](const EventInfo*, const void*) { s_runs.push_back("second"); }, 2, 0.0f);
    }, 1, 0.0f);
    EventContextFrame(TimeGetMs(), context);
    EXPECT_EQ((std::vector<std::string>{"first", "second", "adv"}), s_runs);
    EventContextFrame(TimeGetMs(), context);
    EXPECT_EQ((std::vector<std::string>{"first", "second", "adv", "adv"}), s_runs);
}

// Each pass's elapsed time: 0 for a clock that stood still or went back,
// cut to 600,000 ms past 599,999; the tick and the advance carry it, the
// game clock moves by it, and the input mirror sees a key before the key's
// handlers do.
TEST(EventContext, APassesElapsedTimeIsClampedAndCarriedByTheTickAndTheAdvance) {
    EventOsResetForTest();
    CFramedContext framed(0);
    Event::CContext* context = framed.context;
    static std::vector<uint32_t> s_ticks, s_advances;
    static int s_keySeen;
    s_ticks.clear();
    s_advances.clear();
    s_keySeen = -1;
    auto word = [](const void* data) {
        uint32_t ms = 0;
        memcpy(&ms, data, sizeof(ms));
        return ms;
    };
    static uint32_t (*s_word)(const void*) = word;
    // Every event the pass makes itself counts as posted locally.
    EventRegister(EVENT_TICK, [](const EventInfo* info, const void* data) {
        s_ticks.push_back(info->flags == EVENT_INFO_FLAG_LOCAL ? s_word(data) : ~0u);
    }, 0);
    EventRegister(EVENT_ADVANCE, [](const EventInfo* info, const void* data) {
        s_advances.push_back(info->flags == EVENT_INFO_FLAG_LOCAL ? s_word(data) : ~0u);
    }, 0);
    EventRegister(EVENT_KEY_DOWN, [](const EventInfo*, const void*) { s_keySeen = EventIsKeyDown(INPUT_KEY_SHIFT); },
                  0);
    const uint32_t base = context->m_lastPassMs;
    const uint32_t gameStart = context->m_gameTime;
    const uint32_t passes[] = {base, base - 5, base - 4, base - 4 + 599999, base - 4 + 599999 + 600001,
                               base + 1200051};
    const EventKeyData key = {INPUT_KEY_SHIFT, 0, 0, 0};
    ASSERT_EQ(1, EventQueuePost(&context->m_queue, EVENT_KEY_DOWN, sizeof(key), &key));
    for (uint32_t now : passes)
        EventContextFrame(now, context);
    const std::vector<uint32_t> expected = {0, 0, 1, 599999, 600000, 55};
    EXPECT_EQ(expected, s_ticks);
    EXPECT_EQ(expected, s_advances);
    EXPECT_EQ(1u + 599999u + 600000u + 55u, context->m_gameTime - gameStart);
    EXPECT_EQ(1, s_keySeen);
    EventOsResetForTest();
}

// A pass run inside a handler (a modal dialog's message pump does this)
// dispatches the same id again: the inner dispatch ends where the outer one
// stands, and the outer one goes on after it.
TEST(EventContext, ANestedDispatchOfTheSameIdStopsWhereTheOuterStands) {
    CFramedContext framed(0);
    static Event::CContext* s_ctx;
    static std::vector<std::string> s_calls;
    static EventHandler s_c;
    s_ctx = framed.context;
    s_calls.clear();
    EventRegister(EVENT_MESSAGE, [](const EventInfo*, const void* data) {
        s_calls.push_back("A" + std::to_string(Code(data)));
        if (Code(data) == 1) {
            EventPostToContext(s_ctx, 0, 2, 0, nullptr);
            EventContextFrame(TimeGetMs(), s_ctx);
        }
    }, 2);
    EventRegister(EVENT_MESSAGE, [](const EventInfo*, const void* data) {
        s_calls.push_back("B" + std::to_string(Code(data)));
    }, 1);
    s_c = [](const EventInfo*, const void* data) { s_calls.push_back("C" + std::to_string(Code(data))); };
    EventRegister(EVENT_MESSAGE, s_c, 0);
    ASSERT_EQ(1, EventPostToContext(s_ctx, 0, 1, 0, nullptr));
    EventContextFrame(TimeGetMs(), s_ctx);
    EXPECT_EQ((std::vector<std::string>{"A1", "A2", "B1", "C1"}), s_calls);
    // Nothing of either dispatch is left in the list.
    s_calls.clear();
    EventPostToContext(s_ctx, 0, 3, 0, nullptr);
    EventContextFrame(TimeGetMs(), s_ctx);
    EXPECT_EQ((std::vector<std::string>{"A3", "B3", "C3"}), s_calls);
    // B takes C out while the dispatch stands before it: C is not called.
    s_calls.clear();
    EventRegister(EVENT_MESSAGE, [](const EventInfo*, const void* data) {
        if (Code(data) == 4)
            EventUnregister(EVENT_MESSAGE, s_c);
    }, 1);
    EventPostToContext(s_ctx, 0, 4, 0, nullptr);
    EventContextFrame(TimeGetMs(), s_ctx);
    EXPECT_EQ((std::vector<std::string>{"A4", "B4"}), s_calls);
}

// The creation event starts the thread's clocks from its own record: the
// game time at start is the creation clock and the real time its file time.
// While an event is dispatched the context shows it as posted locally; the
// flag is gone after the dispatch. Ids above 40 (a barrier bit) are taken
// from the queue without a dispatch.
TEST(EventContext, CreationStartsTheClocksAndOnlyIdsBelow41AreDispatched) {
    PropSetCreateFunc(PROP_SLOT_TIME_EVENT, TimeEventContextCreate);
    PropSetDestroyFunc(PROP_SLOT_TIME_EVENT, TimeEventContextDestroy);
    EventResetForTest();
    static uint64_t s_fileTime;
    static uint32_t s_flagsSeen;
    static int s_messages;
    s_fileTime = 0;
    s_flagsSeen = 0;
    s_messages = 0;
    PropContext* previous = PropContextGet();
    Event::CContext* context = EventContextCreate(
        [](const EventInfo*, const void* data) {
            memcpy(&s_fileTime, data, sizeof(s_fileTime));
            EventRegister(EVENT_MESSAGE, [](const EventInfo*, const void*) {
                ++s_messages;
                s_flagsSeen = EventContextGetActive()->m_flags;
            }, 0);
        },
        0, nullptr);
    EventContextFrame(context->m_createMs, context);
    EXPECT_EQ(context->m_createMs, context->m_gameTime);
    EXPECT_EQ(context->m_createMs, context->m_gameTimeStart);
    const TimeEventContext* clock = static_cast<const TimeEventContext*>(context->m_prop->slot[PROP_SLOT_TIME_EVENT]);
    ASSERT_NE(nullptr, clock);
    EXPECT_NE(0u, s_fileTime);
    EXPECT_EQ(s_fileTime, clock->realTime);

    EventSetBit(context, 3);
    EventPostToContext(context, 0, 9, 0, nullptr);
    EventContextFrame(context->m_createMs, context);
    EXPECT_EQ(1, s_messages);
    EXPECT_EQ(Event::CONTEXT_FLAG_INTERACTIVE | Event::CONTEXT_FLAG_STARTED | Event::CONTEXT_FLAG_DISPATCH_LOCAL, s_flagsSeen);
    EXPECT_EQ(Event::CONTEXT_FLAG_INTERACTIVE | Event::CONTEXT_FLAG_STARTED, context->m_flags);

    PropContext* prop = context->m_prop;
    PropContextSet(nullptr);
    PropContextDestroy(prop);
    PropContextSet(previous);
    EventResetForTest();
}

// The pass time goes into one of three sums, the next one (cleared) each
// time more than a second has passed since the last change.
TEST(EventContext, PassTimeSumsRotateAfterMoreThanASecond) {
    CFramedContext framed(0);
    Event::CContext* context = framed.context;
    const uint32_t start = context->m_rotateMs;
    const uint64_t stale = 1ull << 60;
    context->m_passTicks[0] = context->m_passTicks[1] = context->m_passTicks[2] = stale;
    const struct {
        uint32_t at;
        uint32_t index;
    } passes[] = {{start + 1000, 0}, {start + 1001, 1}, {start + 2001, 1}, {start + 2002, 2}, {start + 3003, 0}};
    for (const auto& pass : passes) {
        EventContextFrame(pass.at, context);
        EXPECT_EQ(pass.index, context->m_passIndex) << pass.at - start;
    }
    EXPECT_EQ(start + 3003, context->m_rotateMs);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_LT(context->m_passTicks[i], stale) << i;
    EXPECT_GT(context->m_passTicks[0], 0u);
}

// Each part appended is set off by "~" from what the string held; a "~"
// inside a new part becomes ">".
TEST(EventContext, EventsStringPartsAreSetOffAndTheirSeparatorsReplaced) {
    CFramedContext framed(0);
    const struct {
        const wchar* prefix;
        const wchar* text;
        const char16_t* string;
    } appends[] = {
        {nullptr, u"~", u">"},
        {nullptr, u"~y", u">~>y"},
        {u"P", u"q~", u">~>y~P(q>)"},
        {u"R~", nullptr, u">~>y~P(q>)~R>()"},
    };
    for (const auto& a : appends) {
        EventAppendEventsString(a.prefix, a.text);
        EXPECT_EQ(std::u16string(a.string), std::u16string(framed.context->m_events.Str()));
    }
}

// Registering or removing a handler for an id without handlers, for the
// timer id, without a handler or without a context is a programming error.
TEST(EventContextDeathTest, RegisterAndUnregisterRefuseBadArguments) {
    const EventHandler handler = [](const EventInfo*, const void*) {};
    EXPECT_DEATH(EventRegister(EVENT_MESSAGE, handler, 0), "context");
    EXPECT_DEATH(EventUnregister(EVENT_MESSAGE, handler), "context");
    EXPECT_DEATH(EventAppendEventsString(nullptr, u"x"), "context");
    CFramedContext framed(0);
    const struct {
        uint32_t id;
        EventHandler handler;
        const char* text;
    } cases[] = {
        {EVENTS, handler, "id < EVENTS"},
        {EVENT_TIMER, handler, "id != EVENT_TIMER"},
        {EVENT_MESSAGE, nullptr, "handler"},
    };
    for (const auto& c : cases) {
        EXPECT_DEATH(EventRegister(c.id, c.handler, 0), c.text);
        EXPECT_DEATH(EventUnregister(c.id, c.handler), c.text);
    }
}

// An exit request ends a started context in its next pass: the quit is
// dispatched as a local event without data, the queue is closed by then,
// and the advance of that pass never comes.
TEST(EventContext, AnExitRequestQuitsAStartedContextInItsNextPass) {
    PropSetCreateFunc(PROP_SLOT_TIME_EVENT, TimeEventContextCreate);
    PropSetDestroyFunc(PROP_SLOT_TIME_EVENT, TimeEventContextDestroy);
    PlatformResetForTest();
    EventResetForTest();
    static std::vector<std::string> s_seen;
    s_seen.clear();
    PropContext* previous = PropContextGet();
    Event::CContext* context = EventContextCreate(nullptr, 0, nullptr);
    ASSERT_EQ(1, EventContextFrame(TimeGetMs(), context));
    EventRegister(EVENT_QUIT, [](const EventInfo* info, const void*) {
        s_seen.push_back("quit flags " + std::to_string(info->flags) + " bytes " + std::to_string(info->bytes) +
                         " post " + std::to_string(EventPostToContext(EventContextGetActive(), 0, 1, 0, nullptr)));
    }, 0);
    EventRegister(EVENT_ADVANCE, [](const EventInfo*, const void*) { s_seen.push_back("advance"); }, 0);
    EventRequestExit();
    EXPECT_EQ(0, EventContextFrame(TimeGetMs(), context));
    EXPECT_EQ((std::vector<std::string>{"quit flags 2 bytes 0 post 0"}), s_seen);
    // The thread is left without the destroyed module-slot table.
    EXPECT_EQ(nullptr, PropContextGet());
    PropContextSet(previous);
    EventResetForTest();
    PlatformResetForTest();
}

// A report handler that prints the record's custom sections.
uint32_t PrintCustomSections(IErrorReportInfo* info) {
    CFakeReport report;
    if (info->GetCustomReport())
        info->GetCustomReport()(&report);
    fprintf(stderr, "report %s\n%s", info->GetErrorText(), report.text.c_str());
    return 0;
}

void UseTimeEvents() {
    PropSetCreateFunc(PROP_SLOT_TIME_EVENT, TimeEventContextCreate);
    PropSetDestroyFunc(PROP_SLOT_TIME_EVENT, TimeEventContextDestroy);
}

void CrashOnCreate(const EventInfo*, const void*) {
    raise(SIGSEGV);
}

void AssertOnCreate(const EventInfo*, const void*) {
    ASSERTMSG(false, "inside the pass");
}

// A crash or an assertion in a pass reaches the report with the context's
// sections; outside a pass the report has none.
TEST(EventContextDeathTest, FailuresInAPassCarryTheContextSections) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(PrintCustomSections, nullptr, 0, 0);
            ErrorInstallExceptionFilter();
            UseTimeEvents();
            EventContextStart(CrashOnCreate, 0, nullptr, nullptr, nullptr);
            for (;;)
                ThreadSleep(10);
        },
        testing::ExitedWithCode(1), "report Exception\n\\*--> Game Context <--\\*\r\nMapId: 0\r\nFlags: 0x241\r\n");
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(PrintCustomSections, nullptr, 0, 0);
            UseTimeEvents();
            EventContextStart(AssertOnCreate, 0, nullptr, nullptr, nullptr);
            for (;;)
                ThreadSleep(10);
        },
        testing::ExitedWithCode(1), "report inside the pass\n\\*--> Game Context <--\\*\r\nMapId: 0\r\n.*World State");
    EXPECT_EXIT(
        {
            ErrorSetReportHandler(PrintCustomSections, nullptr, 0, 0);
            ASSERTMSG(false, "outside");
        },
        testing::ExitedWithCode(1), "report outside\n$");
}

}  // namespace
