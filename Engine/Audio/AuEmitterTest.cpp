#include "Engine/Audio/AuEmitter.h"

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/AuNullDevice.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Basics/Hash.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

using namespace Audio;

namespace {

class CGroupDevice final : public CAuNullDevice {
public:
    int CreateChannelGroup(HChannelGroup* out) override {
        *out = reinterpret_cast<HChannelGroup>(uintptr_t(0x500 + ++created));
        return 1;
    }
    int GetChannelGroupChannelCount(HChannelGroup) override { return channels; }
    void ReleaseChannelGroup(HChannelGroup) override { ++released; }
    void SetChannelGroupPosition(HChannelGroup group, const float* position) override {
        placed[group] = {position[0], position[1], position[2]};
    }
    void SetChannelGroupVelocity(HChannelGroup group, const float* velocity) override {
        moving[group] = {velocity[0], velocity[1], velocity[2]};
    }
    std::map<HChannelGroup, std::vector<float>> placed, moving;
    int created = 0, released = 0, channels = 0;
};

class CRays final : public IContextNotify {
public:
    int RayQuery(const float* from, const float* to, float* outFloat, int* outInt, float* hit,
                 uint64_t* environment) override {
        rays.push_back({from[0], from[1], from[2], to[0], to[1], to[2]});
        *outFloat = 0.5f;
        *outInt = 3;
        for (int i = 0; i < 3; ++i)
            hit[i] = blocked ? (from[i] + to[i]) / 2 : to[i];
        *environment = environment_;
        return 1;
    }
    std::vector<std::vector<float>> rays;
    bool blocked = true;
    uint64_t environment_ = 0x9;  // not the listener's
};

uint32_t s_now;
uint32_t Clock() {
    return s_now;
}

class EmitterTest : public ::testing::Test {
protected:
    void SetUp() override {
        TimeSetTestClock(Clock);
        s_now = 1000;
        AudioClockStart();
        AudioDeviceSetForTest(&m_device);
        AudioDeviceSetUpdateActive(1);
        m_emitter = EmitterCreate(nullptr);
        EmitterList(m_emitter);  // as a script on it does
        const float far[3] = {20.0f, 0.0f, 0.0f};
        m_emitter->SetPosition(far);
    }
    void TearDown() override {
        m_emitter->Release();
        EmittersShutdown();
        AudioDeviceSetUpdateActive(0);
        AudioDeviceSetForTest(nullptr);
        TimeSetTestClock(nullptr);
    }
    void Pass(uint32_t ms = 100) {
        s_now += ms;
        AudioClockTick();
        EmittersUpdate(m_listenerEnvironment);
    }
    // One ray result of the given kind, taken in by the next pass.
    void Result(bool blocked, uint64_t environment = 0x9) {
        ReverbRayResult result = {};
        result.hit = blocked;
        result.token = environment;
        m_subMix->SetResult(result);
        Pass();
    }

    CGroupDevice m_device;
    CEmitter* m_emitter = nullptr;
    CEmitterSubMix* m_subMix = nullptr;
    uint64_t m_listenerEnvironment = 0;
};

}  // namespace

TEST(OcclusionLayout, SubMixKeyHash) {
    const uint64_t a = 0x1234, b = 0xABCD;
    EXPECT_EQ(SubMixHash(a, b), HashU64(&a) ^ HashU64(&b));
    EXPECT_EQ(sizeof(ReverbRayResult), 56u);
}

TEST_F(EmitterTest, FirstBlockedResultIsReachedAtOnce) {
    m_emitter->GetSubMixGroup(7, 0);
    m_subMix = m_emitter->FindSubMix(7, 0);
    ASSERT_NE(m_subMix, nullptr);
    Result(true);
    EXPECT_EQ(m_subMix->occlusion.samples, 1u);
    EXPECT_EQ(m_subMix->occlusion.blocked, 1u);
    EXPECT_FLOAT_NEAR(m_emitter->GetSubMixOcclusion(7, 0), 0.88f);
}

TEST_F(EmitterTest, EightBlockedThenOneClearGiveSixEighths) {
    for (uint64_t environment : {uint64_t(0x77), uint64_t(0x55)}) {
        m_listenerEnvironment = 0x55;
        m_emitter->GetSubMixGroup(environment, 0);
        m_subMix = m_emitter->FindSubMix(environment, 0);
        for (int i = 0; i < 8; ++i)
            Result(true, environment);
        EXPECT_EQ(m_subMix->occlusion.blocked, 8u);
        Result(false, environment);
        EXPECT_EQ(m_subMix->occlusion.blocked, 6u);
        const float target = environment == 0x55 ? 0.66f * 0.65f : 0.66f;
        EXPECT_FLOAT_NEAR(m_subMix->occlusion.ramp.target, target);
        // Ramped over 0.25 s: 0.1 s of it has passed.
        EXPECT_GT(m_subMix->occlusion.ramp.current, target);
        for (int i = 0; i < 3; ++i)
            Pass();
        EXPECT_FLOAT_NEAR(m_subMix->occlusion.ramp.current, target);
    }
}

