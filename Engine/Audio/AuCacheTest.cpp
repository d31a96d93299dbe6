#include "Engine/Audio/AuCache.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Platform/Common/Time.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

using namespace Audio;

namespace {

uint32_t s_now;
uint32_t TestClock() {
    return s_now;
}

int s_destroyed;

class CObject final : public ICacheable {
public:
    CObject(const wchar* name, uint32_t size) : m_size(size) {
        SetKey(CACHE_SOUND_DATA, name, 0, 0, 0);
        AddRef();  // the creator's
    }
    bool IsReady() override { return m_ready; }
    uint32_t GetSize() override { return m_size; }
    void Destroy() override {
        ++s_destroyed;
        delete this;
    }
    uint32_t m_size;
    bool m_ready = true;
};

constexpr uint64_t MIB = 1048576;

class CacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimeSetTestClock(TestClock);
        s_now = 1000;
        AudioClockStart();
        s_destroyed = 0;
        CacheInit();
    }
    void TearDown() override {
        CacheFlush();
        TimeSetTestClock(nullptr);
    }
    // One pass of frame time ms (at most 200 ms count) with external bytes.
    void Pass(uint32_t ms, uint64_t external) {
        s_now += ms;
        AudioClockTick();
        CacheSetExternalBytes(external);
        CacheUpdate();
    }
    void Age(float seconds, uint64_t external) {
        for (float t = 0; t < seconds; t += 0.2f)
            Pass(200, external);
    }
    // An object given to the cache; the creator's reference is dropped.
    CObject* Add(const wchar* name, uint32_t size) {
        auto* object = new CObject(name, size);
        CacheAdd(object, false);
        object->Release();
        return object;
    }
};

}  // namespace

TEST_F(CacheTest, BelowTheLowWaterMarkNothingIsEvicted) {
    Add(u"a.asnd", 1000);
    Age(200.0f, 26 * MIB);
    EXPECT_EQ(s_destroyed, 0);
    float cached = 0;
    CacheGetStats(nullptr, &cached, nullptr, nullptr);
    EXPECT_NEAR(cached, 1000.0f / MIB, 1e-6);
}

TEST_F(CacheTest, BetweenTheMarksIdleObjectsGoAfter120Seconds) {
    Add(u"a.asnd", 1000);
    Age(119.0f, 30 * MIB);
    EXPECT_EQ(s_destroyed, 0);
    Age(1.4f, 30 * MIB);
    EXPECT_EQ(s_destroyed, 1);
    float age = 0;
    CacheGetStats(nullptr, nullptr, nullptr, &age);
    EXPECT_GE(age, 120.0f);
}

TEST_F(CacheTest, AtTheCeilingAnyIdleObjectGoesAtOnce) {
    Add(u"a.asnd", 1000);
    Pass(33, 36 * MIB);  // age 0 in this pass: kept
    EXPECT_EQ(s_destroyed, 0);
    Pass(33, 36 * MIB);
    EXPECT_EQ(s_destroyed, 1);
}

TEST_F(CacheTest, HeldAndLoadingObjectsSurvive) {
    CObject* loading = Add(u"b.asnd", 10);
    loading->m_ready = false;
    CObject* held = Add(u"c.asnd", 10);
    ICacheable* mine = CacheAcquire(CACHE_SOUND_DATA, u"c.asnd", 0, 0, 0);
    ASSERT_EQ(mine, held);
    Pass(33, 40 * MIB);
    Pass(33, 40 * MIB);
    EXPECT_EQ(s_destroyed, 0);  // held: out of the cache but alive
    EXPECT_EQ(CacheAcquire(CACHE_SOUND_DATA, u"c.asnd", 0, 0, 0), nullptr);
    CacheRelease(mine);  // back into the list, not the table
    mine->Release();
    Pass(33, 40 * MIB);
    Pass(33, 40 * MIB);
    EXPECT_EQ(s_destroyed, 1);
    loading->m_ready = true;
    Pass(33, 40 * MIB);
    EXPECT_EQ(s_destroyed, 2);
}

TEST_F(CacheTest, KeysMatchWhateverTheCaseOfTheName) {
    CObject* object = Add(u"Sfx/Door.ASND", 10);
    ICacheable* hit = CacheAcquire(CACHE_SOUND_DATA, u"sfx/door.asnd", 0, 0, 0);
    EXPECT_EQ(hit, object);
    EXPECT_EQ(CacheAcquire(CACHE_SOUND_DATA, u"sfx/door.asnd", 1, 0, 0), nullptr);
    EXPECT_EQ(CacheAcquire(CACHE_BANK, u"sfx/door.asnd", 0, 0, 0), nullptr);
    float misses = 0;
    CacheGetStats(nullptr, nullptr, &misses, nullptr);
    EXPECT_FLOAT_NEAR(misses, 2.0f);
    hit->Release();
    CCacheKey a, b;
    a.SetKey(CACHE_SOUND_DATA, u"X", 7, 9, 0);
    b.SetKey(CACHE_SOUND_DATA, u"x", 7, 9, 0);
    EXPECT_EQ(a.KeyHash(), b.KeyHash());
}

