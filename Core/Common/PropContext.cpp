/*
 * Keeps tables of per-context slots, with one current context per thread and a static default for
 * threads that have none. Modules register a create and a destroy function by slot index; building
 * a context runs the create functions upwards, and destroying it runs the destroy functions
 * downwards, with that context made current meanwhile. The random functions draw from the
 * generator in the current context's slot. The function tables are shared by all threads and
 * written without a lock, so registration belongs before contexts are built.
 */
#include "Core/Common/PropContext.h"

#include "Core/Basics/Rand.h"
#include "Core/Common/Point3f.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

namespace {

// "Programmer Data".
constexpr uint32_t PROP_MEM_CATEGORY = 3;

// Slot 0 is this file's own; the other entries are registered at start-up.
PropCreateFunc s_createFuncs[PROP_SLOT_COUNT] = {RandomContextCreate};
PropDestroyFunc s_destroyFuncs[PROP_SLOT_COUNT] = {RandomContextDestroy};

// Owned by the random module, not by a context; RandomContextDestroy compares against it.
RandState* s_defaultRand;

Point3f::IConverter* s_pointConverter;

// A missing context and an empty slot both give null and fail the same assertion.
// PROP_CONTEXT_BARE skips the create functions, so such a context needs its generator set before
// any draw.
RandState* CurrentRand() {
    PropContext* context = PropContextGet();
    RandState* rand = context ? static_cast<RandState*>(context->slot[PROP_SLOT_RANDOM]) : nullptr;
    ASSERTMSG(rand, "context");
    return rand;
}

}  // namespace

// Shared by every thread whose s_propCurrent is null, so a slot set here is seen by all of them.
PropContext s_defaultContext;
constinit thread_local PropContext* s_propCurrent = nullptr;

//============================================================================
// Slots
//============================================================================

PropContext* GetContextSafe() {
    PropContext* context = s_propCurrent;
    return context ? context : &s_defaultContext;
}

// Tests the thread's pointer, not the context: a thread that has &s_defaultContext set explicitly
// gets 0.
int PropIsDefault() {
    return s_propCurrent ? 0 : 1;
}

int PropIsInteractive() {
    // The slot holds the inverse, so an empty slot means interactive.
    return GetContextSafe()->slot[PROP_SLOT_NON_INTERACTIVE] ? 0 : 1;
}

// Overwrites the old value without destroying it; the caller deals with that.
void PropSetSlot(uint32_t index, void* value) {
    ASSERT(index < PROP_SLOT_COUNT);
    GetContextSafe()->slot[index] = value;
}

// Affects only contexts created afterwards. The bound is the module count because the create and
// destroy loops go no further.
void PropSetCreateFunc(uint32_t index, PropCreateFunc func) {
    ASSERT(index < PROP_SLOT_MODULE_COUNT);
    s_createFuncs[index] = func;
}

void PropSetDestroyFunc(uint32_t index, PropDestroyFunc func) {
    ASSERT(index < PROP_SLOT_MODULE_COUNT);
    s_destroyFuncs[index] = func;
}

PropContext* PropContextCreate(uint32_t flags) {
    PropContext* context = static_cast<PropContext*>(
        MemAlloc(MEM_ARENA_DEFAULT, sizeof(PropContext), 0, 1, __FILE__, __LINE__, PROP_MEM_CATEGORY, 0));
    context->slot[PROP_SLOT_NON_INTERACTIVE] =
        reinterpret_cast<void*>(static_cast<uintptr_t>((flags & PROP_CONTEXT_INTERACTIVE) ? 0 : 1));

    PropContext* previous = PropContextGet();
    // Create functions take no argument, so the new context is made current for them; slots with
    // lower indices are already filled.
    PropContextSet(context);
    if (!(flags & PROP_CONTEXT_BARE)) {
        for (uint32_t i = 0; i < PROP_SLOT_MODULE_COUNT; ++i) {
            if (s_createFuncs[i])
                context->slot[i] = s_createFuncs[i]();
        }
    }
    // The new context is not left current; the caller installs it.
    PropContextSet(previous);
    return context;
}