// Only a sub-mix with a channel group takes in ray results; its group's
// creation starts its occlusion afresh and asks for a ray, and every result
// moves the ray's jitter on.
TEST_F(EmitterTest, AGroupStartsTheOcclusionAndEachResultMovesTheJitterOn) {
    m_emitter->GetSubMixDistance(3, 0);
    m_subMix = m_emitter->FindSubMix(3, 0);
    ASSERT_NE(m_subMix, nullptr);
    Result(true);
    EXPECT_TRUE(m_subMix->occlusion.newResult);  // left waiting
    EXPECT_EQ(m_subMix->occlusion.samples, 0u);
    EXPECT_EQ(OcclusionQueueCount(), 0u);

    m_emitter->GetSubMixGroup(3, 0);
    EXPECT_EQ(OcclusionQueueCount(), 1u);
    EXPECT_FALSE(m_subMix->occlusion.newResult);
    EXPECT_TRUE(m_subMix->occlusion.firstResult);
    EXPECT_FLOAT_NEAR(m_subMix->occlusion.requery.duration, 0.5f);
    for (uint32_t i = 1; i <= 9; ++i) {
        Result(i % 2 == 0);
        EXPECT_EQ(m_subMix->occlusion.jitter, i % 8) << i;
    }
}

TEST_F(EmitterTest, SilentGroupIsReleasedTenSecondsAfterItsLastSound) {
    const HChannelGroup group = m_emitter->GetSubMixGroup(1, 2);
    EXPECT_EQ(m_emitter->GetSubMixGroup(1, 2), group);
    EXPECT_EQ(m_device.created, 1);
    m_device.channels = 1;
    Pass();
    EXPECT_EQ(m_emitter->FindSubMix(1, 2)->active, 1);
    m_device.channels = 0;
    for (int i = 0; i < 99; ++i)
        Pass();
    EXPECT_EQ(m_device.released, 0);
    EXPECT_EQ(m_emitter->FindSubMix(1, 2)->active, 0);
    Pass(200);
    EXPECT_EQ(m_device.released, 1);
    EXPECT_EQ(m_emitter->FindSubMix(1, 2)->group, nullptr);
    EXPECT_EQ(OcclusionQueueCount(), 0u);  // no rays for a sub-mix without a group
    EXPECT_NE(m_emitter->GetSubMixGroup(1, 2), nullptr);  // a new sound makes a new one
    EXPECT_EQ(m_device.created, 2);
}

TEST_F(EmitterTest, BlendFlagRampsOnceAndTheSettersAreSafe) {
    m_emitter->SetBlendFlag(1);
    Pass();
    m_emitter->SetBlendFlag(1);
    Pass();
    EXPECT_GT(m_emitter->GetValue(), 0.0f);
    for (int i = 0; i < 5; ++i)
        Pass();
    EXPECT_FLOAT_NEAR(m_emitter->GetValue(), 1.0f);
    EXPECT_EQ(m_emitter->GetForward(nullptr), nullptr);
    float forward[3];
    EXPECT_EQ(m_emitter->GetForward(forward), forward);
    const uint64_t identity = m_emitter->GetToken();
    EXPECT_GT(identity, 1u);
    m_emitter->SetPoolType(0x1234);
    EXPECT_EQ(m_emitter->GetToken(), 1u);
}

TEST_F(EmitterTest, ContextListsAnEmitterOnceAndDropsItWhenOnlyItHoldsIt) {
    CEmitter* other = EmitterCreate(nullptr);
    EXPECT_EQ(EmitterCount(), 1u);  // no script on it yet
    EXPECT_EQ(other->GetRefCount(), 1u);
    EmitterList(other);
    EmitterList(other);  // a second script adds neither an entry nor a reference
    EXPECT_EQ(EmitterCount(), 2u);
    EXPECT_EQ(other->GetRefCount(), 2u);
    other->GetSubMixGroup(3, 0);
    other->AddRef();  // a script still plays on it
    other->Release();  // the owner lets go
    Pass();
    EXPECT_EQ(EmitterCount(), 2u);
    other->Release();  // the script is done
    Pass();
    EXPECT_EQ(EmitterCount(), 1u);
    EXPECT_EQ(m_device.released, 1);
    // The context's shutdown lets go of an emitter its owner still holds; a
    // script on it after a restart lists it again.
    EmittersShutdown();
    EXPECT_EQ(EmitterCount(), 0u);
    EXPECT_EQ(m_emitter->GetRefCount(), 1u);
    EmitterList(m_emitter);
    EXPECT_EQ(EmitterCount(), 1u);
    EXPECT_EQ(m_emitter->GetRefCount(), 2u);
}

