/*
 * Checks the slot table through three spare slots whose create and destroy functions append to one
 * shared log, so a test can compare the order of calls, the context current during each and the
 * value passed. The fixture starts each test with an empty log and no current context, and
 * afterwards unregisters the functions, because registration outlasts any one context. The
 * generator tests step a local RandState beside the thread's own and expect equal results. Checks
 * that abort, or that alter the module state for good, run in child processes. The last tests
 * cover the point converter and relative sections.
 */
#include "Core/Common/PropContext.h"

#include "Core/Basics/Rand.h"
#include "Core/Common/Point3f.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <thread>
#include <vector>

namespace {

// Slots without an owner, free for the tests' own functions.
constexpr uint32_t SLOT_A = 48;
// This slot's create function returns null, which puts an empty slot between two filled ones.
constexpr uint32_t SLOT_B = 49;
constexpr uint32_t SLOT_C = 50;

// One logged call. The current field is the context the thread had during the call, and value
// stays null for create calls.
struct Call {
    uint32_t slot;
    PropContext* current;
    void* value;
};

// Create and destroy calls share this log, so tests clear it between the two phases before they
// count entries.
std::vector<Call> s_calls;
// Only the addresses matter: each element gives its slot a distinct value that is not null and
// needs no release.
int s_token[PROP_SLOT_COUNT];

void* Token(uint32_t slot) {
    return &s_token[slot];
}

// PropCreateFunc takes no argument, so the slot number is a template argument and each slot gets a
// function of its own.
template <uint32_t SLOT>
void* CreateSlot() {
    PropContext* current = PropContextGet();
    s_calls.push_back({SLOT, current, nullptr});
    // Every lower slot already holds its value.
    for (uint32_t i = SLOT_A; i < SLOT; ++i)
        EXPECT_EQ(current->slot[i], i == SLOT_B ? nullptr : Token(i)) << "slot " << i << " seen from " << SLOT;
    // Slot 0 is created before slots 48 to 50, so a module's create function may already draw
    // random numbers.
    EXPECT_NE(current->slot[PROP_SLOT_RANDOM], nullptr);
    return SLOT == SLOT_B ? nullptr : Token(SLOT);
}

// Only logs the call; the value is the address of a static, so there is nothing to free.
template <uint32_t SLOT>
void DestroySlot(void* value) {
    s_calls.push_back({SLOT, PropContextGet(), value});
}

class PropContextTest : public testing::Test {
protected:
    void SetUp() override {
        s_calls.clear();
        PropContextSet(nullptr);
    }
    // A function left registered would also run for the contexts of later tests and add entries to
    // their logs.
    void TearDown() override {
        for (uint32_t slot : {SLOT_A, SLOT_B, SLOT_C}) {
            PropSetCreateFunc(slot, nullptr);
            PropSetDestroyFunc(slot, nullptr);
        }
        PropContextSet(nullptr);
    }
    // Not part of SetUp, because some tests need these slots without functions or with just a
    // destroy function.
    static void RegisterAll() {
        PropSetCreateFunc(SLOT_A, CreateSlot<SLOT_A>);
        PropSetCreateFunc(SLOT_B, CreateSlot<SLOT_B>);
        PropSetCreateFunc(SLOT_C, CreateSlot<SLOT_C>);
        PropSetDestroyFunc(SLOT_A, DestroySlot<SLOT_A>);
        PropSetDestroyFunc(SLOT_B, DestroySlot<SLOT_B>);
        PropSetDestroyFunc(SLOT_C, DestroySlot<SLOT_C>);
    }
};

TEST_F(PropContextTest, CreateRunsUpwardAndDestroyDownwardSkippingNullSlots) {
    RegisterAll();
    // A context of the test's own is current first, so restoring it can be told apart from merely
    // setting null.
    PropContext outer{};
    PropContextSet(&outer);

    PropContext* context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(PropContextGet(), &outer);  // restored
    // All three create functions ran; a null result from slot B does not stop the walk.
    ASSERT_EQ(s_calls.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The three slots are consecutive, so call i must come from slot 48 + i.
        EXPECT_EQ(s_calls[i].slot, SLOT_A + i);
        EXPECT_EQ(s_calls[i].current, context);
    }
    EXPECT_EQ(context->slot[SLOT_A], Token(SLOT_A));
    EXPECT_EQ(context->slot[SLOT_B], nullptr);  // its create function returned null
    EXPECT_EQ(context->slot[SLOT_C], Token(SLOT_C));
    EXPECT_EQ(context->slot[PROP_SLOT_NON_INTERACTIVE], nullptr);
    for (uint32_t i = 1; i < SLOT_A; ++i)
        EXPECT_EQ(context->slot[i], nullptr) << i;

    s_calls.clear();
    PropContextDestroy(context);
    EXPECT_EQ(PropContextGet(), &outer);  // another context: restored
    ASSERT_EQ(s_calls.size(), 2u);        // slot B is null: skipped
    EXPECT_EQ(s_calls[0].slot, SLOT_C);
    EXPECT_EQ(s_calls[0].value, Token(SLOT_C));
    EXPECT_EQ(s_calls[0].current, context);
    EXPECT_EQ(s_calls[1].slot, SLOT_A);
    EXPECT_EQ(s_calls[1].value, Token(SLOT_A));
}

// Holds what slot C contained when slot A's destroy function ran.
void* s_seenFromA = nullptr;
void DestroyAWatchingC(void*) {
    s_seenFromA = PropContextGet()->slot[SLOT_C];
}

TEST_F(PropContextTest, ASlotTornDownReadsNullToTheModulesTornDownAfterIt) {
    RegisterAll();
    PropSetDestroyFunc(SLOT_A, DestroyAWatchingC);
    PropContext* context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
    ASSERT_EQ(context->slot[SLOT_C], Token(SLOT_C));
    // Starts as a value that is not null, so the null expected below can only come from the
    // destroy function having run.
    s_seenFromA = Token(SLOT_B);
    PropContextDestroy(context);
    EXPECT_EQ(s_seenFromA, nullptr);  // slot C went first
}

// With the destroyed context itself current there is nothing to restore, and the thread must not
// keep a pointer to freed memory.
TEST_F(PropContextTest, DestroyingTheCurrentContextLeavesNone) {
    PropContext* context = PropContextCreate(0);
    PropContextSet(context);
    PropContextDestroy(context);
    EXPECT_EQ(PropContextGet(), nullptr);
    EXPECT_EQ(PropIsDefault(), 1);
}

// The four flag combinations show that PROP_CONTEXT_BARE has no influence on the interactive
// state.
TEST_F(PropContextTest, InteractiveFlag) {
    struct Case {
        uint32_t flags;
        int interactive;
    };
    for (Case c : {Case{0, 0}, Case{PROP_CONTEXT_INTERACTIVE, 1}, Case{PROP_CONTEXT_BARE, 0},
                   Case{PROP_CONTEXT_BARE | PROP_CONTEXT_INTERACTIVE, 1}}) {
        PropContext* context = PropContextCreate(c.flags);
        // Creating a context does not leave it current, so this still reads the default context,
        // even for a context created without the interactive flag.
        EXPECT_EQ(PropIsInteractive(), 1) << "no context current: the default counts";
        PropContextSet(context);
        EXPECT_EQ(PropIsInteractive(), c.interactive) << c.flags;
        EXPECT_EQ(PropIsDefault(), 0);
        EXPECT_EQ(GetContextSafe(), context);
        // The next round again expects the default context to answer until its own context is set.
        PropContextSet(nullptr);
        PropContextDestroy(context);
    }
}

TEST_F(PropContextTest, BareContextHasNullSlots) {
    RegisterAll();
    PropContext* context = PropContextCreate(PROP_CONTEXT_BARE);
    EXPECT_TRUE(s_calls.empty());
    // The loop ends before slot 59, which is no module slot: it holds the non-interactive mark and
    // is filled even in a bare context.
    for (uint32_t i = 0; i < PROP_SLOT_MODULE_COUNT; ++i)
        EXPECT_EQ(context->slot[i], nullptr) << i;
    EXPECT_NE(context->slot[PROP_SLOT_NON_INTERACTIVE], nullptr);
    PropContextDestroy(context);
    EXPECT_TRUE(s_calls.empty());
}

TEST_F(PropContextTest, ThreadWithoutContextUsesTheDefault) {
    EXPECT_EQ(PropContextGet(), nullptr);
    EXPECT_EQ(PropIsDefault(), 1);
    EXPECT_EQ(PropIsInteractive(), 1);
    EXPECT_EQ(GetContextSafe(), &s_defaultContext);
    PropSetSlot(SLOT_A, Token(SLOT_A));
    EXPECT_EQ(s_defaultContext.slot[SLOT_A], Token(SLOT_A));
    // The default context outlives this test, so the token is taken out again.
    PropSetSlot(SLOT_A, nullptr);

    // With a context current, the slot goes there.
    PropContext* context = PropContextCreate(PROP_CONTEXT_BARE);
    PropContextSet(context);
    PropSetSlot(SLOT_A, Token(SLOT_A));
    EXPECT_EQ(context->slot[SLOT_A], Token(SLOT_A));
    EXPECT_EQ(s_defaultContext.slot[SLOT_A], nullptr);
    PropSetSlot(SLOT_A, nullptr);
    PropContextSet(nullptr);
    PropContextDestroy(context);
}

TEST_F(PropContextTest, CurrentContextIsPerThread) {
    PropContext* context = PropContextCreate(PROP_CONTEXT_BARE);
    PropContextSet(context);
    // Both results start with the opposite of what is expected, so each check proves that the
    // thread wrote it.
    PropContext* seen = context;
    PropContext* afterSet = nullptr;
    // The thread writes these locals by reference; join makes its writes visible before they are
    // read.
    std::thread([&] {
        seen = PropContextGet();
        PropContextSet(context);
        afterSet = PropContextGet();
    }).join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(afterSet, context);
    EXPECT_EQ(PropContextGet(), context);
    PropContextSet(nullptr);
    PropContextDestroy(context);
}

TEST_F(PropContextTest, DefaultTeardownRunsOnceAndUnregisters) {
    // Slot 0's own destroy function must stay registered for the other tests.
    void* const defaultRand = s_defaultContext.slot[PROP_SLOT_RANDOM];
    // Teardown skips an empty slot and leaves its function registered, so hiding the generator
    // keeps slot 0 working.
    s_defaultContext.slot[PROP_SLOT_RANDOM] = nullptr;
    PropSetDestroyFunc(SLOT_A, DestroySlot<SLOT_A>);
    PropSetDestroyFunc(SLOT_B, DestroySlot<SLOT_B>);
    PropSetSlot(SLOT_A, Token(SLOT_A));  // into the default context; slot B stays null

    PropDestroyDefault();
    ASSERT_EQ(s_calls.size(), 1u);
    EXPECT_EQ(s_calls[0].slot, SLOT_A);
    EXPECT_EQ(s_calls[0].value, Token(SLOT_A));
    EXPECT_EQ(s_defaultContext.slot[SLOT_A], Token(SLOT_A));  // the slot itself stays

    // Slot A's function is gone; slot B's, which did not run, stays.
    s_calls.clear();
    // Slot A still holds its token, so an empty log means that its function is gone, not that its
    // slot was skipped.
    PropDestroyDefault();
    EXPECT_TRUE(s_calls.empty());
    // Filling both slots by hand shows which functions are still registered: only slot B's may log
    // a call.
    PropContext* context = PropContextCreate(PROP_CONTEXT_BARE);
    context->slot[SLOT_A] = Token(SLOT_A);
    context->slot[SLOT_B] = Token(SLOT_B);
    PropContextDestroy(context);
    ASSERT_EQ(s_calls.size(), 1u);
    EXPECT_EQ(s_calls[0].slot, SLOT_B);
    PropSetSlot(SLOT_A, nullptr);
    s_defaultContext.slot[PROP_SLOT_RANDOM] = defaultRand;
}

TEST_F(PropContextTest, BuildId) {
    EXPECT_EQ(BuildGetId(), 13373u);
}

//============================================================================
// The per-thread random generator
//============================================================================

TEST_F(PropContextTest, NewContextsStartAtTheZeroSeed) {
    PropContext* context = PropContextCreate(0);
    auto* rand = static_cast<RandState*>(context->slot[PROP_SLOT_RANDOM]);
    ASSERT_NE(rand, nullptr);
    // Seed 0 is replaced by this constant; a state of 0 would stay 0 under the multiplication the
    // draws follow.
    EXPECT_EQ(rand->seed, 123459876u);
    EXPECT_EQ(rand->state, 123459876u);

    PropContextSet(context);
    EXPECT_EQ(RandomNext(), 264553971u);
    EXPECT_EQ(RandomNext(), 1346969079u);
    EXPECT_EQ(RandomNext(), 182032190u);
    RandomSeed(1);
    // The draws fit state * 48271 mod 2^31 - 1. From 1 the first is 48271; the second is 48271 *
    // 48271 = 2330089441, less 2147483647, which gives 182605794.
    EXPECT_EQ(RandomNext(), 48271u);
    EXPECT_EQ(RandomNext(), 182605794u);

    // A second context has a generator of its own.
    PropContext* other = PropContextCreate(0);
    EXPECT_NE(other->slot[PROP_SLOT_RANDOM], rand);
    PropContextSet(other);
    // The first context's generator has moved on, yet this one starts at the beginning of the
    // sequence.
    EXPECT_EQ(RandomNext(), 264553971u);
    PropContextSet(nullptr);
    PropContextDestroy(other);
    PropContextDestroy(context);
}

TEST_F(PropContextTest, AccessorsForwardToTheThreadsGenerator) {
    PropContext* context = PropContextCreate(0);
    PropContextSet(context);
    // Seeded like the thread's generator and stepped once for each accessor call, so both must
    // stay at the same state throughout the loop.
    RandState twin;
    // Covers the replaced seed 0 and 0x7FFFFFFE, the largest state below the modulus 2^31 - 1.
    for (uint32_t seed : {0u, 1u, 77u, 0x7FFFFFFEu}) {
        RandomSeed(seed);
        RandSeed(&twin, seed);
        EXPECT_EQ(RandomNext(), RandNext(&twin));
        // A range of one value gives 5 for any state but still consumes a draw, so the twin takes
        // a step of its own below.
        EXPECT_EQ(RandomRange(5, 5), 5u);
        RandNext(&twin);
        // A negative bound works through unsigned wrap-around: b - a + 1 is 5 + 5 + 1 = 11, and a
        // remainder of 7 gives -5 + 7 = 2.
        EXPECT_EQ(RandomRange(static_cast<uint32_t>(-5), 5), RandRange(&twin, static_cast<uint32_t>(-5), 5));
        EXPECT_FLOAT_NEAR(RandomUnitFloat(), RandUnitFloatBelow1(&twin));
        EXPECT_FLOAT_NEAR(RandomUnitFloatInclusive(), RandUnitFloat(&twin));
        // The expected value is computed from the twin's draw: u = 0.25 gives 2 + 0.25 * 8 = 4.
        const float u = RandUnitFloatBelow1(&twin);
        EXPECT_FLOAT_NEAR(RandomFloatRange(2.0f, 10.0f), static_cast<float>(2.0 + static_cast<double>(u) * 8.0));
        float disc[2], twinDisc[2];
        EXPECT_EQ(RandomUnitDisc(disc), disc);
        RandUnitDisc(&twin, twinDisc);
        EXPECT_FLOAT_NEAR(disc[0], twinDisc[0]);
        EXPECT_FLOAT_NEAR(disc[1], twinDisc[1]);
        // Compares the states after all the calls above; an accessor that took one step too many
        // or too few would show here.
        EXPECT_EQ(RandomNext(), RandNext(&twin)) << "each accessor steps as its generator operation does";
    }
    PropContextSet(nullptr);
    PropContextDestroy(context);
}

TEST_F(PropContextTest, FloatDrawsStayInTheirRanges) {
    PropContext* context = PropContextCreate(0);
    PropContextSet(context);
    for (int i = 0; i < 2000; ++i) {
        const float below1 = RandomUnitFloat();
        EXPECT_GE(below1, 0.0f);
        EXPECT_LT(below1, 1.0f);
        const float range = RandomFloatRange(-3.0f, -1.0f);
        EXPECT_GE(range, -3.0f);
        // The upper end is allowed because rounding to float can reach it. Between 2 and 10, u = 1
        // - 2^-24 gives 10 - 2^-21, which rounds to 10.
        EXPECT_LE(range, -1.0f);
        float disc[2];
        RandomUnitDisc(disc);
        EXPECT_LE(disc[0] * disc[0] + disc[1] * disc[1], 1.0f);
    }
    PropContextSet(nullptr);
    PropContextDestroy(context);
}

// The module objects change process-wide state for good, so this runs in a
// child process. Returns the first failed check, or null.
const char* RandomModuleLifecycle() {
    PropContextSet(nullptr);
    // Start-up may have filled this slot before the child process began, so it is emptied to prove
    // that RandomModuleCreate fills it.
    s_defaultContext.slot[PROP_SLOT_RANDOM] = nullptr;
    PropModule* propModule = PropModuleCreate();
    RandomModule* randomModule = RandomModuleCreate();
    auto* rand = static_cast<RandState*>(s_defaultContext.slot[PROP_SLOT_RANDOM]);
    if (!rand || rand->seed != 123459876u || rand->state != 123459876u)
        return "default generator seeded with 0";

    // A context that holds the default generator does not free it.
    PropContext* context = PropContextCreate(PROP_CONTEXT_BARE);
    // Slot 0's destroy function now receives the default generator, which it has to recognise and
    // leave alone.
    context->slot[PROP_SLOT_RANDOM] = rand;
    PropContextDestroy(context);
    if (s_defaultContext.slot[PROP_SLOT_RANDOM] != rand || rand->state != 123459876u)
        return "default generator kept";

    // Another module's value in the default context is torn down once.
    PropSetDestroyFunc(SLOT_A, DestroySlot<SLOT_A>);
    PropSetSlot(SLOT_A, Token(SLOT_A));
    // Goes before PropModuleDestroy: it empties slot 0, so the default teardown skips that slot
    // and its destroy function stays registered for the context created below.
    RandomModuleDestroy(randomModule);
    if (s_defaultContext.slot[PROP_SLOT_RANDOM])
        return "slot 0 cleared";
    PropModuleDestroy(propModule);
    if (s_calls.size() != 1 || s_calls[0].slot != SLOT_A || s_calls[0].value != Token(SLOT_A))
        return "default teardown called slot A's destroy function";

    // Slot 0 was empty at teardown: its functions still work; slot A's is gone.
    context = PropContextCreate(0);
    if (!context->slot[PROP_SLOT_RANDOM])
        return "slot 0 still created";
    context->slot[SLOT_A] = Token(SLOT_A);
    PropContextDestroy(context);  // frees the generator (LeakSanitizer would tell)
    if (s_calls.size() != 1)
        return "slot A's destroy function unregistered";
    return nullptr;
}

TEST_F(PropContextTest, ModuleObjectsCreateAndTearDownTheDefaultContext) {
    // The child leaves through _exit, which runs no exit handlers or static destructors, so stderr
    // is flushed by hand first.
    EXPECT_EXIT(
        {
            const char* failed = RandomModuleLifecycle();
            if (failed)
                fprintf(stderr, "failed: %s\n", failed);
            fflush(stderr);
            _exit(failed ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

using PropContextDeathTest = PropContextTest;

// Covers both ways to lack a generator: a current context whose slot 0 is null, and no current
// context while the default one does hold a generator.
TEST_F(PropContextDeathTest, RandomNeedsACurrentContextWithAGenerator) {
    EXPECT_DEATH(
        {
            PropContext* context = PropContextCreate(PROP_CONTEXT_BARE);
            PropContextSet(context);
            RandomNext();
        },
        "context");
    // The default context's generator is not used.
    EXPECT_DEATH(
        {
            RandomModuleCreate();
            RandomRange(1, 2);
        },
        "context");
}

TEST_F(PropContextDeathTest, DefaultContextIsNeverDestroyed) {
    // The pattern is a regular expression, so its parentheses are escaped, with the backslashes
    // doubled for the C++ string. The first case has no current context, the second has the
    // default one set explicitly.
    EXPECT_DEATH(PropContextDestroy(&s_defaultContext), "context != GetContextSafe\\(\\)");
    EXPECT_DEATH(
        {
            PropContextSet(&s_defaultContext);
            PropContextDestroy(&s_defaultContext);
        },
        "context != GetContextSafe\\(\\)");
}

// PropDestroyDefault requires that GetContextSafe yields the default context, so a thread with
// another context current must not call it.
TEST_F(PropContextDeathTest, DefaultTeardownWithAnotherContextCurrent) {
    EXPECT_DEATH(
        {
            PropContextSet(PropContextCreate(PROP_CONTEXT_BARE));
            PropDestroyDefault();
        },
        "context == &s_defaultContext");
}

//============================================================================
// Point converter
//============================================================================

class CShift final : public Point3f::IConverter {
public:
    // The shift of 100 in x tells a converted point from a plain copy; the section plays no part
    // in it.
    float* ToPosition(float* out, const Point3f& point) override {
        out[0] = point.x + 100.0f;
        out[1] = point.y;
        out[2] = point.z;
        return out;
    }
    float* ToPositionInterpolated(float* out, const Point3f& point) override { return ToPosition(out, point); }
};

TEST(Point3fTest, ConverterAndRelativeSections) {
    EXPECT_EQ(Point3fGetConverter(), nullptr);
    CShift shift;
    Point3fSetConverter(&shift);
    EXPECT_EQ(Point3fGetConverter(), &shift);
    float out[3];
    EXPECT_EQ(Point3fGetConverter()->ToPosition(out, Point3f{1, 2, 3, 0xC0000005u}), out);
    EXPECT_FLOAT_NEAR(out[0], 101.0f);
    // The converter is a local object, so it has to be withdrawn before the test returns, or the
    // stored pointer would dangle.
    Point3fSetConverter(nullptr);

    struct Case {
        uint32_t section;
        bool relative;
    };
    // The expected results follow the top two bits of the section: both must be set, so 0xC0000000
    // is relative while 0x80000000 and 0x40000000 are not.
    for (Case c : {Case{0xC0000000u, true}, Case{0xFFFFFFFFu, true}, Case{0x80000000u, false},
                   Case{0x40000000u, false}, Case{0x00FFFFFFu, false}})
        EXPECT_EQ(Point3fIsRelative(Point3f{0, 0, 0, c.section}), c.relative) << std::hex << c.section;
}

}  // namespace