void PropContextDestroy(PropContext* context) {
    ASSERTMSG(context, "context");
    // The default context is static: its slots are torn down by PropDestroyDefault and it is never freed.
    ASSERTMSG(context != &s_defaultContext, "context != GetContextSafe()");
    if (!context || context == &s_defaultContext)
        return;

    PropContext* previous = PropContextGet();
    PropContextSet(context);
    // Downwards, so a destroy function can still use the slots created before its own. A value
    // without a destroy function is left to its owner.
    for (uint32_t i = PROP_SLOT_MODULE_COUNT; i-- > 0;) {
        if (s_destroyFuncs[i] && context->slot[i]) {
            s_destroyFuncs[i](context->slot[i]);
            // Modules torn down after this one find the slot empty.
            context->slot[i] = nullptr;
        }
    }
    // If the caller's own context is being destroyed, the thread ends up with none rather than a
    // pointer to freed memory.
    PropContextSet(previous == context ? nullptr : previous);

    ASSERTMSG(context != GetContextSafe(), "context != GetContextSafe()");
    MemFree(context);
}

void PropDestroyDefault() {
    PropContext* context = PropContextGet();
    if (context)
        ASSERTMSG(context == &s_defaultContext, "context == &s_defaultContext");
    for (uint32_t i = PROP_SLOT_MODULE_COUNT; i-- > 0;) {
        if (s_destroyFuncs[i] && s_defaultContext.slot[i]) {
            s_destroyFuncs[i](s_defaultContext.slot[i]);
            // Keeps a second call from destroying this slot again. Contexts destroyed later also
            // find no function here, so destroy them first.
            s_destroyFuncs[i] = nullptr;
        }
    }
}

PropModule* PropModuleCreate() {
    return static_cast<PropModule*>(
        MemAlloc(MEM_ARENA_DEFAULT, 1, 0, 0, __FILE__, __LINE__, PROP_MEM_CATEGORY, 0));
}

void PropModuleDestroy(PropModule* module) {
    PropDestroyDefault();
    MemFree(module);
}

RandomModule* RandomModuleCreate() {
    RandomModule* module = static_cast<RandomModule*>(
        MemAlloc(MEM_ARENA_DEFAULT, 1, 0, 0, __FILE__, __LINE__, MEM_CATEGORY_SERVICES, 0));
    RandState* rand = static_cast<RandState*>(
        MemAlloc(MEM_ARENA_DEFAULT, sizeof(RandState), 0, 0, __FILE__, __LINE__, MEM_CATEGORY_SERVICES, 0));
    RandSeed(rand, 0);
    s_defaultRand = rand;
    // Goes to the current context, or to the default one if the thread has none.
    PropSetSlot(PROP_SLOT_RANDOM, rand);
    return module;
}

void RandomModuleDestroy(RandomModule* module) {
    MemFree(s_defaultRand);
    s_defaultRand = nullptr;
    PropSetSlot(PROP_SLOT_RANDOM, nullptr);
    MemFree(module);
}

//============================================================================
// The per-thread random generator
//============================================================================

void* RandomContextCreate() {
    RandState* rand = static_cast<RandState*>(
        MemAlloc(MEM_ARENA_DEFAULT, sizeof(RandState), 0, 0, __FILE__, __LINE__, MEM_CATEGORY_SERVICES, 0));
    RandSeed(rand, 0);
    return rand;
}

void RandomContextDestroy(void* value) {
    // The default generator is freed by RandomModuleDestroy; freeing it here as well, when its
    // slot is torn down, would free it twice.
    if (value != s_defaultRand)
        MemFree(value);
}

void RandomSeed(uint32_t seed) {
    RandSeed(CurrentRand(), seed);
}

uint32_t RandomNext() {
    return RandNext(CurrentRand());
}

uint32_t RandomRange(uint32_t a, uint32_t b) {
    return RandRange(CurrentRand(), a, b);
}

float RandomUnitFloat() {
    return RandUnitFloatBelow1(CurrentRand());
}

float RandomUnitFloatInclusive() {
    return RandUnitFloat(CurrentRand());
}

float RandomFloatRange(float a, float b) {
    // Works in double so that b - a cannot overflow a float. With a = 2, b = 6 and u = 0.25 the
    // result is 3. Rounding back to float can still yield b itself.
    const double u = RandUnitFloatBelow1(CurrentRand());
    return static_cast<float>(a + u * (static_cast<double>(b) - a));
}

float* RandomUnitDisc(float* out) {
    RandUnitDisc(CurrentRand(), out);
    return out;
}

//============================================================================
// Build number and point converter
//============================================================================

uint32_t BuildGetId() {
    return BUILD_ID;
}

void Point3fSetConverter(Point3f::IConverter* converter) {
    // Pairs with the acquire load below: a thread that sees the pointer also sees what was written
    // to the converter before it was installed.
    __atomic_store_n(&s_pointConverter, converter, __ATOMIC_RELEASE);
}

Point3f::IConverter* Point3fGetConverter() {
    return __atomic_load_n(&s_pointConverter, __ATOMIC_ACQUIRE);
}