TEST_F(EmitterTest, OcclusionRaysSkipNearSubMixesAndServeOneAFrame) {
    CRays rays;
    const float player[3] = {0, 0, 0};
    m_emitter->GetSubMixGroup(1, 0);
    CEmitter* near = EmitterCreate(nullptr);
    EmitterList(near);
    const float close[3] = {1.0f, 0.0f, 0.0f};
    near->SetPosition(close);
    near->GetSubMixGroup(1, 0);
    near->RefreshPositions();
    Pass();
    EXPECT_EQ(OcclusionQueueCount(), 2u);
    OcclusionServeRay(&rays, player, 1.0f);
    ASSERT_EQ(rays.rays.size(), 1u);
    EXPECT_FLOAT_NEAR(rays.rays[0][0], 0.6f);   // jitter 0 on the player's end
    EXPECT_FLOAT_NEAR(rays.rays[0][3], 20.6f);  // and on the sub-mix's
    EXPECT_FLOAT_NEAR(rays.rays[0][5], -1.2f);
    OcclusionServeRay(&rays, player, 1.0f);  // only the near one is left: no ray
    EXPECT_EQ(rays.rays.size(), 1u);
    EXPECT_EQ(OcclusionQueueCount(), 0u);
    Pass();
    EXPECT_FLOAT_NEAR(m_emitter->GetSubMixOcclusion(1, 0), 0.88f);
    near->Release();
}

// b: a blocked result, c: a clear one; each on a sub-mix of its own.
TEST_F(EmitterTest, BlockedCountFollowsTheLastEightResults) {
    const struct {
        const char* results;
        uint32_t blocked, samples;
    } cases[] = {
        {"bbc", 1, 3},         // a clear one before the window is full takes one off
        {"cccb", 1, 4},
        {"cccccccccb", 1, 8},  // clear at 0 stays 0
        {"bbbbbbbbbb", 8, 8},  // blocked at 8 stays 8
        {"bbbbbbbbcb", 7, 8},  // 8, 6, 7
        {"bbbbbbbbcc", 4, 8},  // 8, 6, 4
        {"bc", 0, 2},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        m_emitter->GetSubMixGroup(100 + i, 0);
        m_subMix = m_emitter->FindSubMix(100 + i, 0);
        for (const char* r = cases[i].results; *r; ++r)
            Result(*r == 'b');
        EXPECT_EQ(m_subMix->occlusion.blocked, cases[i].blocked) << cases[i].results;
        EXPECT_EQ(m_subMix->occlusion.samples, cases[i].samples) << cases[i].results;
        EXPECT_FLOAT_NEAR(m_subMix->occlusion.ramp.target,
                          float(cases[i].blocked) / float(cases[i].samples) * 0.88f)
            << cases[i].results;
    }
}

// A sub-mix asks for another ray while its window fills, when its target
// moves, and half a second after its last ray; otherwise it waits.
TEST_F(EmitterTest, ASubMixAsksForAnotherRayUntilItsWindowIsFullThenOnChangeOrAfterHalfASecond) {
    m_emitter->GetSubMixGroup(7, 0);
    m_subMix = m_emitter->FindSubMix(7, 0);
    const auto queuedAfter = [&](bool blocked) {
        OcclusionDequeue(m_subMix);
        Result(blocked);
        return OcclusionQueueCount();
    };
    EXPECT_EQ(queuedAfter(true), 1u);  // the first: its target moved
    EXPECT_EQ(queuedAfter(true), 1u);  // the same target, fewer than 8 samples
    for (int i = 0; i < 5; ++i)
        queuedAfter(true);
    EXPECT_EQ(queuedAfter(true), 0u);  // 8 samples, the same target, 0.1 s after the ray
    OcclusionDequeue(m_subMix);
    for (int i = 0; i < 3; ++i)
        Pass();
    EXPECT_EQ(OcclusionQueueCount(), 0u);  // 0.4 s
    Pass();
    Pass();
    EXPECT_EQ(OcclusionQueueCount(), 1u);  // 0.6 s: asked again
    EXPECT_EQ(queuedAfter(false), 1u);     // the target moved
}