TEST_F(CacheTest, DisabledCacheTakesNothingAndEvictsEveryIdleObject) {
    Add(u"a.asnd", 10);
    Pass(33, 0);
    CacheDisable();
    auto* late = new CObject(u"late.asnd", 10);
    CacheAdd(late, false);
    EXPECT_EQ(CacheAcquire(CACHE_SOUND_DATA, u"late.asnd", 0, 0, 0), nullptr);
    late->Release();
    EXPECT_EQ(s_destroyed, 1);
    Pass(33, 0);
    EXPECT_EQ(s_destroyed, 2);
}

TEST_F(CacheTest, FlushKeepsAnObjectStillLoadingUntilItIsReady) {
    AudioLogResetForTest();
    CObject* loading = Add(u"slow.asnd", 10);
    loading->m_ready = false;
    CacheFlush();  // waits, then keeps it
    EXPECT_EQ(s_destroyed, 0);
    loading->m_ready = true;
    Pass(33, 0);
    EXPECT_EQ(s_destroyed, 1);
}

// A hit makes the object young again: its idle age starts over.
TEST_F(CacheTest, AnAcquireStartsTheIdleAgeOver) {
    Add(u"a.asnd", 1000);
    Age(119.0f, 30 * MIB);
    ICacheable* mine = CacheAcquire(CACHE_SOUND_DATA, u"a.asnd", 0, 0, 0);
    ASSERT_NE(mine, nullptr);
    mine->Release();
    // Misses count for the current second.
    EXPECT_EQ(CacheAcquire(CACHE_SOUND_DATA, u"none.asnd", 0, 0, 0), nullptr);
    float misses = 0;
    CacheGetStats(nullptr, nullptr, &misses, nullptr);
    EXPECT_FLOAT_NEAR(misses, 1.0f);
    Age(2.0f, 30 * MIB);
    CacheGetStats(nullptr, nullptr, &misses, nullptr);
    EXPECT_FLOAT_NEAR(misses, 0.0f);
    EXPECT_EQ(s_destroyed, 0);
    Age(119.0f, 30 * MIB);
    EXPECT_EQ(s_destroyed, 1);
}

// An object the cache holds is not added again; one given back to a
// disabled cache is not taken in, and goes with its holder's reference.
TEST_F(CacheTest, NoSecondAddAndNothingTakenBackWhenDisabled) {
    CObject* object = Add(u"a.asnd", 10);
    CacheAdd(object, false);  // held already: nothing
    CacheRelease(nullptr);
    Pass(33, 0);
    ICacheable* mine = CacheAcquire(CACHE_SOUND_DATA, u"a.asnd", 0, 0, 0);
    ASSERT_NE(mine, nullptr);
    CacheDisable();
    Pass(33, 0);  // just acquired: kept this pass
    Pass(33, 0);  // out of the cache, alive in my hands
    EXPECT_EQ(s_destroyed, 0);
    CacheRelease(mine);
    mine->Release();
    EXPECT_EQ(s_destroyed, 1);
}

// The marks hold at their values; an eviction lowers the memory in use for
// the objects after it in the same pass; the eviction age is the evicted
// object's idle age.
TEST_F(CacheTest, TheMarksCountFromTheirValuesAndEvictionsLowerTheUseAtOnce) {
    Add(u"low.asnd", 1000);
    Pass(33, 0);  // cached: 1000 bytes
    Age(120.4f, 27 * MIB - 1000);
    EXPECT_EQ(s_destroyed, 1);  // at the low-water mark: idle objects go at 120 s
    Add(u"ceiling.asnd", 1000);
    Pass(33, 0);
    Pass(33, 36 * MIB - 1000);  // at the ceiling itself
    EXPECT_EQ(s_destroyed, 2);
    float age = 100;
    CacheGetStats(nullptr, nullptr, nullptr, &age);
    EXPECT_LT(age, 1.5f);
    Age(3.0f, 0);  // then one more for every second
    CacheGetStats(nullptr, nullptr, nullptr, &age);
    EXPECT_GT(age, 2.5f);
    EXPECT_LT(age, 4.5f);

    Add(u"a.asnd", 5 * MIB);
    Add(u"b.asnd", 5 * MIB);
    Pass(33, 0);
    float touched = 0;
    CacheGetStats(&touched, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_NEAR(touched, 10.0f);  // both new in this pass
    Pass(33, 27 * MIB);  // 37 MiB: a goes, and 32 MiB keep b
    EXPECT_EQ(s_destroyed, 3);
    CacheGetStats(&touched, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_NEAR(touched, 0.0f);  // b sat idle
    ICacheable* b = CacheAcquire(CACHE_SOUND_DATA, u"b.asnd", 0, 0, 0);
    ASSERT_NE(b, nullptr);
    b->Release();
}