// The distance to the player (at the origin here) is in metres of the
// world scale, from the sub-mix's own position.
TEST_F(EmitterTest, SubMixDistanceIsTheScaledLengthToThePlayer) {
    const float at[3] = {3.0f, 4.0f, 12.0f};
    m_emitter->SetPosition(at);
    EXPECT_FLOAT_NEAR(m_emitter->GetSubMixDistance(5, 0), 13.0f * AudioWorldScale());
    const float moved[3] = {-12.0f, 0.0f, 5.0f};
    m_emitter->SetPosition(moved);
    m_emitter->RefreshPositions();
    Pass();
    EXPECT_FLOAT_NEAR(m_emitter->GetSubMixDistance(5, 0), 13.0f * AudioWorldScale());
    float position[3];
    m_emitter->GetSubMixPosition(5, 0, position);
    EXPECT_FLOAT_NEAR(position[0], -12.0f);
    EXPECT_FLOAT_NEAR(position[2], 5.0f);
}

// The player stands away from the origin; a sub-mix moved (2, 1, 0.5) in
// 0.1 s sends (20, 10, 5) units a second, scaled, to its playing group.
TEST_F(EmitterTest, PlayingGroupTakesTheDistanceToThePlayerAndItsScaledVelocity) {
    // The engine's own context, whose player position the sub-mixes read.
    const CStartupEntry* engine = StartupTable()->Find("Engine.AudioContext");
    ASSERT_NE(engine, nullptr);
    struct PlayerBack {
        IContext* before = AudioContext();
        ~PlayerBack() {
            const float origin[3] = {};
            AudioContext()->SetPlayerPosition(origin);
            AudioContextSet(before);
        }
    } playerBack;
    engine->Init()();
    const float player[3] = {20.0f, 3.0f, 4.0f};
    AudioContext()->SetPlayerPosition(player);
    const float scale = AudioWorldScale();
    const HChannelGroup group = m_emitter->GetSubMixGroup(2, 0);
    m_device.channels = 1;
    Pass();
    EXPECT_FLOAT_NEAR(m_emitter->GetSubMixDistance(2, 0), 5.0f * scale);
    ASSERT_EQ(m_device.moving.count(group), 1u);
    EXPECT_FLOAT_NEAR(m_device.moving[group][0], 0.0f);
    const float moved[3] = {22.0f, 1.0f, 0.5f};
    m_emitter->SetPosition(moved);
    m_emitter->RefreshPositions();
    Pass(100);
    EXPECT_FLOAT_NEAR(m_emitter->GetSubMixDistance(2, 0), 4.5f * scale);
    const std::vector<float> velocity = {20.0f * scale, 10.0f * scale, 5.0f * scale};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(m_device.moving[group][size_t(i)], velocity[size_t(i)], 1e-3f) << i;
}

// Bones stand at (token, 2, 3).
class CBones final : public IEmitterNotify {
public:
    void GetAttachmentPosition(uint64_t attachment, float* out) override {
        out[0] = float(attachment);
        out[1] = 2.0f;
        out[2] = 3.0f;
    }
};

// With an attachment observer a sub-mix of a bone stands at that bone, one
// without a bone at the emitter; a group with sounds playing is placed in
// device units.
TEST_F(EmitterTest, AttachedSubMixFollowsItsBoneAndPlacesItsPlayingGroup) {
    CBones bones;
    CEmitter* attached = EmitterCreate(&bones);
    EmitterList(attached);
    const float at[3] = {20.0f, 0.0f, 0.0f};
    attached->SetPosition(at);
    const HChannelGroup boneGroup = attached->GetSubMixGroup(1, 9);
    const HChannelGroup plainGroup = attached->GetSubMixGroup(1, 0);
    attached->RefreshPositions();
    m_device.channels = 1;
    Pass();
    const float scale = AudioWorldScale();
    const std::vector<float> bone = {9.0f * scale, 2.0f * scale, 3.0f * scale};
    const std::vector<float> plain = {20.0f * scale, 0.0f, 0.0f};
    ASSERT_EQ(m_device.placed.count(boneGroup), 1u);
    ASSERT_EQ(m_device.placed.count(plainGroup), 1u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_NEAR(m_device.placed[boneGroup][size_t(i)], bone[size_t(i)]) << i;
        EXPECT_FLOAT_NEAR(m_device.placed[plainGroup][size_t(i)], plain[size_t(i)]) << i;
    }
    attached->Release();
}
